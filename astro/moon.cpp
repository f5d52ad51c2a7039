// The Moon's apparent topocentric position and its sub-lunar point.
//
// Reduction (IERS Conventions 2010 / ERFA):
//   - observer on the WGS84 ellipsoid, carried by the Earth's rotation, moved
//     to the GCRS with the CIO-based celestial-to-terrestrial matrix (IAU 2006
//     precession, IAU 2000B nutation, which stays within a milliarcsecond of
//     2000A; Earth rotation angle from UT1, UTC plus the IERS UT1 - UTC where
//     the ephemeris has it, else UT1 = UTC; no polar motion);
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
#include <initializer_list>
#include <mutex>

#include "error.h"
#include "reduction.h"

namespace astro {
namespace {

using namespace reduction;

// WGS84 geodetic latitude and longitude (-180..180), in degrees.
struct GeodeticPoint {
  double lat_deg = 0, lon_deg = 0;
};

// The point below the geocentric Moon geocentric_km (GCRS axes).
GeodeticPoint sublunar_point(const double rc2t[3][3], Vec3 geocentric_km) {
  double itrs_km[3], itrs_m[3];
  eraRxp(const_cast<double (*)[3]>(rc2t), geocentric_km.data(), itrs_km);
  eraSxp(1000.0, itrs_km, itrs_m);
  double lon, lat, height_m;
  if (eraGc2gd(ERFA_WGS84, itrs_m, &lon, &lat, &height_m) != 0) throw Error("sub-lunar point undefined");
  return {lat * ERFA_DR2D, lon * ERFA_DR2D};
}

}  // namespace

MoonEphemeris::MoonEphemeris(std::shared_ptr<const SpkFile> kernel, std::shared_ptr<const EarthOrientation> earth)
    : kernel_(std::move(kernel)), earth_(std::move(earth)) {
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
  return moon_position(eph, obs, t_in, eph.ut1_minus_utc(floor_to_second(t_in)));
}

namespace {

// The frame and the astrometric Moon of the observer at the whole second of t_in.
struct Sight {
  StationFrame frame;
  Retarded moon;
};

Sight sight_of(const MoonEphemeris& eph, const Observer& obs, Instant t_in, double ut1_minus_utc_s) {
  const Instant t = floor_to_second(t_in);
  eph.check_covered(t);
  Sight s{station_frame(eph.kernel(), obs, t, ut1_minus_utc_s), {}};
  s.moon = moon_from(eph.kernel(), s.frame.observer.bary_pos_km, s.frame.ts.tdb_seconds);
  return s;
}

// No height is refused as such, but an observer so far out that the Earth's
// rotation carries it faster than light has no apparent direction: say so
// rather than hand out NaN as a position.
void check_finite(std::initializer_list<double> values, const Observer& obs) {
  for (double v : values) {
    if (std::isfinite(v)) continue;
    char height[64];
    std::snprintf(height, sizeof height, "%.0f", obs.height_m);
    throw Error(std::string("no apparent position of the Moon for an observer at height ") + height + " m");
  }
}

}  // namespace

MoonPosition moon_position(const MoonEphemeris& eph, const Observer& obs, Instant t_in, double ut1_minus_utc_s) {
  const Sight s = sight_of(eph, obs, t_in, ut1_minus_utc_s);
  const Vec3 direction = apparent_direction(s.moon.pos_km, s.frame.observer, s.frame.sun_bary_km);

  MoonPosition out;
  const HorizonDirection h = horizon_direction(s.frame.rc2t, direction, obs);
  out.az_deg = h.az_deg;
  out.el_deg = h.el_deg;
  out.dist_km = eraPm(Vec3(s.moon.pos_km).data());
  check_finite({out.az_deg, out.el_deg, out.dist_km}, obs);

  const Vec3 geocentric_km =
      moon_from(eph.kernel(), s.frame.observer.earth_bary_pos_km, s.frame.ts.tdb_seconds).pos_km;
  const GeodeticPoint sub = sublunar_point(s.frame.rc2t, geocentric_km);
  out.sublat_deg = sub.lat_deg;
  out.sublon_deg = sub.lon_deg;
  return out;
}

MoonSeries::MoonSeries(const MoonEphemeris& eph, const Observer& obs) : eph_(&eph), obs_(obs) {}

namespace {

constexpr double kJ2000Jd = 2451545.0;
constexpr double kHoursPerDay = 24.0;

}  // namespace

const MoonSeries::Node& MoonSeries::node(std::int64_t step) {
  Node& n = nodes_[static_cast<std::uint64_t>(step) % kNodes];
  if (n.step == step) return n;
  // The node as a two-part TT Julian date: whole days past J2000, then its
  // hours' fraction of the day.
  const std::int64_t hours = step * kNodeHours;
  const std::int64_t day = hours >= 0 ? hours / 24 : -((-hours + 23) / 24);
  TimeScales ts;
  ts.tt = {kJ2000Jd + static_cast<double>(day), static_cast<double>(hours - day * 24) / kHoursPerDay};
  const CelestialPole pole = celestial_pole(ts);
  ++counts_.computed;
  n = Node{step, pole.x, pole.y, pole.s};
  return n;
}

EpochFrame MoonSeries::frame_at(Instant t) {
  eph_->check_covered(t);
  const TimeScales ts = time_scales(t, eph_->ut1_minus_utc(t));
  // Node steps of TT past J2000 (to some 1e-7 s over the kernels' span); the
  // polynomial through the nodes k - 2 .. k + 3 at the fraction f past k.
  const double steps = ((ts.tt.d1 - kJ2000Jd) + ts.tt.d2) * (kHoursPerDay / kNodeHours);
  const double k_floor = std::floor(steps);
  const double f = steps - k_floor;
  const auto k = static_cast<std::int64_t>(k_floor);
  constexpr int kFirst = -(kOrder / 2 - 1);
  CelestialPole pole;
  for (int i = 0; i < kOrder; ++i) {
    // Lagrange's weight of the node at offset kFirst + i.
    double w = 1;
    for (int j = 0; j < kOrder; ++j) {
      if (j != i) w *= (f - (kFirst + j)) / (i - j);
    }
    // Copied at once: finding the next node may take this one's place.
    const Node n = node(k + kFirst + i);
    pole.x += w * n.x;
    pole.y += w * n.y;
    pole.s += w * n.s;
  }
  ++counts_.interpolated;
  return epoch_frame(eph_->kernel(), ts, pole);
}

MoonPosition MoonSeries::position(Instant t_in) {
  const EpochFrame f = frame_at(floor_to_second(t_in));
  const SpkFile& k = eph_->kernel();
  const ObserverState observer = observer_state(f, obs_);
  const Retarded moon = moon_from(k, observer.bary_pos_km, f.ts.tdb_seconds);
  const Vec3 direction = apparent_direction(moon.pos_km, observer, f.sun_bary_km);
  MoonPosition out;
  const HorizonDirection h = horizon_direction(f.rc2t, direction, obs_);
  out.az_deg = h.az_deg;
  out.el_deg = h.el_deg;
  out.dist_km = eraPm(Vec3(moon.pos_km).data());
  check_finite({out.az_deg, out.el_deg, out.dist_km}, obs_);
  const Vec3 geocentric_km = moon_from(k, observer.earth_bary_pos_km, f.ts.tdb_seconds).pos_km;
  const GeodeticPoint sub = sublunar_point(f.rc2t, geocentric_km);
  out.sublat_deg = sub.lat_deg;
  out.sublon_deg = sub.lon_deg;
  return out;
}

double MoonSeries::elevation(Instant t_in) {
  const EpochFrame f = frame_at(floor_to_second(t_in));
  const ObserverState observer = observer_state(f, obs_);
  const Retarded moon = moon_from(eph_->kernel(), observer.bary_pos_km, f.ts.tdb_seconds);
  const Vec3 direction = apparent_direction(moon.pos_km, observer, f.sun_bary_km);
  const HorizonDirection h = horizon_direction(f.rc2t, direction, obs_);
  check_finite({h.az_deg, h.el_deg, eraPm(Vec3(moon.pos_km).data())}, obs_);
  return h.el_deg;
}

MoonSight moon_sight(const MoonEphemeris& eph, const Observer& obs, Instant t_in, double ut1_minus_utc_s) {
  return MoonEpoch(eph, t_in, ut1_minus_utc_s).sight(obs);
}

MoonSight moon_sight(const MoonEphemeris& eph, const Observer& obs, Instant t_in) {
  return MoonEpoch(eph, t_in).sight(obs);
}

MoonEpoch::MoonEpoch(const MoonEphemeris& eph, Instant t_in)
    : MoonEpoch(eph, t_in, eph.ut1_minus_utc(floor_to_second(t_in))) {}

MoonEpoch::MoonEpoch(const MoonEphemeris& eph, Instant t_in, double ut1_minus_utc_s)
    : eph_(&eph), t_(floor_to_second(t_in)), geo_(std::make_unique<Geocentric>()) {
  eph.check_covered(t_);
  frame_ = std::make_unique<const EpochFrame>(epoch_frame(eph.kernel(), t_, ut1_minus_utc_s));
}

// The geocentric Moon of an epoch, made once on first use (from any thread).
struct MoonEpoch::Geocentric {
  std::once_flag once;
  GeocentricMoon moon;
};

MoonEpoch::~MoonEpoch() = default;
MoonEpoch::MoonEpoch(MoonEpoch&&) noexcept = default;
MoonEpoch& MoonEpoch::operator=(MoonEpoch&&) noexcept = default;

MoonSight MoonEpoch::sight(const Observer& obs, bool with_sun) const {
  const SpkFile& k = eph_->kernel();
  const EpochFrame& f = *frame_;
  const ObserverState observer = observer_state(f, obs);
  const Retarded moon = moon_from(k, observer.bary_pos_km, f.ts.tdb_seconds);
  MoonSight out;
  out.pos_km = moon.pos_km;
  out.vel_km_s = moon_relative_velocity(k, moon, observer);
  out.apparent_unit = apparent_direction(moon.pos_km, observer, f.sun_bary_km);
  const HorizonDirection h = horizon_direction(f.rc2t, out.apparent_unit, obs);
  out.az_deg = h.az_deg;
  out.el_deg = h.el_deg;
  out.dist_km = eraPm(out.pos_km.data());
  check_finite({out.az_deg, out.el_deg, out.dist_km, out.vel_km_s[0], out.vel_km_s[1], out.vel_km_s[2]}, obs);
  if (!with_sun) return out;

  const Retarded sun = sun_from(k, observer.bary_pos_km, f.ts.tdb_seconds);
  out.sun_apparent_unit = apparent_sun_direction(sun.pos_km, observer);
  const HorizonDirection sun_h = horizon_direction(f.rc2t, out.sun_apparent_unit, obs);
  out.sun_az_deg = sun_h.az_deg;
  out.sun_el_deg = sun_h.el_deg;
  return out;
}

double MoonEpoch::range_rate_km_s(const Observer& obs) const {
  const SpkFile& k = eph_->kernel();
  const ObserverState observer = observer_state(*frame_, obs);
  const Retarded moon = moon_from(k, observer.bary_pos_km, frame_->ts.tdb_seconds);
  Vec3 r = moon.pos_km, v = moon_relative_velocity(k, moon, observer);
  return eraPdp(r.data(), v.data()) / eraPm(r.data());
}

Vec3 MoonEpoch::geocentric_apparent_itrs_km() const {
  const EpochFrame& f = *frame_;
  ObserverState centre;
  centre.bary_pos_km = f.earth_bary_pos_km;
  centre.bary_vel_km_s = f.earth_bary_vel_km_s;
  centre.earth_bary_pos_km = f.earth_bary_pos_km;
  const Retarded moon = moon_from(eph_->kernel(), centre.bary_pos_km, f.ts.tdb_seconds);
  Vec3 unit = apparent_direction(moon.pos_km, centre, f.sun_bary_km), scaled, out;
  eraSxp(eraPm(Vec3(moon.pos_km).data()), unit.data(), scaled.data());
  eraRxp(const_cast<double (*)[3]>(f.rc2t), scaled.data(), out.data());
  return out;
}

const GeocentricMoon& MoonEpoch::geocentric() const {
  std::call_once(geo_->once, [&] { geo_->moon = geocentric_moon(eph_->kernel(), *frame_, true); });
  return geo_->moon;
}

namespace {

Vec3 itrs_km_of(const Observer& obs) {
  double itrs_m[3];
  if (eraGd2gc(ERFA_WGS84, obs.lon_deg * ERFA_DD2R, obs.lat_deg * ERFA_DD2R, obs.height_m, itrs_m) != 0) {
    throw Error("invalid observer position");
  }
  return {itrs_m[0] / 1000.0, itrs_m[1] / 1000.0, itrs_m[2] / 1000.0};
}

}  // namespace

double MoonEpoch::parallax_range_rate_km_s(const Observer& obs) const {
  ParallaxSight s = parallax_sight(*frame_, geocentric(), itrs_km_of(obs));
  return eraPdp(s.pos_km.data(), s.vel_km_s.data()) / eraPm(s.pos_km.data());
}

MoonEpoch::AzEl MoonEpoch::parallax_az_el(const Observer& obs) const {
  const EpochFrame& f = *frame_;
  const ParallaxSight s = parallax_sight(f, geocentric(), itrs_km_of(obs));
  const HorizonDirection h = horizon_direction(f.rc2t, apparent_direction(s.pos_km, s.observer, f.sun_bary_km), obs);
  AzEl out{h.az_deg, h.el_deg, eraPm(Vec3(s.pos_km).data())};
  check_finite({out.az_deg, out.el_deg, out.dist_km}, obs);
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
