#include "windows_route.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "astro/common_windows.h"
#include "astro/eme.h"
#include "astro/error.h"
#include "astro/locator.h"
#include "astro/station_distance.h"
#include "plan_route.h"
#include "service/client_watch.h"
#include "service/eme_request.h"
#include "service/refusal.h"
#include "service/reply_text.h"
#include "service/route.h"
#include "service/sky_map_loading.h"
#include "service/station_keys.h"

namespace orvane {
namespace {

constexpr double kHighestMinimum_deg = 90.0;
constexpr double kLowestHorizon_deg = -5.0;

double min_elevation(const QueryLookup& keys) {
  const auto text = optional_key(keys, "min_el");
  return text ? decimal_in("min_el", *text, 0.0, false, kHighestMinimum_deg) : 0.0;
}

// The home station's horizon, when given: "mask", an array of [az, min_el]
// pairs (degrees, az 0..360, min_el -5..90), each azimuth once.
astro::Horizon read_horizon(const Json& request) {
  const auto it = request.find("mask");
  if (it == request.end() || it->is_null()) return {};
  if (!it->is_array()) throw BadRequest("mask: must be an array of [az, min_el] pairs");
  if (it->size() > kMaxHorizonPoints)
    throw BadRequest("mask: at most " + std::to_string(kMaxHorizonPoints) + " points, not " +
                     std::to_string(it->size()));
  astro::Horizon out;
  out.reserve(it->size());
  for (std::size_t i = 0; i < it->size(); ++i) {
    const Json& p = (*it)[i];
    const std::string name = "mask[" + std::to_string(i) + "]: ";
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
      throw BadRequest(name + "must be a pair of numbers [az, min_el]");
    try {
      double az = decimal_in("az", p[0].dump(), 0.0, false, 360.0);
      if (az == 360.0) az = 0.0;
      out.push_back({az, decimal_in("min_el", p[1].dump(), kLowestHorizon_deg, false, kHighestMinimum_deg)});
    } catch (const std::exception& e) {
      throw BadRequest(name + refusal_text(e));
    }
  }
  std::sort(out.begin(), out.end(),
            [](const astro::HorizonPoint& a, const astro::HorizonPoint& b) { return a.az_deg < b.az_deg; });
  for (std::size_t i = 1; i < out.size(); ++i)
    if (out[i].az_deg == out[i - 1].az_deg)
      throw BadRequest("mask: azimuth " + Json(out[i].az_deg).dump() + " given twice");
  return out;
}

struct DxStation {
  std::string call;
  std::optional<std::string> grid;  // nothing for a station given by lat and lon
  astro::Observer obs;
  double min_el_deg = 0;
  astro::MoonEpoch::AzEl moon_now;  // the Moon there at the start of the period
};

bool call_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/';
}

std::string call_of(const Json& station) {
  const auto it = station.find("call");
  if (it == station.end() || it->is_null()) throw BadRequest("call: missing key call");
  if (!it->is_string()) throw BadRequest("call: must be a string");
  const std::string call = it->get<std::string>();
  if (call.empty() || call.size() > kMaxCallLength || !std::all_of(call.begin(), call.end(), call_character))
    throw BadRequest("call: must be 1 to " + std::to_string(kMaxCallLength) + " letters, digits and \"/\": " +
                     quote_value(call));
  return call;
}

// Every station read and checked, with the Moon there at `now` (by parallax
// from the geocentric Moon of that epoch); a failure names the station by its
// index (and its call once that is known) and the field.
std::vector<DxStation> read_stations(const astro::MoonEpoch& now, const Json& request) {
  const auto list = request.find("stations");
  if (list == request.end() || list->is_null()) throw BadRequest("missing key stations");
  if (!list->is_array()) throw BadRequest("stations: must be an array");
  if (list->size() > kMaxWindowsStations)
    throw BadRequest("stations: at most " + std::to_string(kMaxWindowsStations) + " stations, not " +
                     std::to_string(list->size()));
  std::vector<DxStation> out;
  out.reserve(list->size());
  for (std::size_t i = 0; i < list->size(); ++i) {
    const Json& s = (*list)[i];
    std::string name = "stations[" + std::to_string(i) + "]";
    try {
      if (!s.is_object()) throw BadRequest("must be an object");
      DxStation d;
      d.call = call_of(s);
      name.append(" ").append(quote_value(d.call));
      const QueryLookup keys = json_keys(s);
      d.obs = read_station(keys, kHomeStationKeys, "alt", kDefaultDxHeight_m);
      d.grid = optional_key(keys, "grid");
      d.min_el_deg = min_elevation(keys);
      try {
        d.moon_now = now.parallax_az_el(d.obs);
      } catch (const astro::Error& e) {
        fail_on("alt", e);  // a height the reduction refuses
      }
      out.push_back(std::move(d));
    } catch (const std::exception& e) {
      throw BadRequest(name + ": " + refusal_text(e));
    }
  }
  return out;
}

Json window_figures(const astro::MoonEphemeris& eph, const astro::SkyMap* map, const EmeQuery& q,
                    const DxStation& dx, const astro::CommonWindow& w) {
  const astro::Instant mid = astro::floor_to_second(astro::Instant{w.start.us + (w.end.us - w.start.us) / 2});
  const astro::MoonEpoch epoch(eph, mid);
  const astro::EmeStation home = astro::eme_station(epoch, q.home);
  const astro::EmeStation far = astro::eme_station(epoch, dx.obs);
  Json j;
  j["start_utc"] = astro::format_instant(w.start);
  j["end_utc"] = astro::format_instant(w.end);
  j["minutes"] = double(w.end.us - w.start.us) / double(astro::kMicrosPerMinute);
  j["mid_utc"] = astro::format_instant(mid);
  j["peak_el_deg"] = w.peak_el_deg;
  j["dx_doppler_hz"] = astro::dx_doppler_hz(home, far, q.mhz);
  // An exact position has no square to be uncertain over.
  j["dx_doppler_uncertainty_hz"] =
      dx.grid ? astro::dx_doppler_uncertainty_hz(epoch, astro::locator_square(*dx.grid), dx.obs.height_m, q.mhz) : 0.0;
  j["dpol_deg"] = astro::dpol_deg(home.pol_angle_deg, far.pol_angle_deg);
  j["dgrd_db"] = nullptr;
  j["sun_moon_deg"] = home.sun_moon_deg;
  j["grade"] = nullptr;
  if (map) {
    const double dgrd = astro::sky_noise(*map, home, q.mhz, q.beam_deg, q.trx_k).dgrd_db;
    j["dgrd_db"] = dgrd;
    j["grade"] = plan_grade(dgrd, home.sun_moon_deg);
  } else if (home.sun_moon_deg < kSunGradeMaxAngle_deg) {
    j["grade"] = "Sun";
  }
  return j;
}

}  // namespace

