/*
 * Turns noise measurements into CSV rows and adds them to their logs. The Sun's rows and the radio
 * sources' rows have separate formats but share appendLogLine(). That function reads the old
 * contents, completes them in memory and hands the result to replaceFileWhole().
 */
#include "sun_log.h"

#include <QFile>

#include "shared/whole_file.h"

namespace {

// A log larger than this is not ours to rewrite.
constexpr qint64 kMaxLogBytes = 16 * 1024 * 1024;

QString fixed(double v, int decimals) { return QString::number(v, 'f', decimals); }

}  // namespace

QString sunLogHeader() { return QStringLiteral("utc,band_mhz,flux_sfu,expected_db,measured_db,difference_db"); }

QString sunLogLine(const SunLogRow& r) {
  // The difference is taken before rounding, so it can disagree with the printed columns in the
  // last digit: 1.004 and 2.006 print as 1.00 and 2.01, with a difference of 1.00.
  return r.utc.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u',' + QString::number(r.bandMhz, 'g', 10) +
         u',' + fixed(r.fluxSfu, 1) + u',' + fixed(r.expectedDb, 2) + u',' + fixed(r.measuredDb, 2) + u',' +
         fixed(r.measuredDb - r.expectedDb, 2);
}

bool appendLogLine(const QString& path, const QString& header, const QString& line, QString* reason) {
  QByteArray bytes;
  QFile file(path);
  if (file.exists()) {
    if (file.size() > kMaxLogBytes) {
      if (reason) *reason = QStringLiteral("%1: more than %2 bytes").arg(path).arg(kMaxLogBytes);
      return false;
    }
    // An unreadable log must end the call here; going on with empty bytes would replace it with a
    // header and a single row.
    if (!file.open(QIODevice::ReadOnly)) {
      if (reason) *reason = file.errorString();
      return false;
    }
    bytes = file.readAll();
    file.close();
  }
  if (bytes.isEmpty()) bytes = header.toUtf8() + "\r\n";
  else if (!bytes.endsWith('\n')) bytes += "\r\n";
  bytes += line.toUtf8() + "\r\n";
  return replaceFileWhole(path, bytes, reason);
}

namespace {

QString csvField(const QString& text) {
  if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r')) return text;
  QString quoted = text;
  // Inner quotes are doubled before the outer pair goes on: a,"b becomes "a,""b".
  quoted.replace(u'"', QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

}  // namespace

bool appendSunLog(const QString& path, const SunLogRow& row, QString* reason) {
  return appendLogLine(path, sunLogHeader(), sunLogLine(row), reason);
}

QString sourceLogHeader() {
  return QStringLiteral(
      "utc,target,ra_deg,dec_deg,band_mhz,flux_jy,bwcf,expected_db,measured_db,difference_db,gt_dbk,expected_gt_dbk");
}

QString sourceLogLine(const SourceLogRow& r) {
  // An unknown G/T leaves its field empty but keeps the comma, so the expected G/T stays in the
  // twelfth column.
  return r.utc.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u',' + csvField(r.target) + u',' +
         fixed(r.raDeg, 5) + u',' + fixed(r.decDeg, 5) + u',' + QString::number(r.bandMhz, 'g', 10) + u',' +
         QString::number(r.fluxJy, 'g', 6) + u',' + fixed(r.bwcf, 4) + u',' + fixed(r.expectedDb, 2) + u',' +
         fixed(r.measuredDb, 2) + u',' + fixed(r.measuredDb - r.expectedDb, 2) + u',' +
         (r.gOverTDbK ? fixed(*r.gOverTDbK, 2) : QString()) + u',' + fixed(r.expectedGOverTDbK, 2);
}

bool appendSourceLog(const QString& path, const SourceLogRow& row, QString* reason) {
  return appendLogLine(path, sourceLogHeader(), sourceLogLine(row), reason);
}
