#include "json_reply.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>

#include "astro/error.h"
#include "astro/locator.h"
#include "astro/sky_map.h"
#include "service/reply_text.h"

namespace orvane {
namespace {

constexpr double kDefaultDxHeight_m = 10.0;
constexpr double kMaxBeam_deg = 90.0;

astro::LatLon station_at(const char* key, const std::string& locator) {
  try {
    return astro::grid_to_latlon(locator);
  } catch (const astro::Error& e) {
    fail_on(key, e);
  }
}

}  // namespace

void fail_on(const char* key, const std::exception& e) {
  throw BadRequest(std::string(key) + ": " + mask_control_characters(e.what()));
}

std::string required_key(const QueryLookup& query, const char* key) {
  const auto v = query(key);
  if (!v || v->empty()) throw BadRequest(std::string("missing key ") + key);
  return *v;
}

std::optional<std::string> optional_key(const QueryLookup& query, const char* key) {
  auto v = query(key);
  if (!v || v->empty()) return std::nullopt;
  return v;
}

double decimal_in(const char* key, const std::string& text, double low, bool low_open, double high) {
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

int whole_from_one(const QueryLookup& query, const char* key, int fallback, int high) {
  const auto text = optional_key(query, key);
  if (!text) return fallback;
  const std::int64_t v = read_whole_number(key, *text);
  if (v < 1 || v > high)
    throw BadRequest(std::string(key) + " must be at least 1 and at most " + std::to_string(high) + ": " +
                     quote_value(*text));
  return static_cast<int>(v);
}

astro::Observer station_of(const char* grid_key, const std::string& grid, const char* alt_key,
                           const std::string& alt) {
  const astro::LatLon ll = station_at(grid_key, grid);
  return {ll.lat_deg, ll.lon_deg, read_decimal_number(alt_key, alt)};
}

astro::Instant instant_in_kernel(const astro::MoonEphemeris& eph, const std::string& utc) {
  try {
    const astro::Instant t = astro::floor_to_second(astro::parse_instant(utc));
    eph.check_covered(t);
    return t;
  } catch (const astro::Error& e) {
    fail_on("utc", e);
  }
}

EmeQuery read_eme_query(const astro::MoonEphemeris& eph, const QueryLookup& query) {
  EmeQuery q;
  const std::string grid = required_key(query, "grid"), utc = required_key(query, "utc"),
                    alt = required_key(query, "alt"), mhz = required_key(query, "mhz");
  q.home = station_of("grid", grid, "alt", alt);
  q.t = instant_in_kernel(eph, utc);
  q.mhz = decimal_in("mhz", mhz, 0.0, true);
  q.dx_grid = optional_key(query, "dx");
  if (q.dx_grid) {
    const astro::LatLon dx = station_at("dx", *q.dx_grid);
    const auto dxalt = optional_key(query, "dxalt");
    q.dx = {dx.lat_deg, dx.lon_deg, dxalt ? read_decimal_number("dxalt", *dxalt) : kDefaultDxHeight_m};
  }
  const auto beam = optional_key(query, "beam");
  q.beam_deg = beam ? decimal_in("beam", *beam, 0.0, true, kMaxBeam_deg) : astro::default_beamwidth_deg(q.mhz);
  if (const auto trx = optional_key(query, "trx")) q.trx_k = decimal_in("trx", *trx, 0.0, false);
  return q;
}

astro::EmeStation station_figures(const astro::MoonEphemeris& eph, const astro::Observer& obs, astro::Instant t,
                                  const char* height_key) {
  try {
    return astro::eme_station(eph, obs, t);
  } catch (const astro::Error& e) {
    fail_on(height_key, e);
  }
}

Json setting(double v) {
  constexpr double kExactIntegers = 9007199254740992.0;  // 2^53
  if (std::fabs(v) < kExactIntegers && v == std::floor(v)) return static_cast<std::int64_t>(v);
  return v;
}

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

JsonReply json_reply(const std::function<Json()>& build) {
  const auto error_reply = [](const std::string& message) {
    return JsonReply{400, json_text(Json{{"error", message}})};
  };
  try {
    return {200, json_text(build())};
  } catch (const BadRequest& e) {
    return error_reply(e.what());
  } catch (const std::exception& e) {  // the number readers name their key themselves
    return error_reply(mask_control_characters(e.what()));
  } catch (...) {
    return error_reply("internal error");
  }
}

}  // namespace orvane
