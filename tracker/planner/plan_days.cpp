/*
 * Turns the days of a plan reply into words for the table, the chart's tooltip and the CSV text.
 * The functions keep no state and cut dates and hours out by character position, so they rely on
 * instants laid out as "yyyy-MM-dd hh:mm".
 */
#include "plan_days.h"

#include <QDate>
#include <QCoreApplication>

#include "shared/grade_words.h"

namespace {
// The context of these texts in the catalogues.
struct PlanDays {
  Q_DECLARE_TR_FUNCTIONS(PlanDays)
};
}  // namespace


namespace {

QByteArray field(const std::optional<double>& v, int decimals) {
  return v ? QByteArray::number(*v, 'f', decimals) : QByteArray();
}

}  // namespace

QString gradeText(const PlanDay& day) {
  if (day.grade.isEmpty()) return day.windowStart.isEmpty() ? PlanDays::tr("sin ventana") : QStringLiteral("—");
  return gradeWord(day.grade);
}

QString dgrdToolTip(const PlanDay& day) {
  const QString dgrd = day.dgrdDb ? QString::number(*day.dgrdDb, 'f', 1) + QStringLiteral(" dB") : QStringLiteral("—");
  // One arg() call takes all four values, so a "%" inside one of them is not read as a place
  // marker.
  return QStringLiteral("%1 (%2 UTC)\nDgrd %3\n%4").arg(day.date, day.midUtc.mid(11, 5), dgrd, gradeText(day));
}

QByteArray planCsv(const QList<PlanDay>& days, const QString& dxLocator) {
  // These twelve names and the field list below must keep the same order, as nothing else ties a
  // value to its column.
  QByteArray out =
      "date,window_start,window_end,max_el_deg,mid_utc,dec_deg,dist_km,sun_moon_deg,tsky_k,dgrd_db,grade,dx_grid\r\n";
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
                                      d.grade.toUtf8(),
                                      dxLocator.toUtf8()};
    out += fields.join(',') + "\r\n";
  }
  return out;
}

QString windowEndText(const PlanDay& day) {
  if (day.windowEnd.isEmpty()) return QStringLiteral("—");
  QString text = day.windowEnd.mid(11, 5);
  // Counted from the dates, not the hours: a window from 2025-03-04 22:10 to 2025-03-05 09:30
  // gives daysTo 1 and the text "09:30 (+1)".
  const QDate start = QDate::fromString(day.windowStart.left(10), Qt::ISODate);
  const QDate end = QDate::fromString(day.windowEnd.left(10), Qt::ISODate);
  if (start.isValid() && end.isValid() && start.daysTo(end) > 0)
    text += QStringLiteral(" (+%1)").arg(start.daysTo(end));
  return text;
}
