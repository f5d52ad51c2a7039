#include "refraction.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace astro {
namespace {

constexpr double kHighestFormulaHeight_km = 3.0;
// The bending is faded out between these true elevations (degrees).
constexpr double kFadeFrom_deg = 80.0;
constexpr double kZenith_deg = 90.0;

// The denominator of the apparent-elevation form and its derivative in t.
double denominator(double h, double t) {
  return 1.314 + 0.6437 * t + 0.02869 * t * t + h * (0.2305 + 0.09428 * t + 0.01096 * t * t) + 0.008583 * h * h;
}
double denominator_slope(double h, double t) { return 0.6437 + 2 * 0.02869 * t + h * (0.09428 + 2 * 0.01096 * t); }

// The apparent elevation t >= 0 with t - tau(h, t) = t0, for t0 >= -tau(h, 0).
// g(t) = t - 1/D(t) - t0 rises (g' = 1 + D'/D^2 >= 1) and has its root within
// [max(0, t0), t0 + tau(h, 0)], tau never exceeding its value at 0 above it.
// Newton's steps, a bisection whenever one would leave the bracket.
double solve_apparent(double h, double t0) {
  double lo = std::max(0.0, t0), hi = t0 + 1.0 / denominator(h, 0.0);
  double t = 0.5 * (lo + hi);
  for (int i = 0; i < 100 && lo < hi; ++i) {
    const double d = denominator(h, t);
    const double g = t - 1.0 / d - t0;
    if (g == 0) return t;
    (g < 0 ? lo : hi) = t;
    const double next = t - g / (1.0 + denominator_slope(h, t) / (d * d));
    if (std::abs(next - t) <= 4 * std::numeric_limits<double>::epsilon() * std::max(1.0, std::abs(t))) return next;
    t = (next > lo && next < hi) ? next : 0.5 * (lo + hi);
  }
  return t;
}

// From 1 below kFadeFrom_deg to 0 at the zenith, with no step in slope.
double zenith_fade(double t0) {
  if (t0 <= kFadeFrom_deg) return 1.0;
  const double to_zenith = std::max(0.0, (kZenith_deg - t0) / (kZenith_deg - kFadeFrom_deg));  // 1 .. 0
  const double s = std::sin(0.5 * std::numbers::pi * to_zenith);  // cos of the fade's angle, exactly 0 at the zenith
  return s * s;
}

}  // namespace

double refraction_deg(double geometric_el_deg, double height_m) {
  if (!std::isfinite(geometric_el_deg) || !std::isfinite(height_m)) return NAN;
  const double h = std::clamp(height_m / 1000.0, 0.0, kHighestFormulaHeight_km);
  const double t0 = geometric_el_deg;
  const double d0 = denominator(h, 0.0);
  const double tau0 = 1.0 / d0;  // the bending at apparent 0, true -tau0
  if (t0 >= -tau0) return (solve_apparent(h, t0) - t0) * zenith_fade(t0);
  // d tau/d t0 at true -tau0, from d tau/d t there: dtau/dt0 = tau'/(1 - tau').
  const double per_apparent = -denominator_slope(h, 0.0) / (d0 * d0);
  const double slope = per_apparent / (1.0 - per_apparent);
  const double room = 0.5 * tau0;
  return tau0 + room * std::tanh(slope * (t0 + tau0) / room);
}

double apparent_elevation_deg(double geometric_el_deg, double height_m) {
  // At 90 deg the formula still gives about 0.003 deg, hence the cap.
  return std::min(90.0, geometric_el_deg + refraction_deg(geometric_el_deg, height_m));
}

}  // namespace astro
