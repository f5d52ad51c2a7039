// The position service's track route: GET /moontrack, the Moon's azimuth and
// elevation for one locator at evenly spaced instants, as JSON. The tracking
// window's sky plot draws the Moon's path from it with one request every few
// minutes instead of one /moon request per point.
#pragma once
#include <httplib.h>

#include "astro/moon.h"
#include "service/json_reply.h"
#include "service/query.h"

namespace orvane {

inline constexpr int kMaxTrackPoints = 1000;
inline constexpr int kDefaultTrackPoints = 145;  // a day and its last point
inline constexpr int kMaxTrackStepMinutes = 1440;

// Answers keys grid (or lat and lon), utc (the first instant, taken at its
// whole second) and alt as /moon does, and the optional step (whole minutes
// between points, 1..1440, default 10) and count (number of points, 1..1000,
// default 145); or step_s (whole seconds between points, 1..86400) in place
// of step:
//   {"utc": first instant, "step_min": 10 (or "step_s": 1),
//    "points": [{"utc": "...", "az_deg": .., "el_deg": ..}, ...]}
// With refraction=1 each point also has "el_apparent_deg".
// Every instant must lie in the kernel; a request that cannot be answered
// gets 400 {"error": "..."} naming the key.
JsonReply moon_track_reply(const astro::MoonEphemeris& eph, const QueryLookup& query);

// GET /moontrack on the server; eph must outlive the server. Other methods on
// that path are answered 405.
void install_moon_track_route(httplib::Server& svr, const astro::MoonEphemeris& eph);

}  // namespace orvane
