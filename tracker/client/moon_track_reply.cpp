/*
 * Builds the two track queries and turns the service's JSON answer into points. Both builders
 * encode the typed values with queryValue and write the integers directly. The parser is all or
 * nothing: one unusable point rejects the whole reply, so a caller gets either a strictly rising
 * time series or no list.
 */
#include "moon_track_reply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

#include "shared/clock_log.h"
#include "client/query_value.h"

QString moonTrackRequestPath(const StationPlace& place, const QString& fromUtcText, const QString& height,
                             int stepMinutes, int count) {
  return QStringLiteral("/moontrack?%1&utc=%2&alt=%3&step=%4&count=%5")
      .arg(stationQuery(place), queryValue(fromUtcText), queryValue(height))
      .arg(stepMinutes)
      .arg(count);
}

QString moonTrackSecondsRequestPath(const StationPlace& place, const QString& fromUtcText, const QString& height,
                                    int stepSeconds, int count, bool refraction) {
  return QStringLiteral("/moontrack?%1&utc=%2&alt=%3&step_s=%4&count=%5%6")
      .arg(stationQuery(place), queryValue(fromUtcText), queryValue(height))
      .arg(stepSeconds)
      .arg(count)
      .arg(refraction ? QStringLiteral("&refraction=1") : QString());
}

std::optional<QList<MoonTrackPoint>> parseMoonTrackReply(const QByteArray& body) {
  const QJsonDocument doc = QJsonDocument::fromJson(body);
  // Malformed JSON gives a null document, so this test covers parse failures too.
  if (!doc.isObject()) return std::nullopt;
  const QJsonValue points = doc.object().value(QLatin1String("points"));
  if (!points.isArray()) return std::nullopt;
  // An empty points array is a valid reply and gives an empty list, distinct from nullopt.
  QList<MoonTrackPoint> out;
  for (const QJsonValue& v : points.toArray()) {
    // An entry that is not an object becomes an empty one here and fails the number test below.
    const QJsonObject o = v.toObject();
    const QJsonValue az = o.value(QLatin1String("az_deg")), el = o.value(QLatin1String("el_deg"));
    if (!az.isDouble() || !el.isDouble()) return std::nullopt;
    MoonTrackPoint p;
    p.utc = parseUtc(o.value(QLatin1String("utc")).toString());
    p.azDeg = az.toDouble();
    p.elDeg = el.toDouble();
    if (!p.utc.isValid() || !std::isfinite(p.azDeg) || !std::isfinite(p.elDeg)) return std::nullopt;
    const QJsonValue apparent = o.value(QLatin1String("el_apparent_deg"));
    // The key may be absent, but when present it must hold a finite number; null is refused too.
    if (!apparent.isUndefined()) {
      if (!apparent.isDouble() || !std::isfinite(apparent.toDouble())) return std::nullopt;
      p.apparentElDeg = apparent.toDouble();
    }
    // Equal instants are refused as well as backward ones: 12:00, 12:01, 12:01 fails at the third
    // point.
    if (!out.isEmpty() && p.utc <= out.last().utc) return std::nullopt;
    out.append(p);
  }
  return out;
}
