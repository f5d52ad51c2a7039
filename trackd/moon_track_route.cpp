#include "moon_track_route.h"

#include <cstdint>

#include "astro/error.h"
#include "astro/instant.h"
#include "astro/locator.h"
#include "service/route.h"

namespace orvane {
namespace {

constexpr int kDefaultStepMinutes = 10;
constexpr int kDefaultCount = 145;  // a day and its last point

int whole_in(const char* key, const std::optional<std::string>& text, int fallback, int high) {
  if (!text) return fallback;
  const std::int64_t v = read_whole_number(key, *text);
  if (v < 1 || v > high)
    throw BadRequest(std::string(key) + " must be at least 1 and at most " + std::to_string(high) + ": " + *text);
  return static_cast<int>(v);
}

}  // namespace

JsonReply moon_track_reply(const astro::MoonEphemeris& eph, const QueryLookup& query) {
  return json_reply([&] {
    const std::string grid = required_key(query, "grid"), utc = required_key(query, "utc"),
                      alt = required_key(query, "alt");
    astro::LatLon ll;
    try {
      ll = astro::grid_to_latlon(grid);
    } catch (const astro::Error& e) {
      fail_on("grid", e);
    }
    const astro::Observer obs{ll.lat_deg, ll.lon_deg, read_decimal_number("alt", alt)};
    const int step_min = whole_in("step", optional_key(query, "step"), kDefaultStepMinutes, kMaxTrackStepMinutes);
    const int count = whole_in("count", optional_key(query, "count"), kDefaultCount, kMaxTrackPoints);
    const std::int64_t step_us = std::int64_t(step_min) * 60 * 1000000;
    astro::Instant first, last;
    try {
      first = astro::floor_to_second(astro::parse_instant(utc));
      last = astro::add_checked(first, step_us * (count - 1));
      eph.check_covered(first);
      eph.check_covered(last);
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
  svr.Get("/moontrack", [&eph](const httplib::Request& req, httplib::Response& res) {
    const JsonReply r = moon_track_reply(eph, query_of(req));
    res.status = r.status;
    res.set_content(r.body, kApplicationJson);
  });
  install_method_not_allowed(svr, "/moontrack");
}

}  // namespace orvane
