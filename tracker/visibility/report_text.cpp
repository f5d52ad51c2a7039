#include "report_text.h"

#include <cmath>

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

// The locale's long time form without its time-zone name ("t" outside quotes).
QString LongTimeWithoutZone(const QLocale& locale) {
  const QString format = locale.timeFormat(QLocale::LongFormat);
  QString out;
  bool quoted = false;
  for (QChar c : format) {
    if (c == u'\'') quoted = !quoted;
    if (!quoted && c == u't') continue;
    out += c;
  }
  return out.simplified();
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

QString RightAligned(const QString& text, int width) {
  if (text.size() >= width) return text.right(width);
  return QString(width - text.size(), u' ') + text;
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

QString GeneralDateTime(const QDate& date, const QTime& time, const QLocale& locale) {
  return locale.toString(date, QLocale::ShortFormat) + QStringLiteral(" ") +
         locale.toString(time, LongTimeWithoutZone(locale));
}

QString FileStamp(const QDateTime& local, const QLocale& locale) {
  QString stamp = GeneralDateTime(local.date(), local.time(), locale);
  stamp.replace(u'/', u'_');
  stamp.replace(u'\\', u'_');
  stamp.remove(u':');
  return stamp;
}

QString SafeNamePart(const QString& text) {
  QString out = text;
  out.replace(u'/', u'_');
  out.replace(u'\\', u'_');
  return out;
}

QString ReportFileName(const QString& myGrid, const QString& dxGrid, const QString& region,
                       const QString& stamp) {
  return QStringLiteral("Ventana_") + SafeNamePart(myGrid) + QStringLiteral("_") + SafeNamePart(dxGrid) +
         QStringLiteral(" (") + SafeNamePart(region) + QStringLiteral(") ") + stamp + QStringLiteral(".txt");
}

QByteArray ToWindows1252(const QString& text) {
  // The code points Windows-1252 puts at 0x80..0x9F (0 where it has none).
  static const char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  QByteArray out;
  out.reserve(text.size());
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      out.append(static_cast<char>(u));
      continue;
    }
    char byte = '?';
    for (int i = 0; i < 32; ++i) {
      if (kHigh[i] != 0 && kHigh[i] == u) {
        byte = static_cast<char>(0x80 + i);
        break;
      }
    }
    out.append(byte);
  }
  return out;
}

QByteArray FileBytes(const QString& reportPlainText) {
  QString text = reportPlainText;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\n', QStringLiteral("\r\n"));
  text += QStringLiteral("\r\n");
  return ToWindows1252(text);
}

}  // namespace VisibilityReport
