#include "moon_track_route.h"

#include <cstdint>

#include "astro/error.h"
#include "astro/instant.h"
#include "service/route.h"

namespace orvane {
namespace {

constexpr int kDefaultStepMinutes = 10;
constexpr int kDefaultCount = 145;  // a day and its last point

}  // namespace

JsonReply moon_track_reply(const astro::MoonEphemeris& eph, const QueryLookup& query) {
  return json_reply([&] {
    const std::string grid = required_key(query, "grid"), utc = required_key(query, "utc"),
                      alt = required_key(query, "alt");
    const astro::Observer obs = station_of("grid", grid, "alt", alt);
    const int step_min = whole_from_one(query, "step", kDefaultStepMinutes, kMaxTrackStepMinutes);
    const int count = whole_from_one(query, "count", kDefaultCount, kMaxTrackPoints);
    const std::int64_t step_us = std::int64_t(step_min) * 60 * 1000000;
    const astro::Instant first = instant_in_kernel(eph, utc);
    try {
      eph.check_covered(astro::add_checked(first, step_us * (count - 1)));
    } catch (const astro::Error& e) {
      fail_on("utc", e);
    }
    Json points = Json::array();
    for (int i = 0; i < count; ++i) {
      const astro::Instant t{first.us + step_us * i};
      const astro::MoonPosition p = astro::moon_position(eph, obs, t);
      points.push_back(Json{{"utc", astro::format_instant(t)}, {"az_deg", p.az_deg}, {"el_deg", p.el_deg}});
    }
    return Json{{"utc", astro::format_instant(first)}, {"step_min", step_min}, {"points", std::move(points)}};
  });
}

void install_moon_track_route(httplib::Server& svr, const astro::MoonEphemeris& eph) {
  install_json_route(svr, "/moontrack",
                     [&eph](const httplib::Request& req) { return moon_track_reply(eph, query_of(req)); });
}

}  // namespace orvane
