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
// it ignored, letters in either case, the characters astro::locator_read_length
// reads: 4, 6, 8 or 10; an odd last character and what follows the 10th are
// not read, a bad 7th to 10th character is refused), whose letters read must
// keep to the Maidenhead ranges: fields A to R, subsquares A to X. grid_to_latlon's failures
// come first; then astro::Error "grid locator outside the Maidenhead ranges:
// 'Z'" naming the first character out.
astro::LatLon locator_position(std::string_view locator);

// Throws QueryError "<key>: <what the library said>" (control characters masked).
[[noreturn]] void fail_on(const char* key, const std::exception& e);

// A station from its locator and height texts, a failure naming grid_key or alt_key.
astro::Observer station_of(const char* grid_key, const std::string& grid, const char* alt_key,
                           const std::string& alt);

// The position of a locator alone, a failure naming `key`.
astro::LatLon station_at(const char* key, const std::string& locator);

// A station is given by its locator or by its latitude and longitude
// (decimal degrees, WGS84): the request's keys for each.
struct StationKeyNames {
  const char* grid;
  const char* lat;
  const char* lon;
};
inline constexpr StationKeyNames kHomeStationKeys{"grid", "lat", "lon"};
inline constexpr StationKeyNames kDxStationKeys{"dx", "dxlat", "dxlon"};

// A station's keys as the request gives them (an empty value counts as not
// given): the locator, or the latitude and longitude texts.
struct StationText {
  std::optional<std::string> grid;
  std::optional<std::string> lat, lon;
  bool given() const { return grid || lat; }
};

// Reads which of the keys are given, before any of them is read as a
// position (a request missing a key is told so first). QueryError:
// "<grid> and <lat>/<lon> both given: a station is one or the other" for both;
// "missing key <lat>" (or <lon>) for one of the two alone; "missing key
// <grid>" for none when `required`.
StationText station_text(const QueryLookup& query, const StationKeyNames& keys, bool required);

// The position of the keys read: the locator's centre (as station_at,
// failures naming <grid>), or the latitude from -90 to 90 and the longitude
// from -180 to 180 as given.
astro::LatLon station_place(const StationText& text, const StationKeyNames& keys);

// A station from its keys in a lookup: a request's query, or the members of a
// JSON object (json_keys). Its locator or its latitude and longitude
// (station_text, required) come first; the height under alt_key is required
// when default_alt_m is not given, and is read before the position. Failures
// name the key.
astro::Observer read_station(const QueryLookup& keys, const StationKeyNames& names, const char* alt_key,
                             std::optional<double> default_alt_m = std::nullopt);

// The utc text taken at its whole second; it must lie in the kernel.
astro::Instant instant_in_kernel(const astro::MoonEphemeris& eph, const std::string& utc);

}  // namespace orvane
