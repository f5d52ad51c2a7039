/*
 * Accepts only real JSON numbers: a quoted "12" is refused, not converted.
 */
#include "json_number.h"

#include <QJsonValue>

bool readJsonNumber(const QJsonObject& object, const char* key, double* out) {
  const QJsonValue value = object.value(QLatin1String(key));
  if (!value.isDouble()) return false;
  *out = value.toDouble();
  return true;
}
