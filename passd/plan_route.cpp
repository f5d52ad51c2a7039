/*
 * Answers a planning request with one row a day: the Moon's window at the home station, narrowed
 * by a DX station when one is given, and the EME figures at its middle. The query, the time span
 * and the station heights are checked first; one window search then spans the whole period, and
 * each row takes its day's window from it. The DX station only shapes the windows: figures and
 * grades are home's alone. Without a sky map the noise figures stay null.
 */
#include "plan_route.h"

#include <algorithm>

#include "astro/eme.h"
#include "astro/error.h"
#include "astro/moon_window.h"
#include "service/client_watch.h"
#include "service/reply_text.h"
#include "service/route.h"
#include "service/sky_map_loading.h"

namespace orvane {

// The Sun test comes first and overrides any loss. Limits belong to the worse grade: -2.0 dB is a
// loss of 2.0, "very good", and so is exactly 1.5.
std::string plan_grade(double dgrd_db, double sun_moon_deg) {
  if (sun_moon_deg < kSunGradeMaxAngle_deg) return "Sun";
  const double loss_db = -dgrd_db;
  if (loss_db < 1.5) return "excellent";
  if (loss_db < 3.0) return "very good";
  if (loss_db < 4.0) return "good";
  if (loss_db < 5.5) return "poor";
  return "very poor";
}

namespace {

// The Moon's elevation for a station, apparent when asked.
astro::ElevationFn seen_by(const astro::MoonEphemeris& eph, const astro::Observer& obs, bool refraction) {
  astro::MoonView view = astro::moon_view(eph, obs);
  if (refraction) view = astro::with_refraction(std::move(view), obs.height_m);
  return std::move(view.elevation);
}

std::string date_text(astro::Instant day) { return astro::format_instant(day).substr(0, 10); }

Json instant_or_null(const std::optional<astro::Instant>& t) {
  if (!t) return nullptr;
  return astro::format_instant(*t);
}

Json plan_day(const astro::MoonEphemeris& eph, const astro::SkyMap* map, const EmeQuery& q,
              const std::optional<astro::MoonWindow>& w, astro::Instant day) {
  std::optional<astro::Instant> start, end;
  // Noon stands in as the instant of the figures when the day has no window.
  astro::Instant mid{day.us + astro::kMicrosPerDay / 2};
  if (w) {
    start = astro::floor_to_second(w->start);
    end = astro::floor_to_second(w->end);
    // Taken from the floored ends, so it agrees with the times in the row: 01:00:00 to 04:00:01
    // gives 02:30:00.
    mid = astro::floor_to_second(astro::Instant{start->us + (end->us - start->us) / 2});
  }
  const astro::EmeStation s = station_figures(eph, q.home, mid, "alt");
  Json j;
  j["date"] = date_text(day);
  j["window_start"] = instant_or_null(start);
  j["window_end"] = instant_or_null(end);
  j["max_el_deg"] = w ? Json(w->max_el_deg) : Json(nullptr);
  j["mid_utc"] = astro::format_instant(mid);
  j["dec_deg"] = s.dec_deg;
  j["dist_km"] = s.dist_km;
  j["sun_moon_deg"] = s.sun_moon_deg;
  // Set to null first so that the row has these keys whichever branch runs below.
  j["tsky_k"] = nullptr;
  j["dgrd_db"] = nullptr;
  j["grade"] = nullptr;
  if (map) {
    const astro::SkyNoise n = astro::sky_noise(*map, s, q.mhz, q.beam_deg, q.trx_k);
    j["tsky_k"] = n.tsky_k;
    j["dgrd_db"] = n.dgrd_db;
    // A day without a window still gets its noon figures, but no grade.
    if (w) j["grade"] = plan_grade(n.dgrd_db, s.sun_moon_deg);
  } else if (w && s.sun_moon_deg < kSunGradeMaxAngle_deg) {
    j["grade"] = "Sun";
  }
  return j;
}

}  // namespace

JsonReply plan_reply(const astro::MoonEphemeris& eph, const astro::SkyMap* map, const QueryLookup& query,
                     const std::function<bool()>& stop) {
  return json_reply([&] {
    const EmeQuery q = read_eme_query(eph, query);
    const int days = whole_from_one(query, "days", kDefaultPlanDays, kMaxPlanDays);
    const astro::Instant first = astro::floor_to_multiple(q.t, astro::kMicrosPerDay);
    // The scans look one grid minute past each day's end.
    const astro::Instant last{first.us + days * astro::kMicrosPerDay + astro::kScanStepUs};
    // Two separate checks, so that a refusal names the key to change: utc for the start, days for
    // the end.
    try {
      eph.check_covered(first);
    } catch (const astro::Error& e) {
      fail_on("utc", e);
    }
    try {
      eph.check_covered(last);
    } catch (const astro::Error& e) {
      fail_on("days", e);
    }
    // A height the reduction refuses is named before the scans begin.
    station_figures(eph, q.home, q.t, "alt");
    if (q.has_dx()) station_figures(eph, q.dx, q.t, "dxalt");
    const astro::ElevationFn home = seen_by(eph, q.home, q.refraction);
    const astro::ElevationFn dx = q.has_dx() ? seen_by(eph, q.dx, q.refraction) : astro::ElevationFn();
    // A window that crosses 00:00 is followed into the next day (and a day
    // more, to see whether the Moon stays up), within the ephemeris.
    const astro::Instant scan_end{std::min(first.us + (days + 1) * astro::kMicrosPerDay,
                                           eph.last_instant().us - astro::kScanStepUs)};
    // A null DX pointer means home's windows alone count; dx is a local that outlives this object.
    astro::DailyMoonWindows windows(home, q.has_dx() ? &dx : nullptr, first, scan_end);
    Json list = Json::array();
    for (int k = 0; k < days; ++k) {
      // A day is some tens of milliseconds of work: the client is looked at before each.
      if (stop && stop()) throw std::runtime_error("request abandoned");
      list.push_back(plan_day(eph, map, q, windows.window_of_day(k), {first.us + k * astro::kMicrosPerDay}));
    }
    Json reply;
    reply["days"] = std::move(list);
    // JSON has no infinity or NaN, so such a result is refused as a whole.
    if (!all_finite(reply)) throw BadRequest("mhz gives figures beyond floating point: " + quote_value(*query("mhz")));
    return reply;
  });
}

void install_plan_route(httplib::Server& svr, const astro::MoonEphemeris& eph,
                        std::shared_ptr<const astro::SkyMap> map) {
  if (map) prepare_band_minima(*map);
  // The handler shares ownership of the map but holds eph only by reference.
  install_json_route(svr, "/plan", [&eph, map](const httplib::Request& req) {
    return plan_reply(eph, map.get(), query_of(req), client_gone);
  });
}

}  // namespace orvane
