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
// body before it waits for a worker, in station-days: the work of following
// the Moon for one station over one day of a listing's minute scan.
// /moonpasses costs its dias (2 by default), /plan its days (30 by default),
// twice with a DX station, times kPlanStationDay; POST /windows its hours / 24
// times (kWindowsTrackCost + its stations) times kWindowsStationDay. A value
// the route refuses costs nothing (the refusal is at once). Other routes: 0.
double passd_request_cost(std::string_view target, std::string_view body);

// The measured worth of a day of each route's work in station-days (see
// bench/load/windows_admission.py): a /plan day (its scan, the Sun's place and
// the sky behind the Moon) and a station-day of /windows (the Moon's track is
// reduced once, each station only looks at it), and the home track's share.
inline constexpr double kPlanStationDay = 1.0;
inline constexpr double kWindowsStationDay = 1.0;
inline constexpr double kWindowsTrackCost = 1.0;

// Requests up to this cost are cheap: a week's listing, a /windows of a
// station list for a day or two, a plan of a week.
inline constexpr double kCheapCostStationDays = 7.0;

// Whether a request is long work: an estimated cost over kCheapCostStationDays.
bool passd_long_work(std::string_view target, std::string_view body = {});

}  // namespace orvane
