/*
 * Builds the text of azel.dat and replaces the file with it. azelText puts the lines together from
 * small formatters, which turn a figure that is not finite into 0 so that the layout holds;
 * AzelFile::write hands the bytes to replaceFileWhole and keeps in failing_ whether the last
 * attempt failed.
 */
#include "tracking/azel_file.h"

#include <QDir>
#include <cmath>

#include "shared/whole_file.h"

namespace {

// A figure with fixed decimals, never "-0.0".
QString fixed(double value, int decimals, int width = 0) {
  if (!std::isfinite(value)) value = 0;
  const double scale = std::pow(10.0, decimals);
  double rounded = std::round(value * scale) / scale;
  // -0.04 to one decimal rounds to minus zero, which equals 0, so this assignment drops the sign.
  if (rounded == 0) rounded = 0;
  return QStringLiteral("%1").arg(rounded, width, 'f', decimals);
}

QString whole(double value) { return QString::number(std::isfinite(value) ? std::llround(value) : 0); }

// The frequency in whole MHz with its fraction dropped, as WSJT-X writes it
// (1296.9 MHz is 1296).
QString wholeMhz(double mhz) {
  const qint64 n = std::isfinite(mhz) && mhz > 0 ? qint64(std::floor(mhz)) : 0;
  return QStringLiteral("%1").arg(n, 5);
}

// An azimuth of 0.0-359.9 once rounded to a tenth.
QString azimuth(double deg) {
  double rounded = std::round(std::fmod(std::isfinite(deg) ? deg : 0, 360.0) * 10) / 10;
  if (rounded < 0) rounded += 360;
  // Wrapping follows the rounding: 359.97 rounds to 360.0 and becomes 0.0, where wrapping first
  // would leave 360.0 in the file.
  if (rounded >= 360) rounded -= 360;
  return fixed(rounded, 1, 5);
}

}  // namespace

QByteArray azelText(const AzelFigures& f, bool extraLine) {
  const QString time = f.utc.toUTC().toString(QStringLiteral("HH:mm:ss"));
  QString text;
  const auto place = [&](double az, double el, const char* name) {
    text += QStringLiteral("%1,%2,%3,%4\n").arg(time, azimuth(az), fixed(el, 1, 5), QLatin1String(name));
  };
  place(f.moonAzDeg, f.moonElDeg, "Moon");
  place(f.sunAzDeg, f.sunElDeg, "Sun");
  place(f.sourceAzDeg, f.sourceElDeg, "Source");
  // The Doppler figures in whole hertz, written with one decimal.
  const auto hertz = [](double hz) { return fixed(std::isfinite(hz) ? double(std::llround(hz)) : 0, 1, 8); };
  text += QStringList{wholeMhz(f.mhz), hertz(f.dxDopplerHz), fixed(f.dxRateHzMin, 2, 8), hertz(f.selfDopplerHz),
                      fixed(f.selfRateHzMin, 2, 8), QStringLiteral("Doppler"),
                      f.transmitting ? QStringLiteral(" T") : QStringLiteral(" R")}
              .join(u',') +
          u'\n';
  if (extraLine)
    text += QStringList{fixed(f.dpolDeg, 1), fixed(f.mnrDb, 1), fixed(f.dgrdDb, 1), fixed(f.spreadHz, 1),
                        fixed(f.dxSpreadHz, 1), fixed(f.polDeg, 1), whole(f.correctionHz)}
                .join(u',') +
            u'\n';
  return text.toLatin1();
}

void AzelFile::setPath(const QString& path) {
  // Setting the same path again keeps failing_, so it does not bring a reason already told back; a
  // new path starts afresh.
  if (path == path_) return;
  path_ = path;
  failing_ = false;
}

bool AzelFile::write(const AzelFigures& figures, bool extraLine, QString* newFailure) {
  // No path counts as success, so a caller needs no test for a file that is switched off.
  if (path_.isEmpty()) return true;
  QString reason;
  if (replaceFileWhole(path_, azelText(figures, extraLine), &reason)) {
    failing_ = false;
    return true;
  }
  if (!failing_ && newFailure) *newFailure = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path_), reason);
  failing_ = true;
  return false;
}
