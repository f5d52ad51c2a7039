/*
 * Writes the position request and reads the comma-separated reply by field position, not by name,
 * so the order of the fields is fixed.
 */
#include "position_reply.h"

#include <QStringList>

#include "client/query_value.h"
#include "shared/locator_numbers.h"

QString positionRequestPath(const StationPlace& place, const QString& utcText, const QString& height, bool refraction) {
  return QStringLiteral("/moon?") + stationQuery(place) + QStringLiteral("&utc=") + queryValue(utcText) +
         QStringLiteral("&alt=") + queryValue(height) + (refraction ? QStringLiteral("&refraction=1") : QString());
}

bool parsePositionReply(const QByteArray& body, PositionReply* out) {
  const QStringList fields = QString::fromUtf8(body).split(QLatin1Char(','));
  // Tested before any write, so a short reply leaves *out as it was.
  if (fields.size() < 5) return false;
  out->az = parseDecimal(fields[0]);
  out->el = parseDecimal(fields[1]);
  out->distKm = parseDecimal(fields[2]);
  out->lat = parseDecimal(fields[3]);
  out->lon = parseDecimal(fields[4]);
  // Assigned in both cases, so a PositionReply used again does not keep the apparent elevation of
  // an earlier reply.
  out->apparentEl = fields.size() > 5 ? std::optional<double>(parseDecimal(fields[5])) : std::nullopt;
  return true;
}
