// The Sun and the Moon as noise sources for checking a receiving station:
// the Y-factor a station should measure between the Sun (or the Moon) and
// cold sky, from its antenna and system temperature and the day's solar flux.
//
// Y - 1 = T_source / Tsys, with the antenna temperature of a source of flux
// density S (one polarisation of an unpolarised source):
//   T_sun = S 1e-22 lambda^2 G / (8 pi k K)
// S in solar flux units (1 SFU = 1e-22 W m^-2 Hz^-1), lambda = c / f in m, G
// the antenna gain (linear), k Boltzmann's constant, and K the beam-size
// correction: the Sun is a uniform disc of diameter Ws, the beam a Gaussian of
// half-power width Wa, P(r) = exp(-4 ln 2 r^2 / Wa^2), and the share of the
// disc's flux the beam takes in is the mean of P over the disc, 1 / K:
//   K = x / (1 - exp(-x)), x = ln 2 (Ws / Wa)^2
// (1 + x/2 for a small Sun, x for a beam much narrower than the Sun). For the
// Moon, whose brightness temperature is known rather than its flux, T_moon_ant
// = T_moon fill, fill the integral of P over the Moon's disc against the
// beam's whole solid angle pi Wa^2 / (4 ln 2):
//   fill = 1 - exp(-ln 2 (Wm / Wa)^2)
// with Wm the Moon's topocentric angular diameter 2 asin(R / d) at the
// instant (R = 1737.4 km, d the station-Moon distance): 0.49 to 0.56 deg.
// Y in dB is 10 log10(Y).
#pragma once
#include <utility>
#include <vector>

namespace astro {

inline constexpr double kBoltzmann_J_K = 1.380649e-23;
inline constexpr double kLightSpeed_m_s = 299792458.0;
inline constexpr double kSolarFluxUnit = 1e-22;  // W m^-2 Hz^-1

// The half-power beamwidth of a dish of diameter dish_m at freq_mhz, degrees:
// 70 lambda / D, the usual figure for a dish with a tapered feed
// illumination (58 for a uniform one, about 75 for a strong taper).
double dish_beamwidth_deg(double dish_m, double freq_mhz);
// The gain of a dish of diameter dish_m and aperture efficiency (0..1), dBi:
// 10 log10(eff (pi D / lambda)^2).
double dish_gain_dbi(double dish_m, double efficiency, double freq_mhz);
// The beamwidth of an antenna known by its gain alone, degrees:
// sqrt(29000 / G), G linear (41253 square degrees of sky with a beam
// efficiency of about 0.7).
double beamwidth_from_gain_deg(double gain_dbi);

// The cold sky a dish looks at during the measurement, kelvin: the galactic
// background of a cold region (20 K at 408 MHz, scaled with the sky's
// spectral index, CMB included) plus 15 K of ground picked up by the
// spill-over and side lobes.
double cold_sky_k(double freq_mhz);
// The system temperature at the feed from the preamplifier's noise figure
// nf_db and the losses before it loss_db (at 290 K):
// Tsys = Tcold + 290 (L - 1) + Trx L, L = 10^(loss/10), Trx = 290 (10^(nf/10) - 1).
double system_temperature_k(double nf_db, double loss_db, double freq_mhz);

// The radio Sun's angular size at freq_mhz, degrees: the optical disc's 0.5
// at 10 GHz and above, growing with the corona seen at lower frequencies,
// 0.5 + 0.11 log10(10000 / f): about 0.6 at 1296 MHz, 0.65 at 432 MHz and 0.7
// at 144 MHz.
double radio_sun_size_deg(double freq_mhz);

// One published solar flux value.
struct FluxPoint {
  double mhz = 0;
  double sfu = 0;
};
// The flux at freq_mhz from the day's values (any order, each frequency once,
// all > 0), interpolated on log-log scales between the two nearest
// frequencies around it, extrapolated along the nearest pair outside them;
// a single value is taken as it is. Throws astro::Error when points is empty.
double solar_flux_sfu(std::vector<FluxPoint> points, double freq_mhz);

// The beam-size correction K = x / (1 - exp(-x)), x = ln 2 (Ws/Wa)^2, of a
// uniform disc of diameter source_deg in a Gaussian beam of half-power width
// beam_deg: the disc's flux is received as S / K (K >= 1).
double beamwidth_correction(double source_deg, double beam_deg);

// Expected Sun noise: Y (linear) from the flux at the band.
double sun_noise_y(double flux_sfu, double freq_mhz, double gain_dbi, double tsys_k, double bwcf);

// The Moon's brightness temperature, kelvin, from the phase angle (0 at full
// Moon, 180 at new Moon; 180 - the Sun-Moon elongation) and the frequency:
// 225 K, with a swing of A(f) cos(phase angle) for the sunlit surface that
// the shorter wavelengths see: A = 0 at 1 GHz and below, rising as log10(f /
// 1000) to 25 K at 10 GHz and beyond. So 200-250 K at 10 GHz, 225 K on the
// VHF and UHF bands.
double moon_brightness_k(double phase_angle_deg, double freq_mhz);
// The Moon's angular diameter seen from dist_km away, degrees: 2 asin(R / d),
// R = 1737.4 km.
double moon_disc_deg(double dist_km);
// The share of a Gaussian beam of half-power width beam_deg the Moon's
// uniform disc of diameter moon_deg fills: 1 - exp(-ln 2 (Wm/Wa)^2), 0..1.
double moon_beam_fill(double moon_deg, double beam_deg);
// Expected Moon noise: Y (linear) = 1 + T_moon fill / Tsys.
double moon_noise_y(double t_moon_k, double fill, double tsys_k);

// 10 log10(y).
double y_db(double y);

}  // namespace astro
