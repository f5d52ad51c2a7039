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

// A request's estimated cost in the station-days of passd_request_cost (a
// day of a listing, some 1.5 ms here): /moontrack its count of Moon positions
// (145 by default), kTrackPointsPerStationDay to a station-day (1000 points
// took 9.2 ms, 145 1.8 ms); every other route answers one instant (0).
inline constexpr double kTrackPointsPerStationDay = 160.0;
double trackd_request_cost(std::string_view target);

// Whether a request is long work: an estimated cost over kTrackdCheapCost.
// trackd's cheap lane answers single instants in well under a millisecond, so
// its bound is lower than passd's: a track of up to 320 points is cheap (the
// sky plot's day and a half), a longer one long.
inline constexpr double kTrackdCheapCost = 2.0;
bool trackd_long_work(std::string_view target, std::string_view body = {});

}  // namespace orvane
