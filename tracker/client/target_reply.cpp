/*
 * Asks where one target stands in the sky and validates the answer. The request names the target
 * in one of three ways, in a fixed order of preference, together with the station, instant and
 * height. The reply is accepted only with a known target kind, a complete position within range,
 * and extras that are either finite numbers or absent.
 */
#include "target_reply.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>

#include "json_number.h"
#include "query_value.h"

namespace {

// Seventeen significant digits keep the exact double, so the coordinates reach the service
// unrounded.
QString number(double v) { return queryValue(QString::number(v, 'g', 17)); }

// A number, or null where the reply has none; false for anything else.
bool readNullableNumber(const QJsonObject& o, const char* key, std::optional<double>* out) {
  const QJsonValue v = o.value(QLatin1String(key));
  // Clears *out, so a value from an earlier read cannot survive a null.
  if (v.isNull() || v.isUndefined()) {
    out->reset();
    return true;
  }
  double d = 0;
  if (!readJsonNumber(o, key, &d) || !std::isfinite(d)) return false;
  *out = d;
  return true;
}

}  // namespace

QString targetRequestPath(const TargetRequest& r) {
  QString path = QStringLiteral("/target?") + stationQuery(r.station) + QStringLiteral("&utc=") + queryValue(r.utcText) +
                 QStringLiteral("&alt=") + queryValue(r.height);
  // Body comes before source, and source before coordinates; with body "moon" and a source both
  // set, only the body is sent. With none of them complete, no target key is added.
  if (!r.body.isEmpty())
    path += QStringLiteral("&body=") + queryValue(r.body);
  else if (!r.source.isEmpty())
    path += QStringLiteral("&source=") + queryValue(r.source);
  else if (r.raDeg && r.decDeg)
    path += QStringLiteral("&ra=") + number(*r.raDeg) + QStringLiteral("&dec=") + number(*r.decDeg);
  if (r.mhz) path += QStringLiteral("&mhz=") + number(*r.mhz);
  // The choice is stated either way, so the result does not hang on the service's default.
  path += r.refraction ? QStringLiteral("&refraction=1") : QStringLiteral("&refraction=0");
  return path;
}

std::optional<TargetPlace> parseTargetReply(const QByteArray& body) {
  const QJsonDocument doc = QJsonDocument::fromJson(body);
  if (!doc.isObject()) return std::nullopt;
  const QJsonObject o = doc.object();
  TargetPlace p;
  const QJsonValue target = o.value(QLatin1String("target"));
  const QJsonValue name = o.value(QLatin1String("name"));
  // The name may be null, which becomes an empty string below, but the key must be there: a
  // missing name is undefined, not null, and is refused.
  if (!target.isString() || !(name.isString() || name.isNull())) return std::nullopt;
  p.target = target.toString();
  p.name = name.toString();
  // The comparison is case-sensitive, so "Sun" would be refused.
  if (p.target != QLatin1String("sun") && p.target != QLatin1String("moon") && p.target != QLatin1String("source") &&
      p.target != QLatin1String("radec"))
    return std::nullopt;
  // The first four numbers are mandatory; the last four may be null or missing and then stay
  // empty.
  const bool ok = readJsonNumber(o, "az_deg", &p.azDeg) && readJsonNumber(o, "el_deg", &p.elDeg) &&
                  readJsonNumber(o, "ra_deg", &p.raDeg) && readJsonNumber(o, "dec_deg", &p.decDeg) &&
                  readNullableNumber(o, "dist_km", &p.distKm) && readNullableNumber(o, "size_deg", &p.sizeDeg) &&
                  readNullableNumber(o, "mhz", &p.mhz) && readNullableNumber(o, "flux_jy", &p.fluxJy);
  if (!ok) return std::nullopt;
  // A place on the sky, or it is not one.
  if (!(p.azDeg >= 0 && p.azDeg <= 360) || !(p.elDeg >= -90 && p.elDeg <= 90) || !(p.decDeg >= -90 && p.decDeg <= 90) ||
      !std::isfinite(p.raDeg))
    return std::nullopt;
  // Sent as a number, where anything but zero means on. A missing or non-numeric value does not
  // refuse the reply; p.refraction just keeps its initial value.
  double refraction = 0;
  if (readJsonNumber(o, "refraction", &refraction)) p.refraction = refraction != 0;
  return p;
}
