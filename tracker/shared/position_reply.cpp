/*
 * Builds the request path for a Moon position and reads the comma-separated reply into a
 * MoonReply.
 */
#include "position_reply.h"

#include <QStringList>

#include "module1.h"

QString PositionRequestPath(const QString& locator, const QString& utcText, const QString& height) {
  QString utc = utcText;
  utc.replace(QLatin1Char(' '), QStringLiteral("%20"));
  return QStringLiteral("/moon?grid=") + locator + QStringLiteral("&utc=") + utc + QStringLiteral("&alt=") + height;
}

bool ParsePositionReply(const QByteArray& body, MoonReply* out) {
  const QStringList fields = QString::fromUtf8(body).split(QLatin1Char(','));
  // Checked before the first write, so a short reply leaves *out as it was. Fields after the fifth
  // are ignored.
  if (fields.size() < 5) return false;
  out->az = ParseDecimal(fields[0]);
  out->el = ParseDecimal(fields[1]);
  out->dist_km = ParseDecimal(fields[2]);
  out->lat = ParseDecimal(fields[3]);
  out->lon = ParseDecimal(fields[4]);
  return true;
}
