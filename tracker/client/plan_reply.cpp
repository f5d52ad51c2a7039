/*
 * Writes the plan request and reads the reply into one PlanDay for each array entry, in the order
 * sent. A day lacking a required value rejects the whole reply, while values that may be null
 * become an empty optional or an empty string.
 */
#include "plan_reply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

QString encoded(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

// Keeps "no value" apart from a real 0; a missing key, a null and a non-number all give nullopt.
std::optional<double> numberOrNull(const QJsonValue& v) {
  if (v.isDouble()) return v.toDouble();
  return std::nullopt;
}

}  // namespace

QString planRequestPath(const PlanRequest& r) {
  // Both texts are needed for an exact position; with just one of them the locator is sent.
  const QString station = !r.latText.isEmpty() && !r.lonText.isEmpty()
                              ? QStringLiteral("lat=") + encoded(r.latText) + QStringLiteral("&lon=") + encoded(r.lonText)
                              : QStringLiteral("grid=") + encoded(r.locator);
  // The "%20" after %2 is the blank between day and time. Qt counts it as marker 20, but the five
  // arguments fill the five lowest markers, 1 to 5, so it stays as written; a sixth argument would
  // replace it. Passing all five in one call also keeps the percent signs inside encoded values
  // from being taken for markers.
  QString path = QStringLiteral("/plan?%1&utc=%2%2000:00:00&alt=%3&mhz=%4&days=%5")
                     .arg(station, r.firstDay.toString(Qt::ISODate), encoded(r.height), encoded(r.bandText),
                          QString::number(r.days));
  if (!r.dxLocator.isEmpty()) path += QStringLiteral("&dx=") + encoded(r.dxLocator);
  if (r.refraction) path += QStringLiteral("&refraction=1");
  return path;
}

std::optional<QList<PlanDay>> parsePlanReply(const QByteArray& body) {
  const QJsonDocument doc = QJsonDocument::fromJson(body);
  if (!doc.isObject() || !doc.object().value(QLatin1String("days")).isArray()) return std::nullopt;
  QList<PlanDay> out;
  for (const QJsonValue& v : doc.object().value(QLatin1String("days")).toArray()) {
    const QJsonObject o = v.toObject();
    // An entry that is not an object reads as an empty one and fails here at "date".
    for (const char* key : {"date", "mid_utc", "dec_deg", "dist_km", "sun_moon_deg"}) {
      if (!o.contains(QLatin1String(key)) || o.value(QLatin1String(key)).isNull()) return std::nullopt;
    }
    PlanDay d;
    d.date = o.value(QLatin1String("date")).toString();
    // A null or missing window reads as an empty string.
    d.windowStart = o.value(QLatin1String("window_start")).toString();
    d.windowEnd = o.value(QLatin1String("window_end")).toString();
    d.maxElDeg = numberOrNull(o.value(QLatin1String("max_el_deg")));
    d.midUtc = o.value(QLatin1String("mid_utc")).toString();
    d.decDeg = o.value(QLatin1String("dec_deg")).toDouble();
    d.distKm = o.value(QLatin1String("dist_km")).toDouble();
    d.sunMoonDeg = o.value(QLatin1String("sun_moon_deg")).toDouble();
    d.tskyK = numberOrNull(o.value(QLatin1String("tsky_k")));
    d.dgrdDb = numberOrNull(o.value(QLatin1String("dgrd_db")));
    d.grade = o.value(QLatin1String("grade")).toString();
    out.append(d);
  }
  return out;
}
