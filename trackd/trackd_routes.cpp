#include "trackd_routes.h"

#include <cstdio>
#include <exception>
#include <filesystem>

#include "eme_route.h"
#include "moon_route.h"

namespace orvane {

std::shared_ptr<const astro::SkyMap> load_sky_map_or_say_why(const std::string& folder) {
  try {
    return astro::load_station_sky_map(folder);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "trackd: %s; /eme answers tsky_k, tsky_min_k and dgrd_db as null\n", e.what());
    return nullptr;
  }
}

void install_trackd_routes(httplib::Server& svr, const astro::MoonEphemeris& eph) {
  install_moon_route(svr, eph);
  install_eme_route(svr, eph, load_sky_map_or_say_why(std::filesystem::current_path().string()));
}

}  // namespace orvane
