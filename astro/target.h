// Where the things an antenna points at stand for an observer at a whole UTC
// second: the Sun, the Moon and a fixed J2000 position (a radio source), on
// the Moon's reduction (moon.cpp: the same time scales, Earth orientation and
// UT1 - UTC, light time, deflection by the Sun, annual and diurnal
// aberration; no polar motion, no refraction).
//
// A fixed position is an ICRS (J2000) direction at infinity: no proper
// motion and no parallax, which radio sources do not show at this accuracy.
// The right ascension and declination of date are the apparent topocentric
// direction referred to the true equator and equinox of date (IAU 2006
// precession, IAU 2000B nutation).
#pragma once
#include "moon.h"

namespace astro {

// The Sun's radius (IAU 2015 nominal), km.
inline constexpr double kSunRadius_km = 695700.0;

struct SkyPosition {
  double az_deg = 0;   // apparent topocentric azimuth, 0..360 from north through east
  double el_deg = 0;   // apparent topocentric elevation, no refraction
  double ra_deg = 0;   // apparent topocentric right ascension of date, 0..360
  double dec_deg = 0;  // apparent topocentric declination of date
  double dist_km = 0;  // observer to the body (light time); 0 for a fixed position
};

// The Moon: az, el and distance exactly as moon_sight (and /eme) gives them.
SkyPosition moon_sky_position(const MoonEphemeris& eph, const Observer& obs, Instant t);
// The Sun: light time and aberration (it does not deflect its own light).
SkyPosition sun_sky_position(const MoonEphemeris& eph, const Observer& obs, Instant t);
// A fixed J2000 position, ra 0..360 and dec -90..90 degrees.
SkyPosition fixed_sky_position(const MoonEphemeris& eph, const Observer& obs, Instant t, double ra_j2000_deg,
                               double dec_j2000_deg);

// The Sun's optical angular diameter seen from dist_km away, degrees: 2 asin(R / d).
double sun_disc_deg(double dist_km);

}  // namespace astro
