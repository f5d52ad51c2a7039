// Reading an EME request, shared by trackd's /eme and passd's /plan.
#pragma once
#include <optional>
#include <string>

#include "astro/eme.h"
#include "astro/moon.h"
#include "service/query.h"

namespace orvane {

// The height of a distant station when its request does not give one, m.
inline constexpr double kDefaultDxHeight_m = 10.0;

// The keys of an EME request: grid (or lat and lon), utc, alt (as /moon),
// mhz (> 0), and the optional DX station, dx (or dxlat and dxlon), dxalt (m,
// 10), beam (deg, 0 < beam <= 90, the band's default), trx (K, >= 0, 80) and
// refraction (0 or 1). utc is taken at its whole second and must lie in the
// kernel.
struct EmeQuery {
  astro::Instant t;
  astro::Observer home;
  std::optional<std::string> home_grid;  // the station's locator, when given by one
  double mhz = 0;
  std::optional<std::string> dx_grid;  // the DX station's locator, when given by one
  bool dx_exact = false;               // the DX station given by dxlat and dxlon
  astro::Observer dx;
  double beam_deg = 0, trx_k = 80.0;
  bool refraction = false;
  bool has_dx() const { return dx_grid || dx_exact; }
};
EmeQuery read_eme_query(const astro::MoonEphemeris& eph, const QueryLookup& query);

// A station's figures (UT1 - UTC the ephemeris's); a failure here can only
// come from its height, which height_key names.
astro::EmeStation station_figures(const astro::MoonEphemeris& eph, const astro::Observer& obs, astro::Instant t,
                                  const char* height_key);

}  // namespace orvane
