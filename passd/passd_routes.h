// Everything passd answers.
#pragma once
#include <memory>
#include <string_view>

#include <httplib.h>

#include "astro/moon.h"
#include "astro/sky_map.h"

namespace orvane {

// /moonpasses, and /plan with the sky map (which may be null).
void install_passd_routes(httplib::Server& svr, const astro::MoonEphemeris& eph,
                          std::shared_ptr<const astro::SkyMap> map);

// Windows of more days than this are long work.
inline constexpr int kShortWindowDays = 7;

// Whether a request target is long work: /plan, and /moonpasses whose dias
// is over kShortWindowDays.
bool passd_long_work(std::string_view target);

}  // namespace orvane
