// The radio-source catalogue's flux densities against worked values of the
// published scales: Perley & Butler (2017) as the VLA's flux-scale software
// (casacore's FluxStandard, its own tests) evaluates it for 2017-01-01, and
// the joins to Baars et al. (1977) and Cas A's fading.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "radio_sources.h"

namespace {

double flux(const std::string& name, double mhz, double year = 2017.0) {
  const astro::RadioSource* s = astro::find_radio_source(name);
  EXPECT_NE(s, nullptr) << name;
  if (!s) return NAN;
  const auto jy = astro::radio_source_flux_jy(*s, mhz, year);
  EXPECT_TRUE(jy.has_value()) << name << " at " << mhz << " MHz";
  return jy.value_or(NAN);
}

TEST(RadioSources, PerleyButler2017AgreesWithItsWorkedValues) {
  struct Case {
    const char* name;
    double ghz, jy;
  };
  // Perley & Butler 2017 at 2017-01-01 (the values casacore's tests of its
  // "Perley-Butler 2017" standard expect).
  const Case cases[] = {
      {"3C 48", 2.0, 12.0766376419},      {"3C 48", 20.0, 1.34376748572},    {"Fornax A", 0.2, 477.792755885},
      {"Fornax A", 0.5, 260.831709946},   {"3C 123", 2.0, 35.8415070329},    {"3C 123", 20.0, 3.73204541165},
      {"Pictor A", 2.0, 50.8667294544},   {"Tau A", 2.0, 758.684772777},     {"3C 147", 2.0, 16.7997184717},
      {"3C 147", 20.0, 2.09874986844},    {"Hydra A", 2.0, 31.2967163783},   {"Vir A", 2.0, 157.72738616},
      {"3C 286", 2.0, 12.5056530041},     {"3C 286", 20.0, 2.72898772521},   {"3C 295", 2.0, 16.3591315603},
      {"3C 295", 20.0, 1.09928230977},    {"Her A", 2.0, 32.562420997},      {"Cyg A", 2.0, 1068.37333938},
      {"Cas A", 2.0, 1339.73252473},
  };
  for (const Case& c : cases) EXPECT_NEAR(flux(c.name, c.ghz * 1000), c.jy, c.jy * 2e-4) << c.name << " " << c.ghz;
}

TEST(RadioSources, CasAFadesFromItsEpochAtTheMeasuredRate) {
  const double at2017 = flux("Cas A", 1296, 2017.0);
  EXPECT_NEAR(flux("Cas A", 1296, 2027.0) / at2017, std::pow(0.9935, 10), 1e-12);
  EXPECT_NEAR(flux("Cas A", 1296, 2007.0) / at2017, std::pow(0.9935, -10), 1e-12);
  // Reichart & Stephens (2000): 0.6 to 0.7 % a year; Baars et al.'s 1960s
  // 0.97 - 0.30 log10(f/GHz) would be 0.94 % at 1296 MHz.
  const double rate = 1 - flux("Cas A", 1296, 2018.0) / at2017;
  EXPECT_GT(rate, 0.006);
  EXPECT_LT(rate, 0.007);
  // The others keep their flux.
  EXPECT_EQ(flux("Cyg A", 1296, 2017.0), flux("Cyg A", 1296, 2040.0));
}

TEST(RadioSources, TheATeamGoOnWithBaarsSpectralShapeAboveTheirFitsAndNoFurther) {
  struct Case {
    const char* name;
    double top_mhz, baars_index, baars_top_mhz;
  };
  const Case cases[] = {{"Cas A", 4000, -0.770, 31000}, {"Cyg A", 12500, -1.244, 31000},
                        {"Tau A", 4300, -0.299, 35000}, {"Vir A", 3000, -0.856, 25000}};
  for (const Case& c : cases) {
    const double top = flux(c.name, c.top_mhz);
    // Continuous at the join, then Baars et al.'s power law.
    EXPECT_NEAR(flux(c.name, c.top_mhz * 1.0001) / top, std::pow(1.0001, c.baars_index), 1e-9) << c.name;
    const double above = std::min(2 * c.top_mhz, c.baars_top_mhz);
    EXPECT_NEAR(flux(c.name, above) / top, std::pow(above / c.top_mhz, c.baars_index), 1e-9) << c.name;
    const astro::RadioSource* s = astro::find_radio_source(c.name);
    EXPECT_FALSE(astro::radio_source_flux_jy(*s, c.baars_top_mhz * 1.01, 2017.0)) << c.name;
  }
  // Cas A at 10368 MHz against Baars et al.'s own Cas A, 10^(5.745 - 0.770
  // log10 f[MHz]) Jy for 1980.0, carried to 2027 at their rate for that
  // frequency, 0.97 - 0.30 log10(f/GHz) = 0.665 % a year (which Reichart &
  // Stephens found held at the higher frequencies): 329 Jy.
  const double baars = std::pow(10, 5.745 - 0.770 * std::log10(10368.0)) *
                       std::pow(1 - 0.01 * (0.97 - 0.30 * std::log10(10.368)), 2027.0 - 1980.0);
  EXPECT_NEAR(baars, 329, 1);
  EXPECT_NEAR(flux("Cas A", 10368, 2027.0) / baars, 1.0, 0.05);
}

TEST(RadioSources, NoFluxOutsideAPublishedRangeOrWithoutASpectrum) {
  const auto none = [](const char* name, double mhz) {
    return !astro::radio_source_flux_jy(*astro::find_radio_source(name), mhz, 2027.0).has_value();
  };
  EXPECT_TRUE(none("Cas A", 144));     // Perley & Butler's Cas A starts at 200 MHz
  EXPECT_TRUE(none("Fornax A", 1296));  // fitted 200 to 500 MHz
  EXPECT_TRUE(none("3C 286", 51000));
  for (const char* n : {"Orion A", "Sgr A", "3C 273", "Cen A"}) EXPECT_TRUE(none(n, 1296)) << n;
  EXPECT_FALSE(none("Cyg A", 144));
}

TEST(RadioSources, NamesMatchIgnoringCaseBlanksAndDashes) {
  struct Case {
    const char* typed;
    const char* name;
  };
  const Case cases[] = {{"Cas A", "Cas A"},     {"casa", "Cas A"},         {"3C461", "Cas A"},   {"3c 461", "Cas A"},
                        {"CAS-A", "Cas A"},     {"cas_a", "Cas A"},        {"Crab", "Tau A"},    {"M87", "Vir A"},
                        {"3C 405", "Cyg A"},    {"Hercules A", "Her A"},   {"3c48", "3C 48"},    {"sgra*", "Sgr A"},
                        {"J1331+3030", "3C 286"}, {"NGC 5128", "Cen A"}};
  for (const Case& c : cases) {
    const astro::RadioSource* s = astro::find_radio_source(c.typed);
    ASSERT_NE(s, nullptr) << c.typed;
    EXPECT_EQ(s->name, c.name) << c.typed;
  }
  for (const char* unknown : {"", "  ", "Cas", "3C 4", "CasAA", "Moon"}) EXPECT_EQ(astro::find_radio_source(unknown), nullptr) << unknown;
}

}  // namespace
