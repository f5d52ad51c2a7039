// The expected Sun and Moon noise against cases worked by hand: for each band
// and dish, the wavelength, gain, beamwidth, radio Sun, correction and Y are
// written out as worked (k = 1.380649e-23 J/K, c = 299792458 m/s, efficiency
// 0.55, Tsys 100 K).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "error.h"
#include "sun_noise.h"

using namespace astro;

namespace {

struct SunCase {
  double mhz, dish_m, flux_sfu;
  // Worked by hand:
  double gain_dbi;  // 10 log10(0.55 (pi D / lambda)^2)
  double beam_deg;  // 70 lambda / D
  double sun_deg;   // 0.5 + 0.11 log10(10000 / f), at least 0.5
  double bwcf;      // 1 + 0.38 (Ws / Wa)^2
  double t_sun_k;   // S 1e-22 lambda^2 G / (8 pi k BWCF)
  double y_db;      // 10 log10(1 + Tsun / 100)
};

// lambda: 432 MHz 0.693964 m, 1296 MHz 0.231321 m, 10368 MHz 0.0289151 m.
// For example 1296 MHz, 3 m: pi 3 / 0.231321 = 40.7434, squared 1660.02,
// times 0.55 = 913.01 = 29.605 dBi; Wa = 70 0.231321 / 3 = 5.3975 deg;
// Ws = 0.5 + 0.11 log10(7.716) = 0.5976; BWCF = 1 + 0.38 (0.5976/5.3975)^2 =
// 1.00466; Tsun = 80e-22 0.053509 913.01 / (8 pi 1.380649e-23 1.00466) =
// 1121.1 K; Y = 12.211 = 10.868 dB.
const SunCase kSunCases[] = {
    {432, 3.0, 60, 20.062, 16.1925, 0.6501, 1.00061, 844.24, 9.751},
    {432, 10.0, 60, 30.520, 4.8577, 0.6501, 1.00681, 9322.8, 19.742},
    {1296, 3.0, 80, 29.605, 5.3975, 0.5976, 1.00466, 1121.1, 10.868},
    {1296, 10.0, 80, 40.062, 1.6192, 0.5976, 1.05176, 11899, 20.791},
    {10368, 3.0, 150, 47.667, 0.67469, 0.5000, 1.20870, 1747.3, 12.665},
    {10368, 10.0, 150, 58.124, 0.20241, 0.5000, 3.31887, 7070.3, 18.555},
};

TEST(SunNoise, ExpectedYMatchesHandWorkedCases) {
  for (const SunCase& c : kSunCases) {
    SCOPED_TRACE(testing::Message() << c.mhz << " MHz, " << c.dish_m << " m");
    const double gain = dish_gain_dbi(c.dish_m, 0.55, c.mhz);
    const double beam = dish_beamwidth_deg(c.dish_m, c.mhz);
    const double sun = radio_sun_size_deg(c.mhz);
    const double bwcf = beamwidth_correction(sun, beam);
    EXPECT_NEAR(gain, c.gain_dbi, 0.001);
    EXPECT_NEAR(beam, c.beam_deg, 1e-4 * c.beam_deg);
    EXPECT_NEAR(sun, c.sun_deg, 1e-4);
    EXPECT_NEAR(bwcf, c.bwcf, 1e-5);
    const double y = sun_noise_y(c.flux_sfu, c.mhz, gain, 100.0, bwcf);
    EXPECT_NEAR((y - 1.0) * 100.0, c.t_sun_k, 1e-4 * c.t_sun_k);
    EXPECT_NEAR(y_db(y), c.y_db, 0.001);
  }
}

TEST(SunNoise, FluxIsInterpolatedOnLogLogScales) {
  // Worked: between 1415:100 and 2800:120 the slope is ln 1.2 / ln(2800/1415)
  // = 0.26714; at 1296 MHz 100 (1296/1415)^0.26714 = 97.681 (outside, along
  // the nearest pair); at 2000 MHz 109.684; at 10368 MHz along 2800:120 and
  // 4995:150, 198.775; at 144 MHz from 245:70 and 410:80, 60.988.
  struct Case {
    std::vector<FluxPoint> points;
    double mhz, sfu;
  };
  const Case cases[] = {
      {{{2800, 120}, {1415, 100}, {4995, 150}}, 1296, 97.681},
      {{{2800, 120}, {1415, 100}, {4995, 150}}, 2000, 109.684},
      {{{2800, 120}, {1415, 100}, {4995, 150}}, 10368, 198.775},
      {{{2800, 120}, {1415, 100}, {4995, 150}}, 2800, 120.0},
      {{{245, 70}, {410, 80}, {610, 85}}, 144, 60.988},
      {{{2800, 110}}, 432, 110.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(solar_flux_sfu(c.points, c.mhz), c.sfu, 0.001) << c.mhz;
  EXPECT_THROW(solar_flux_sfu({}, 1296), Error);
}

TEST(SunNoise, SystemTemperatureFromNoiseFigureAndLoss) {
  // 1296 MHz: cold sky 2.725 + 17.275 (408/1296)^2.55 = 3.632 K, plus 15 K
  // ground = 18.632 K. NF 0.5 dB: Trx = 290 (1.12202 - 1) = 35.385 K; a loss
  // of 0.3 dB (L = 1.07152) adds 290 0.07152 = 20.741 K and raises Trx to
  // 37.916 K: Tsys = 77.288 K.
  EXPECT_NEAR(cold_sky_k(1296), 18.632, 0.001);
  EXPECT_NEAR(system_temperature_k(0.5, 0.3, 1296), 77.288, 0.002);
  EXPECT_NEAR(system_temperature_k(0.0, 0.0, 1296), cold_sky_k(1296), 1e-9);
}

TEST(SunNoise, MoonNoiseFromBrightnessAndBeamFill) {
  // 10368 MHz, 3 m dish (Wa 0.67469 deg): fill (0.5/0.67469)^2 = 0.54920;
  // full Moon 250 K: Y = 1 + 250 0.54920 / 100 = 2.3730 = 3.7530 dB.
  EXPECT_NEAR(moon_brightness_k(0, 10368), 250.0, 1e-9);
  EXPECT_NEAR(moon_brightness_k(180, 10368), 200.0, 1e-9);
  EXPECT_NEAR(moon_brightness_k(0, 432), 225.0, 1e-9);
  EXPECT_NEAR(moon_brightness_k(90, 3000), 225.0, 1e-9);
  const double fill = moon_beam_fill(dish_beamwidth_deg(3.0, 10368));
  EXPECT_NEAR(fill, 0.54920, 1e-5);
  EXPECT_NEAR(y_db(moon_noise_y(250, fill, 100)), 3.7530, 1e-4);
  // A beam narrower than the Moon is filled: no more than the whole disc.
  EXPECT_EQ(moon_beam_fill(0.2), 1.0);
  // Beamwidth from the gain alone: 30 dBi is sqrt(29000 / 1000) = 5.385 deg.
  EXPECT_NEAR(beamwidth_from_gain_deg(30.0), 5.3852, 1e-4);
}

}  // namespace
