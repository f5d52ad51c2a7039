#include "position_reply.h"

#include <QStringList>

#include "client/query_value.h"
#include "shared/locator_numbers.h"

QString positionRequestPath(const QString& locator, const QString& utcText, const QString& height) {
  return QStringLiteral("/moon?grid=") + queryValue(locator) + QStringLiteral("&utc=") + queryValue(utcText) +
         QStringLiteral("&alt=") + queryValue(height);
}

bool parsePositionReply(const QByteArray& body, PositionReply* out) {
  const QStringList fields = QString::fromUtf8(body).split(QLatin1Char(','));
  if (fields.size() < 5) return false;
  out->az = parseDecimal(fields[0]);
  out->el = parseDecimal(fields[1]);
  out->distKm = parseDecimal(fields[2]);
  out->lat = parseDecimal(fields[3]);
  out->lon = parseDecimal(fields[4]);
  return true;
}
