// Everything passd answers.
#pragma once
#include <memory>

#include <httplib.h>

#include "astro/moon.h"
#include "astro/sky_map.h"

namespace orvane {

// /moonpasses, and /plan with the sky map (which may be null).
void install_passd_routes(httplib::Server& svr, const astro::MoonEphemeris& eph,
                          std::shared_ptr<const astro::SkyMap> map);

}  // namespace orvane
