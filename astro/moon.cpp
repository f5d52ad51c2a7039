// The Moon's apparent topocentric position and its sub-lunar point.
//
// Reduction (IERS Conventions 2010 / ERFA):
//   - observer on the WGS84 ellipsoid, carried by the Earth's rotation, moved
//     to the GCRS with the CIO-based celestial-to-terrestrial matrix (IAU 2006
//     precession, IAU 2000B nutation, which stays within a milliarcsecond of
//     2000A; Earth rotation angle from UT1 = UTC; no polar motion);
//   - barycentric observer = Earth (SPK) + observer; Moon at the retarded
//     epoch t - tau, tau found by iteration (light time);
//   - gravitational deflection of light by the Sun (eraLd), then annual and
//     diurnal aberration (eraAb) with the observer's barycentric velocity;
//   - the apparent direction turned into the terrestrial frame and read in the
//     observer's horizon (geodetic vertical), without refraction.
// The sub-lunar point is the geocentric astrometric Moon (light time only) in
// the terrestrial frame, as WGS84 geodetic latitude and longitude.
#include "moon.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "error.h"
#include "timescale.h"

namespace astro {
namespace {

constexpr double kC_km_s = 299792.458;
constexpr double kAu_km = 149597870.700;
constexpr double kEarthRotation_rad_s = 7.292115146706979e-5;  // d(ERA)/dt

// GCRS to ITRS rotation at the given TT and UT1 (no polar motion).
void celestial_to_terrestrial(const TimeScales& ts, double rc2t[3][3]) {
  double gamb, phib, psib, epsa;
  eraPfw06(ts.tt.d1, ts.tt.d2, &gamb, &phib, &psib, &epsa);
  double dpsi, deps;
  eraNut00b(ts.tt.d1, ts.tt.d2, &dpsi, &deps);
  // IAU 2006 adjustment of the 2000 nutation (J2 rate), as eraNut06a applies.
  const double t = ((ts.tt.d1 - ERFA_DJ00) + ts.tt.d2) / ERFA_DJC;
  const double fj2 = -2.7774e-6 * t;
  dpsi += dpsi * (0.4697e-6 + fj2);
  deps += deps * fj2;
  double rnpb[3][3];
  eraFw2m(gamb, phib, psib + dpsi, epsa + deps, rnpb);
  double x, y;
  eraBpn2xy(rnpb, &x, &y);
  const double s = eraS06(ts.tt.d1, ts.tt.d2, x, y);
  double rc2i[3][3];
  eraC2ixys(x, y, s, rc2i);
  const double era = eraEra00(ts.ut1.d1, ts.ut1.d2);
  double rpom[3][3];
  eraIr(rpom);
  eraC2tcio(rc2i, era, rpom, rc2t);
}

// ERFA takes vectors and matrices through non-const pointers (it never writes
// its inputs), so the steps below take their vectors by value.

// The observer at TDB epoch tdb: barycentric position (km) and velocity
// (km/s) in the GCRS axes, the terrestrial position carried by the Earth's
// rotation (no polar motion), and the Earth's barycentric position (km).
struct ObserverState {
  Vec3 bary_pos_km{}, bary_vel_km_s{};
  Vec3 earth_bary_pos_km{};
};

ObserverState observer_state(const SpkFile& k, const Observer& obs, double rc2t[3][3], double tdb) {
  double itrs_m[3];
  if (eraGd2gc(ERFA_WGS84, obs.lon_deg * ERFA_DD2R, obs.lat_deg * ERFA_DD2R, obs.height_m, itrs_m) != 0) {
    throw Error("invalid observer position");
  }
  Vec3 itrs_km{itrs_m[0] / 1000.0, itrs_m[1] / 1000.0, itrs_m[2] / 1000.0};
  Vec3 itrs_vel_km_s{-kEarthRotation_rad_s * itrs_km[1], kEarthRotation_rad_s * itrs_km[0], 0.0};
  Vec3 gcrs_km, gcrs_vel_km_s;
  eraTrxp(rc2t, itrs_km.data(), gcrs_km.data());
  eraTrxp(rc2t, itrs_vel_km_s.data(), gcrs_vel_km_s.data());

  StateVector emb = k.state(kEarthMoonBarycenter, kSsb, tdb);
  StateVector earth_emb = k.state(kEarth, kEarthMoonBarycenter, tdb);
  ObserverState out;
  Vec3 earth_vel_km_s;
  eraPpp(emb.pos_km.data(), earth_emb.pos_km.data(), out.earth_bary_pos_km.data());
  eraPpp(emb.vel_km_s.data(), earth_emb.vel_km_s.data(), earth_vel_km_s.data());
  eraPpp(out.earth_bary_pos_km.data(), gcrs_km.data(), out.bary_pos_km.data());
  eraPpp(earth_vel_km_s.data(), gcrs_vel_km_s.data(), out.bary_vel_km_s.data());
  return out;
}

// The Moon (km) seen from the barycentric position from_km at TDB epoch tdb,
// astrometric: evaluated at the retarded epoch tdb - light time, found by
// iteration.
Vec3 moon_from(const SpkFile& k, Vec3 from_km, double tdb) {
  auto at_epoch = [&](double epoch) {
    Vec3 moon_emb = k.position(kMoon, kEarthMoonBarycenter, epoch);
    Vec3 emb = k.position(kEarthMoonBarycenter, kSsb, epoch);
    Vec3 moon_bary, out;
    eraPpp(emb.data(), moon_emb.data(), moon_bary.data());
    eraPmp(moon_bary.data(), from_km.data(), out.data());
    return out;
  };
  Vec3 p = at_epoch(tdb);
  for (int i = 0; i < 3; ++i) p = at_epoch(tdb - eraPm(p.data()) / kC_km_s);
  return p;
}

// The apparent direction (unit vector, GCRS axes) of the astrometric Moon
// moon_km: light deflected by the Sun (sun_km, barycentric), then annual and
// diurnal aberration with the observer's barycentric velocity.
Vec3 apparent_direction(Vec3 moon_km, ObserverState observer, Vec3 sun_km) {
  double dist_km, moon_unit[3];
  eraPn(moon_km.data(), &dist_km, moon_unit);
  Vec3 moon_bary_km, moon_helio_km, obs_helio_km;
  eraPpp(observer.bary_pos_km.data(), moon_km.data(), moon_bary_km.data());
  eraPmp(moon_bary_km.data(), sun_km.data(), moon_helio_km.data());
  eraPmp(observer.bary_pos_km.data(), sun_km.data(), obs_helio_km.data());
  double moon_helio_km_norm, q[3], sun_to_obs_km, e[3];
  eraPn(moon_helio_km.data(), &moon_helio_km_norm, q);
  eraPn(obs_helio_km.data(), &sun_to_obs_km, e);
  double deflected[3];
  eraLd(1.0, moon_unit, q, e, sun_to_obs_km / kAu_km, 1e-9, deflected);

  double v_c[3];  // velocity in units of c
  eraSxp(1.0 / kC_km_s, observer.bary_vel_km_s.data(), v_c);
  const double v2 = eraPdp(v_c, v_c);
  Vec3 out;
  eraAb(deflected, v_c, sun_to_obs_km / kAu_km, std::sqrt(1.0 - v2), out.data());
  return out;
}

// Azimuth (0..360 from north through east) and elevation, in degrees, of a
// GCRS direction in the observer's horizon (geodetic vertical), no refraction.
struct HorizonDirection {
  double az_deg = 0, el_deg = 0;
};

HorizonDirection horizon_direction(double rc2t[3][3], Vec3 direction, const Observer& obs) {
  double r[3];
  eraRxp(rc2t, direction.data(), r);
  const double lat = obs.lat_deg * ERFA_DD2R, lon = obs.lon_deg * ERFA_DD2R;
  const double sl = std::sin(lat), cl = std::cos(lat), so = std::sin(lon), co = std::cos(lon);
  const double up = cl * co * r[0] + cl * so * r[1] + sl * r[2];
  const double east = -so * r[0] + co * r[1];
  const double north = -sl * co * r[0] - sl * so * r[1] + cl * r[2];
  HorizonDirection out;
  out.el_deg = std::atan2(up, std::hypot(east, north)) * ERFA_DR2D;
  double az = std::atan2(east, north) * ERFA_DR2D;
  if (az < 0) az += 360.0;
  if (az >= 360.0) az -= 360.0;
  out.az_deg = az;
  return out;
}

// WGS84 geodetic latitude and longitude (-180..180), in degrees.
struct GeodeticPoint {
  double lat_deg = 0, lon_deg = 0;
};

// The point below the geocentric Moon geocentric_km (GCRS axes).
GeodeticPoint sublunar_point(double rc2t[3][3], Vec3 geocentric_km) {
  double itrs_km[3], itrs_m[3];
  eraRxp(rc2t, geocentric_km.data(), itrs_km);
  eraSxp(1000.0, itrs_km, itrs_m);
  double lon, lat, height_m;
  if (eraGc2gd(ERFA_WGS84, itrs_m, &lon, &lat, &height_m) != 0) throw Error("sub-lunar point undefined");
  return {lat * ERFA_DR2D, lon * ERFA_DR2D};
}

}  // namespace

MoonEphemeris::MoonEphemeris(std::shared_ptr<const SpkFile> kernel) : kernel_(std::move(kernel)) {
  double from = -INFINITY, to = INFINITY;
  for (auto [target, center] : {std::pair{kMoon, kEarth}, std::pair{kEarth, kSsb}, std::pair{kSun, kSsb}}) {
    std::array<double, 2> c;
    try {
      c = kernel_->coverage(target, center);
    } catch (const Error&) {
      throw Error(kernel_->path() + ": the kernel lacks the Sun, the Earth or the Moon");
    }
    from = std::max(from, c[0]);
    to = std::min(to, c[1]);
  }
  if (!(from < to)) throw Error(kernel_->path() + ": the kernel's segments do not overlap in time");
  // Keep clear of the edges by more than the light time and the TDB - UTC offset.
  first_ = Instant{approx_utc_of_tdb(from).us + 300 * kMicrosPerSecond};
  last_ = Instant{approx_utc_of_tdb(to).us - 300 * kMicrosPerSecond};
  first_ = Instant{std::max(first_.us, std::max(min_instant().us, from_civil(Civil{1960, 1, 1}).us))};
  last_ = Instant{std::min(last_.us, max_instant().us)};
}

void MoonEphemeris::check_covered(Instant t) const {
  if (t < first_ || t > last_) {
    throw Error("outside the ephemeris: " + format_instant(t) + ", covered " + format_instant(first_) + " to " +
                format_instant(last_) + " UTC");
  }
}

MoonPosition moon_position(const MoonEphemeris& eph, const Observer& obs, Instant t_in) {
  return moon_position(eph, obs, t_in, 0.0);
}

MoonPosition moon_position(const MoonEphemeris& eph, const Observer& obs, Instant t_in, double ut1_minus_utc_s) {
  const Instant t = floor_to_second(t_in);
  eph.check_covered(t);
  const SpkFile& k = eph.kernel();
  const TimeScales ts = time_scales(t, ut1_minus_utc_s);
  const double tdb = ts.tdb_seconds;
  double rc2t[3][3];
  celestial_to_terrestrial(ts, rc2t);

  const ObserverState observer = observer_state(k, obs, rc2t, tdb);
  Vec3 moon_km = moon_from(k, observer.bary_pos_km, tdb);
  const Vec3 sun_km = k.position(kSun, kSsb, tdb);
  const Vec3 direction = apparent_direction(moon_km, observer, sun_km);

  MoonPosition out;
  const HorizonDirection h = horizon_direction(rc2t, direction, obs);
  out.az_deg = h.az_deg;
  out.el_deg = h.el_deg;
  out.dist_km = eraPm(moon_km.data());
  // No height is refused as such, but an observer so far out that the Earth's
  // rotation carries it faster than light has no apparent direction: say so
  // rather than hand out NaN as a position.
  if (!std::isfinite(out.az_deg) || !std::isfinite(out.el_deg) || !std::isfinite(out.dist_km)) {
    char height[64];
    std::snprintf(height, sizeof height, "%.0f", obs.height_m);
    throw Error(std::string("no apparent position of the Moon for an observer at height ") + height + " m");
  }

  const GeodeticPoint sub = sublunar_point(rc2t, moon_from(k, observer.earth_bary_pos_km, tdb));
  out.sublat_deg = sub.lat_deg;
  out.sublon_deg = sub.lon_deg;
  return out;
}

std::shared_ptr<const SpkFile> load_station_kernel(const std::string& folder, std::string* chosen) {
  namespace fs = std::filesystem;
  const fs::path dir = folder.empty() ? fs::path(".") : fs::path(folder);
  for (const char* name : {"de440s.bsp", "de405.bsp"}) {
    const fs::path p = dir / name;
    std::error_code ec;
    if (fs::exists(p, ec)) {
      auto kernel = SpkFile::open(p.string());
      if (chosen) *chosen = p.string();
      return kernel;
    }
  }
  std::error_code ec;
  const fs::path abs = fs::absolute(dir, ec);
  throw Error("no ephemeris file: neither de440s.bsp nor de405.bsp is in " + (ec ? dir.string() : abs.string()) +
              " (scripts/setup writes de405.bsp there; scripts/get-de440s downloads de440s.bsp)");
}

}  // namespace astro
