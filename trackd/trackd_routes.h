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

// A request's estimated cost in the station-days of passd_request_cost:
// /moontrack its count (145 by default) of Moon positions, kTrackPointsPerStationDay to
// a station-day; every other route answers one instant (0).
inline constexpr double kTrackPointsPerStationDay = 1440.0;
double trackd_request_cost(std::string_view target);

// Whether a request is long work: an estimated cost over kTrackdCheapCost
// (the same limit as passd's).
inline constexpr double kTrackdCheapCost = 7.0;
bool trackd_long_work(std::string_view target, std::string_view body = {});

}  // namespace orvane
