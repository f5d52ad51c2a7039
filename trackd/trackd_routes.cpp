/*
 * Registers the service's routes on one server and tells long requests by their path.
 */
#include "trackd_routes.h"

#include "eme_route.h"
#include "moon_route.h"
#include "moon_track_route.h"
#include "sun_route.h"

namespace orvane {

void install_trackd_routes(httplib::Server& svr, const astro::MoonEphemeris& eph,
                           std::shared_ptr<const astro::SkyMap> map) {
  install_moon_route(svr, eph);
  install_moon_track_route(svr, eph);
  install_eme_route(svr, eph, std::move(map));
  install_sun_route(svr, eph);
}

// The query is cut off before comparing, so "/moontrack?count=5" matches; without a question mark
// the whole target is compared.
bool trackd_long_work(std::string_view target) { return target.substr(0, target.find('?')) == "/moontrack"; }

}  // namespace orvane
