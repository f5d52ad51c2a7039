/*
 * Answers a request for the Moon's position with one line of plain text. moon_reply does the
 * parsing and calculation and turns failures into a status and a one-line reason; the installed
 * handler merely copies that result into the HTTP response.
 */
#include "moon_route.h"

#include "astro/locator.h"
#include "astro/refraction.h"
#include "position_line.h"
#include "service/refusal.h"
#include "service/reply_text.h"
#include "service/route.h"
#include "service/station_keys.h"

namespace orvane {

MoonReply moon_reply(const astro::MoonEphemeris& eph, const QueryLookup& query) {
  return answer_or_refuse(
      [&] {
        const StationText station = station_text(query, kHomeStationKeys, true);
        // Both keys are fetched before either value is parsed, so a missing alt is reported ahead
        // of a malformed utc.
        const std::string utc = required_key(query, "utc"), alt = required_key(query, "alt");
        const bool refraction = switch_key(query, "refraction");
        const astro::LatLon ll = station.grid ? locator_position(*station.grid) : station_place(station, kHomeStationKeys);
        const double height_m = height_in("alt", alt);
        const astro::Instant t = astro::parse_instant(utc);
        const astro::Observer obs{ll.lat_deg, ll.lon_deg, height_m};
        const astro::MoonPosition p = astro::moon_position(eph, obs, t);
        if (!refraction) return MoonReply{200, position_line(p)};
        return MoonReply{200, position_line(p, astro::apparent_elevation_deg(p.el_deg, height_m))};
      },
      [](const std::string& text) { return MoonReply{400, one_line(text)}; }, "internal error");
}

void install_moon_route(httplib::Server& svr, const astro::MoonEphemeris& eph) {
  svr.Get("/moon", [&eph](const httplib::Request& req, httplib::Response& res) {
    const MoonReply r = moon_reply(eph, query_of(req));
    res.status = r.status;
    res.set_content(r.body, kTextPlainUtf8);
  });
  // svr.Get registers GET alone, so the refusal of other methods is installed separately.
  install_method_not_allowed(svr, "/moon");
}

}  // namespace orvane
