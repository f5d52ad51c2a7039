// The steps of the apparent-place reduction that the Moon's position and the
// EME figures share (see moon.cpp for the models). Inside the library only.
//
// Vectors are in km and km/s, GCRS axes (the kernel's ICRF axes), epochs TDB
// seconds past J2000.
#pragma once
#include "instant.h"
#include "moon.h"
#include "spk.h"
#include "timescale.h"

namespace astro::reduction {

inline constexpr double kC_km_s = 299792.458;
inline constexpr double kAu_km = 149597870.700;

// The observer at one TDB epoch: barycentric position and velocity (the
// Earth's rotation included), and the Earth's barycentric position.
struct ObserverState {
  Vec3 bary_pos_km{}, bary_vel_km_s{};
  Vec3 earth_bary_pos_km{};
};

// What every observer shares at one whole UTC second: the time scales, the
// GCRS to ITRS rotation, the Earth's barycentric state and the Sun's
// barycentric position.
struct EpochFrame {
  TimeScales ts;
  double rc2t[3][3]{};
  Vec3 earth_bary_pos_km{}, earth_bary_vel_km_s{};
  Vec3 sun_bary_km{};
};

// The celestial intermediate pole at a TT epoch: its coordinates X, Y in the
// GCRS and the CIO locator s (radians; IAU 2006 precession, IAU 2000B
// nutation). It moves by some 0.0001 arcsec a minute and smoothly: within a
// minute it may be interpolated between two epochs (see MoonSeries).
struct CelestialPole {
  double x = 0, y = 0, s = 0;
};
CelestialPole celestial_pole(const TimeScales& ts);
// The GCRS to true equator and equinox of date rotation at ts's TT (the same
// precession-nutation as the pole's: IAU 2006 precession, IAU 2000B nutation).
void true_of_date_matrix(const TimeScales& ts, double rnpb[3][3]);

// The epoch at t, which must be a whole second covered by the ephemeris.
EpochFrame epoch_frame(const SpkFile& k, Instant t, double ut1_minus_utc_s);
// The same with the pole given (computed or interpolated for ts's TT).
EpochFrame epoch_frame(const SpkFile& k, const TimeScales& ts, const CelestialPole& pole);
// One observer's state at that epoch.
ObserverState observer_state(const EpochFrame& epoch, const Observer& obs);

// One observer at one whole UTC second: the time scales, the GCRS to ITRS
// rotation, the observer's state and the Sun's barycentric position (all at
// the same epoch).
struct StationFrame {
  TimeScales ts;
  double rc2t[3][3]{};
  ObserverState observer;
  Vec3 sun_bary_km{};
};

// The frame at t, which must be a whole second covered by the ephemeris.
StationFrame station_frame(const SpkFile& k, const Observer& obs, Instant t, double ut1_minus_utc_s);

// A body seen from a barycentric point: its position relative to that point
// at the retarded epoch (light time found by iteration), and that epoch.
struct Retarded {
  Vec3 pos_km{};
  double epoch_tdb = 0;
};
Retarded moon_from(const SpkFile& k, Vec3 from_km, double tdb);
Retarded sun_from(const SpkFile& k, Vec3 from_km, double tdb);
// The velocity of a retarded Moon relative to the observer: the Moon's
// barycentric velocity at the retarded epoch minus the observer's (no
// light-time rate factor).
Vec3 moon_relative_velocity(const SpkFile& k, const Retarded& moon, const ObserverState& observer);

// The Moon seen from the Earth's centre at one epoch: what every station's
// sight at that epoch is made from by parallax.
struct GeocentricMoon {
  Vec3 pos_km{};           // the Earth's centre at the epoch to the Moon at the retarded epoch (light time)
  double light_time_s = 0;  // the epoch less the retarded epoch
  Vec3 bary_vel_km_s{};    // the Moon's barycentric velocity at the retarded epoch
  Vec3 bary_acc_km_s2{};   // and its acceleration (0 unless asked for)
};
// From the kernel at the epoch; the acceleration (a central difference of the
// velocity over a second) only when asked for.
GeocentricMoon geocentric_moon(const SpkFile& k, const EpochFrame& epoch, bool with_acceleration);

// A station's astrometric Moon from the geocentric one: the Moon at the
// station's own retarded epoch taken from the geocentric one along its
// velocity and acceleration (the two light times differ by at most 21 ms, over
// which the Moon's barycentric acceleration, some 6e-3 km/s^2, moves it by a
// millimetre and its jerk by far less), the same as moon_from and
// moon_relative_velocity give to within a few millimetres and micrometres per
// second, with no ephemeris look-up. itrs_km: the station in the terrestrial
// frame (eraGd2gc, km).
struct ParallaxSight {
  Vec3 pos_km{};    // station to the Moon at its retarded epoch
  Vec3 vel_km_s{};  // the Moon's barycentric velocity there minus the station's
  ObserverState observer;
};
ParallaxSight parallax_sight(const EpochFrame& epoch, const GeocentricMoon& moon, const Vec3& itrs_km);

// Apparent direction (unit vector) of an astrometric Moon: light deflected by
// the Sun, then annual and diurnal aberration.
Vec3 apparent_direction(Vec3 moon_km, const ObserverState& observer, Vec3 sun_km);
// Apparent direction of a source at infinity seen along the unit GCRS
// direction `unit` (no proper motion, no parallax): light deflected by the
// Sun (sun_km barycentric), then annual and diurnal aberration.
Vec3 apparent_star_direction(Vec3 unit, const ObserverState& observer, Vec3 sun_km);
// Apparent direction of the astrometric Sun: aberration only (the Sun does
// not deflect its own light).
Vec3 apparent_sun_direction(Vec3 sun_km, const ObserverState& observer);

// Azimuth (0..360 from north through east) and elevation, in degrees, of a
// GCRS direction in the observer's horizon (geodetic vertical), no refraction.
struct HorizonDirection {
  double az_deg = 0, el_deg = 0;
};
HorizonDirection horizon_direction(const double rc2t[3][3], Vec3 direction, const Observer& obs);

}  // namespace astro::reduction
