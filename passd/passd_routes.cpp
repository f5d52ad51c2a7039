#include "passd_routes.h"

#include "moonpasses_route.h"
#include "plan_route.h"

namespace orvane {

void install_passd_routes(httplib::Server& svr, const astro::MoonEphemeris& eph,
                          std::shared_ptr<const astro::SkyMap> map) {
  install_moonpasses_route(svr, eph);
  install_plan_route(svr, eph, std::move(map));
}

}  // namespace orvane
