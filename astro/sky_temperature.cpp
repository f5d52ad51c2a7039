// The sky-temperature figures declared in sky_map.h: frequency scaling of the
// 408 MHz temperature, the default beamwidth of a band and the degradation.
#include <algorithm>
#include <cmath>

#include "sky_map.h"

namespace astro {
namespace {

constexpr double kCmbK = 2.725;                // cosmic background, kelvin
constexpr double kSynchrotronIndex = 2.55;     // galactic spectral index
constexpr double kMapFreqMhz = 408.0;
constexpr double kPerigeeReferenceKm = 356400.0;  // distance of 0 dB path loss change

}  // namespace

double sky_temperature_k(double t408_k, double freq_mhz) {
  return kCmbK + (t408_k - kCmbK) * std::pow(kMapFreqMhz / freq_mhz, kSynchrotronIndex);
}

double default_beamwidth_deg(double freq_mhz) {
  struct Band {
    double below_mhz, beam_deg;
  };
  static constexpr Band kBands[] = {
      {100, 30}, {300, 12}, {1000, 5}, {2000, 2.5}, {5000, 1.5}};
  for (const Band& band : kBands)
    if (freq_mhz < band.below_mhz) return band.beam_deg;
  return 0.6;
}

double degradation_db(double dist_km, double tsky_k, double tsky_min_k, double trx_k) {
  const double distance_db = -40.0 * std::log10(std::max(dist_km, kPerigeeReferenceKm) / kPerigeeReferenceKm);
  const double sky_db = -10.0 * std::log10((tsky_k + trx_k) / (tsky_min_k + trx_k));
  return distance_db + sky_db + 0.0;  // + 0.0: a zero is written 0, not -0
}

}  // namespace astro
