// The position service's Sun-noise route: GET /sun, the figures a station
// checks its receiving system against: where the Sun is, its size and flux at
// the band, and the Sun and Moon noise (Y-factors against cold sky) the
// station's antenna and system temperature should give.
#pragma once
#include <httplib.h>

#include "astro/moon.h"
#include "service/json_reply.h"
#include "service/query.h"

namespace orvane {

// Keys grid, utc, alt and mhz as /eme. The day's solar flux: flux
// ("1415:95,2800:110", MHz:SFU pairs, 1 to 16 of them, each frequency once,
// 1 <= MHz <= 100000, 0 < SFU <= 100000). The antenna: gain (dBi, 0 < gain <=
// 90) or dish (diameter, m, 0 < dish <= 1000) with eff (aperture efficiency,
// 0 < eff <= 1; 0.55); beam (half-power beamwidth, deg, 0 < beam <= 90; from
// the dish as 70 lambda / D, else from the gain). The system temperature:
// tsys (K, 0 < tsys <= 100000) or nf (preamplifier noise figure, dB, 0 <= nf
// <= 30) with loss (losses before it, dB, 0 <= loss <= 30; 0). The inputs are
// echoed (null where not given); the derived gain, beam and Tsys are given.
JsonReply sun_reply(const astro::MoonEphemeris& eph, const QueryLookup& query);

// GET /sun on the server; eph must outlive the server.
void install_sun_route(httplib::Server& svr, const astro::MoonEphemeris& eph);

}  // namespace orvane
