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

double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const Vec3& a) { return std::sqrt(dot(a, a)); }
Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 scale(const Vec3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }

// r * v and its transpose.
Vec3 mul(const double r[3][3], const Vec3& v) {
  return {r[0][0] * v[0] + r[0][1] * v[1] + r[0][2] * v[2], r[1][0] * v[0] + r[1][1] * v[1] + r[1][2] * v[2],
          r[2][0] * v[0] + r[2][1] * v[1] + r[2][2] * v[2]};
}
Vec3 mul_t(const double r[3][3], const Vec3& v) {
  return {r[0][0] * v[0] + r[1][0] * v[1] + r[2][0] * v[2], r[0][1] * v[0] + r[1][1] * v[1] + r[2][1] * v[2],
          r[0][2] * v[0] + r[1][2] * v[1] + r[2][2] * v[2]};
}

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

  // Observer: terrestrial position (km) and velocity from the Earth's rotation.
  const double lat = obs.lat_deg * ERFA_DD2R;
  const double lon = obs.lon_deg * ERFA_DD2R;
  double xyz_m[3];
  if (eraGd2gc(ERFA_WGS84, lon, lat, obs.height_m, xyz_m) != 0) {
    throw Error("invalid observer position");
  }
  const Vec3 obs_itrs{xyz_m[0] / 1000.0, xyz_m[1] / 1000.0, xyz_m[2] / 1000.0};
  const Vec3 obs_itrs_vel{-kEarthRotation_rad_s * obs_itrs[1], kEarthRotation_rad_s * obs_itrs[0], 0.0};
  const Vec3 obs_gcrs = mul_t(rc2t, obs_itrs);
  const Vec3 obs_gcrs_vel = mul_t(rc2t, obs_itrs_vel);

  // Barycentric Earth, Sun and observer at t.
  const StateVector emb = k.state(kEarthMoonBarycenter, kSsb, tdb);
  const StateVector earth_emb = k.state(kEarth, kEarthMoonBarycenter, tdb);
  const Vec3 earth_pos = add(emb.pos_km, earth_emb.pos_km);
  const Vec3 earth_vel = add(emb.vel_km_s, earth_emb.vel_km_s);
  const Vec3 sun = k.position(kSun, kSsb, tdb);
  const Vec3 obs_bary = add(earth_pos, obs_gcrs);
  const Vec3 obs_vel = add(earth_vel, obs_gcrs_vel);

  // Moon relative to the Earth-Moon barycentre and the barycentre's motion,
  // evaluated at the retarded epoch. Returned relative to `from` (barycentric).
  auto moon_from = [&](const Vec3& from, double epoch) {
    const Vec3 m = k.position(kMoon, kEarthMoonBarycenter, epoch);
    const Vec3 b = k.position(kEarthMoonBarycenter, kSsb, epoch);
    return sub(add(b, m), from);
  };
  auto light_time_corrected = [&](const Vec3& from) {
    Vec3 p = moon_from(from, tdb);
    for (int i = 0; i < 3; ++i) p = moon_from(from, tdb - norm(p) / kC_km_s);
    return p;
  };

  // Topocentric astrometric, then apparent direction.
  const Vec3 p = light_time_corrected(obs_bary);
  const double dist_km = norm(p);
  const Vec3 pu = scale(p, 1.0 / dist_km);
  const Vec3 moon_helio = sub(add(obs_bary, p), sun);
  const Vec3 obs_helio = sub(obs_bary, sun);
  const double em = norm(obs_helio);
  double pd[3], pu_a[3] = {pu[0], pu[1], pu[2]};
  double q[3], e[3];
  for (int i = 0; i < 3; ++i) {
    q[i] = moon_helio[i] / norm(moon_helio);
    e[i] = obs_helio[i] / em;
  }
  eraLd(1.0, pu_a, q, e, em / kAu_km, 1e-9, pd);
  double v[3] = {obs_vel[0] / kC_km_s, obs_vel[1] / kC_km_s, obs_vel[2] / kC_km_s};
  const double v2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  double app[3];
  eraAb(pd, v, em / kAu_km, std::sqrt(1.0 - v2), app);

  // Horizon of the observer (geodetic vertical).
  const Vec3 r = mul(rc2t, Vec3{app[0], app[1], app[2]});
  const double sl = std::sin(lat), cl = std::cos(lat), so = std::sin(lon), co = std::cos(lon);
  const double up = cl * co * r[0] + cl * so * r[1] + sl * r[2];
  const double east = -so * r[0] + co * r[1];
  const double north = -sl * co * r[0] - sl * so * r[1] + cl * r[2];
  MoonPosition out;
  out.el_deg = std::atan2(up, std::hypot(east, north)) * ERFA_DR2D;
  double az = std::atan2(east, north) * ERFA_DR2D;
  if (az < 0) az += 360.0;
  if (az >= 360.0) az -= 360.0;
  out.az_deg = az;
  out.dist_km = dist_km;
  // No height is refused as such, but an observer so far out that the Earth's
  // rotation carries it faster than light has no apparent direction: say so
  // rather than hand out NaN as a position.
  if (!std::isfinite(out.az_deg) || !std::isfinite(out.el_deg) || !std::isfinite(out.dist_km)) {
    char h[64];
    std::snprintf(h, sizeof h, "%.0f", obs.height_m);
    throw Error(std::string("no apparent position of the Moon for an observer at height ") + h + " m");
  }

  // Sub-lunar point: geocentric astrometric Moon in the terrestrial frame.
  const Vec3 g = mul(rc2t, light_time_corrected(earth_pos));
  double elong, phi, height;
  double g_m[3] = {g[0] * 1000.0, g[1] * 1000.0, g[2] * 1000.0};
  if (eraGc2gd(ERFA_WGS84, g_m, &elong, &phi, &height) != 0) throw Error("sub-lunar point undefined");
  out.sublat_deg = phi * ERFA_DR2D;
  out.sublon_deg = elong * ERFA_DR2D;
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
