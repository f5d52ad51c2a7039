// Everything trackd answers.
#pragma once
#include <memory>
#include <string>

#include <httplib.h>

#include "astro/moon.h"
#include "astro/sky_map.h"

namespace orvane {

// The sky map of the folder, or null after one line on stderr saying why
// /eme goes without it ("trackd: no sky map: ...").
std::shared_ptr<const astro::SkyMap> load_sky_map_or_say_why(const std::string& folder);

// /moon, and /eme with the sky map of the working folder.
void install_trackd_routes(httplib::Server& svr, const astro::MoonEphemeris& eph);

}  // namespace orvane
