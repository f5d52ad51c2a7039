#include "station_keys.h"

#include "astro/error.h"
#include "astro/locator.h"
#include "query.h"
#include "reply_text.h"

namespace orvane {

void fail_on(const char* key, const std::exception& e) {
  throw QueryError(std::string(key) + ": " + mask_control_characters(e.what()));
}

astro::LatLon station_at(const char* key, const std::string& locator) {
  try {
    return astro::grid_to_latlon(locator);
  } catch (const astro::Error& e) {
    fail_on(key, e);
  }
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

}  // namespace orvane
