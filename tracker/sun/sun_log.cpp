/*
 * Turns one measurement into a CSV row and adds it to the log by rebuilding the file in memory:
 * the old bytes are read, the row is joined to them, and the result goes to replaceFileWhole() in
 * one piece. A failure before that call returns false with the file untouched.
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
  return r.utc.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u',' + QString::number(r.bandMhz, 'g', 10) +
         u',' + fixed(r.fluxSfu, 1) + u',' + fixed(r.expectedDb, 2) + u',' + fixed(r.measuredDb, 2) + u',' +
         fixed(r.measuredDb - r.expectedDb, 2);
}

bool appendSunLog(const QString& path, const SunLogRow& row, QString* reason) {
  QByteArray bytes;
  QFile file(path);
  if (file.exists()) {
    if (file.size() > kMaxLogBytes) {
      if (reason) *reason = QStringLiteral("%1: more than %2 bytes").arg(path).arg(kMaxLogBytes);
      return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
      if (reason) *reason = file.errorString();
      return false;
    }
    bytes = file.readAll();
    file.close();
  }
  // A last line without its newline, as a hand edit can leave, is closed first; otherwise the new
  // row would run on from it.
  if (bytes.isEmpty()) bytes = sunLogHeader().toLatin1() + "\r\n";
  else if (!bytes.endsWith('\n')) bytes += "\r\n";
  bytes += sunLogLine(row).toLatin1() + "\r\n";
  return replaceFileWhole(path, bytes, reason);
}
