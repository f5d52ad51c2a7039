/*
 * Fits a six-term mount model to a session's Sun scans and turns it into the rows of a correction
 * table. A fit runs from design rows through scaled normal equations to a Cholesky solution, and
 * ends in either a model or a refusal. The table is then built from that model and the same scans,
 * whose elevations stand in for the one thing an azimuth row cannot hold. The miss functions score
 * a scan against its own offsets, a correction or the model, all as sky angles, so their RMS
 * figures compare directly.
 */
#include "pointing_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "shared/around_circle.h"

namespace {

double rad(double deg) { return deg * std::numbers::pi / 180.0; }
double rounded(double v) { return std::round(v * 1000.0) / 1000.0; }

// This order is shared by the columns in designRows, the names given in refusals and the unpacking
// of the solution; change all three together.
constexpr int kTerms = 6;
const char* const kTermNames[kTerms] = {"IA", "IE", "CA", "TN", "TE", "S"};

// The two rows of the design matrix a fit gives: the cross-elevation one
// (the azimuth equation times cos E) and the elevation one.
std::pair<std::array<double, kTerms>, std::array<double, kTerms>> designRows(double azDeg, double elDeg) {
  const double sa = std::sin(rad(azDeg)), ca = std::cos(rad(azDeg));
  const double se = std::sin(rad(elDeg)), ce = std::cos(rad(elDeg));
  //                                   IA  IE   CA   TN       TE        S
  const std::array<double, kTerms> cross{ce, 0.0, 1.0, se * sa, -se * ca, 0.0};
  const std::array<double, kTerms> el{0.0, 1.0, 0.0, ca, sa, ce};
  return {cross, el};
}

}  // namespace

// The same terms as designRows, with the cross-elevation row divided by cos E: at 60° elevation a
// CA of 0.1° takes 0.2° of azimuth. It grows without bound toward the zenith.
std::pair<double, double> PointingModel::correction(double azDeg, double elDeg) const {
  const double sa = std::sin(rad(azDeg)), ca = std::cos(rad(azDeg));
  const double ce = std::cos(rad(elDeg)), te = std::tan(rad(elDeg));
  const double dAz = iaDeg + caDeg / ce + te * (tnDeg * sa - teDeg * ca);
  const double dEl = ieDeg + sagDeg * ce + tnDeg * ca + teDeg * sa;
  return {dAz, dEl};
}

ModelResult fitPointingModel(const QList<CalibrationFit>& fits) {
  ModelResult r;
  if (fits.size() < kMinCalibrationFits) {
    r.refusal = ModelRefusal{ModelRefusal::Kind::TooFewFits, int(fits.size()), QString()};
    return r;
  }
  // Normal equations, each column scaled to unit length so that the pivot
  // test reads the same for every term.
  std::array<std::array<double, kTerms>, kTerms> n{};
  std::array<double, kTerms> rhs{};
  for (const CalibrationFit& f : fits) {
    // One scan above the limit refuses the whole set; exactly 80° passes.
    if (f.elDeg > kMaxCalibrationElDeg) {
      r.refusal = ModelRefusal{ModelRefusal::Kind::TooHigh, int(fits.size()), QString()};
      return r;
    }
    const auto [cross, el] = designRows(f.azDeg, f.elDeg);
    const double ce = std::cos(rad(f.elDeg));
    // Uses the whole needed correction, not just the offsets found, so scans made under different
    // tables can be fitted together.
    const double yCross = f.neededDAzDeg() * ce, yEl = f.neededDElDeg();
    for (int i = 0; i < kTerms; ++i) {
      for (int j = 0; j < kTerms; ++j) n[i][j] += cross[i] * cross[j] + el[i] * el[j];
      rhs[i] += cross[i] * yCross + el[i] * yEl;
    }
  }
  std::array<double, kTerms> scale{};
  for (int i = 0; i < kTerms; ++i) scale[i] = std::sqrt(n[i][i]);
  for (int i = 0; i < kTerms; ++i) {
    // Written as a negation so that NaN is refused too: a NaN elevation slips past the limit test
    // above and stops here.
    if (!(scale[i] > 0)) {
      r.refusal = ModelRefusal{ModelRefusal::Kind::Degenerate, int(fits.size()), QLatin1String(kTermNames[i])};
      return r;
    }
  }
  // Cholesky on the scaled matrix (symmetric, positive definite unless the
  // directions leave a term open): a pivot that all but vanishes names the
  // first term the others already account for.
  std::array<std::array<double, kTerms>, kTerms> l{};
  for (int i = 0; i < kTerms; ++i)
    for (int j = 0; j <= i; ++j) {
      double sum = n[i][j] / (scale[i] * scale[j]);
      for (int k = 0; k < j; ++k) sum -= l[i][k] * l[j][k];
      // If every scan had one elevation, CA's column would be a multiple of IA's, its pivot would
      // fall to about zero and "CA" would be named, as IA comes first.
      if (i == j) {
        // 1e-6 of the unit diagonal: a term that the others reproduce to a
        // thousandth of its own length.
        if (!(sum > 1e-6)) {
          r.refusal = ModelRefusal{ModelRefusal::Kind::Degenerate, int(fits.size()), QLatin1String(kTermNames[i])};
          return r;
        }
        l[i][i] = std::sqrt(sum);
      } else {
        l[i][j] = sum / l[j][j];
      }
    }
  // Forward substitution, then back substitution reading l by columns as its transpose.
  std::array<double, kTerms> y{}, x{};
  for (int i = 0; i < kTerms; ++i) {
    double sum = rhs[i] / scale[i];
    for (int k = 0; k < i; ++k) sum -= l[i][k] * y[k];
    y[i] = sum / l[i][i];
  }
  for (int i = kTerms - 1; i >= 0; --i) {
    double sum = y[i];
    for (int k = i + 1; k < kTerms; ++k) sum -= l[k][i] * x[k];
    x[i] = sum / l[i][i];
  }
  PointingModel m;
  // The solution is in scaled units, each term times its column's length, so dividing by that
  // length gives degrees.
  m.iaDeg = x[0] / scale[0];
  m.ieDeg = x[1] / scale[1];
  m.caDeg = x[2] / scale[2];
  m.tnDeg = x[3] / scale[3];
  m.teDeg = x[4] / scale[4];
  m.sagDeg = x[5] / scale[5];
  r.model = m;
  return r;
}

