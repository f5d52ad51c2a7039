// Everything passd answers.
#pragma once
#include <memory>
#include <string_view>

#include <httplib.h>

#include "astro/moon.h"
#include "astro/sky_map.h"
#include "service/request_head.h"
#include "windows_route.h"

namespace orvane {

// /moonpasses, and /plan and /windows with the sky map (which may be null).
void install_passd_routes(httplib::Server& svr, const astro::MoonEphemeris& eph,
                          std::shared_ptr<const astro::SkyMap> map);

// Windows of more days than this are long work.
inline constexpr int kShortWindowDays = 7;

// The routes that take a request body: /windows.
inline constexpr BodyRoute kPassdBodyRoutes[] = {kWindowsBodyRoute};

// Whether a request target is long work: /plan, /windows, and /moonpasses
// whose dias is over kShortWindowDays.
bool passd_long_work(std::string_view target);

}  // namespace orvane
