// The dish's pointing model, fitted to the beam peaks that Sun scans found
// over a day, and the correction table it proposes.
//
// The model gives the correction to add to a sky direction (azimuth A,
// elevation E, degrees) to get the rotator's: commanded minus sky. Its six
// terms are the usual ones of an azimuth-elevation mount:
//
//   Δaz = IA + CA sec E + tan E (TN sin A − TE cos A)
//   Δel = IE + S cos E + TN cos A + TE sin A
//
//   IA, IE  the azimuth and elevation encoder offsets;
//   CA      the collimation error: the beam off the elevation axis's normal,
//           by CA across the sky (toward lower azimuth for CA > 0);
//   TN, TE  the tilt of the azimuth axis: its top leaning north by TN and
//           east by TE (a beam toward the lean stands lower than read);
//   S       the elevation sag: the beam droops by S cos E under its weight.
//
// These are the small-angle forms (errors of a few tenths of a degree, the
// second-order terms below a thousandth of one). The fit is least squares on
// sky angles: each scan gives two equations, the azimuth one multiplied by
// cos E (a cross-elevation angle), so that a high Sun's azimuth error counts
// as much as it misses by.
#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "rotator/pointing_tables.h"

// One Sun scan of a calibration session: where the Sun stood, the offsets
// the scan found (to be added to what was commanded), the fitted beam's
// widths and peak, and the correction in force when it was made (commanded
// minus sky, the fixed offsets and the table together).
struct CalibrationFit {
  QDateTime utc;
  double azDeg = 0, elDeg = 0;
  double dAzDeg = 0, dElDeg = 0;
  double beamXDeg = 0, beamElDeg = 0;
  double peakYDb = 0;
  double appliedDAzDeg = 0, appliedDElDeg = 0;

  // The whole correction the direction needs: the one in force plus the offsets found.
  double neededDAzDeg() const { return appliedDAzDeg + dAzDeg; }
  double neededDElDeg() const { return appliedDElDeg + dElDeg; }
};

struct PointingModel {
  double iaDeg = 0, ieDeg = 0, caDeg = 0, tnDeg = 0, teDeg = 0, sagDeg = 0;
  // The correction at a sky direction: (Δaz, Δel).
  std::pair<double, double> correction(double azDeg, double elDeg) const;
};

// Why a set of fits gives no model.
struct ModelRefusal {
  enum class Kind {
    TooFewFits,   // fewer than kMinCalibrationFits
    Degenerate,   // the directions do not separate the terms (`term` the first left open)
    TooHigh,      // a fit within kMaxCalibrationElDeg of the zenith (sec E unbounded)
    TooLarge,     // the table would hold more than kMaxCorrectionDeg somewhere
  } kind = Kind::TooFewFits;
  int fits = 0;      // TooFewFits: how many there were
  QString term;      // Degenerate: "IA", "IE", "CA", "TN", "TE" or "S"
};

inline constexpr int kMinCalibrationFits = 4;
inline constexpr double kMaxCalibrationElDeg = 80;

struct ModelResult {
  std::optional<PointingModel> model;
  std::optional<ModelRefusal> refusal;
};
ModelResult fitPointingModel(const QList<CalibrationFit>& fits);

// The model in pointing_correction.csv's form, beside the fixed offsets that
// stay in Config.txt (`kept`'s azOffsetDeg and elOffsetDeg; its table is the
// current one and is replaced): elevation rows every 10° from 0° to 90°
// holding IE + S cos E − ELOFFSET, azimuth rows every 15° holding the tilt's
// elevation part and IA − AZOFFSET + the azimuth terms that grow with
// elevation (CA sec E, the tilt's tan E). The table's azimuth rows cannot
// change with elevation: those terms are taken at the elevation the Sun had
// at that azimuth in the fits (interpolated around the circle between
// them). Values rounded to the file's thousandth. Nothing when a row would
// pass the file's ±kMaxCorrectionDeg.
std::optional<CorrectionTable> proposedTable(const PointingModel& model, const QList<CalibrationFit>& fits, double azOffsetDeg,
                              double elOffsetDeg);

// How far a correction misses a fit's needed one, as sky angles: across
// (Δaz cos E) and in elevation, degrees.
struct PointingMiss {
  double crossDeg = 0, elDeg = 0;
  double totalDeg() const;
};
// The scan's own offsets (what the correction in force missed by).
PointingMiss missBefore(const CalibrationFit& fit);
// What `correction` (offsets and table) misses the needed one by.
PointingMiss missWith(const CalibrationFit& fit, const PointingCorrection& correction);
PointingMiss missWith(const CalibrationFit& fit, const PointingModel& model);
// Root mean square of the total misses.
double rmsDeg(const QList<PointingMiss>& misses);
