#include "report_text.h"

#include <cmath>

#include "shared/listing_file.h"
#include "shared/module1.h"

namespace VisibilityReport {

namespace {
const QString kInstantFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kDurationLead = QStringLiteral("Duración de la ventana: ");

QDateTime ParseInstant(const QString& instant) {
  QDateTime dt = QDateTime::fromString(instant, kInstantFormat);
  if (dt.isValid()) dt.setTimeSpec(Qt::UTC);
  return dt;
}
}  // namespace

double RoundTenthHalfEven(double value) {
  const double x = value * 10.0;
  const double below = std::floor(x);
  const double rest = x - below;
  double r;
  if (rest < 0.5) {
    r = below;
  } else if (rest > 0.5) {
    r = below + 1.0;
  } else {
    r = std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
  }
  return r / 10.0;
}

bool IsVisible(const StationSample& s) { return s.el_deg > -1.0; }

QString OneDecimal(double value, const QLocale& locale) {
  double r = std::round(value * 10.0) / 10.0;  // halves away from zero
  if (r == 0.0) r = 0.0;                        // no "-0.0"
  QLocale loc = locale;
  loc.setNumberOptions(loc.numberOptions() | QLocale::OmitGroupSeparator);
  return loc.toString(r, 'f', 1);
}

QString InstantColumn(const QString& instant) { return instant.leftJustified(20, u' ', true); }

QString HeadingLine1(const QString& myGrid, const QString& dxGrid, double band_mhz) {
  return QStringLiteral("Fecha/Hora  UTC             ") + myGrid + QStringLiteral("         ") + dxGrid +
         QStringLiteral("     Distancia") + QStringLiteral("  Path Loss (") + QString::number(band_mhz, 'g', 15) +
         QStringLiteral(" MHz)");
}

QString HeadingLine2() {
  return QStringLiteral("                         Az      El      Az      El      Km.        dB");
}

QString Row(const QString& instant, const StationSample& mine, const StationSample& dx, double band_mhz,
            const QLocale& locale) {
  const double loss_db = 2.0 * PathLossDb(dx.dist_km, band_mhz * 1000.0);
  return InstantColumn(instant) + RightAligned(OneDecimal(mine.az_deg, locale), 8) +
         RightAligned(OneDecimal(mine.el_deg, locale), 8) + RightAligned(OneDecimal(dx.az_deg, locale), 8) +
         RightAligned(OneDecimal(dx.el_deg, locale), 8) + RightAligned(OneDecimal(2.0 * mine.dist_km, locale), 10) +
         RightAligned(OneDecimal(loss_db, locale), 10);
}

int MinutesBetween(const QString& startInstant, const QString& endInstant) {
  const QDateTime a = ParseInstant(startInstant);
  const QDateTime b = ParseInstant(endInstant);
  if (!a.isValid() || !b.isValid()) return 0;
  return static_cast<int>(a.secsTo(b) / 60);
}

QString ShortDurationLine(int minutes) {
  return kDurationLead + QString::number(minutes) + QStringLiteral(" minutos");
}

QString LongDurationLine(int minutes, const QString& startInstant, const QString& endInstant,
                         const QLocale& locale) {
  const QDateTime a = ParseInstant(startInstant);
  const QDateTime b = ParseInstant(endInstant);
  return kDurationLead + QString::number(minutes / 60) + QStringLiteral(" h ") + QString::number(minutes % 60) +
         QStringLiteral(" min. de ") + GeneralDateTime(a.date(), a.time(), locale) + QStringLiteral(" a ") +
         GeneralDateTime(b.date(), b.time(), locale);
}

QString SeparatorLine() { return QString(77, u'*'); }

QString NoWindowLine(const QString& myGrid, const QString& dxGrid, const QString& region) {
  QString line = QStringLiteral("Sin ventanas entre ") + myGrid + QStringLiteral(" y ") + dxGrid;
  if (!region.isEmpty()) line += QStringLiteral(" (") + region + QStringLiteral(")");
  return line;
}

QString AdvanceInstant(const QString& instant, int minutes) {
  const QDateTime dt = ParseInstant(instant);
  if (!dt.isValid()) return QString();
  return dt.addSecs(qint64(minutes) * 60).toString(kInstantFormat);
}

QString ReportFileName(const QString& myGrid, const QString& dxGrid, const QString& region,
                       const QString& stamp) {
  return QStringLiteral("Ventana_") + SafeNamePart(myGrid) + QStringLiteral("_") + SafeNamePart(dxGrid) +
         QStringLiteral(" (") + SafeNamePart(region) + QStringLiteral(") ") + stamp + QStringLiteral(".txt");
}

}  // namespace VisibilityReport
