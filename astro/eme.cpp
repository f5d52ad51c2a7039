// EME operating figures (see eme.h for the definitions).
#include "eme.h"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "reduction.h"

namespace astro {
namespace {

using namespace reduction;

constexpr double kSecondsPerMinute = 60.0;
constexpr double kSecondsPerDay = 86400.0;

double hz(double freq_mhz) { return freq_mhz * 1e6; }

// omega_spin as a vector, rad/s.
Vec3 moon_spin_rad_s() {
  // The pole's RA and Dec give a unit vector in the J2000 axes, and the spin rate then sets its
  // length: 13.17635815 deg a day is about 2.66e-6 rad/s.
  Vec3 pole;
  eraS2c(kMoonPoleRa_deg * ERFA_DD2R, kMoonPoleDec_deg * ERFA_DD2R, pole.data());
  Vec3 out;
  eraSxp(kMoonSpin_deg_day * ERFA_DD2R / kSecondsPerDay, pole.data(), out.data());
  return out;
}

// Range rate at the whole second t: the astrometric Moon and its relative
// velocity only (no apparent direction, no Sun).
double range_rate_at(const MoonEphemeris& eph, const Observer& obs, Instant t, double ut1_minus_utc_s) {
  return MoonEpoch(eph, t, ut1_minus_utc_s).range_rate_km_s(obs);
}

// Half the range of the range rate over the square's nine points, km/s: the
// geocentric Moon once, each point by parallax from it.
double range_rate_half_range_km_s(const MoonEpoch& epoch, const LocatorSquare& square, double height_m) {
  // The infinities let the first point set both bounds, so a square whose points all agree gives 0
  // and the result is not negative.
  double low = INFINITY, high = -INFINITY;
  for (const LatLon& p : square_points(square)) {
    const double rr = epoch.parallax_range_rate_km_s({p.lat_deg, p.lon_deg, height_m});
    low = std::min(low, rr);
    high = std::max(high, rr);
  }
  return (high - low) / 2.0;
}

// d(range rate)/dt per minute by a central difference over t - 30 s .. t + 30 s,
// the ends kept inside the ephemeris (a one-sided difference at its edges).
double range_rate_change_km_s_min(const MoonEphemeris& eph, const Observer& obs, Instant t, double ut1_minus_utc_s) {
  const std::int64_t half_us = 30 * kMicrosPerSecond;
  // Each end is clamped on its own, so at an edge of the ephemeris one end stays at t and the span
  // falls from 60 s to 30 s. The division below therefore uses the actual span, not a fixed
  // minute.
  const Instant from{std::max(t.us - half_us, eph.first_instant().us)};
  const Instant to{std::min(t.us + half_us, eph.last_instant().us)};
  const double span_s = double(to.us - from.us) / kMicrosPerSecond;
  // Both ends take the same UT1 - UTC, so no step in that value can appear as a change of range
  // rate.
  const double change = range_rate_at(eph, obs, to, ut1_minus_utc_s) - range_rate_at(eph, obs, from, ut1_minus_utc_s);
  return change / span_s * kSecondsPerMinute;
}

}  // namespace

double range_rate_km_s(const MoonSight& sight) {
  // The copies are needed because ERFA's vector routines take pointers to non-const doubles.
  Vec3 r = sight.pos_km, v = sight.vel_km_s;
  return eraPdp(r.data(), v.data()) / eraPm(r.data());
}

Vec3 apparent_rotation_perp_rad_s(const Vec3& r_km, const Vec3& v_km_s) {
  // Built once, on the first call, since it depends on constants alone.
  static const Vec3 spin = moon_spin_rad_s();
  Vec3 r = r_km, v = v_km_s, rxv, orbital, omega;
  eraPxp(r.data(), v.data(), rxv.data());
  // (r x v)/|r|^2 is the rate at which the line of sight turns. For the Moon about 384,400 km away
  // moving at 1.02 km/s it is some 2.7e-6 rad/s, close to the spin itself, so the difference below
  // is a small remainder and both terms must be in the same axes and units.
  eraSxp(1.0 / eraPdp(r.data(), r.data()), rxv.data(), orbital.data());
  eraPmp(Vec3(spin).data(), orbital.data(), omega.data());
  double dist, u[3], along[3];
  eraPn(r.data(), &dist, u);
  // The part of omega along the unit sight line turns the disc about that line and moves no point
  // of it nearer or farther, so it is taken out.
  eraSxp(eraPdp(omega.data(), u), u, along);
  Vec3 perp;
  eraPmp(omega.data(), along, perp.data());
  return perp;
}

double polarisation_angle_deg(double lat_deg, double az_deg, double el_deg) {
  const double phi = lat_deg * ERFA_DD2R, a = az_deg * ERFA_DD2R, e = el_deg * ERFA_DD2R;
  // The two-argument arctangent keeps the quadrant. At latitude 50 with the Moon due east on the
  // horizon it is atan2(cos 50, sin 50) = 40 deg; due south the first argument vanishes and the
  // angle is 0.
  return std::atan2(std::cos(phi) * std::sin(a),
                    std::sin(phi) * std::cos(e) - std::cos(phi) * std::cos(a) * std::sin(e)) *
         ERFA_DR2D;
}

EmeStation eme_station(const MoonEphemeris& eph, const Observer& obs, Instant t_in) {
  // The time is floored before the look-up so that UT1 - UTC belongs to the same whole second the
  // figures are worked out for.
  return eme_station(eph, obs, t_in, eph.ut1_minus_utc(floor_to_second(t_in)));
}

EmeStation eme_station(const MoonEphemeris& eph, const Observer& obs, Instant t_in, double ut1_minus_utc_s) {
  const Instant t = floor_to_second(t_in);
  EmeStation s = eme_station(MoonEpoch(eph, t, ut1_minus_utc_s), obs);
  // The epoch overload leaves this field 0. It is filled here from two further epochs, half a
  // minute either side of t, which makes this overload the dearer one.
  s.range_rate_change_km_s_min = range_rate_change_km_s_min(eph, obs, t, ut1_minus_utc_s);
  return s;
}

EmeStation eme_station(const MoonEpoch& epoch, const Observer& obs) {
  const MoonSight sight = epoch.sight(obs);
  EmeStation s;
  s.lat_deg = obs.lat_deg;
  s.az_deg = sight.az_deg;
  s.el_deg = sight.el_deg;
  s.dist_km = sight.dist_km;
  double ra, dec;
  eraC2s(Vec3(sight.pos_km).data(), &ra, &dec);
  // eraC2s gives RA in -pi..pi, and eraAnp moves it into 0..2 pi: -90 deg becomes 270.
  s.ra_deg = eraAnp(ra) * ERFA_DR2D;
  s.dec_deg = dec * ERFA_DR2D;
  s.range_rate_km_s = range_rate_km_s(sight);
  s.pol_angle_deg = polarisation_angle_deg(obs.lat_deg, sight.az_deg, sight.el_deg);
  s.rotation_perp_rad_s = apparent_rotation_perp_rad_s(sight.pos_km, sight.vel_km_s);
  s.sun_az_deg = sight.sun_az_deg;
  s.sun_el_deg = sight.sun_el_deg;
  // Both directions are the apparent ones, unlike the RA, Dec and range rate above, which come
  // from the astrometric position.
  s.sun_moon_deg = eraSepp(Vec3(sight.sun_apparent_unit).data(), Vec3(sight.apparent_unit).data()) * ERFA_DR2D;
  return s;
}

double echo_doppler_hz(const EmeStation& home, double freq_mhz) {
  // A receding Moon lowers the frequency: at 144 MHz and +0.4 km/s the echo is about -384 Hz.
  return -2.0 * hz(freq_mhz) * home.range_rate_km_s / kC_km_s;
}

double echo_doppler_rate_hz_min(const EmeStation& home, double freq_mhz) {
  // This is 0 for a station made straight from a shared MoonEpoch, whose range rate change is not
  // filled in.
  return -2.0 * hz(freq_mhz) * home.range_rate_change_km_s_min / kC_km_s;
}

double dx_doppler_hz(const EmeStation& home, const EmeStation& dx, double freq_mhz) {
  // Each leg adds its own range rate once, so with dx equal to home this becomes the own echo's
  // figure.
  return -hz(freq_mhz) * (home.range_rate_km_s + dx.range_rate_km_s) / kC_km_s;
}

double dx_doppler_rate_hz_min(const EmeStation& home, const EmeStation& dx, double freq_mhz) {
  return -hz(freq_mhz) * (home.range_rate_change_km_s_min + dx.range_rate_change_km_s_min) / kC_km_s;
}

double echo_doppler_uncertainty_hz(const MoonEpoch& epoch, const LocatorSquare& square, double height_m,
                                   double freq_mhz) {
  return 2.0 * hz(freq_mhz) * range_rate_half_range_km_s(epoch, square, height_m) / kC_km_s;
}

double dx_doppler_uncertainty_hz(const MoonEpoch& epoch, const LocatorSquare& square, double height_m,
                                 double freq_mhz) {
  return hz(freq_mhz) * range_rate_half_range_km_s(epoch, square, height_m) / kC_km_s;
}

double echo_delay_s(double dist_km) { return 2.0 * dist_km / kC_km_s; }

double echo_spread_hz(const EmeStation& home, double freq_mhz) {
  Vec3 w = home.rotation_perp_rad_s;
  // The limbs move at plus and minus R |omega|, a difference of 2 R |omega|, and the echo's two
  // legs double it. At 144 MHz and 1e-6 rad/s the spread is about 3.3 Hz.
  return 4.0 * kMoonRadius_km * hz(freq_mhz) * eraPm(w.data()) / kC_km_s;
}

double dx_spread_hz(const EmeStation& home, const EmeStation& dx, double freq_mhz) {
  Vec3 a = home.rotation_perp_rad_s, b = dx.rotation_perp_rad_s, sum;
  // The rotations are added as vectors before the length is taken, because opposed parts cancel;
  // adding the two stations' own spreads would overstate the result.
  eraPpp(a.data(), b.data(), sum.data());
  return 2.0 * kMoonRadius_km * hz(freq_mhz) * eraPm(sum.data()) / kC_km_s;
}

double dpol_deg(double home_pol_deg, double dx_pol_deg) {
  double d = std::fmod(dx_pol_deg - home_pol_deg, 180.0);  // (-180, 180)
  // Angles half a turn apart are the same linear polarisation. An offset of 100 becomes -80, and
  // home 170 with dx -170 gives -340, then -160, then 20. Exactly -90 becomes 90, so the range has
  // one closed end.
  if (d > 90.0) d -= 180.0;
  if (d <= -90.0) d += 180.0;
  return d;
}

double dpol_loss_db(double dpol_deg) {
  constexpr double kFloor = 0.056234;  // 10^(-25/20): the loss stops at 25 dB
  // The absolute value makes the sign of the offset irrelevant, and the floor keeps the logarithm
  // away from zero at 90 deg.
  return -20.0 * std::log10(std::max(std::fabs(std::cos(dpol_deg * ERFA_DD2R)), kFloor));
}

double mnr_db(double dpol_deg) {
  constexpr double kFloor = 0.056234;  // the 25 dB floor, as for the loss on linear polarisation
  // + 0.0: no offset gives 0, not -0.
  return -20.0 * std::log10(std::max(std::fabs(std::cos(2.0 * dpol_deg * ERFA_DD2R)), kFloor)) + 0.0;
}

double echo_path_loss_db(double dist_km, double freq_mhz) {
  const double d_m = dist_km * 1e3;
  // Wavelength in metres, to match the distance and cross-section: about 2.08 m at 144 MHz.
  const double lambda_m = kC_km_s * 1e3 / hz(freq_mhz);
  const double moon_radius_m = kMoonRadius_km * 1e3;
  const double sigma_m2 = kMoonReflectivity * ERFA_DPI * moon_radius_m * moon_radius_m;
  const double four_pi = 4.0 * ERFA_DPI;
  // The powers of the radar equation become factors on the logarithms, so doubling the distance
  // adds about 12 dB and doubling the frequency about 6 dB.
  return 10.0 * (3.0 * std::log10(four_pi) + 4.0 * std::log10(d_m) - std::log10(sigma_m2) -
                 2.0 * std::log10(lambda_m));
}

SkyNoise sky_noise(const SkyMap& map, const EmeStation& home, double freq_mhz, double beam_deg, double trx_k) {
  SkyNoise n;
  const double t408_k = map.mean_t408_k(home.ra_deg, home.dec_deg, beam_deg / 2.0);
  // Seen from a station the Moon can stand up to a degree beyond the band
  // (parallax), and between its sampled points: where it finds colder sky
  // than the band's minimum, that sky is the minimum.
  const double t408_min_k = std::min(map.moon_sky_min_t408_k(beam_deg), t408_k);
  // Both temperatures go through the same conversion to the band, and must be set before the
  // degradation below compares them.
  n.tsky_k = sky_temperature_k(t408_k, freq_mhz);
  n.tsky_min_k = sky_temperature_k(t408_min_k, freq_mhz);
  n.dgrd_db = degradation_db(home.dist_km, n.tsky_k, n.tsky_min_k, trx_k);
  return n;
}

}  // namespace astro
