/*
 * Turns one query into a series of Moon positions and hangs that on /moontrack. The reply function
 * first reads the keys and settles one step in microseconds, then checks the time span, and only
 * then computes points, so a bad request costs no ephemeris work. Nothing is kept between requests
 * except the reference to the ephemeris.
 */
#include "moon_track_route.h"

#include <cstdint>

#include "astro/error.h"
#include "astro/instant.h"
#include "astro/refraction.h"
#include "service/route.h"

namespace orvane {
namespace {

constexpr int kDefaultStepMinutes = 10;

}  // namespace

JsonReply moon_track_reply(const astro::MoonEphemeris& eph, const QueryLookup& query) {
  return json_reply([&] {
    const StationText station = station_text(query, kHomeStationKeys, true);
    const std::string utc = required_key(query, "utc"), alt = required_key(query, "alt");
    const astro::LatLon ll = station_place(station, kHomeStationKeys);
    const astro::Observer obs{ll.lat_deg, ll.lon_deg, height_in("alt", alt)};
    const bool refraction = switch_key(query, "refraction");
    const int step_min = whole_from_one(query, "step", kDefaultStepMinutes, kMaxTrackStepMinutes);
    // A step in seconds instead, for the instant a crossing happens to the
    // second; never both.
    const int step_s = whole_from_one(query, "step_s", 0, kMaxTrackStepMinutes * 60);
    // step_s is 0 only when not given, as given values start at 1. Without this test step_s would
    // silently win below.
    if (step_s > 0 && optional_key(query, "step"))
      throw BadRequest("step_s: give step or step_s, not both");
    const int count = whole_from_one(query, "count", kDefaultTrackPoints, kMaxTrackPoints);
    // 64 bits are needed: 1440 minutes is already 86,400,000,000 microseconds.
    const std::int64_t step_us = (step_s > 0 ? std::int64_t(step_s) : std::int64_t(step_min) * 60) * 1000000;
    const astro::Instant first = instant_in_kernel(eph, utc);
    try {
      // The step is positive, so checking the last instant bounds the whole track; the defaults
      // reach 144 * 10 minutes, 24 hours after the first.
      eph.check_covered(astro::add_checked(first, step_us * (count - 1)));
    } catch (const astro::Error& e) {
      fail_on("utc", e);
    }
    Json points = Json::array();
    for (int i = 0; i < count; ++i) {
      const astro::Instant t{first.us + step_us * i};
      const astro::MoonPosition p = astro::moon_position(eph, obs, t);
      Json point{{"utc", astro::format_instant(t)}, {"az_deg", p.az_deg}, {"el_deg", p.el_deg}};
      if (refraction) point["el_apparent_deg"] = astro::apparent_elevation_deg(p.el_deg, obs.height_m);
      points.push_back(std::move(point));
    }
    Json reply{{"utc", astro::format_instant(first)}, {"points", std::move(points)}};
    // Echoes the unit in use: step_s=60 comes back as step_s 60, not step_min 1.
    if (step_s > 0)
      reply["step_s"] = step_s;
    else
      reply["step_min"] = step_min;
    return reply;
  });
}

void install_moon_track_route(httplib::Server& svr, const astro::MoonEphemeris& eph) {
  install_json_route(svr, "/moontrack",
                     [&eph](const httplib::Request& req) { return moon_track_reply(eph, query_of(req)); });
}

}  // namespace orvane
