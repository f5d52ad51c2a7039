// EME (moonbounce) operating figures for a station, and for a distant (DX)
// station working it, at one whole UTC second, on the reduction of
// moon_position (UT1 - UTC given, or the ephemeris's).
//
// Frequencies are in MHz, turned into Hz as f = freq_mhz * 1e6; c = 299792.458
// km/s. Vectors are in the GCRS (ICRF/J2000) axes.
#pragma once
#include "locator.h"
#include "moon.h"
#include "sky_map.h"

namespace astro {

// Mean radius of the Moon, km.
inline constexpr double kMoonRadius_km = 1737.4;
// The Moon's sidereal rotation, 13.17635815 deg/day, about its pole at
// RA 269.9949 deg, Dec 66.5392 deg (J2000).
inline constexpr double kMoonSpin_deg_day = 13.17635815;
inline constexpr double kMoonPoleRa_deg = 269.9949;
inline constexpr double kMoonPoleDec_deg = 66.5392;

// One station's share of the figures.
struct EmeStation {
  double lat_deg = 0;                     // the station's geodetic latitude
  double az_deg = 0, el_deg = 0;          // apparent Moon, as moon_position
  double dist_km = 0;                     // observer to Moon, as moon_position
  double ra_deg = 0, dec_deg = 0;         // astrometric Moon (light time), J2000 axes; RA 0..360
  double range_rate_km_s = 0;             // r.v/|r|: positive when the Moon recedes
  double range_rate_change_km_s_min = 0;  // d(range rate)/dt, km/s per minute (see eme_station)
  double pol_angle_deg = 0;               // polarisation angle, -180..180
  Vec3 rotation_perp_rad_s{};             // the Moon's apparent rotation normal to the line of sight
  double sun_az_deg = 0, sun_el_deg = 0;  // apparent Sun, no refraction
  double sun_moon_deg = 0;                // angle between the apparent Sun and Moon
};

// The station's figures at the whole second of t. The change of the range
// rate is a central difference over one minute, (rr(t + 30 s) - rr(t - 30 s))
// per minute, its ends kept inside the ephemeris. Throws astro::Error as
// moon_position does.
EmeStation eme_station(const MoonEphemeris& eph, const Observer& obs, Instant t, double ut1_minus_utc_s);
// The same with the ephemeris's UT1 - UTC (eph.ut1_minus_utc).
EmeStation eme_station(const MoonEphemeris& eph, const Observer& obs, Instant t);

// The same figures from an epoch shared with other stations, except the
// change of the range rate, which is left 0 (it needs two more epochs).
EmeStation eme_station(const MoonEpoch& epoch, const Observer& obs);

// Range rate r.v/|r| of a sight, km/s.
double range_rate_km_s(const MoonSight& sight);

// The Moon's apparent rotation seen along the astrometric r with relative
// velocity v: omega = omega_spin - (r x v)/|r|^2, and its part normal to r,
// rad/s.
Vec3 apparent_rotation_perp_rad_s(const Vec3& r_km, const Vec3& v_km_s);

// Polarisation angle of a station at geodetic latitude lat_deg seeing the Moon
// at apparent azimuth az_deg and elevation el_deg, degrees:
// atan2(cos(lat) sin(A), sin(lat) cos(E) - cos(lat) cos(A) sin(E)).
double polarisation_angle_deg(double lat_deg, double az_deg, double el_deg);

// Own echo: Doppler -2 f rr / c and its rate, Hz and Hz per minute.
double echo_doppler_hz(const EmeStation& home, double freq_mhz);
double echo_doppler_rate_hz_min(const EmeStation& home, double freq_mhz);
// The DX station's signal heard at home: -f (rr_home + rr_dx) / c and its rate.
double dx_doppler_hz(const EmeStation& home, const EmeStation& dx, double freq_mhz);
double dx_doppler_rate_hz_min(const EmeStation& home, const EmeStation& dx, double freq_mhz);

// How far a Doppler can be off when a station is known only by its locator
// square: the range rate is evaluated from the square's nine points
// (square_points, at height_m) and half its range taken, as a Doppler at the
// band, Hz (never negative). The own echo counts the range rate twice
// (2 f dr / c); the DX signal heard at home once (f dr / c: home held at its
// point, the DX station anywhere in its square).
double echo_doppler_uncertainty_hz(const MoonEpoch& epoch, const LocatorSquare& square, double height_m,
                                   double freq_mhz);
double dx_doppler_uncertainty_hz(const MoonEpoch& epoch, const LocatorSquare& square, double height_m,
                                 double freq_mhz);

// Echo delay 2 dist / c, seconds.
double echo_delay_s(double dist_km);

// Limb-to-limb Doppler spread: own echo 4 R f |omega_perp| / c, DX signal
// 2 R f |omega_perp,home + omega_perp,dx| / c, Hz.
double echo_spread_hz(const EmeStation& home, double freq_mhz);
double dx_spread_hz(const EmeStation& home, const EmeStation& dx, double freq_mhz);

// Spatial polarisation offset pol_dx - pol_home folded into (-90, 90] degrees;
// positive: turn the antenna clockwise seen from behind it.
double dpol_deg(double home_pol_deg, double dx_pol_deg);
// The loss on linear polarisation for an offset, dB: the field received
// along the antenna is cos(dpol) of the field arriving, so
// -20 log10(max(|cos dpol|, 0.056234)): 3 dB at 45 deg, the 25 dB floor
// (about 86.8 deg and beyond) for a station crossed to the signal.
double dpol_loss_db(double dpol_deg);
// The maximum non-reciprocity for an offset, dB, the figure of stations that
// can turn their polarisation (a different one from the loss above, of fixed
// linear polarisation at both ends): -20 log10(max(|cos 2 dpol|, 0.056234)):
// 3 dB at 22.5 deg, the 25 dB floor about 45 deg, nothing at 0 or 90 deg.
double mnr_db(double dpol_deg);

// EME path loss of the radar equation, dB: the station's power against the
// echo power it receives with isotropic antennas,
// 10 log10((4 pi)^3 d^4 / (sigma lambda^2)), d the distance in m, lambda = c/f
// and sigma = 0.065 pi R^2 the Moon's radar cross-section (its reflectivity
// 0.065 times its disc, R = kMoonRadius_km): 252.1 dB at 144 MHz and 384,400
// km, 271.2 dB at 1296 MHz. (The pass listings keep their own figure, see
// path_loss_eme in locator.h.)
inline constexpr double kMoonReflectivity = 0.065;
double echo_path_loss_db(double dist_km, double freq_mhz);

// Sky noise behind the Moon and the degradation it brings.
struct SkyNoise {
  double tsky_k = 0;      // sky temperature at the band: map mean within beam/2 of the Moon's RA/Dec
  double tsky_min_k = 0;  // the lowest the Moon can stand in front of (SkyMap::moon_sky_min_t408_k,
                          // or the Moon's own when colder), same band and beam
  double dgrd_db = 0;     // degradation_db(dist, tsky, tsky_min, trx)
};
SkyNoise sky_noise(const SkyMap& map, const EmeStation& home, double freq_mhz, double beam_deg, double trx_k);

}  // namespace astro
