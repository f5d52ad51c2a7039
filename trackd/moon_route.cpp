#include "moon_route.h"

#include <exception>

#include "astro/locator.h"
#include "position_line.h"
#include "service/reply_text.h"
#include "service/route.h"

namespace orvane {

MoonReply moon_reply(const astro::MoonEphemeris& eph, const QueryLookup& query) {
  try {
    const auto grid = query("grid");
    const auto utc = query("utc");
    const auto alt = query("alt");
    if (!grid || grid->empty()) return {400, "missing key grid\n"};
    if (!utc || utc->empty()) return {400, "missing key utc\n"};
    if (!alt || alt->empty()) return {400, "missing key alt\n"};
    const astro::LatLon ll = astro::grid_to_latlon(*grid);
    const double height_m = read_decimal_number("alt", *alt);
    const astro::Instant t = astro::parse_instant(*utc);
    const astro::Observer obs{ll.lat_deg, ll.lon_deg, height_m};
    return {200, position_line(astro::moon_position(eph, obs, t))};
  } catch (const std::exception& e) {
    return {400, one_line(failure_text(e))};
  } catch (...) {
    return {400, "internal error\n"};
  }
}

void install_moon_route(httplib::Server& svr, const astro::MoonEphemeris& eph) {
  svr.Get("/moon", [&eph](const httplib::Request& req, httplib::Response& res) {
    const MoonReply r = moon_reply(eph, query_of(req));
    res.status = r.status;
    res.set_content(r.body, kTextPlainUtf8);
  });
  install_method_not_allowed(svr, "/moon");
}

}  // namespace orvane
