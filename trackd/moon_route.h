// The position service's route: GET /moon, the Moon's position for one
// locator and one instant.
#pragma once
#include <string>

#include <httplib.h>

#include "astro/moon.h"
#include "service/query.h"

namespace orvane {

inline constexpr int kTrackdPort = 5002;

struct MoonReply {
  int status = 200;  // 200, or 400 for a request that cannot be answered
  std::string body;  // the position line, or a one-line reason
};

// Answers keys grid (locator, 4 to 10 characters as locator_position reads
// it) or lat and lon (decimal degrees, WGS84), utc ("yyyy-mm-dd hh:nn:ss")
// and alt (metres): azimuth, elevation, distance, sub-lunar latitude and
// longitude, comma-separated on one line; with refraction=1 the apparent
// elevation (radio refraction, astro/refraction.h) follows as a sixth field.
MoonReply moon_reply(const astro::MoonEphemeris& eph, const QueryLookup& query);

// GET /moon on the server; eph must outlive the server. Other methods on that
// path are answered 405.
void install_moon_route(httplib::Server& svr, const astro::MoonEphemeris& eph);

}  // namespace orvane
