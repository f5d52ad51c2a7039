#include "trackd_routes.h"

#include <filesystem>

#include "eme_route.h"
#include "moon_route.h"
#include "moon_track_route.h"
#include "service/sky_map_loading.h"

namespace orvane {

void install_trackd_routes(httplib::Server& svr, const astro::MoonEphemeris& eph) {
  install_moon_route(svr, eph);
  install_moon_track_route(svr, eph);
  install_eme_route(svr, eph, load_sky_map_or_say_why(std::filesystem::current_path().string(), "trackd",
                                                         "/eme answers tsky_k, tsky_min_k and dgrd_db as null"));
}

}  // namespace orvane
