// The Moon's position for an observer on the Earth at a whole UTC second.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "earth_orientation.h"
#include "instant.h"
#include "spk.h"

namespace astro {

// An observer on the WGS84 ellipsoid: geodetic latitude and longitude in
// degrees (north and east positive) and height above the ellipsoid in metres.
struct Observer {
  double lat_deg = 0;
  double lon_deg = 0;
  double height_m = 0;
};

struct MoonPosition {
  double az_deg = 0;      // apparent topocentric azimuth, 0..360 from north through east
  double el_deg = 0;      // apparent topocentric elevation, no refraction
  double dist_km = 0;     // observer to Moon
  double sublat_deg = 0;  // sub-lunar point, WGS84 geodetic latitude
  double sublon_deg = 0;  // sub-lunar point, longitude -180..180 east positive
};

// The Earth and Moon of one SPK kernel, checked to be present. Immutable and
// safe to share between threads.
class MoonEphemeris {
 public:
  // Throws astro::Error when the kernel lacks the Sun, Earth or Moon.
  // `earth` gives UT1 - UTC where it has it; without it UT1 = UTC.
  explicit MoonEphemeris(std::shared_ptr<const SpkFile> kernel,
                         std::shared_ptr<const EarthOrientation> earth = nullptr);

  const SpkFile& kernel() const { return *kernel_; }
  // First and last whole UTC seconds for which moon_position can be evaluated.
  Instant first_instant() const { return first_; }
  Instant last_instant() const { return last_; }
  // Throws the "outside the ephemeris" astro::Error when t is not covered.
  void check_covered(Instant t) const;
  // UT1 - UTC at t from the Earth-orientation table, 0 without one or
  // outside it.
  double ut1_minus_utc(Instant t) const { return earth_ ? earth_->ut1_minus_utc_or_zero(t) : 0.0; }
  const EarthOrientation* earth_orientation() const { return earth_.get(); }

 private:
  std::shared_ptr<const SpkFile> kernel_;
  std::shared_ptr<const EarthOrientation> earth_;
  Instant first_, last_;
};

// Position of the Moon for the observer at the whole UTC second of t (the
// fraction of a second is dropped). UT1 - UTC is the ephemeris's
// (eph.ut1_minus_utc: 0 without an Earth-orientation table). Throws
// astro::Error when the instant lies outside the ephemeris.
MoonPosition moon_position(const MoonEphemeris& eph, const Observer& obs, Instant t);
// The same with a known UT1 - UTC in seconds (|UT1 - UTC| < 0.9 s; used to
// compare with reductions made on another Earth-rotation assumption).
MoonPosition moon_position(const MoonEphemeris& eph, const Observer& obs, Instant t, double ut1_minus_utc_s);

// The Moon (and the Sun) seen from the observer at a whole UTC second: what
// moon_position reads its azimuth, elevation and distance from, with the
// vectors the EME figures need. Vectors in the GCRS axes (the kernel's
// ICRF/J2000 axes).
struct MoonSight {
  Vec3 pos_km{};         // astrometric Moon: observer to the Moon at the retarded epoch (light time)
  Vec3 vel_km_s{};       // the Moon's barycentric velocity at the retarded epoch minus the observer's
                         // (the Earth's orbital motion and rotation); no light-time rate factor
  Vec3 apparent_unit{};  // apparent direction of the Moon (deflection by the Sun, aberration)
  double az_deg = 0, el_deg = 0;  // the apparent direction in the horizon, no refraction (as moon_position)
  double dist_km = 0;             // |pos_km| (as moon_position)
  Vec3 sun_apparent_unit{};       // apparent direction of the Sun (light time, aberration)
  double sun_az_deg = 0, sun_el_deg = 0;  // in the horizon, no refraction
};

// The sight at the whole UTC second of t (UT1 - UTC given, or the
// ephemeris's). Throws
// astro::Error as moon_position does.
MoonSight moon_sight(const MoonEphemeris& eph, const Observer& obs, Instant t, double ut1_minus_utc_s);
// The same with the ephemeris's UT1 - UTC.
MoonSight moon_sight(const MoonEphemeris& eph, const Observer& obs, Instant t);

namespace reduction {
struct EpochFrame;
struct GeocentricMoon;
}

// The Moon of one observer at the many seconds one search asks for (a pass
// scan, its bisections, the samples of its passes, a day's windows). Its
// positions are moon_position's with the epoch's celestial pole
// (precession-nutation and the CIO locator, which ERA's rotation completes)
// interpolated in TT: the pole is computed every four hours of TT (counted
// from J2000) and a second takes the polynomial through the six such nodes
// round it (within 1e-9 arcsec of the computed pole: its shortest periodic
// terms of any size take a fortnight; the positions stay within 1e-6
// arcsec of the full computation in direction and the sub-lunar point, 0.1 mm
// in distance, over a dense sample of the kernel's span). Each node is
// computed once for the search. Everything else (the time scales, the Earth
// rotation angle, the ephemeris) is computed at each second.
// Not for use from several threads at once; eph must outlive it.
class MoonSeries {
 public:
  MoonSeries(const MoonEphemeris& eph, const Observer& obs);
  // As moon_position(eph, obs, t), within the bounds above.
  MoonPosition position(Instant t);
  // Its elevation alone (no sub-lunar point); exactly position(t).el_deg.
  double elevation(Instant t);

