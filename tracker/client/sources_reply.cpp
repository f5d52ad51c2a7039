/*
 * Asks for the radio source catalogue and checks the answer entry by entry. A source without a
 * usable name or position, or with a malformed size or flux, rejects the whole list, while odd
 * aliases or a missing reference are passed over. The order of the reply is kept.
 */
#include "sources_reply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>

#include "json_number.h"
#include "query_value.h"

QString sourcesRequestPath(std::optional<double> mhz, const QString& utcText) {
  QString path = QStringLiteral("/sources");
  // Seventeen significant digits let a double survive the trip through text unchanged.
  if (mhz) path += QStringLiteral("?mhz=") + queryValue(QString::number(*mhz, 'g', 17));
  if (!utcText.isEmpty()) path += (mhz ? QStringLiteral("&utc=") : QStringLiteral("?utc=")) + queryValue(utcText);
  return path;
}

namespace {

// Missing and null both succeed and leave *out as it was; a value of another type, such as a
// string, fails.
bool readOptional(const QJsonObject& o, const char* key, std::optional<double>* out) {
  const QJsonValue v = o.value(QLatin1String(key));
  if (v.isNull() || v.isUndefined()) return true;
  double d = 0;
  if (!readJsonNumber(o, key, &d) || !std::isfinite(d)) return false;
  *out = d;
  return true;
}

}  // namespace

std::optional<QList<RadioSource>> parseSourcesReply(const QByteArray& body) {
  const QJsonDocument doc = QJsonDocument::fromJson(body);
  if (!doc.isObject()) return std::nullopt;
  const QJsonValue list = doc.object().value(QLatin1String("sources"));
  if (!list.isArray()) return std::nullopt;
  QList<RadioSource> sources;
  for (const QJsonValue& entry : list.toArray()) {
    if (!entry.isObject()) return std::nullopt;
    const QJsonObject o = entry.toObject();
    RadioSource s;
    const QJsonValue name = o.value(QLatin1String("name"));
    if (!name.isString() || name.toString().trimmed().isEmpty()) return std::nullopt;
    s.name = name.toString().trimmed();
    // A missing or non-array value iterates as empty, and members that are not strings are
    // skipped.
    for (const QJsonValue& a : o.value(QLatin1String("aliases")).toArray())
      if (a.isString()) s.aliases.append(a.toString());
    if (!readJsonNumber(o, "ra_deg", &s.raDeg) || !readJsonNumber(o, "dec_deg", &s.decDeg)) return std::nullopt;
    // Right ascension is half-open, so 0 passes and 360 does not; both poles are valid
    // declinations. The negated form would refuse NaN as well.
    if (!(s.raDeg >= 0 && s.raDeg < 360) || !(s.decDeg >= -90 && s.decDeg <= 90)) return std::nullopt;
    if (!readOptional(o, "size_deg", &s.sizeDeg) || !readOptional(o, "flux_jy", &s.fluxJy)) return std::nullopt;
    s.ref = o.value(QLatin1String("ref")).toString();
    sources.append(s);
  }
  return sources;
}
