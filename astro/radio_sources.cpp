// The radio-source catalogue (references in radio_sources.h).
#include "radio_sources.h"

#include <cctype>
#include <cmath>

namespace astro {
namespace {

// Hours, minutes, seconds and degrees, minutes, seconds to degrees.
constexpr double hms(double h, double m, double s) { return 15.0 * (h + m / 60.0 + s / 3600.0); }
// The sign is carried by the degrees and applies to the whole angle, so minutes and seconds are
// written as positive numbers. Orion A's dms(-5, 23, 28) gives -(5 + 0.38333 + 0.00778) =
// -5.39111, where adding the parts to -5 would give -4.60889.
constexpr double dms(double d, double m, double s) {
  return d < 0 || (d == 0 && m < 0) ? -(-d + m / 60.0 + s / 3600.0) : d + m / 60.0 + s / 3600.0;
}
constexpr double kArcmin = 1.0 / 60.0;

const char* const kPB17 = "Perley & Butler 2017, ApJS 230, 7";
const char* const kPB17Baars = "Perley & Butler 2017, ApJS 230, 7; Baars et al. 1977, A&A 61, 99 above";

// Entries are filled by position in the order of RadioSource's fields: name, aliases, right
// ascension, declination, size, coefficients, lower and upper limit in MHz, Baars index and its
// upper limit, fading and its epoch, citation. Nearly all are doubles, so two swapped numbers
// still compile.
std::vector<RadioSource> make_catalogue() {
  std::vector<RadioSource> c;
  auto add = [&](RadioSource s) { c.push_back(std::move(s)); };
  // The one entry with a fading rate: the coefficients hold for 2017.0 and radio_source_flux_jy
  // scales them to the date asked for.
  add({"Cas A", {"Cassiopeia A", "3C 461", "J2323+5848"}, hms(23, 23, 24.0), dms(58, 48, 54), 5 * kArcmin,
       {3.3584, -0.7518, -0.0347, -0.0705}, 200, 4000, -0.770, 31000, -0.0065, 2017.0,
       std::string(kPB17Baars) + "; fading 0.65 %/yr, Reichart & Stephens 2000"});
  add({"Cyg A", {"Cygnus A", "3C 405", "J1959+4044"}, hms(19, 59, 28.357), dms(40, 44, 2.10), 2 * kArcmin,
       {3.3498, -1.0022, -0.2246, 0.0227, 0.0425}, 50, 12500, -1.244, 31000, 0, 0, kPB17Baars});
  add({"Tau A", {"Taurus A", "Crab", "Crab Nebula", "M1", "3C 144", "J0534+2200"}, hms(5, 34, 31.94),
       dms(22, 0, 52.2), 6 * kArcmin, {2.9516, -0.2173, -0.0473, -0.0674}, 50, 4300, -0.299, 35000, 0, 0,
       kPB17Baars});
  add({"Vir A", {"Virgo A", "M87", "3C 274", "J1230+1223"}, hms(12, 30, 49.423), dms(12, 23, 28.04), 1 * kArcmin,
       {2.4466, -0.8116, -0.0483}, 50, 3000, -0.856, 25000, 0, 0, kPB17Baars});
  // An empty coefficient list is what marks a source without a flux; the zeros after it are not
  // read then. Position and size remain usable for pointing.
  add({"Orion A", {"M42", "Orion Nebula", "NGC 1976"}, hms(5, 35, 17.3), dms(-5, 23, 28), 4 * kArcmin, {}, 0, 0, 0, 0,
       0, 0, "no standard spectrum"});
  add({"Sgr A", {"Sagittarius A", "Sgr A*"}, hms(17, 45, 40.041), dms(-29, 0, 28.12), 0, {}, 0, 0, 0, 0, 0, 0,
       "no standard spectrum"});
  add({"3C 273", {"J1229+0203"}, hms(12, 29, 6.700), dms(2, 3, 8.60), 0, {}, 0, 0, 0, 0, 0, 0,
       "variable: no standard spectrum"});
  add({"3C 48", {"J0137+3309"}, hms(1, 37, 41.299), dms(33, 9, 35.13), 0, {1.3253, -0.7553, -0.1914, 0.0498}, 50,
       50000, 0, 0, 0, 0, kPB17});
  add({"Fornax A", {"NGC 1316", "J0322-3712"}, hms(3, 22, 41.7), dms(-37, 12, 30), 50 * kArcmin, {2.2175, -0.6606},
       200, 500, 0, 0, 0, 0, kPB17});
  add({"3C 123", {"J0437+2940"}, hms(4, 37, 4.375), dms(29, 40, 13.82), 0,
       {1.8017, -0.7884, -0.1035, -0.0248, 0.0090}, 60, 50000, 0, 0, 0, 0, kPB17});
  add({"Pictor A", {"J0519-4546"}, hms(5, 19, 49.723), dms(-45, 46, 43.85), 8 * kArcmin, {1.9380, -0.7470, -0.0739},
       200, 4000, 0, 0, 0, 0, kPB17});
  add({"3C 147", {"J0542+4951"}, hms(5, 42, 36.138), dms(49, 51, 7.23), 0,
       {1.4516, -0.6961, -0.2007, 0.0640, -0.0464, 0.0289}, 50, 50000, 0, 0, 0, 0, kPB17});
  add({"Hydra A", {"3C 218", "J0918-1205"}, hms(9, 18, 5.651), dms(-12, 5, 43.99), 0,
       {1.7795, -0.9176, -0.0843, -0.0139, 0.0295}, 50, 12000, 0, 0, 0, 0, kPB17});
  add({"Cen A", {"Centaurus A", "NGC 5128"}, hms(13, 25, 27.615), dms(-43, 1, 8.81), 0, {}, 0, 0, 0, 0, 0, 0,
       "no standard spectrum (lobes some 8 deg across)"});
  add({"3C 286", {"J1331+3030"}, hms(13, 31, 8.288), dms(30, 30, 32.96), 0, {1.2481, -0.4507, -0.1798, 0.0357}, 50,
       50000, 0, 0, 0, 0, kPB17});
  add({"3C 295", {"J1411+5212"}, hms(14, 11, 20.519), dms(52, 12, 9.97), 0,
       {1.4701, -0.7658, -0.2780, -0.0347, 0.0399}, 50, 50000, 0, 0, 0, 0, kPB17});
  add({"Her A", {"Hercules A", "3C 348", "J1651+0459"}, hms(16, 51, 8.147), dms(4, 59, 33.32), 3 * kArcmin,
       {1.8298, -1.0247, -0.0951}, 200, 12000, 0, 0, 0, 0, kPB17});
  return c;
}

// Built on the first call and not changed afterwards, so the span and the pointers handed out
// below stay valid until static objects are destroyed.
const std::vector<RadioSource>& catalogue() {
  static const std::vector<RadioSource> c = make_catalogue();
  return c;
}

std::string folded(std::string_view s) {
  std::string out;
  for (char ch : s) {
    // std::isspace and std::tolower are undefined for negative values other than EOF, which a
    // plain char above 0x7f can be.
    const unsigned char u = static_cast<unsigned char>(ch);
    if (std::isspace(u) || ch == '_' || ch == '-') continue;
    out += static_cast<char>(std::tolower(u));
  }
  return out;
}

// Powers of x are built up term by term from a0. At 1000 MHz x is 0 and only a0 counts: Cas A
// gives 3.3584, about 2282 Jy. The frequency must be positive for the logarithm.
double polynomial_log_jy(const std::vector<double>& a, double freq_mhz) {
  const double x = std::log10(freq_mhz / 1000.0);
  double sum = 0, xi = 1;
  for (double ai : a) {
    sum += ai * xi;
    xi *= x;
  }
  return sum;
}

}  // namespace

std::span<const RadioSource> radio_sources() { return catalogue(); }

const RadioSource* find_radio_source(std::string_view name) {
  const std::string key = folded(name);
  // A name made up only of blanks, '_' and '-' folds to nothing and finds no source.
  if (key.empty()) return nullptr;
  for (const RadioSource& s : catalogue()) {
    // Whole folded names are compared, so "m1" finds Tau A and not M87. The first match in
    // catalogue order wins.
    if (folded(s.name) == key) return &s;
    for (const std::string& a : s.aliases)
      if (folded(a) == key) return &s;
  }
  return nullptr;
}

std::optional<double> radio_source_flux_jy(const RadioSource& s, double freq_mhz, double year) {
  // Written as a negated >= so that a NaN frequency is turned away as well.
  if (s.coeffs.empty() || !(freq_mhz >= s.min_mhz)) return std::nullopt;
  double log_jy;
  if (freq_mhz <= s.max_mhz) {
    log_jy = polynomial_log_jy(s.coeffs, freq_mhz);
  } else if (s.baars_max_mhz > 0 && freq_mhz <= s.baars_max_mhz) {
    // The power law starts from the polynomial's value at max_mhz, so the spectrum has no jump
    // there. Cas A at 10000 MHz: 2.8778 at 4000 MHz, plus -0.770 * log10(2.5) = -0.3064, gives
    // 2.5714, about 373 Jy before fading.
    log_jy = polynomial_log_jy(s.coeffs, s.max_mhz) + s.baars_index * std::log10(freq_mhz / s.max_mhz);
  } else {
    return std::nullopt;
  }
  double jy = std::pow(10.0, log_jy);
  // The change compounds yearly: ten years after the epoch Cas A keeps 0.9935^10 = 0.937 of its
  // flux, and a date before the epoch gives a factor above 1.
  if (s.fade_per_year != 0) jy *= std::pow(1.0 + s.fade_per_year, year - s.epoch_year);
  return jy;
}

double decimal_year(long long unix_us) { return 1970.0 + static_cast<double>(unix_us) / 1e6 / 86400.0 / 365.25; }

}  // namespace astro
