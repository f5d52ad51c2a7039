/*
 * Registers the service's routes on one server and estimates from a request's target text alone
 * what it will cost, so that long work can be told from cheap before it is run.
 */
#include "trackd_routes.h"

#include "eme_route.h"
#include "moon_route.h"
#include "moon_track_route.h"
#include "sun_route.h"
#include "target_route.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "service/query.h"

namespace orvane {

void install_trackd_routes(httplib::Server& svr, const astro::MoonEphemeris& eph,
                           std::shared_ptr<const astro::SkyMap> map) {
  install_moon_route(svr, eph);
  install_moon_track_route(svr, eph);
  install_eme_route(svr, eph, std::move(map));
  install_sun_route(svr, eph);
  install_target_routes(svr, eph);
}

double trackd_request_cost(std::string_view target) {
  const std::string_view path = target.substr(0, target.find('?'));
  if (path != "/moontrack") return 0.0;
  // A target without a count keeps the default; a count beyond the limits is clamped, so the
  // estimate is never negative or above the largest track.
  std::int64_t count = kDefaultTrackPoints;
  if (path.size() < target.size()) {
    httplib::Params params;
    httplib::detail::parse_query_text(std::string(target.substr(path.size() + 1)), params);
    if (const auto it = params.find("count"); it != params.end()) {
      try {
        count = std::clamp<std::int64_t>(read_whole_number("count", it->second), 0, kMaxTrackPoints);
      } catch (const QueryError&) {
        count = 0;  // refused at once
      }
    }
  }
  return static_cast<double>(count) / kTrackPointsPerStationDay;
}

bool trackd_long_work(std::string_view target, std::string_view) {
  // The bound itself is cheap: 320 points / 160 = 2.0 is not long work, 321 is.
  return trackd_request_cost(target) > kTrackdCheapCost;
}

}  // namespace orvane
