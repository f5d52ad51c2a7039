/*
 * Turns the texts of a request's keys into an observer's position and height, and into an instant.
 * station_text settles which keys are given, station_place reads them as a position, and
 * read_station joins that with the height. Library errors about a locator or an instant go through
 * fail_on, which throws them again as QueryError under the key's name, so that a reply can say
 * which key is at fault.
 */
#include "station_keys.h"

#include <algorithm>
#include <cctype>

#include "astro/error.h"
#include "astro/locator.h"
#include "query.h"
#include "reply_text.h"

namespace orvane {

double height_in(const char* key, const std::string& text) {
  return decimal_in(key, text, kLowestHeight_m, false, kHighestHeight_m);
}

astro::LatLon locator_position(std::string_view locator) {
  // Called first, on the untrimmed text, so that its own failures come before the range check
  // below.
  const astro::LatLon ll = astro::grid_to_latlon(locator);
  while (!locator.empty() && std::isspace(static_cast<unsigned char>(locator.front()))) locator.remove_prefix(1);
  while (!locator.empty() && std::isspace(static_cast<unsigned char>(locator.back()))) locator.remove_suffix(1);
  const auto in = [](char c, char last) {
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u >= 'A' && u <= last;
  };
  // The letters read: the field, the subsquare and (ten characters) the
  // subsquare tenth's 24th; the digits are grid_to_latlon's.
  const std::size_t read = std::min<std::size_t>(locator.size(), 10) & ~std::size_t{1};
  // Seven characters are read as six, twelve as ten. Positions 0 and 1 go up to R, and 4, 5, 8 and
  // 9 up to X: "JZ22" fails at index 1, since Z is past R.
  for (std::size_t i = 0; i < read; ++i) {
    const char c = locator[i];
    const bool ok = i < 2 ? in(c, 'R') : (i < 4 || i == 6 || i == 7) ? true : in(c, 'X');
    if (!ok) throw astro::Error("grid locator outside the Maidenhead ranges: '" + astro::visible_text(std::string_view(&c, 1)) + "'");
  }
  return ll;
}

void fail_on(const char* key, const std::exception& e) {
  throw QueryError(std::string(key) + ": " + mask_control_characters(e.what()));
}

astro::LatLon station_at(const char* key, const std::string& locator) {
  try {
    return locator_position(locator);
  } catch (const astro::Error& e) {
    fail_on(key, e);
  }
}

astro::Observer station_of(const char* grid_key, const std::string& grid, const char* alt_key,
                           const std::string& alt) {
  // Read before the height, so when both are bad the locator is the one reported.
  const astro::LatLon ll = station_at(grid_key, grid);
  return {ll.lat_deg, ll.lon_deg, height_in(alt_key, alt)};
}

StationText station_text(const QueryLookup& query, const StationKeyNames& keys, bool required) {
  StationText t{optional_key(query, keys.grid), optional_key(query, keys.lat), optional_key(query, keys.lon)};
  if (t.grid && (t.lat || t.lon))
    throw QueryError(std::string(keys.grid) + " and " + keys.lat + "/" + keys.lon +
                     " both given: a station is one or the other");
  if (t.lat && !t.lon) throw QueryError(std::string("missing key ") + keys.lon);
  if (t.lon && !t.lat) throw QueryError(std::string("missing key ") + keys.lat);
  // given() can look at lat alone, because a lone lat or lon has been refused just above.
  if (required && !t.given()) throw QueryError(std::string("missing key ") + keys.grid);
  return t;
}

astro::LatLon station_place(const StationText& text, const StationKeyNames& keys) {
  // Needs a text for which given() holds: without a locator, both lat and lon are dereferenced.
  // station_text ensures that these two come as a pair.
  if (text.grid) return station_at(keys.grid, *text.grid);
  return {decimal_in(keys.lat, *text.lat, -90.0, false, 90.0), decimal_in(keys.lon, *text.lon, -180.0, false, 180.0)};
}

astro::Observer read_station(const QueryLookup& keys, const StationKeyNames& names, const char* alt_key,
                             std::optional<double> default_alt_m) {
  const StationText text = station_text(keys, names, true);
  // A missing height is reported before a bad locator, but a height out of range only after it.
  if (!default_alt_m) {
    const std::string alt = required_key(keys, alt_key);
    const astro::LatLon ll = station_place(text, names);
    return {ll.lat_deg, ll.lon_deg, height_in(alt_key, alt)};
  }
  const astro::LatLon ll = station_place(text, names);
  const auto alt = optional_key(keys, alt_key);
  return {ll.lat_deg, ll.lon_deg, alt ? height_in(alt_key, *alt) : *default_alt_m};
}

astro::Instant instant_in_kernel(const astro::MoonEphemeris& eph, const std::string& utc) {
  try {
    // Floored before the coverage check, so that the instant checked is the one returned.
    const astro::Instant t = astro::floor_to_second(astro::parse_instant(utc));
    eph.check_covered(t);
    return t;
  } catch (const astro::Error& e) {
    fail_on("utc", e);
  }
}

}  // namespace orvane
