// A station and an instant from a request's keys. Every route reads a locator
// and a height through the first two; the rest are for the JSON routes, whose
// failures name the key at fault ("grid: ...", "utc: ...").
#pragma once
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "astro/instant.h"
#include "astro/locator.h"
#include "astro/moon.h"
#include "service/query.h"

namespace orvane {

// The station heights every route takes, metres above the ellipsoid.
inline constexpr double kLowestHeight_m = -500.0;
inline constexpr double kHighestHeight_m = 100000.0;

// A height text within those (QueryError "<key> must be at least -500 and
// at most 100000: \"text\"" otherwise, or the number reader's).
double height_in(const char* key, const std::string& text);

// The centre of a locator as astro::grid_to_latlon reads it (blanks around
// it ignored, letters in either case, characters after the sixth ignored),
// which must keep to the Maidenhead ranges: fields A to R, digits, subsquares
// A to X. grid_to_latlon's failures come first; then astro::Error "grid
// locator outside the Maidenhead ranges: 'Z'" naming the first character out.
astro::LatLon locator_position(std::string_view locator);

// Throws QueryError "<key>: <what the library said>" (control characters masked).
[[noreturn]] void fail_on(const char* key, const std::exception& e);

// A station from its locator and height texts, a failure naming grid_key or alt_key.
astro::Observer station_of(const char* grid_key, const std::string& grid, const char* alt_key,
                           const std::string& alt);

// A station from its keys in a lookup: a request's query, or the members of a
// JSON object (json_keys). The locator under grid_key is required; the
// height under alt_key is required when default_alt_m is not given. Failures
// name the key.
astro::Observer read_station(const QueryLookup& keys, const char* grid_key, const char* alt_key,
                             std::optional<double> default_alt_m = std::nullopt);

// The position of a locator alone, a failure naming `key`.
astro::LatLon station_at(const char* key, const std::string& locator);

// The utc text taken at its whole second; it must lie in the kernel.
astro::Instant instant_in_kernel(const astro::MoonEphemeris& eph, const std::string& utc);

}  // namespace orvane
