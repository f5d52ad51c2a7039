#include "timescale.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <string>

#include "error.h"

namespace astro {
namespace {
constexpr double kUnixEpochJd = 2440587.5;
constexpr double kJ2000 = 2451545.0;
constexpr double kSecPerDay = 86400.0;

// TAI - UTC in seconds for a UTC calendar date and fraction of day.
double tai_minus_utc(const Civil& c, double day_fraction) {
  double dat = 0;
  const int status = c.year < 1960 ? -1 : eraDat(c.year, c.month, c.day, day_fraction, &dat);
  if (status < 0) {
    throw Error("cannot convert " + format_instant(from_civil(c)) + " to the ephemeris time scale (UTC undefined before 1960)");
  }
  return dat;  // status 1 (a year past the table) keeps the last known offset
}

double tdb_minus_tt(double jd_tt) {
  const double g = (357.53 + 0.98560028 * (jd_tt - kJ2000)) * ERFA_DD2R;
  return 0.001657 * std::sin(g) + 0.000014 * std::sin(2.0 * g);
}
}  // namespace

TimeScales time_scales(Instant utc, double ut1_minus_utc_s) {
  const Civil c = to_civil(utc);
  const std::int64_t day_us = static_cast<std::int64_t>(c.hour) * kMicrosPerHour + c.minute * kMicrosPerMinute +
                              c.second * kMicrosPerSecond + c.microsecond;
  const double secs = static_cast<double>(day_us) / 1e6;
  const double day_fraction = secs / kSecPerDay;
  const double dat = tai_minus_utc(c, day_fraction);
  // Midnight of the date as a Julian date: an exact integer-and-a-half.
  const double jd0 = kUnixEpochJd + static_cast<double>((utc.us - day_us) / kMicrosPerDay);
  TimeScales ts;
  ts.ut1 = {jd0, (secs + ut1_minus_utc_s) / kSecPerDay};
  ts.tt = {jd0, (secs + dat + 32.184) / kSecPerDay};
  const double tt_seconds = ((jd0 - kJ2000) + ts.tt.d2) * kSecPerDay;
  ts.tdb_seconds = tt_seconds + tdb_minus_tt(jd0 + ts.tt.d2);
  return ts;
}

Instant approx_utc_of_tdb(double tdb_seconds) {
  // TDB - UTC is 32.184 s + TAI - UTC (at most 37 s so far) + < 2 ms.
  const double utc_unix = tdb_seconds + (kJ2000 - kUnixEpochJd) * kSecPerDay - 32.184 - 37.0;
  return Instant{static_cast<std::int64_t>(std::floor(utc_unix)) * kMicrosPerSecond};
}

}  // namespace astro
