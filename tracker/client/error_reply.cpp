/*
 * Text that is not a JSON object, or lacks a string "error", gives empty.
 */
#include "error_reply.h"

#include <QJsonDocument>
#include <QJsonObject>

QString errorReplyText(const QByteArray& body) {
  const QJsonDocument doc = QJsonDocument::fromJson(body);
  return doc.isObject() ? doc.object().value(QLatin1String("error")).toString() : QString();
}
