// The Sun, the Moon and fixed positions on the Moon's reduction.
#include "target.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <initializer_list>

#include "error.h"
#include "reduction.h"

namespace astro {
namespace {

using namespace reduction;

// A GCRS unit direction as RA/Dec of the true equator and equinox of date.
void of_date(const TimeScales& ts, Vec3 direction, SkyPosition& out) {
  double rnpb[3][3], v[3], ra, dec;
  true_of_date_matrix(ts, rnpb);
  eraRxp(rnpb, direction.data(), v);
  eraC2s(v, &ra, &dec);
  // eraC2s returns the angle in -pi..pi; eraAnp wraps it to 0..2pi, so -10 degrees comes out as
  // 350.
  out.ra_deg = eraAnp(ra) * ERFA_DR2D;
  out.dec_deg = dec * ERFA_DR2D;
}

// Sets only azimuth and elevation; right ascension, declination and distance are left for the
// caller to fill.
void in_horizon(const double rc2t[3][3], Vec3 direction, const Observer& obs, SkyPosition& out) {
  const HorizonDirection h = horizon_direction(rc2t, direction, obs);
  out.az_deg = h.az_deg;
  out.el_deg = h.el_deg;
}

// Called last, when the fields are filled, so that a NaN or infinity from any step becomes an
// Error instead of reaching the caller.
void check_finite(const SkyPosition& p) {
  for (double v : {p.az_deg, p.el_deg, p.ra_deg, p.dec_deg, p.dist_km})
    if (!std::isfinite(v)) throw Error("no apparent position for an observer so far from the Earth");
}

// Instants within the same second share one frame. Coverage is checked for the floored instant,
// the one the kernel is then used at.
StationFrame frame_of(const MoonEphemeris& eph, const Observer& obs, Instant t_in) {
  const Instant t = floor_to_second(t_in);
  eph.check_covered(t);
  return station_frame(eph.kernel(), obs, t, eph.ut1_minus_utc(t));
}

}  // namespace

SkyPosition moon_sky_position(const MoonEphemeris& eph, const Observer& obs, Instant t_in) {
  // Floored here because this path does not go through frame_of; the epoch and the time scales
  // below must use the same second, or horizon and equatorial coordinates would disagree.
  const Instant t = floor_to_second(t_in);
  const MoonEpoch epoch(eph, t);
  const MoonSight sight = epoch.sight(obs);
  SkyPosition out;
  out.az_deg = sight.az_deg;
  out.el_deg = sight.el_deg;
  out.dist_km = sight.dist_km;
  of_date(time_scales(t, eph.ut1_minus_utc(t)), sight.apparent_unit, out);
  check_finite(out);
  return out;
}

SkyPosition sun_sky_position(const MoonEphemeris& eph, const Observer& obs, Instant t) {
  const StationFrame f = frame_of(eph, obs, t);
  const Retarded sun = sun_from(eph.kernel(), f.observer.bary_pos_km, f.ts.tdb_seconds);
  // One apparent direction feeds both the horizon and the of-date conversion, so the two pairs of
  // angles describe the same line of sight.
  const Vec3 direction = apparent_sun_direction(sun.pos_km, f.observer);
  SkyPosition out;
  in_horizon(f.rc2t, direction, obs, out);
  // The distance is the length of the vector from sun_from, not of the apparent direction. The
  // temporary copy gives eraPm a non-const array, since sun is const.
  out.dist_km = eraPm(Vec3(sun.pos_km).data());
  of_date(f.ts, direction, out);
  check_finite(out);
  return out;
}

SkyPosition fixed_sky_position(const MoonEphemeris& eph, const Observer& obs, Instant t, double ra_j2000_deg,
                               double dec_j2000_deg) {
  const StationFrame f = frame_of(eph, obs, t);
  Vec3 unit;
  eraS2c(ra_j2000_deg * ERFA_DD2R, dec_j2000_deg * ERFA_DD2R, unit.data());
  const Vec3 direction = apparent_star_direction(unit, f.observer, f.sun_bary_km);
  SkyPosition out;
  in_horizon(f.rc2t, direction, obs, out);
  // No distance is set for a fixed direction, so dist_km keeps its initial value.
  of_date(f.ts, direction, out);
  check_finite(out);
  return out;
}

// The asin form measures between the lines of sight tangent to the sphere, so dist_km must be at
// least the radius.
double sun_disc_deg(double dist_km) { return 2.0 * std::asin(kSunRadius_km / dist_km) * ERFA_DR2D; }

}  // namespace astro
