/*
 * Formats the texts of a common-visibility report: the fixed-width heading and rows, the duration
 * and no-window lines, and the names of the saved files. Nothing here keeps state between calls.
 * Instants travel as text, and the functions that need to calculate with them or reformat them
 * parse them as UTC first. The chart's file name is derived from the report's, so the two differ
 * only in their extension when given the same arguments.
 */
#include "report_text.h"

#include <QCoreApplication>
#include <cmath>

#include "shared/listing_file.h"
#include "shared/path_loss.h"
#include "shared/number_text.h"

namespace {
// The context of these texts in the catalogues.
struct ReportTexts {
  // Gives the struct a static tr() whose translation context is the struct's own name, so renaming
  // it would cut these texts off from their catalogue entries.
  Q_DECLARE_TR_FUNCTIONS(ReportTexts)
};
}  // namespace


namespace VisibilityReport {

namespace {
const QString kInstantFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QDateTime parseInstant(const QString& instant) {
  QDateTime dt = QDateTime::fromString(instant, kInstantFormat);
  // fromString() yields local time. This relabels the same clock reading as UTC without shifting
  // it; otherwise a daylight-saving change between two instants would distort their difference.
  if (dt.isValid()) dt.setTimeSpec(Qt::UTC);
  return dt;
}
}  // namespace

bool isVisible(const StationSample& s) { return s.elDeg > -1.0; }

QString instantColumn(const QString& instant) { return instant.leftJustified(20, u' ', true); }

QString headingLine1(const QString& myGrid, const QString& dxGrid, double bandMhz) {
  // The three values go in with one arg() call, so a "%" sequence inside a locator is not taken
  // for a placeholder. The 'g' format with 15 digits drops trailing zeros: 144 prints as "144",
  // 1296.1 as "1296.1".
  return ReportTexts::tr("Fecha/Hora  UTC             %1         %2     Distancia  Path Loss (%3 MHz)")
      .arg(myGrid, dxGrid, QString::number(bandMhz, 'g', 15));
}

QString headingLine2() {
  return ReportTexts::tr("                         Az      El      Az      El      Km.        dB");
}

QString row(const QString& instant, const StationSample& mine, const StationSample& dx, double bandMhz,
            const QLocale& locale) {
  const double loss_db = serviceEchoPathLossDb(dx.distKm, bandMhz);
  // The widths must stay in step with the headings: 20 + 4×8 + 2×10 = 72. The distance shown is
  // twice the operator's own distance to the Moon.
  return instantColumn(instant) + rightAligned(oneDecimalText(mine.azDeg, locale), 8) +
         rightAligned(oneDecimalText(mine.elDeg, locale), 8) + rightAligned(oneDecimalText(dx.azDeg, locale), 8) +
         rightAligned(oneDecimalText(dx.elDeg, locale), 8) + rightAligned(oneDecimalText(2.0 * mine.distKm, locale), 10) +
         rightAligned(oneDecimalText(loss_db, locale), 10);
}

int minutesBetween(const QString& startInstant, const QString& endInstant) {
  const QDateTime a = parseInstant(startInstant);
  const QDateTime b = parseInstant(endInstant);
  if (!a.isValid() || !b.isValid()) return 0;
  // Integer division drops the odd seconds: 12:00:00 to 12:07:59 is 479 s, giving 7. An end before
  // the start gives a negative result.
  return static_cast<int>(a.secsTo(b) / 60);
}

QString shortDurationLine(int minutes) {
  return ReportTexts::tr("Duración de la ventana: %1 minutos").arg(minutes);
}

QString longDurationLine(int minutes, const QString& startInstant, const QString& endInstant,
                         const QLocale& locale) {
  const QDateTime a = parseInstant(startInstant);
  const QDateTime b = parseInstant(endInstant);
  return ReportTexts::tr("Duración de la ventana: %1 h %2 min. de %3 a %4")
      .arg(QString::number(minutes / 60), QString::number(minutes % 60), generalDateTime(a.date(), a.time(), locale),
           generalDateTime(b.date(), b.time(), locale));
}

QString separatorLine() { return QString(77, u'*'); }

QString noWindowLine(const QString& myGrid, const QString& dxGrid, const QString& region) {
  QString line = ReportTexts::tr("Sin ventanas entre %1 y %2").arg(myGrid, dxGrid);
  if (!region.isEmpty()) line += QStringLiteral(" (") + region + QStringLiteral(")");
  return line;
}

QString advanceInstant(const QString& instant, int minutes) {
  const QDateTime dt = parseInstant(instant);
  if (!dt.isValid()) return QString();
  // Widened to 64 bits before multiplying, so a large count of minutes cannot overflow. The date
  // carries over: 23:58:00 plus 5 becomes 00:03:00 of the next day.
  return dt.addSecs(qint64(minutes) * 60).toString(kInstantFormat);
}

QString reportFileName(const QString& myGrid, const QString& dxGrid, const QString& region,
                       const QString& stamp) {
  //: The start of the saved report's name (letters only, then "_").
  return safeNamePart(ReportTexts::tr("Ventana_")) + safeNamePart(myGrid) + QStringLiteral("_") + safeNamePart(dxGrid) +
         QStringLiteral(" (") + safeNamePart(region) + QStringLiteral(") ") + stamp + QStringLiteral(".txt");
}

QString chartFileName(const QString& myGrid, const QString& dxGrid, const QString& region,
                      const QString& stamp) {
  QString name = reportFileName(myGrid, dxGrid, region, stamp);
  // Cuts exactly four characters, so reportFileName() must keep ending in a four-character
  // extension.
  name.chop(4);  // ".txt"
  return name + QStringLiteral(".png");
}

}  // namespace VisibilityReport
