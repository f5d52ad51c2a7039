// The logs of noise measurements: CSV files in the save folder, one row a
// measurement, the header written once when the file is new. The Sun's have
// their own file; those on a radio source or a J2000 position theirs, which
// names the target and gives the G/T measured.
#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

inline constexpr const char* kSunLogFileName = "sun_noise_log.csv";
inline constexpr const char* kSourceLogFileName = "source_noise_log.csv";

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

struct SourceLogRow {
  QDateTime utc;
  QString target;          // the catalogue name; empty for a J2000 position
  double raDeg = 0, decDeg = 0;  // J2000
  double bandMhz = 0;
  double fluxJy = 0;       // the flux at the band
  double bwcf = 1;         // the beam-size correction
  double expectedDb = 0;   // the Y-factor expected
  double measuredDb = 0;   // the Y-factor measured
  std::optional<double> gOverTDbK;  // none when the source did not rise above cold sky
  double expectedGOverTDbK = 0;
};

// "utc,target,ra_deg,dec_deg,band_mhz,flux_jy,bwcf,expected_db,measured_db,
// difference_db,gt_dbk,expected_gt_dbk".
QString sourceLogHeader();
// One row; a name with a comma or a quote is quoted, an empty gt_dbk has none.
QString sourceLogLine(const SourceLogRow& row);
// As appendSunLog, for the radio sources' file.
bool appendSourceLog(const QString& path, const SourceLogRow& row, QString* reason);

// Appends `line` to the log at `path` (`header` first when the file is
// missing or empty), the whole file written anew as appendSunLog does.
bool appendLogLine(const QString& path, const QString& header, const QString& line, QString* reason);
