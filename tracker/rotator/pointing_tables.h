// The dish's own corrections and the station's horizon, kept as small CSV
// files in the settings folder beside Config.txt:
//
//   pointing_correction.csv: fixed offsets live in Config.txt (AZOFFSET=,
//   ELOFFSET=); this table adds what the Sun-noise peaks found per direction:
//       kind,angle,daz,del
//       az,0,0.10,-0.05      # at azimuth 0: Δaz +0.10°, Δel −0.05°
//       az,180,0.20,0.00
//       el,10,,0.15          # at elevation 10: Δel +0.15°
//   Azimuth rows interpolate linearly around the circle (350° to 10° through
//   north); elevation rows linearly between their angles, the end values held
//   beyond them.
//
//   horizon_mask.csv: the lowest elevation the antenna sees past trees and
//   roofs, by azimuth:
//       az,min_el
//       0,3.5
//       120,8
//   interpolated linearly around the circle like the azimuth rows.
//
// Reading checks every row: a bad one refuses the whole file with its line
// number, so that no guessed value ever reaches the rotator.
#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "shared/horizon_mask.h"

// Bounds of what the files may hold.
inline constexpr int kMaxTableRows = 720;
inline constexpr qint64 kMaxTableFileBytes = 64 * 1024;
inline constexpr double kMaxCorrectionDeg = 10.0;  // |Δaz|, |Δel| per row and |offset|

struct CorrectionTable {
  struct AzRow {
    double azDeg = 0, dAzDeg = 0, dElDeg = 0;
    bool operator==(const AzRow&) const = default;
  };
  struct ElRow {
    double elDeg = 0, dElDeg = 0;
    bool operator==(const ElRow&) const = default;
  };
  QList<AzRow> byAz;  // sorted by azimuth, azimuths distinct in [0, 360)
  QList<ElRow> byEl;  // sorted by elevation, distinct

  bool empty() const { return byAz.isEmpty() && byEl.isEmpty(); }
  bool operator==(const CorrectionTable&) const = default;
};

// Where the rotator must point to look at (azDeg, elDeg) on the sky.
struct PointingCorrection {
  double azOffsetDeg = 0, elOffsetDeg = 0;
  CorrectionTable table;

  bool none() const { return azOffsetDeg == 0 && elOffsetDeg == 0 && table.empty(); }
  // Sky direction to the rotator's: offsets plus the table at that direction.
  std::pair<double, double> apply(double azDeg, double elDeg) const;
  // The rotator's direction back to the sky's (the read-back, corrected).
  std::pair<double, double> remove(double azDeg, double elDeg) const;
  bool operator==(const PointingCorrection&) const = default;
};

// A file refused: which line (1 = the first) and why.
struct TableProblem {
  enum class Kind {
    TooLarge,     // more than kMaxTableFileBytes
    TooManyRows,  // more than kMaxTableRows
    Columns,      // not the number of fields the row needs
    Kind,         // a correction row neither "az" nor "el"
    Number,       // a field that is no decimal number
    Range,        // a number outside its range
    Duplicate,    // an angle given twice
  };
  Kind kind = Kind::Number;
  int line = 0;
  QString text;  // the line as read (control characters masked, cut)
};

// Reads and writes the files' text. Blank lines, lines starting with "#"
// and a first line naming the columns are skipped.
std::optional<CorrectionTable> readCorrectionTable(const QByteArray& text, TableProblem* problem);
QByteArray writeCorrectionTable(const CorrectionTable& table);
std::optional<HorizonMask> readHorizonMask(const QByteArray& text, TableProblem* problem);
QByteArray writeHorizonMask(const HorizonMask& mask);

// The files' names in the settings folder.
inline constexpr const char* kCorrectionFileName = "pointing_correction.csv";
inline constexpr const char* kHorizonMaskFileName = "horizon_mask.csv";

// Reads a table file: nothing and no problem when it is absent; a problem
// (line 0 for a file that cannot be read) when it is refused.
struct TableFileResult {
  bool present = false;
  std::optional<TableProblem> problem;
  QString readError;  // the platform's words when the file could not be read
};
TableFileResult loadCorrectionFile(const QString& path, CorrectionTable* out);
TableFileResult loadHorizonMaskFile(const QString& path, HorizonMask* out);
// Writes a table file whole (a temporary file and a rename); an empty table
// removes the file. False with the reason.
bool saveTableFile(const QString& path, const QByteArray& text, bool empty, QString* reason);
