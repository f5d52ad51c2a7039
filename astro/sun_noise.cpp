/*
 * Stateless formulas that lead from an antenna, a receiver and a source to the Y-factor expected
 * against cold sky. For the Sun, the flux interpolated to the band and the beam-size correction
 * feed sun_noise_y; for the Moon, brightness temperature and beam fill feed moon_noise_y. Both
 * divide by a system temperature that already contains the cold sky. Frequencies are in MHz
 * throughout, and gains and losses come in as dB and are made linear inside.
 */
#include "sun_noise.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "eme.h"
#include "error.h"
#include "sky_map.h"

namespace astro {
namespace {

constexpr double kRoomK = 290.0;
constexpr double kColdSky408K = 20.0;
constexpr double kSpillOverK = 15.0;

double wavelength_m(double freq_mhz) { return kLightSpeed_m_s / (freq_mhz * 1e6); }
double from_db(double db) { return std::pow(10.0, db / 10.0); }

}  // namespace

double dish_beamwidth_deg(double dish_m, double freq_mhz) { return 70.0 * wavelength_m(freq_mhz) / dish_m; }

double dish_gain_dbi(double dish_m, double efficiency, double freq_mhz) {
  const double x = std::numbers::pi * dish_m / wavelength_m(freq_mhz);
  return 10.0 * std::log10(efficiency * x * x);
}

// 30 dBi is a linear gain of 1000, which gives sqrt(29), about 5.4 degrees.
double beamwidth_from_gain_deg(double gain_dbi) { return std::sqrt(29000.0 / from_db(gain_dbi)); }

double cold_sky_k(double freq_mhz) { return sky_temperature_k(kColdSky408K, freq_mhz) + kSpillOverK; }

double system_temperature_k(double nf_db, double loss_db, double freq_mhz) {
  const double loss = from_db(loss_db);
  const double trx = kRoomK * (from_db(nf_db) - 1.0);
  // The receiver's noise is multiplied by the loss because it is referred to the input ahead of
  // it: 3.01 dB (L = 2) adds 290 K and doubles trx.
  return cold_sky_k(freq_mhz) + kRoomK * (loss - 1.0) + trx * loss;
}

double radio_sun_size_deg(double freq_mhz) {
  return 0.5 + 0.11 * std::max(0.0, std::log10(10000.0 / freq_mhz));
}

double solar_flux_sfu(std::vector<FluxPoint> points, double freq_mhz) {
  if (points.empty()) throw Error("no solar flux values");
  if (points.size() == 1) return points.front().sfu;
  std::sort(points.begin(), points.end(), [](const FluxPoint& a, const FluxPoint& b) { return a.mhz < b.mhz; });
  // The pair around the frequency, or the nearest pair outside them.
  std::size_t hi = 1;
  while (hi + 1 < points.size() && points[hi].mhz < freq_mhz) ++hi;
  // With points at 1000, 2000 and 5000 MHz, 3000 picks 2000/5000; 500 stays on the first pair and
  // 9000 stops at the last.
  const FluxPoint& a = points[hi - 1];
  const FluxPoint& b = points[hi];
  // Needs distinct frequencies, as equal ones make the divisor log(1) = 0.
  const double slope = std::log(b.sfu / a.sfu) / std::log(b.mhz / a.mhz);
  return a.sfu * std::exp(slope * std::log(freq_mhz / a.mhz));
}

double beamwidth_correction(double source_deg, double beam_deg) {
  const double r = source_deg / beam_deg;
  const double x = std::numbers::ln2 * r * r;
  // A vanishing source would give 0/0 below; the limit is 1.
  if (x == 0.0) return 1.0;
  return x / -std::expm1(-x);  // 1 - exp(-x) without the loss of digits of a small x
}

double sun_noise_y(double flux_sfu, double freq_mhz, double gain_dbi, double tsys_k, double bwcf) {
  const double lambda = wavelength_m(freq_mhz);
  const double t_sun = flux_sfu * kSolarFluxUnit * lambda * lambda * from_db(gain_dbi) /
                       (8.0 * std::numbers::pi * kBoltzmann_J_K * bwcf);
  return 1.0 + t_sun / tsys_k;
}

double moon_brightness_k(double phase_angle_deg, double freq_mhz) {
  // The clamp holds the swing at 0 K up to 1 GHz and at 25 K from 10 GHz; 3162 MHz gives about
  // 12.5 K.
  const double swing_k = 25.0 * std::clamp(std::log10(freq_mhz / 1000.0), 0.0, 1.0);
  return 225.0 + swing_k * std::cos(phase_angle_deg * std::numbers::pi / 180.0);
}

double moon_disc_deg(double dist_km) { return 2.0 * std::asin(kMoonRadius_km / dist_km) * 180.0 / std::numbers::pi; }

double moon_beam_fill(double moon_deg, double beam_deg) {
  const double r = moon_deg / beam_deg;
  // A disc as wide as the beam (r = 1) fills 1 - exp(-ln 2) = 0.5; expm1 keeps the digits when r
  // is small.
  return -std::expm1(-std::numbers::ln2 * r * r);
}

double moon_noise_y(double t_moon_k, double fill, double tsys_k) { return 1.0 + t_moon_k * fill / tsys_k; }

double y_db(double y) { return 10.0 * std::log10(y); }

}  // namespace astro
