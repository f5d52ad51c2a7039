/*
 * Loads a service's sky map, taking a failed load as a reason to go on without one, and works out
 * sky minima ahead of requests.
 */
#include "sky_map_loading.h"

#include <cstdio>
#include <exception>
#include <filesystem>

namespace orvane {

void prepare_band_minima(const astro::SkyMap& map) {
  for (double band_mhz : {50.0, 144.0, 432.0, 1296.0, 2304.0, 10368.0})
    map.moon_sky_min_t408_k(astro::default_beamwidth_deg(band_mhz));
}

std::shared_ptr<const astro::SkyMap> load_sky_map_or_say_why(const std::string& folder, const char* program,
                                                             const char* without_it, std::string* loaded_from) {
  // Cleared first, so that a failed load leaves no path from an earlier call.
  if (loaded_from) loaded_from->clear();
  try {
    auto map = astro::load_station_sky_map(folder);
    if (loaded_from) *loaded_from = (std::filesystem::path(folder) / astro::kSkyMapFileName).string();
    return map;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s; %s\n", program, e.what(), without_it);
    return nullptr;
  }
}

}  // namespace orvane
