// The log of Sun-noise measurements: a CSV file in the save folder, one row a
// measurement, the header written once when the file is new.
#pragma once
#include <QDateTime>
#include <QString>

inline constexpr const char* kSunLogFileName = "sun_noise_log.csv";

struct SunLogRow {
  QDateTime utc;
  double bandMhz = 0;
  double fluxSfu = 0;      // the flux at the band
  double expectedDb = 0;   // the Y-factor expected
  double measuredDb = 0;   // the Y-factor measured
};

// "utc,band_mhz,flux_sfu,expected_db,measured_db,difference_db".
QString sunLogHeader();
// One row, numbers with "." whatever the locale.
QString sunLogLine(const SunLogRow& row);
// Appends the row to the file at `path` (with the header first when the file
// is missing or empty), writing the whole file anew through a temporary file
// so that a failed write leaves the old log whole. False with the reason.
bool appendSunLog(const QString& path, const SunLogRow& row, QString* reason);
