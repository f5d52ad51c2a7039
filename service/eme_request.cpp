/*
 * Turns a lookup of text values into a checked EmeQuery, and computes a station's figures with a
 * failure tied to its height key. Values are judged in a fixed order, so a request with several
 * faults reports the first in that order.
 */
#include "eme_request.h"

#include "astro/error.h"
#include "astro/locator.h"
#include "astro/sky_map.h"
#include "station_keys.h"

namespace orvane {
namespace {

constexpr double kMaxBeam_deg = 90.0;

}  // namespace

EmeQuery read_eme_query(const astro::MoonEphemeris& eph, const QueryLookup& query) {
  EmeQuery q;
  // Every required key is asked for before any value is judged.
  const StationText home = station_text(query, kHomeStationKeys, true);
  for (const char* key : {"utc", "alt", "mhz"}) required_key(query, key);
  const std::string utc = required_key(query, "utc"), mhz = required_key(query, "mhz");
  q.home = read_station(query, kHomeStationKeys, "alt");
  q.home_grid = home.grid;
  q.t = instant_in_kernel(eph, utc);
  // The flag after the lower bound excludes the bound itself: mhz and beam must exceed 0, while
  // trx may be 0.
  q.mhz = decimal_in("mhz", mhz, 0.0, true);
  const StationText dx = station_text(query, kDxStationKeys, false);
  q.dx_grid = dx.grid;
  q.dx_exact = dx.lat.has_value();
  // Without a DX station, dx keeps its default value, so ask has_dx() before using it.
  if (dx.given()) q.dx = read_station(query, kDxStationKeys, "dxalt", kDefaultDxHeight_m);
  const auto beam = optional_key(query, "beam");
  // Needs q.mhz already set, as the default beam width depends on it.
  q.beam_deg = beam ? decimal_in("beam", *beam, 0.0, true, kMaxBeam_deg) : astro::default_beamwidth_deg(q.mhz);
  if (const auto trx = optional_key(query, "trx")) q.trx_k = decimal_in("trx", *trx, 0.0, false);
  q.refraction = switch_key(query, "refraction");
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

}  // namespace orvane