std::optional<CorrectionTable> proposedTable(const PointingModel& model, const QList<CalibrationFit>& fits,
                                             double azOffsetDeg, double elOffsetDeg) {
  CorrectionTable t;
  // Tested on rounded values, the ones the table holds; the limit itself is allowed.
  auto fitsOk = [](double v) { return std::isfinite(v) && std::abs(v) <= kMaxCorrectionDeg; };
  for (int el = 0; el <= 90; el += 10) {
    const double dEl = rounded(model.ieDeg + model.sagDeg * std::cos(rad(el)) - elOffsetDeg);
    if (!fitsOk(dEl)) return std::nullopt;
    t.byEl.append({double(el), dEl});
  }
  // The Sun's elevation along azimuth in the fits.
  struct Place {
    double azDeg, elDeg;
  };
  QList<Place> places;
  for (const CalibrationFit& f : fits) {
    // fmod keeps the sign, so -30° stays -30° and needs the turn added to become 330°.
    double a = std::fmod(f.azDeg, 360.0);
    if (a < 0) a += 360.0;
    places.append({a, f.elDeg});
  }
  // The merge below compares neighbours only, so equal azimuths must be adjacent.
  std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.azDeg < b.azDeg; });
  // Fits at one azimuth: their mean elevation.
  QList<Place> merged;
  for (const Place& p : places) {
    if (!merged.isEmpty() && merged.back().azDeg == p.azDeg) {
      merged.back().elDeg = (merged.back().elDeg + p.elDeg) / 2;
      continue;
    }
    merged.append(p);
  }
  for (int az = 0; az < 360; az += 15) {
    // With no scans the reference is the horizon, where the tilt's azimuth part vanishes and CA
    // counts once.
    const double refEl = merged.isEmpty() ? 0.0
                                          : aroundCircle(merged, az, [](const Place& p) { return p.azDeg; },
                                                         [](const Place& p) { return p.elDeg; });
    const double sa = std::sin(rad(az)), ca = std::cos(rad(az));
    const double dAz = rounded(model.iaDeg - azOffsetDeg + model.caDeg / std::cos(rad(refEl)) +
                               std::tan(rad(refEl)) * (model.tnDeg * sa - model.teDeg * ca));
    // IE, sag and the fixed elevation offset are already in the elevation rows; adding them here
    // would count them twice.
    const double dEl = rounded(model.tnDeg * ca + model.teDeg * sa);
    if (!fitsOk(dAz) || !fitsOk(dEl)) return std::nullopt;
    t.byAz.append({double(az), dAz, dEl});
  }
  return t;
}

double PointingMiss::totalDeg() const { return std::hypot(crossDeg, elDeg); }

PointingMiss missBefore(const CalibrationFit& fit) {
  return {fit.dAzDeg * std::cos(rad(fit.elDeg)), fit.dElDeg};
}

PointingMiss missWith(const CalibrationFit& fit, const PointingCorrection& correction) {
  // The correction comes back as a corrected direction, so the sky direction is subtracted to get
  // the amount added.
  const auto [az, el] = correction.apply(fit.azDeg, fit.elDeg);
  return {(fit.neededDAzDeg() - (az - fit.azDeg)) * std::cos(rad(fit.elDeg)), fit.neededDElDeg() - (el - fit.elDeg)};
}

PointingMiss missWith(const CalibrationFit& fit, const PointingModel& model) {
  const auto [dAz, dEl] = model.correction(fit.azDeg, fit.elDeg);
  return {(fit.neededDAzDeg() - dAz) * std::cos(rad(fit.elDeg)), fit.neededDElDeg() - dEl};
}

// Divides by the number of scans, not of components: totals of 0.3° and 0.4° give about 0.354°. An
// empty list also gives 0, so 0 alone does not prove a perfect match.
double rmsDeg(const QList<PointingMiss>& misses) {
  if (misses.isEmpty()) return 0;
  double sum = 0;
  for (const PointingMiss& m : misses) sum += m.crossDeg * m.crossDeg + m.elDeg * m.elDeg;
  return std::sqrt(sum / misses.size());
}
