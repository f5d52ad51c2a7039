#include "sun_beam_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

double rad(double deg) { return deg * std::numbers::pi / 180.0; }
double toPower(double db) { return std::pow(10.0, db / 10.0); }

// Solves the 5 x 5 normal equations in place (Gaussian elimination with
// partial pivoting); false when they are singular.
bool solve(std::array<std::array<double, 6>, 5>& m) {
  for (int col = 0; col < 5; ++col) {
    int pivot = col;
    for (int r = col + 1; r < 5; ++r)
      if (std::abs(m[r][col]) > std::abs(m[pivot][col])) pivot = r;
    if (std::abs(m[pivot][col]) < 1e-12) return false;
    std::swap(m[col], m[pivot]);
    for (int r = 0; r < 5; ++r) {
      if (r == col) continue;
      const double f = m[r][col] / m[col][col];
      for (int c = col; c < 6; ++c) m[r][c] -= f * m[col][c];
    }
  }
  for (int r = 0; r < 5; ++r) m[r][5] /= m[r][r];
  return true;
}

// The Gaussian through the points whose excess over the floor is at least
// `share` of the strongest's; nothing when they do not pin it down (fewer
// than six points, or fewer than three offsets on either axis).
std::optional<SunScanFit> fitAbove(const QList<SunScanPoint>& points, double floor, double peak, double share) {
  std::array<std::array<double, 6>, 5> m{};
  QList<double> xs, ys;
  int used = 0;
  for (const SunScanPoint& p : points) {
    if (!p.levelDb) continue;
    const double excess = toPower(*p.levelDb) - floor;
    if (!(excess >= share * peak)) continue;
    const std::array<double, 5> f{1.0, p.xDeg, p.yDeg, p.xDeg * p.xDeg, p.yDeg * p.yDeg};
    const double z = std::log(excess);
    for (int r = 0; r < 5; ++r) {
      for (int c = 0; c < 5; ++c) m[r][c] += f[r] * f[c];
      m[r][5] += f[r] * z;
    }
    if (!xs.contains(p.xDeg)) xs.append(p.xDeg);
    if (!ys.contains(p.yDeg)) ys.append(p.yDeg);
    ++used;
  }
  if (used < 6 || xs.size() < 3 || ys.size() < 3 || !solve(m)) return std::nullopt;
  const double b = m[1][5], c = m[2][5], d = m[3][5], e = m[4][5];
  if (!(d < 0) || !(e < 0)) return std::nullopt;
  SunScanFit fit;
  fit.xDeg = -b / (2 * d);
  fit.yDeg = -c / (2 * e);
  fit.xWidthDeg = 2 * std::sqrt(std::numbers::ln2 / -d);
  fit.yWidthDeg = 2 * std::sqrt(std::numbers::ln2 / -e);
  fit.pointsUsed = used;
  return fit;
}

}  // namespace

std::optional<SunScanFit> fitBeamPeak(const QList<SunScanPoint>& points, double floorDb, double elDeg) {
  const double floor = toPower(floorDb);
  double peak = 0;
  for (const SunScanPoint& p : points)
    if (p.levelDb) peak = std::max(peak, toPower(*p.levelDb) - floor);
  if (!(peak > 0)) return std::nullopt;
  // Half power first; with the grid a third of a beamwidth apart the points
  // there may lie on two rows only, which leave the curvature across them
  // open: then the points above a quarter power (still the main lobe).
  std::optional<SunScanFit> fit = fitAbove(points, floor, peak, 0.5);
  if (!fit) fit = fitAbove(points, floor, peak, 0.25);
  if (!fit) return std::nullopt;
  fit->azOffsetDeg = fit->xDeg / std::max(std::cos(rad(elDeg)), 0.05);
  fit->elOffsetDeg = fit->yDeg;
  if (!std::isfinite(fit->azOffsetDeg) || !std::isfinite(fit->elOffsetDeg)) return std::nullopt;
  // A peak beyond the grid is a guess, not a measurement.
  double span = 0;
  for (const SunScanPoint& p : points) span = std::max({span, std::abs(p.xDeg), std::abs(p.yDeg)});
  if (std::abs(fit->xDeg) > span || std::abs(fit->yDeg) > span) return std::nullopt;
  return fit;
}

