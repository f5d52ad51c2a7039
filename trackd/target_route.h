// The position service's target routes: GET /target, where the Sun, the
// Moon, a catalogue radio source or a J2000 position stands for a station at
// one instant, and GET /sources, the radio-source catalogue with each
// source's flux density at a band.
#pragma once
#include <httplib.h>

#include <optional>
#include <string>

#include "astro/moon.h"
#include "astro/radio_sources.h"
#include "service/json_reply.h"
#include "service/query.h"

namespace orvane {

// The target a request names: exactly one of body=sun|moon, source=<name>
// (a catalogue name or alias, astro::find_radio_source), or ra and dec (J2000
// degrees, 0 <= ra < 360, -90 <= dec <= 90). None, or more than one, is a
// BadRequest naming the keys.
struct TargetChoice {
  enum class Kind { kSun, kMoon, kSource, kRaDec };
  Kind kind = Kind::kMoon;
  const astro::RadioSource* source = nullptr;  // kSource
  double ra_deg = 0, dec_deg = 0;              // kRaDec (kSource: the source's)
};
// required: refuse a request naming none; otherwise nothing is returned for it.
// with_body: whether body= is one of the choices.
std::optional<TargetChoice> read_target_choice(const QueryLookup& query, bool required, bool with_body);

// The band key mhz when given: 28 <= mhz <= 300000.
std::optional<double> optional_band_mhz(const QueryLookup& query);

// GET /target: keys grid (or lat and lon), utc and alt as /eme, the target
// (read_target_choice), optional mhz and refraction=0|1:
//   {"target": "sun"|"moon"|"source"|"radec", "name": "Cas A"|"Sun"|"Moon"|null,
//    "az_deg", "el_deg" (refracted when refraction=1), "ra_deg", "dec_deg"
//    (apparent topocentric of date), "dist_km" (Sun and Moon, else null),
//    "size_deg" (null for radec and point sources), "mhz" (echo or null),
//    "flux_jy" (a source's at mhz, else null), "refraction": 0|1}
JsonReply target_reply(const astro::MoonEphemeris& eph, const QueryLookup& query);

// GET /sources: optional mhz and utc (the date of the fluxes; now when not
// given): {"sources": [{"name", "aliases", "ra_deg", "dec_deg", "size_deg",
// "flux_jy", "ref"}, ...]} in catalogue order.
JsonReply sources_reply(const astro::MoonEphemeris& eph, const QueryLookup& query);

// Both routes on the server; eph must outlive the server.
void install_target_routes(httplib::Server& svr, const astro::MoonEphemeris& eph);

}  // namespace orvane
