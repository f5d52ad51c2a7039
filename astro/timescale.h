// UTC to the time scales of the ephemeris and of the Earth's rotation.
//
// Leap seconds come from ERFA (eraDat); TT = TAI + 32.184 s; TDB - TT from its
// two leading periodic terms (error below 30 microseconds, a few centimetres
// of lunar motion); UT1 is taken equal to UTC (|UT1 - UTC| < 0.9 s, under 15
// arcseconds of Earth rotation).
#pragma once
#include "instant.h"

namespace astro {

// A Julian date split in two parts for precision, as ERFA takes it.
struct TwoPartJd {
  double d1 = 0, d2 = 0;
};

struct TimeScales {
  TwoPartJd tt;
  TwoPartJd ut1;
  double tdb_seconds = 0;  // TDB seconds past J2000 (JD 2451545.0 TDB)
};

// Time scales of a UTC instant (its fraction of a second included).
// `ut1_minus_utc_s` is UT1 - UTC in seconds (0 unless the caller knows better).
// Throws astro::Error for dates before 1960, where UTC is not defined.
TimeScales time_scales(Instant utc, double ut1_minus_utc_s = 0.0);

// Approximate UTC instant of a TDB epoch (inverse of the above to well under a
// second; used only for messages and coverage limits).
Instant approx_utc_of_tdb(double tdb_seconds);

}  // namespace astro
