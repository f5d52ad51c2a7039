// The steps of the apparent-place reduction (models: see moon.cpp).
#include "reduction.h"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cmath>

#include "error.h"

namespace astro::reduction {
namespace {

// In radians per second. Crossed with a station's ITRS position it gives the station's eastward
// velocity, about 0.465 km/s on the equator at 6378 km from the axis.
constexpr double kEarthRotation_rad_s = 7.292115146706979e-5;  // d(ERA)/dt

// ERFA takes vectors and matrices through non-const pointers but never writes
// its inputs; the steps take their vectors by value and cast the matrix.
double (*erfa_matrix(const double m[3][3]))[3] { return const_cast<double(*)[3]>(m); }

// GCRS to ITRS rotation from the pole and the Earth rotation angle at UT1
// (no polar motion).
void celestial_to_terrestrial(const TimeScales& ts, const CelestialPole& pole, double rc2t[3][3]) {
  double rc2i[3][3];
  // The pole coordinates and the CIO locator s give the rotation from the GCRS to the celestial
  // intermediate frame; the Earth rotation angle then turns that about the pole. The angle needs
  // UT1, since one second of time is about 15 arcseconds of rotation.
  eraC2ixys(pole.x, pole.y, pole.s, rc2i);
  const double era = eraEra00(ts.ut1.d1, ts.ut1.d2);
  double rpom[3][3];
  // The identity matrix stands in the place of polar motion.
  eraIr(rpom);
  eraC2tcio(rc2i, era, rpom, rc2t);
}

// A body's barycentric position at an epoch, seen from from_km, iterated
// for light time.
template <typename BaryPosition>
Retarded retarded(BaryPosition bary_position, Vec3 from_km, double tdb) {
  // The observer's position stays fixed at the time of reception; only the body is moved back
  // along its path. The vector runs from the observer to the body.
  auto at_epoch = [&](double epoch) {
    Vec3 body = bary_position(epoch), out;
    eraPmp(body.data(), from_km.data(), out.data());
    return out;
  };
  // Starts from the geometric position at tdb. Each round derives the light time from the last
  // distance and looks the body up again, which shrinks the error by about the body's speed over
  // that of light. The returned position is the one at the returned epoch, so the two belong
  // together.
  Retarded r{at_epoch(tdb), tdb};
  for (int i = 0; i < 3; ++i) {
    r.epoch_tdb = tdb - eraPm(r.pos_km.data()) / kC_km_s;
    r.pos_km = at_epoch(r.epoch_tdb);
  }
  return r;
}

}  // namespace

// Gives the bias, precession and nutation matrix from the GCRS to the true equator and equinox of
// date. The nutation angles are added to the precession angles psib and epsa before the matrix is
// formed, so one call covers all three effects.
void true_of_date_matrix(const TimeScales& ts, double rnpb[3][3]) {
  double gamb, phib, psib, epsa;
  eraPfw06(ts.tt.d1, ts.tt.d2, &gamb, &phib, &psib, &epsa);
  double dpsi, deps;
  eraNut00b(ts.tt.d1, ts.tt.d2, &dpsi, &deps);
  // IAU 2006 adjustment of the 2000 nutation (J2 rate), as eraNut06a applies.
  const double t = ((ts.tt.d1 - ERFA_DJ00) + ts.tt.d2) / ERFA_DJC;
  // t is in Julian centuries of TT from J2000, so in 2027 this factor is about -7.5e-7. It scales
  // both nutation angles; the constant 0.4697e-6 applies to the longitude only.
  const double fj2 = -2.7774e-6 * t;
  dpsi += dpsi * (0.4697e-6 + fj2);
  deps += deps * fj2;
  eraFw2m(gamb, phib, psib + dpsi, epsa + deps, rnpb);
}

// x and y are read from the matrix first because eraS06 needs them to obtain s.
CelestialPole celestial_pole(const TimeScales& ts) {
  double rnpb[3][3];
  true_of_date_matrix(ts, rnpb);
  CelestialPole p;
  eraBpn2xy(rnpb, &p.x, &p.y);
  p.s = eraS06(ts.tt.d1, ts.tt.d2, p.x, p.y);
  return p;
}

EpochFrame epoch_frame(const SpkFile& k, Instant t, double ut1_minus_utc_s) {
  const TimeScales ts = time_scales(t, ut1_minus_utc_s);
  return epoch_frame(k, ts, celestial_pole(ts));
}

// Takes a ready pole so that a caller can use one for several nearby instants; the Earth rotation
// angle still comes from ts, so the Earth's turning is followed at each instant.
EpochFrame epoch_frame(const SpkFile& k, const TimeScales& ts, const CelestialPole& pole) {
  EpochFrame e;
  e.ts = ts;
  celestial_to_terrestrial(e.ts, pole, e.rc2t);
  // The Earth is reached in two steps, barycenter of the solar system to Earth-Moon barycenter to
  // Earth, and the two states are added at the same epoch.
  StateVector emb = k.state(kEarthMoonBarycenter, kSsb, e.ts.tdb_seconds);
  StateVector earth_emb = k.state(kEarth, kEarthMoonBarycenter, e.ts.tdb_seconds);
  eraPpp(emb.pos_km.data(), earth_emb.pos_km.data(), e.earth_bary_pos_km.data());
  eraPpp(emb.vel_km_s.data(), earth_emb.vel_km_s.data(), e.earth_bary_vel_km_s.data());
  // The Sun's position at the epoch itself, without light time.
  e.sun_bary_km = k.position(kSun, kSsb, e.ts.tdb_seconds);
  return e;
}

// Places the station on the WGS84 ellipsoid, turns its position and rotational velocity into the
// GCRS and adds the Earth's barycentric state. Throws Error when ERFA rejects the coordinates.
ObserverState observer_state(const EpochFrame& epoch, const Observer& obs) {
  double itrs_m[3];
  if (eraGd2gc(ERFA_WGS84, obs.lon_deg * ERFA_DD2R, obs.lat_deg * ERFA_DD2R, obs.height_m, itrs_m) != 0) {
    throw Error("invalid observer position");
  }
  Vec3 itrs_km{itrs_m[0] / 1000.0, itrs_m[1] / 1000.0, itrs_m[2] / 1000.0};
  // The cross product of the Earth's rotation with the position; the axis is the ITRS z axis, so z
  // has no velocity.
  Vec3 itrs_vel_km_s{-kEarthRotation_rad_s * itrs_km[1], kEarthRotation_rad_s * itrs_km[0], 0.0};
  Vec3 gcrs_km, gcrs_vel_km_s;
  // eraTrxp multiplies by the transpose, which for a rotation is the inverse: ITRS back to GCRS.
  eraTrxp(erfa_matrix(epoch.rc2t), itrs_km.data(), gcrs_km.data());
  eraTrxp(erfa_matrix(epoch.rc2t), itrs_vel_km_s.data(), gcrs_vel_km_s.data());
  ObserverState out;
  Vec3 earth_pos = epoch.earth_bary_pos_km, earth_vel = epoch.earth_bary_vel_km_s;
  out.earth_bary_pos_km = earth_pos;
  eraPpp(earth_pos.data(), gcrs_km.data(), out.bary_pos_km.data());
  eraPpp(earth_vel.data(), gcrs_vel_km_s.data(), out.bary_vel_km_s.data());
  return out;
}

StationFrame station_frame(const SpkFile& k, const Observer& obs, Instant t, double ut1_minus_utc_s) {
  const EpochFrame e = epoch_frame(k, t, ut1_minus_utc_s);
  StationFrame f;
  f.ts = e.ts;
  std::copy(&e.rc2t[0][0], &e.rc2t[0][0] + 9, &f.rc2t[0][0]);
  f.observer = observer_state(e, obs);
  f.sun_bary_km = e.sun_bary_km;
  return f;
}

// from_km must be barycentric and hold for tdb. Both segments are read at the retarded epoch, as
// the Earth-Moon barycenter itself moves some 38 km in the Moon's 1.28 s of light time.
Retarded moon_from(const SpkFile& k, Vec3 from_km, double tdb) {
  return retarded(
      [&](double epoch) {
        Vec3 moon_emb = k.position(kMoon, kEarthMoonBarycenter, epoch);
        Vec3 emb = k.position(kEarthMoonBarycenter, kSsb, epoch);
        Vec3 moon_bary;
        eraPpp(emb.data(), moon_emb.data(), moon_bary.data());
        return moon_bary;
      },
      from_km, tdb);
}

Retarded sun_from(const SpkFile& k, Vec3 from_km, double tdb) {
  return retarded([&](double epoch) { return k.position(kSun, kSsb, epoch); }, from_km, tdb);
}

// The Moon's velocity is taken when the signal left it, the observer's at reception; both are
// barycentric, so their difference is the relative one.
Vec3 moon_relative_velocity(const SpkFile& k, const Retarded& moon, const ObserverState& observer) {
  Vec3 moon_emb = k.state(kMoon, kEarthMoonBarycenter, moon.epoch_tdb).vel_km_s;
  Vec3 emb = k.state(kEarthMoonBarycenter, kSsb, moon.epoch_tdb).vel_km_s;
  Vec3 obs_vel = observer.bary_vel_km_s;
  Vec3 moon_bary, out;
  eraPpp(emb.data(), moon_emb.data(), moon_bary.data());
  eraPmp(moon_bary.data(), obs_vel.data(), out.data());
  return out;
}

GeocentricMoon geocentric_moon(const SpkFile& k, const EpochFrame& epoch, bool with_acceleration) {
  const Retarded moon = moon_from(k, epoch.earth_bary_pos_km, epoch.ts.tdb_seconds);
  const auto bary_vel = [&](double tdb) {
    Vec3 moon_emb = k.state(kMoon, kEarthMoonBarycenter, tdb).vel_km_s;
    Vec3 emb = k.state(kEarthMoonBarycenter, kSsb, tdb).vel_km_s;
    Vec3 out;
    eraPpp(emb.data(), moon_emb.data(), out.data());
    return out;
  };
  GeocentricMoon g;
  g.pos_km = moon.pos_km;
  g.light_time_s = epoch.ts.tdb_seconds - moon.epoch_tdb;
  g.bary_vel_km_s = bary_vel(moon.epoch_tdb);
  if (with_acceleration) {
    // A central difference over exactly one second, so the difference of velocities is already the
    // acceleration in km/s^2. Any other spacing would need a division by it.
    const Vec3 later = bary_vel(moon.epoch_tdb + 0.5), earlier = bary_vel(moon.epoch_tdb - 0.5);
    for (int i = 0; i < 3; ++i) g.bary_acc_km_s2[i] = later[i] - earlier[i];
  }
  return g;
}

// Gets the station's view of the Moon from the geocentric one without reading the ephemeris again:
// the Moon's path near its geocentric retarded epoch is expanded to second order in time. itrs_km
// is in kilometres, and moon must have been made for the same epoch.
ParallaxSight parallax_sight(const EpochFrame& epoch, const GeocentricMoon& moon, const Vec3& itrs_km) {
  // The station in the GCRS, as observer_state places it.
  Vec3 itrs = itrs_km;
  Vec3 itrs_vel_km_s{-kEarthRotation_rad_s * itrs_km[1], kEarthRotation_rad_s * itrs_km[0], 0.0};
  Vec3 gcrs_km, gcrs_vel_km_s;
  eraTrxp(erfa_matrix(epoch.rc2t), itrs.data(), gcrs_km.data());
  eraTrxp(erfa_matrix(epoch.rc2t), itrs_vel_km_s.data(), gcrs_vel_km_s.data());
  ParallaxSight out;
  Vec3 earth_pos = epoch.earth_bary_pos_km, earth_vel = epoch.earth_bary_vel_km_s;
  out.observer.earth_bary_pos_km = earth_pos;
  eraPpp(earth_pos.data(), gcrs_km.data(), out.observer.bary_pos_km.data());
  eraPpp(earth_vel.data(), gcrs_vel_km_s.data(), out.observer.bary_vel_km_s.data());
  // The station's light time, iterated as moon_from iterates it (it converges
  // from the geocentric one at once: the two differ by the station's 21 ms at most).
  const Vec3& g = moon.pos_km;
  const Vec3& v = moon.bary_vel_km_s;
  const Vec3& a = moon.bary_acc_km_s2;
  double ahead_s = 0;  // the station's retarded epoch less the geocentric one
  Vec3 r{};
  for (int i = 0; i < 3; ++i) {
    // v is the barycentric velocity because the Earth's centre and the station are held at the
    // reception time while the Moon's epoch shifts.
    for (int j = 0; j < 3; ++j) r[j] = g[j] - gcrs_km[j] + v[j] * ahead_s + 0.5 * a[j] * ahead_s * ahead_s;
    // Positive when the station is nearer the Moon than the Earth's centre: 6378 km nearer makes
    // it 0.0213 s, in which the Moon moves about 0.64 km at 30 km/s.
    ahead_s = moon.light_time_s - eraPm(r.data()) / kC_km_s;
  }
  // Evaluated once more so that the position and the velocity below both belong to the final
  // ahead_s.
  for (int j = 0; j < 3; ++j) r[j] = g[j] - gcrs_km[j] + v[j] * ahead_s + 0.5 * a[j] * ahead_s * ahead_s;
  out.pos_km = r;
  for (int j = 0; j < 3; ++j) out.vel_km_s[j] = v[j] + a[j] * ahead_s - out.observer.bary_vel_km_s[j];
  return out;
}

namespace {

// Annual and diurnal aberration of a (deflected) unit direction with the
// observer's barycentric velocity; sun_to_obs_km is the Sun-observer distance.
Vec3 aberrated(Vec3 direction, const ObserverState& observer, double sun_to_obs_km) {
  double v_c[3];  // velocity in units of c
  Vec3 vel = observer.bary_vel_km_s;
  eraSxp(1.0 / kC_km_s, vel.data(), v_c);
  const double v2 = eraPdp(v_c, v_c);
  Vec3 out;
  // eraAb wants the velocity in units of c, the Sun's distance in au and the reciprocal of the
  // Lorentz factor. At 30 km/s the shift reaches about 20 arcseconds.
  eraAb(direction.data(), v_c, sun_to_obs_km / kAu_km, std::sqrt(1.0 - v2), out.data());
  return out;
}

}  // namespace

// moon_km is relative to the observer, sun_km barycentric. The Moon is near, so its direction from
// the Sun (q) differs from its direction from the observer and is worked out separately. Light
// deflection comes before aberration, as aberration acts on the ray arriving at the observer.
Vec3 apparent_direction(Vec3 moon_km, const ObserverState& observer, Vec3 sun_km) {
  double dist_km, moon_unit[3];
  eraPn(moon_km.data(), &dist_km, moon_unit);
  Vec3 obs_bary_km = observer.bary_pos_km;
  Vec3 moon_bary_km, moon_helio_km, obs_helio_km;
  eraPpp(obs_bary_km.data(), moon_km.data(), moon_bary_km.data());
  eraPmp(moon_bary_km.data(), sun_km.data(), moon_helio_km.data());
  eraPmp(obs_bary_km.data(), sun_km.data(), obs_helio_km.data());
  double moon_helio_km_norm, q[3], sun_to_obs_km, e[3];
  eraPn(moon_helio_km.data(), &moon_helio_km_norm, q);
  eraPn(obs_helio_km.data(), &sun_to_obs_km, e);
  Vec3 deflected;
  // The first argument is the deflecting mass in solar masses. 1e-9 is the floor eraLd puts under
  // its divisor, which goes to zero when q and e are opposite.
  eraLd(1.0, moon_unit, q, e, sun_to_obs_km / kAu_km, 1e-9, deflected.data());
  return aberrated(deflected, observer, sun_to_obs_km);
}

// unit must have length 1. eraLdsun treats the source as infinitely far, so no separate direction
// from the Sun is needed.
Vec3 apparent_star_direction(Vec3 unit, const ObserverState& observer, Vec3 sun_km) {
  Vec3 obs_bary_km = observer.bary_pos_km, obs_helio_km;
  eraPmp(obs_bary_km.data(), sun_km.data(), obs_helio_km.data());
  double sun_to_obs_km, e[3];
  eraPn(obs_helio_km.data(), &sun_to_obs_km, e);
  Vec3 deflected;
  eraLdsun(unit.data(), e, sun_to_obs_km / kAu_km, deflected.data());
  return aberrated(deflected, observer, sun_to_obs_km);
}

// Here sun_km runs from the observer to the Sun, unlike the barycentric sun_km of the two
// functions above; its length serves as the Sun's distance. The Sun does not deflect its own light
// here, so only aberration is applied.
Vec3 apparent_sun_direction(Vec3 sun_km, const ObserverState& observer) {
  double sun_to_obs_km;
  Vec3 unit;
  eraPn(sun_km.data(), &sun_to_obs_km, unit.data());
  return aberrated(unit, observer, sun_to_obs_km);
}

// Turns the direction into the ITRS and projects it on the station's up, east and north axes at
// its geodetic latitude. Only ratios enter the angles, so the direction need not have unit length.
// No refraction is added.
HorizonDirection horizon_direction(const double rc2t[3][3], Vec3 direction, const Observer& obs) {
  double r[3];
  eraRxp(erfa_matrix(rc2t), direction.data(), r);
  const double lat = obs.lat_deg * ERFA_DD2R, lon = obs.lon_deg * ERFA_DD2R;
  const double sl = std::sin(lat), cl = std::cos(lat), so = std::sin(lon), co = std::cos(lon);
  const double up = cl * co * r[0] + cl * so * r[1] + sl * r[2];
  const double east = -so * r[0] + co * r[1];
  const double north = -sl * co * r[0] - sl * so * r[1] + cl * r[2];
  HorizonDirection out;
  // atan2 with the horizontal length keeps its precision near the zenith, where an arcsine of up
  // would lose it.
  out.el_deg = std::atan2(up, std::hypot(east, north)) * ERFA_DR2D;
  double az = std::atan2(east, north) * ERFA_DR2D;
  if (az < 0) az += 360.0;
  // A tiny negative azimuth such as -1e-15 rounds to exactly 360.0 when 360 is added; this brings
  // it to 0, keeping the result in [0, 360).
  if (az >= 360.0) az -= 360.0;
  out.az_deg = az;
  return out;
}

}  // namespace astro::reduction
