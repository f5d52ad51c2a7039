/*
 * Builds the /about reply from the facts given and the ephemeris's spans, then serves that one
 * text to each request without a query.
 */
#include "about_route.h"

#include <cmath>

#include "astro/instant.h"
#include "orvane_version.h"
#include "service/json_reply.h"
#include "service/route.h"

namespace orvane {

namespace {

// A day's MJD (UTC) as the instant of its 0 h.
std::string mjd_instant_text(double mjd) {
  constexpr double kMjdOfUnixEpoch = 40587.0;
  // Rounding down drops a fraction of a day: MJD 57088.7 less 40587 gives 16501 whole days, which
  // is 2015-03-07 00:00:00.
  const auto days = static_cast<std::int64_t>(std::floor(mjd - kMjdOfUnixEpoch));
  return astro::format_instant(astro::Instant{days * astro::kMicrosPerDay});
}

}  // namespace

std::string about_text(const AboutFacts& facts, const astro::MoonEphemeris& eph) {
  Json j;
  j["service"] = facts.service;
  j["version"] = ORVANE_VERSION;
  j["kernel"] = {{"file", facts.kernel_file},
                 {"first_utc", astro::format_instant(eph.first_instant())},
                 {"last_utc", astro::format_instant(eph.last_instant())}};
  const astro::EarthOrientation* earth = eph.earth_orientation();
  // Both are needed, the table in the ephemeris and the name of its file; with either lacking the
  // reply has an explicit null.
  if (earth && !facts.earth_file.empty()) {
    Json e = {{"file", facts.earth_file},
              {"first_utc", mjd_instant_text(earth->first_mjd())},
              {"last_utc", mjd_instant_text(earth->last_mjd())}};
    // A last observed day before the table's first means that no day in it is observed, so the key
    // stays but holds null.
    e["observed_to_utc"] = earth->last_observed_mjd() >= earth->first_mjd()
                               ? Json(mjd_instant_text(earth->last_observed_mjd()))
                               : Json(nullptr);
    j["earth_orientation"] = std::move(e);
  } else {
    j["earth_orientation"] = nullptr;
  }
  j["earth_orientation_note"] = facts.earth_note;
  return json_text(j);
}

void install_about_route(httplib::Server& svr, AboutFacts facts, const astro::MoonEphemeris& eph) {
  // Made once: nothing of it changes while the service runs.
  const std::string body = about_text(facts, eph);
  // The handler keeps its own copy of the text, so requests touch neither facts nor eph.
  install_json_route(svr, "/about", [body](const httplib::Request& req) {
    if (!req.params.empty()) return JsonReply{400, json_text(Json{{"error", "/about takes no query"}})};
    return JsonReply{200, body};
  });
}

}  // namespace orvane
