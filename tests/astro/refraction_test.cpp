// Radio refraction for a true elevation against a table computed outside this
// code from both of ITU-R P.834's forms (tests/data/refraction, written by the
// Python script there): the apparent-elevation form solved numerically, which
// the code must match to rounding, and the true-elevation form, which it must
// follow within the two forms' own disagreement. Then the horizon, the
// continuation below the formula's range and the fade at the zenith.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "refraction.h"

using namespace astro;

namespace {

// The standard's apparent form at apparent 0 deg: 1/(1.314 + 0.2305 h + 0.008583 h^2).
double bending_at_apparent_horizon(double h_km) { return 1.0 / (1.314 + 0.2305 * h_km + 0.008583 * h_km * h_km); }

}  // namespace

TEST(Refraction, MatchesBothFormsOfTheStandard) {
  std::ifstream in(std::string(ORVANE_TEST_DATA) + "/refraction/itu_p834_true_elevation.csv");
  ASSERT_TRUE(in);
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#' || line.rfind("height_km", 0) == 0) continue;
    std::istringstream fields(line);
    double h_km = 0, el = 0, tau_true_form = 0, tau_solved = 0;
    char comma = 0;
    ASSERT_TRUE(fields >> h_km >> comma >> el >> comma >> tau_true_form >> comma >> tau_solved) << line;
    SCOPED_TRACE(line);
    const double tau = refraction_deg(el, h_km * 1000.0);
    if (el <= 80.0) {
      EXPECT_NEAR(tau, tau_solved, 1e-9);
    } else {  // faded out towards the zenith: between 0 and the formula's value
      EXPECT_GE(tau, 0.0);
      EXPECT_LE(tau, tau_solved);
    }
    EXPECT_NEAR(tau, tau_true_form, 0.015);
    EXPECT_NEAR(apparent_elevation_deg(el, h_km * 1000.0), std::min(90.0, el + tau), 1e-12);
    ++rows;
  }
  EXPECT_GT(rows, 100);
}

// The apparent form read the other way round: a true elevation of -tau(h, 0)
// is apparent 0 exactly (the horizon where the Moon rises and sets with
// refraction), and a true 0 deg at sea level is seen 0.5875 deg up (where
// 1/(1.314 + 0.6437 t + 0.02869 t^2) = t, solved by hand to 4 decimals),
// not the 0.761 deg the apparent form gives when handed the true elevation.
TEST(Refraction, HorizonAndHandWorkedValues) {
  for (const double h_km : {0.0, 0.5, 1.0, 2.0, 3.0}) {
    SCOPED_TRACE(h_km);
    const double tau0 = bending_at_apparent_horizon(h_km);
    EXPECT_NEAR(apparent_elevation_deg(-tau0, h_km * 1000.0), 0.0, 1e-12);
    EXPECT_NEAR(refraction_deg(-tau0, h_km * 1000.0), tau0, 1e-12);
  }
  EXPECT_NEAR(refraction_deg(0.0, 0.0), 0.5875, 5e-5);
  EXPECT_NEAR(apparent_elevation_deg(0.0, 0.0), 0.5875, 5e-5);
  // Heights outside the formula's 0..3 km are taken at its ends.
  EXPECT_EQ(refraction_deg(2.0, -400.0), refraction_deg(2.0, 0.0));
  EXPECT_EQ(refraction_deg(2.0, 9000.0), refraction_deg(2.0, 3000.0));
  EXPECT_TRUE(std::isnan(refraction_deg(NAN, 0.0)));
  EXPECT_TRUE(std::isnan(refraction_deg(1.0, INFINITY)));
}

// Below apparent 0 the bending levels off towards 1.5 times its value there,
// joining the solved formula without a step in value or slope; over the whole
// range the bending never grows with the true elevation, the apparent
// elevation rises with it but never faster (the pass searches rely on that
// to skip minutes), nothing runs away below the horizon, and the zenith is 90.
TEST(Refraction, SmoothBoundedAndRisingEverywhere) {
  for (const double h_m : {0.0, 500.0, 1000.0, 3000.0}) {
    SCOPED_TRACE(h_m);
    const double tau0 = bending_at_apparent_horizon(h_m / 1000.0);
    const double edge = -tau0;
    const double e = 1e-5;
    const double slope_below = (refraction_deg(edge, h_m) - refraction_deg(edge - e, h_m)) / e;
    const double slope_above = (refraction_deg(edge + e, h_m) - refraction_deg(edge, h_m)) / e;
    EXPECT_NEAR(slope_below, slope_above, 1e-4);
    EXPECT_LT(slope_above, -0.1);
    for (const double el : {-1.0, -2.0, -5.0, -20.0, -90.0}) {
      const double tau = refraction_deg(el, h_m);
      EXPECT_GT(tau, tau0) << el;
      EXPECT_LE(tau, 1.5 * tau0) << el;
      EXPECT_LT(apparent_elevation_deg(el, h_m), 0.0) << el;
    }
    EXPECT_NEAR(refraction_deg(-90.0, h_m), 1.5 * tau0, 1e-6);
    // The slope is continuous where the fade begins too.
    const double fade_below = (refraction_deg(80.0, h_m) - refraction_deg(80.0 - e, h_m)) / e;
    const double fade_above = (refraction_deg(80.0 + e, h_m) - refraction_deg(80.0, h_m)) / e;
    EXPECT_NEAR(fade_below, fade_above, 1e-6);
    double previous_el = -90.0, previous_apparent = apparent_elevation_deg(-90.0, h_m);
    double previous_tau = refraction_deg(-90.0, h_m);
    for (double el = -90.0 + 0.001; el <= 90.0; el += 0.001) {
      const double apparent = apparent_elevation_deg(el, h_m), tau = refraction_deg(el, h_m);
      ASSERT_GT(apparent, previous_apparent) << el;
      ASSERT_LE(apparent - previous_apparent, el - previous_el + 1e-12) << el;
      ASSERT_LE(tau, previous_tau + 1e-12) << el;
      ASSERT_LE(apparent, 90.0) << el;
      previous_el = el;
      previous_apparent = apparent;
      previous_tau = tau;
    }
    EXPECT_EQ(refraction_deg(90.0, h_m), 0.0);
    EXPECT_EQ(apparent_elevation_deg(90.0, h_m), 90.0);
  }
}
