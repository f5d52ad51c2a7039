// The radio sources EME stations point at to check their pointing and to
// measure G/T: the catalogue, its names, and the flux density each has at a
// frequency and a date.
//
// Positions are J2000 (ICRS) from the NASA/IPAC Extragalactic Database (NED)
// and, for the compact calibrators, the VLA calibrator list (J2000 names
// J0137+3309, J0437+2940, J0542+4951, J1229+0203, J1331+3030, J1411+5212);
// Sgr A is Sgr A* (Reid & Brunthaler 2004), Cas A the centre NED gives for
// 3C 461, Orion A the M42 nebula (SIMBAD). Angular sizes are the usual
// round figures of the radio source's extent (diameter of the disc taken in
// the beam correction); sources well under an arcminute count as points.
//
// Flux densities: Perley & Butler (2017), ApJS 230, 7, "An accurate flux
// density scale from 50 MHz to 50 GHz", Table 6:
//   log10 S[Jy] = a0 + a1 x + a2 x^2 + ... , x = log10(f / 1 GHz),
// each fit within its own frequency range. Above the range of Perley &
// Butler's fits for Cas A, Cyg A, Tau A and Vir A, the spectrum goes on with
// the shape of Baars et al. (1977), A&A 61, 99, Table 5 (log10 S = a + b
// log10 f[MHz], Cas A 300 MHz - 31 GHz b = -0.770, Cyg A 2 - 31 GHz a = 7.161
// b = -1.244, Tau A 1 - 35 GHz b = -0.299, Vir A 0.4 - 25 GHz b = -0.856),
// joined to Perley & Butler's value at the top of their range. Outside every
// range a source has no flux here (never an extrapolated guess); nor do the
// sources without a published standard spectrum (Orion A, Sgr A, 3C 273,
// which varies, and Cen A).
//
// Cas A fades: Perley & Butler's Cas A is for 2017.0 (their values at 2 GHz,
// 1339.7 Jy, as the VLA's flux-scale software gives them for 2017-01-01), and
// its flux is carried to the date at -0.65 % a year: the 0.6 to 0.7 % a year
// that Reichart & Stephens (2000), ApJ 537, 904, found at every frequency
// from 38 MHz to 16.5 GHz since about 1990 (down from Baars et al.'s 0.97 -
// 0.30 log10 f[GHz] % a year of the 1960s), and Trotter et al. (2017), MNRAS
// 469, 1299, confirm in L band.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace astro {

struct RadioSource {
  std::string name;                  // "Cas A"
  std::vector<std::string> aliases;  // "3C 461", "Cassiopeia A", ...
  double ra_deg = 0, dec_deg = 0;    // J2000 (ICRS)
  double size_deg = 0;               // angular diameter; 0 for a point source
  // Perley & Butler (2017): log10 S[Jy] = sum a_i x^i, x = log10(f/GHz),
  // valid from min_mhz to max_mhz; no coefficients: no flux.
  std::vector<double> coeffs;
  double min_mhz = 0, max_mhz = 0;
  // Baars et al. (1977) spectral index beyond max_mhz up to baars_max_mhz (0: none).
  double baars_index = 0, baars_max_mhz = 0;
  // Secular change, fraction a year, from epoch_year (0: none).
  double fade_per_year = 0, epoch_year = 0;
  std::string ref;  // short citation of the flux density
};

// The catalogue, in its order (the A-team first, then the others by right ascension).
std::span<const RadioSource> radio_sources();

// The source whose name or alias matches `name` ignoring case, blanks, '_'
// and '-' ("Cas A", "casa", "3C461", "CAS-A"); nullptr when none.
const RadioSource* find_radio_source(std::string_view name);

// The flux density at freq_mhz on a date (decimal year, e.g. 2027.0), Jy;
// nothing outside the source's published ranges or for a source without one.
std::optional<double> radio_source_flux_jy(const RadioSource& source, double freq_mhz, double year);

// The decimal year of a UTC instant given in microseconds since 1970 (as
// astro::Instant holds it): 1970 + days / 365.25.
double decimal_year(long long unix_us);

}  // namespace astro
