// Radio refraction against a table of the ITU-R P.834 formula computed
// outside this code (tests/data/refraction/itu_p834.csv), a few values worked
// by hand, and the cap below the horizon.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "refraction.h"

using namespace astro;

TEST(Refraction, MatchesTheItuTable) {
  std::ifstream in(std::string(ORVANE_TEST_DATA) + "/refraction/itu_p834.csv");
  ASSERT_TRUE(in);
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#' || line.rfind("height_km", 0) == 0) continue;
    std::istringstream fields(line);
    double h_km = 0, el = 0, tau = 0;
    char comma = 0;
    ASSERT_TRUE(fields >> h_km >> comma >> el >> comma >> tau) << line;
    SCOPED_TRACE(line);
    EXPECT_NEAR(refraction_deg(el, h_km * 1000.0), tau, 1e-9);
    EXPECT_NEAR(apparent_elevation_deg(el, h_km * 1000.0), std::min(90.0, el + tau), 1e-9);
    ++rows;
  }
  EXPECT_GT(rows, 0);
}

TEST(Refraction, HandWorkedValuesAtSeaLevel) {
  // 1/1.314; 1/(1.314 + 3.2185 + 0.71725); 1/(1.314 + 6.437 + 2.869)
  EXPECT_NEAR(refraction_deg(0.0, 0.0), 0.761035, 1e-6);
  EXPECT_NEAR(refraction_deg(5.0, 0.0), 0.190485, 1e-6);
  EXPECT_NEAR(refraction_deg(10.0, 0.0), 0.094162, 1e-6);
  // Heights outside the formula's 0..3 km are taken at its ends.
  EXPECT_EQ(refraction_deg(2.0, -400.0), refraction_deg(2.0, 0.0));
  EXPECT_EQ(refraction_deg(2.0, 9000.0), refraction_deg(2.0, 3000.0));
  EXPECT_TRUE(std::isnan(refraction_deg(NAN, 0.0)));
  EXPECT_TRUE(std::isnan(refraction_deg(1.0, INFINITY)));
}

// Below the horizon the bending levels off towards 1.5 times its horizon
// value, joining the formula without a step in value or slope, and the
// apparent elevation never turns back as the geometric one rises.
TEST(Refraction, CappedSmoothlyBelowTheHorizon) {
  for (const double h_m : {0.0, 500.0, 3000.0}) {
    SCOPED_TRACE(h_m);
    const double tau0 = refraction_deg(0.0, h_m);
    EXPECT_NEAR(refraction_deg(-1e-9, h_m), tau0, 1e-8);
    const double e = 1e-5;
    const double slope_below = (refraction_deg(0.0, h_m) - refraction_deg(-e, h_m)) / e;
    const double slope_above = (refraction_deg(e, h_m) - refraction_deg(0.0, h_m)) / e;
    EXPECT_NEAR(slope_below, slope_above, 1e-4);
    for (const double el : {-0.5, -2.0, -5.0, -20.0, -90.0}) {
      const double tau = refraction_deg(el, h_m);
      EXPECT_GT(tau, tau0) << el;
      EXPECT_LE(tau, 1.5 * tau0) << el;
    }
    EXPECT_NEAR(refraction_deg(-90.0, h_m), 1.5 * tau0, 1e-6);
    double previous = -INFINITY;
    for (double el = -30.0; el <= 90.0; el += 0.01) {
      const double apparent = apparent_elevation_deg(el, h_m);
      ASSERT_GE(apparent, previous) << el;
      previous = apparent;
    }
    EXPECT_EQ(apparent_elevation_deg(90.0, h_m), 90.0);
  }
}
