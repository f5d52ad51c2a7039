// What the JSON routes (trackd's /eme and /moontrack, passd's /plan) share: the refusal of a
// request naming its key, the reading of the EME keys, and the JSON texts.
#pragma once
#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "astro/eme.h"
#include "astro/moon.h"
#include "service/query.h"

namespace orvane {

inline constexpr const char* kApplicationJson = "application/json";

using Json = nlohmann::ordered_json;

struct JsonReply {
  int status = 200;  // 200, or 400 with {"error": "..."} naming the key or value at fault
  std::string body;  // one JSON object
};

// A request that cannot be answered; the message names the key or value.
struct BadRequest : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Throws BadRequest "<key>: <what the library said>".
[[noreturn]] void fail_on(const char* key, const std::exception& e);

// A key that must be given and not empty; an optional one given empty counts
// as not given.
std::string required_key(const QueryLookup& query, const char* key);
std::optional<std::string> optional_key(const QueryLookup& query, const char* key);

// A number above low (low_open) or at least low, and at most high.
double decimal_in(const char* key, const std::string& text, double low, bool low_open, double high = HUGE_VAL);

// An optional whole number from 1 to high; `fallback` when not given.
int whole_from_one(const QueryLookup& query, const char* key, int fallback, int high);

// A station from its locator and height texts, a failure naming grid_key or alt_key.
astro::Observer station_of(const char* grid_key, const std::string& grid, const char* alt_key,
                           const std::string& alt);

// The utc text taken at its whole second; it must lie in the kernel.
astro::Instant instant_in_kernel(const astro::MoonEphemeris& eph, const std::string& utc);

// The keys of an EME request: grid, utc, alt (as /moon), mhz (> 0), and the
// optional dx, dxalt (m, 10), beam (deg, 0 < beam <= 90, the band's default)
// and trx (K, >= 0, 80). utc is taken at its whole second and must lie in
// the kernel.
struct EmeQuery {
  astro::Instant t;
  astro::Observer home;
  double mhz = 0;
  std::optional<std::string> dx_grid;
  astro::Observer dx;
  double beam_deg = 0, trx_k = 80.0;
};
EmeQuery read_eme_query(const astro::MoonEphemeris& eph, const QueryLookup& query);

// A station's figures; a failure here can only come from its height, which
// height_key names.
astro::EmeStation station_figures(const astro::MoonEphemeris& eph, const astro::Observer& obs, astro::Instant t,
                                  const char* height_key);

// An echoed setting: a whole number stays one ("mhz": 1296), others as they are.
Json setting(double v);
// Whether every number in j is finite (an explicit null is no number).
bool all_finite(const Json& j);
std::string json_text(const Json& j);

// 200 with build()'s object, or 400 {"error": ...} with what a BadRequest or
// a number reader said.
JsonReply json_reply(const std::function<Json()>& build);

}  // namespace orvane
