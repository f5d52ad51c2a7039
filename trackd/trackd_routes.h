// Everything trackd answers.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include <httplib.h>

#include "astro/moon.h"
#include "astro/sky_map.h"

namespace orvane {

// /moon, /moontrack, and /eme with the sky map (which may be null).
void install_trackd_routes(httplib::Server& svr, const astro::MoonEphemeris& eph,
                           std::shared_ptr<const astro::SkyMap> map);

// Whether a request target is long work: /moontrack (up to a thousand positions).
bool trackd_long_work(std::string_view target);

}  // namespace orvane