JsonReply windows_reply(const astro::MoonEphemeris& eph, const astro::SkyMap* map, std::string_view body,
                        const std::function<bool()>& stop) {
  return json_reply([&] {
    const Json request = parse_json_object(body);
    const QueryLookup top = json_keys(request);
    const EmeQuery q = read_eme_query(eph, top);
    const int hours = whole_from_one(top, "hours", kDefaultWindowsHours, kMaxWindowsHours);
    const double home_min_el = min_elevation(top);
    astro::Horizon horizon = read_horizon(request);
    const astro::Instant from = q.t, to{q.t.us + hours * astro::kMicrosPerHour};
    // The Moon's track reaches a few minutes either side of the period.
    constexpr std::int64_t kTrackMarginUs = 3 * astro::kMicrosPerMinute;
    try {
      eph.check_covered(astro::Instant{from.us - kTrackMarginUs});
    } catch (const astro::Error& e) {
      fail_on("utc", e);
    }
    try {
      eph.check_covered(astro::Instant{to.us + kTrackMarginUs});
    } catch (const astro::Error& e) {
      fail_on("hours", e);
    }
    station_figures(eph, q.home, q.t, "alt");
    const astro::MoonEpoch now_epoch(eph, from);  // the Moon at each station at from_utc
    const std::vector<DxStation> stations = read_stations(now_epoch, request);

    const astro::MoonTrack track(eph, from, to);
    const astro::TrackStation home(q.home, home_min_el, std::move(horizon));
    const std::vector<astro::Interval> home_up = track.up_intervals(home);
    const astro::LatLon home_at{q.home.lat_deg, q.home.lon_deg};
    Json list = Json::array();
    for (const DxStation& dx : stations) {
      // A station is well under a millisecond of work: the client is looked at before each.
      if (stop && stop()) throw std::runtime_error("request abandoned");
      const astro::StationWindows found =
          astro::common_windows(track, home, home_up, astro::TrackStation(dx.obs, dx.min_el_deg), kShortestWindowUs);
      Json windows = Json::array();
      for (const astro::CommonWindow& w : found.windows) windows.push_back(window_figures(eph, map, q, dx, w));
      Json s;
      s["call"] = dx.call;
      if (dx.grid) {
        s["grid"] = mask_control_characters(*dx.grid);
      } else {
        s["lat_deg"] = dx.obs.lat_deg;
        s["lon_deg"] = dx.obs.lon_deg;
      }
      s["up_now"] = found.up_now;
      s["distance_km"] = astro::great_circle_km(home_at, {dx.obs.lat_deg, dx.obs.lon_deg});
      s["moon_az_deg"] = dx.moon_now.az_deg;
      s["moon_el_deg"] = dx.moon_now.el_deg;
      s["windows"] = std::move(windows);
      list.push_back(std::move(s));
    }
    Json reply;
    reply["from_utc"] = astro::format_instant(from);
    reply["to_utc"] = astro::format_instant(to);
    reply["stations"] = std::move(list);
    if (!all_finite(reply)) throw BadRequest("mhz gives figures beyond floating point: " + quote_value(*top("mhz")));
    return reply;
  });
}

void install_windows_route(httplib::Server& svr, const astro::MoonEphemeris& eph,
                           std::shared_ptr<const astro::SkyMap> map) {
  if (map) prepare_band_minima(*map);
  install_json_post_route(svr, "/windows", [&eph, map](const httplib::Request& req) {
    return windows_reply(eph, map.get(), req.body, client_gone);
  });
}

}  // namespace orvane
