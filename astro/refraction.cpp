/*
 * Uses the rational formula from the horizon up and a tanh continuation below it, then adds the
 * bending to the geometric elevation.
 */
#include "refraction.h"

#include <algorithm>
#include <cmath>

namespace astro {
namespace {

constexpr double kHighestFormulaHeight_km = 3.0;

double denominator(double h, double t) {
  return 1.314 + 0.6437 * t + 0.02869 * t * t + h * (0.2305 + 0.09428 * t + 0.01096 * t * t) + 0.008583 * h * h;
}

}  // namespace

double refraction_deg(double geometric_el_deg, double height_m) {
  if (!std::isfinite(geometric_el_deg) || !std::isfinite(height_m)) return NAN;
  const double h = std::clamp(height_m / 1000.0, 0.0, kHighestFormulaHeight_km);
  const double t = geometric_el_deg;
  if (t >= 0) return 1.0 / denominator(h, t);
  const double d0 = denominator(h, 0.0);
  const double tau0 = 1.0 / d0;
  const double slope = -(0.6437 + 0.09428 * h) / (d0 * d0);  // d tau / d t at the horizon
  const double room = 0.5 * tau0;
  // At sea level and t = -1: tau0 0.761, slope -0.373, room 0.381, so tau is about 1.05 deg.
  return tau0 + room * std::tanh(slope * t / room);
}

double apparent_elevation_deg(double geometric_el_deg, double height_m) {
  // At 90 deg the formula still gives about 0.003 deg, hence the cap.
  return std::min(90.0, geometric_el_deg + refraction_deg(geometric_el_deg, height_m));
}

}  // namespace astro
