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

// The routes that take a request body: /windows.
inline constexpr BodyRoute kPassdBodyRoutes[] = {kWindowsBodyRoute};

// A request's estimated cost, read from its target and (for /windows) its
// body before it waits for a worker, in station-days: the work of one day of
// a /moonpasses listing (its minute scan for one station, some 1.5 ms here).
// /moonpasses costs its dias (2 by default); /plan its days (30 by default)
// times kPlanDay, or kPlanDxDay with a DX station; POST /windows its hours /
// 24 times (kWindowsTrackDay + its stations times kWindowsStationDay). A
// value the route refuses costs nothing (the refusal is at once). Other
// routes: 0.
double passd_request_cost(std::string_view target, std::string_view body);

// What a day of each route's work is worth in station-days, measured with
// bench/load/windows_admission.py --calibrate (Release, one request at a
// time): a 7-day listing 10.3 ms, a 7-day /plan 9.5 ms (12.4 ms with a DX
// station), /windows for 24 h 8.5 ms with one station and 144 ms with 1000 (the
// Moon's track is reduced once, some 7 ms a day; each station then only looks
// at it, 0.14 ms a day).
inline constexpr double kPlanDay = 0.9;
inline constexpr double kPlanDxDay = 1.2;
inline constexpr double kWindowsTrackDay = 4.8;
inline constexpr double kWindowsStationDay = 0.1;

// Requests up to this cost are cheap, whatever their route: a week's listing,
// a week's plan without a DX station (five days with one), /windows for a day
// with up to 22 stations (one station for 34 hours).
inline constexpr double kCheapCostStationDays = 7.0;

// Whether a request is long work: an estimated cost over kCheapCostStationDays.
bool passd_long_work(std::string_view target, std::string_view body = {});

}  // namespace orvane
