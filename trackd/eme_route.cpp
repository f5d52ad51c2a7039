#include "eme_route.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "astro/eme.h"
#include "astro/error.h"
#include "astro/locator.h"
#include "service/reply_text.h"
#include "service/route.h"

namespace orvane {
namespace {

using Json = nlohmann::ordered_json;

constexpr double kDefaultDxHeight_m = 10.0;
constexpr double kDefaultTrx_k = 80.0;
constexpr double kMaxBeam_deg = 90.0;

// A request that cannot be answered; the message names the key or value.
struct BadRequest : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What a failure of the library says, after the key it concerns.
[[noreturn]] void fail_on(const char* key, const std::exception& e) {
  throw BadRequest(std::string(key) + ": " + mask_control_characters(e.what()));
}

std::string required(const QueryLookup& query, const char* key) {
  const auto v = query(key);
  if (!v || v->empty()) throw BadRequest(std::string("missing key ") + key);
  return *v;
}

std::optional<std::string> optional(const QueryLookup& query, const char* key) {
  auto v = query(key);
  if (!v || v->empty()) return std::nullopt;
  return v;
}

astro::LatLon station_at(const char* key, const std::string& locator) {
  try {
    return astro::grid_to_latlon(locator);
  } catch (const astro::Error& e) {
    fail_on(key, e);
  }
}

// A number above low (low_open) or at least low, and at most high.
double decimal_in(const char* key, const std::string& text, double low, bool low_open, double high = HUGE_VAL) {
  const double v = read_decimal_number(key, text);
  const bool low_ok = low_open ? v > low : v >= low;
  if (!low_ok || !(v <= high)) {
    char range[80];
    std::snprintf(range, sizeof range, "%s %g", low_open ? "greater than" : "at least", low);
    std::string rule = range;
    if (high != HUGE_VAL) {
      std::snprintf(range, sizeof range, " and at most %g", high);
      rule += range;
    }
    throw BadRequest(std::string(key) + " must be " + rule + ": " + quote_value(text));
  }
  return v;
}

struct EmeQuery {
  astro::Instant t;
  astro::Observer home;
  double mhz = 0;
  std::optional<std::string> dx_grid;
  astro::Observer dx;
  double beam_deg = 0, trx_k = kDefaultTrx_k;
};

EmeQuery read_query(const astro::MoonEphemeris& eph, const QueryLookup& query) {
  EmeQuery q;
  const std::string grid = required(query, "grid"), utc = required(query, "utc"), alt = required(query, "alt"),
                    mhz = required(query, "mhz");
  const astro::LatLon home = station_at("grid", grid);
  q.home = {home.lat_deg, home.lon_deg, read_decimal_number("alt", alt)};
  try {
    q.t = astro::floor_to_second(astro::parse_instant(utc));
    eph.check_covered(q.t);
  } catch (const astro::Error& e) {
    fail_on("utc", e);
  }
  q.mhz = decimal_in("mhz", mhz, 0.0, true);
  q.dx_grid = optional(query, "dx");
  if (q.dx_grid) {
    const astro::LatLon dx = station_at("dx", *q.dx_grid);
    const auto dxalt = optional(query, "dxalt");
    q.dx = {dx.lat_deg, dx.lon_deg, dxalt ? read_decimal_number("dxalt", *dxalt) : kDefaultDxHeight_m};
  }
  const auto beam = optional(query, "beam");
  q.beam_deg = beam ? decimal_in("beam", *beam, 0.0, true, kMaxBeam_deg) : astro::default_beamwidth_deg(q.mhz);
  if (const auto trx = optional(query, "trx")) q.trx_k = decimal_in("trx", *trx, 0.0, false);
  return q;
}

// The station's figures; a failure here can only come from its height.
astro::EmeStation station(const astro::MoonEphemeris& eph, const astro::Observer& obs, astro::Instant t,
                          const char* height_key) {
  try {
    return astro::eme_station(eph, obs, t);
  } catch (const astro::Error& e) {
    fail_on(height_key, e);
  }
}

// An echoed setting: a whole number stays one ("mhz": 1296), others as they are.
Json setting(double v) {
  constexpr double kExactIntegers = 9007199254740992.0;  // 2^53
  if (std::fabs(v) < kExactIntegers && v == std::floor(v)) return static_cast<std::int64_t>(v);
  return v;
}

Json home_figures(const EmeQuery& q, const astro::EmeStation& s, const astro::SkyMap* map) {
  Json j;
  j["az_deg"] = s.az_deg;
  j["el_deg"] = s.el_deg;
  j["dist_km"] = s.dist_km;
  j["ra_deg"] = s.ra_deg;
  j["dec_deg"] = s.dec_deg;
  j["range_rate_km_s"] = s.range_rate_km_s;
  j["doppler_hz"] = astro::echo_doppler_hz(s, q.mhz);
  j["doppler_rate_hz_min"] = astro::echo_doppler_rate_hz_min(s, q.mhz);
  j["echo_delay_s"] = astro::echo_delay_s(s.dist_km);
  j["spread_hz"] = astro::echo_spread_hz(s, q.mhz);
  j["pol_angle_deg"] = s.pol_angle_deg;
  j["sun_az_deg"] = s.sun_az_deg;
  j["sun_el_deg"] = s.sun_el_deg;
  j["sun_moon_deg"] = s.sun_moon_deg;
  if (map) {
    const astro::SkyNoise n = astro::sky_noise(*map, s, q.mhz, q.beam_deg, q.trx_k);
    j["tsky_k"] = n.tsky_k;
    j["tsky_min_k"] = n.tsky_min_k;
    j["dgrd_db"] = n.dgrd_db;
  } else {
    j["tsky_k"] = nullptr;
    j["tsky_min_k"] = nullptr;
    j["dgrd_db"] = nullptr;
  }
  j["path_loss_db"] = astro::echo_path_loss_db(s.dist_km, q.mhz);
  return j;
}

Json dx_figures(const EmeQuery& q, const astro::EmeStation& home, const astro::EmeStation& dx) {
  Json j;
  j["grid"] = *q.dx_grid;
  j["az_deg"] = dx.az_deg;
  j["el_deg"] = dx.el_deg;
  j["range_rate_km_s"] = dx.range_rate_km_s;
  j["pol_angle_deg"] = dx.pol_angle_deg;
  j["doppler_hz"] = astro::dx_doppler_hz(home, dx, q.mhz);
  j["doppler_rate_hz_min"] = astro::dx_doppler_rate_hz_min(home, dx, q.mhz);
  j["spread_hz"] = astro::dx_spread_hz(home, dx, q.mhz);
  const double dpol = astro::dpol_deg(home.pol_angle_deg, dx.pol_angle_deg);
  j["dpol_deg"] = dpol;
  j["dpol_loss_db"] = astro::dpol_loss_db(dpol);
  return j;
}

// Whether every number in j is finite (an explicit null is no number).
bool all_finite(const Json& j) {
  if (j.is_number_float()) return std::isfinite(j.get<double>());
  if (j.is_structured()) {
    for (const auto& v : j) {
      if (!all_finite(v)) return false;
    }
  }
  return true;
}

std::string json_text(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

EmeReply error_reply(const std::string& message) { return {400, json_text(Json{{"error", message}})}; }

}  // namespace

EmeReply eme_reply(const astro::MoonEphemeris& eph, const astro::SkyMap* map, const QueryLookup& query) {
  try {
    const EmeQuery q = read_query(eph, query);
    const astro::EmeStation home = station(eph, q.home, q.t, "alt");
    Json reply;
    reply["utc"] = astro::format_instant(q.t);
    reply["mhz"] = setting(q.mhz);
    reply["beam_deg"] = setting(q.beam_deg);
    reply["trx_k"] = setting(q.trx_k);
    reply["home"] = home_figures(q, home, map);
    if (q.dx_grid) reply["dx"] = dx_figures(q, home, station(eph, q.dx, q.t, "dxalt"));
    // Only a frequency far outside radio (Hz overflowing, or the sky
    // temperature's power law) makes a figure infinite.
    if (!all_finite(reply)) throw BadRequest("mhz gives figures beyond floating point: " + quote_value(*query("mhz")));
    return {200, json_text(reply)};
  } catch (const BadRequest& e) {
    return error_reply(e.what());
  } catch (const std::exception& e) {  // the number readers name their key themselves
    return error_reply(mask_control_characters(e.what()));
  } catch (...) {
    return error_reply("internal error");
  }
}

void install_eme_route(httplib::Server& svr, const astro::MoonEphemeris& eph,
                       std::shared_ptr<const astro::SkyMap> map) {
  if (map) {
    for (double band_mhz : {50.0, 144.0, 432.0, 1296.0, 2304.0, 10368.0})
      map->ecliptic_min_t408_k(astro::default_beamwidth_deg(band_mhz));
  }
  svr.Get("/eme", [&eph, map](const httplib::Request& req, httplib::Response& res) {
    const EmeReply r = eme_reply(eph, map.get(), query_of(req));
    res.status = r.status;
    res.set_content(r.body, kApplicationJson);
  });
  install_method_not_allowed(svr, "/eme");
}

}  // namespace orvane
