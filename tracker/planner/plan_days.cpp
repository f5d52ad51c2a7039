#include "plan_days.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

std::optional<double> numberOrNull(const QJsonValue& v) {
  if (v.isDouble()) return v.toDouble();
  return std::nullopt;
}

QByteArray field(const std::optional<double>& v, int decimals) {
  return v ? QByteArray::number(*v, 'f', decimals) : QByteArray();
}

}  // namespace

std::optional<QList<PlanDay>> parsePlanReply(const QByteArray& body) {
  const QJsonDocument doc = QJsonDocument::fromJson(body);
  if (!doc.isObject() || !doc.object().value(QLatin1String("days")).isArray()) return std::nullopt;
  QList<PlanDay> out;
  for (const QJsonValue& v : doc.object().value(QLatin1String("days")).toArray()) {
    const QJsonObject o = v.toObject();
    for (const char* key : {"date", "mid_utc", "dec_deg", "dist_km", "sun_moon_deg"}) {
      if (!o.contains(QLatin1String(key)) || o.value(QLatin1String(key)).isNull()) return std::nullopt;
    }
    PlanDay d;
    d.date = o.value(QLatin1String("date")).toString();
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

QString gradeText(const PlanDay& day) {
  static const QHash<QString, QString> kWords = {
      {QStringLiteral("excellent"), QStringLiteral("excelente")}, {QStringLiteral("very good"), QStringLiteral("muy buena")},
      {QStringLiteral("good"), QStringLiteral("buena")},          {QStringLiteral("poor"), QStringLiteral("mala")},
      {QStringLiteral("very poor"), QStringLiteral("muy mala")},  {QStringLiteral("Sun"), QStringLiteral("Sol")}};
  if (day.grade.isEmpty()) return day.windowStart.isEmpty() ? QStringLiteral("sin ventana") : QStringLiteral("—");
  return kWords.value(day.grade, day.grade);
}

QString dgrdToolTip(const PlanDay& day) {
  const QString dgrd = day.dgrdDb ? QString::number(*day.dgrdDb, 'f', 1) + QStringLiteral(" dB") : QStringLiteral("—");
  return QStringLiteral("%1 (%2 UTC)\nDgrd %3\n%4").arg(day.date, day.midUtc.mid(11, 5), dgrd, gradeText(day));
}

QByteArray planCsv(const QList<PlanDay>& days) {
  QByteArray out = "date,window_start,window_end,max_el_deg,mid_utc,dec_deg,dist_km,sun_moon_deg,tsky_k,dgrd_db,grade\r\n";
  for (const PlanDay& d : days) {
    const QList<QByteArray> fields = {d.date.toUtf8(),
                                      d.windowStart.toUtf8(),
                                      d.windowEnd.toUtf8(),
                                      field(d.maxElDeg, 1),
                                      d.midUtc.toUtf8(),
                                      field(d.decDeg, 2),
                                      field(d.distKm, 0),
                                      field(d.sunMoonDeg, 1),
                                      field(d.tskyK, 0),
                                      field(d.dgrdDb, 2),
                                      d.grade.toUtf8()};
    out += fields.join(',') + "\r\n";
  }
  return out;
}
