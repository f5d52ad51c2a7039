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

// Keys grid, utc and alt as /eme; mhz the band, 28 <= mhz <= 300000. The
// day's solar flux: flux ("1415:95,2800:110", MHz:SFU pairs, 1 to 16 of them,
// each frequency once, 28 <= MHz <= 300000, 0.1 <= SFU <= 100000; the flux
// they give at the band must come out within the same 0.1 to 100000 SFU).
// The antenna: gain (dBi, 0 < gain <= 90) or dish (diameter, m, 0.1 <= dish
// <= 500, and at least 70/90 wavelengths across: its beam 90 deg at most) with
// eff (aperture efficiency, 0.01 <= eff <= 1; 0.55); beam (half-power
// beamwidth, deg, 0.0001 <= beam <= 90; from the dish as 70 lambda / D, else
// from the gain as sqrt(29000 / G), which must then be 90 deg at most). The
// system temperature: tsys (K, 5 <= tsys <= 100000) or nf (preamplifier noise
// figure, dB, 0 <= nf <= 30) with loss (losses before it, dB, 0 <= loss <= 30;
// 0). A value outside its range is refused naming its key. The inputs are
// echoed (null where not given); the derived gain, beam and Tsys are given.
// The Sun is a uniform disc of the radio Sun's size, the Moon one of its
// topocentric diameter at the instant, both in a Gaussian beam (sun_noise.h).
// A radio source beside them: source=<catalogue name> (its flux at the band
// and date, or jy=<Jy>, 0.001 <= jy <= 1e6, where the catalogue has none or
// the operator knows better) or ra and dec (J2000 degrees) with jy; the reply
// then gains "source": {"name", "az_deg", "el_deg" (no refraction), "size_deg"
// (null for a point), "flux_jy", "bwcf", "y", "y_db"}, the source a uniform
// disc of its catalogue size in the beam as the Sun is. Without those keys
// the reply is as it always was.
JsonReply sun_reply(const astro::MoonEphemeris& eph, const QueryLookup& query);

// GET /sun on the server; eph must outlive the server.
void install_sun_route(httplib::Server& svr, const astro::MoonEphemeris& eph);

}  // namespace orvane