  // How many nodes' poles were computed, and how many seconds took theirs
  // interpolated (for tests and benchmarks).
  struct PoleCounts {
    long computed = 0, interpolated = 0;
  };
  const PoleCounts& pole_counts() const { return counts_; }

 private:
  struct Node {
    std::int64_t step = INT64_MIN;  // TT past J2000, in kNodeHours (none yet: INT64_MIN)
    double x = 0, y = 0, s = 0;
  };
  static constexpr std::int64_t kNodeHours = 4;
  static constexpr int kOrder = 6;  // nodes a second's pole is interpolated from
  // Node k is kept in place k mod kNodes: the last 32 nodes (five days and
  // more) stay, enough for a day's window looked at again while the scan
  // runs two days ahead of it.
  static constexpr int kNodes = 32;

  reduction::EpochFrame frame_at(Instant second);
  const Node& node(std::int64_t step);

  const MoonEphemeris* eph_;
  Observer obs_;
  Node nodes_[kNodes];
  PoleCounts counts_;
};

// The work one whole UTC second shares between observers (time scales, the
// Earth's orientation, the Earth's and the Sun's states), from which the
// sights of many observers at that second come cheaply. Its sights are
// exactly those of moon_sight. eph must outlive it.
class MoonEpoch {
 public:
  // The whole second of t, UT1 - UTC the ephemeris's (eph.ut1_minus_utc) or
  // the one given. Throws astro::Error as moon_position does.
  MoonEpoch(const MoonEphemeris& eph, Instant t);
  MoonEpoch(const MoonEphemeris& eph, Instant t, double ut1_minus_utc_s);
  ~MoonEpoch();
  MoonEpoch(MoonEpoch&&) noexcept;
  MoonEpoch& operator=(MoonEpoch&&) noexcept;

  Instant instant() const { return t_; }
  // moon_sight of the observer at this second; without the Sun (its
  // fields left 0) when with_sun is false, the Moon's the same.
  MoonSight sight(const Observer& obs, bool with_sun = true) const;
  // The range rate r.v/|r| of the observer's sight alone, km/s (the
  // astrometric Moon and its relative velocity, no apparent direction).
  double range_rate_km_s(const Observer& obs) const;
  // The apparent Moon seen from the Earth's centre (light time, deflection,
  // annual aberration) as a position in the terrestrial frame (ITRS axes,
  // km): its apparent direction times its distance.
  Vec3 geocentric_apparent_itrs_km() const;

  // The same figures by parallax from the geocentric Moon, worked out once for
  // the epoch (on first use): each observer then costs no ephemeris look-up.
  // Within a few millimetres of moon_sight's astrometric Moon and a few
  // micrometres per second of its relative velocity (see
  // reduction::parallax_sight), so the directions agree to some 1e-8 arcsec.
  //   - The range rate r.v/|r|, km/s (as range_rate_km_s).
  double parallax_range_rate_km_s(const Observer& obs) const;
  //   - The apparent azimuth, elevation and distance (as sight's); throws
  //     astro::Error as moon_position does for an observer with no apparent
  //     position.
  struct AzEl {
    double az_deg = 0, el_deg = 0, dist_km = 0;
  };
  AzEl parallax_az_el(const Observer& obs) const;

 private:
  const reduction::GeocentricMoon& geocentric() const;

  const MoonEphemeris* eph_;
  Instant t_;
  std::unique_ptr<const reduction::EpochFrame> frame_;
  struct Geocentric;
  std::unique_ptr<Geocentric> geo_;
};

// Loads the station kernel from a folder: "de440s.bsp" when present, else
// "de405.bsp". Throws astro::Error saying what is missing, where it looked and
// how to get a kernel. `chosen` receives the path of the file loaded.
std::shared_ptr<const SpkFile> load_station_kernel(const std::string& folder, std::string* chosen = nullptr);

}  // namespace astro
