// The expected Sun and Moon noise: the station figures against cases worked
// by hand, the beam-size correction and the Moon's fill against a numerical
// integration of a uniform disc in a Gaussian beam on the sphere
// (tests/data/sun_noise), and their limits.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "disc_in_beam_table.h"
#include "eme.h"
#include "error.h"
#include "sun_noise.h"

using namespace astro;

namespace {

struct StationCase {
  double mhz, dish_m;
  // Worked by hand (c = 299792458 m/s, efficiency 0.55):
  double gain_dbi;  // 10 log10(0.55 (pi D / lambda)^2)
  double beam_deg;  // 70 lambda / D
  double sun_deg;   // 0.5 + 0.11 log10(10000 / f), at least 0.5
};

// lambda: 432 MHz 0.693964 m, 1296 MHz 0.231321 m, 10368 MHz 0.0289151 m.
// For example 1296 MHz, 3 m: pi 3 / 0.231321 = 40.7434, squared 1660.02,
// times 0.55 = 913.01 = 29.605 dBi; Wa = 70 0.231321 / 3 = 5.3975 deg;
// Ws = 0.5 + 0.11 log10(7.716) = 0.5976.
const StationCase kStationCases[] = {
    {432, 3.0, 20.062, 16.1925, 0.6501},   {432, 10.0, 30.520, 4.8577, 0.6501},
    {1296, 3.0, 29.605, 5.3975, 0.5976},   {1296, 10.0, 40.062, 1.6192, 0.5976},
    {10368, 3.0, 47.667, 0.67469, 0.5000}, {10368, 10.0, 58.124, 0.20241, 0.5000},
};

TEST(SunNoise, StationFiguresMatchHandWorkedCases) {
  for (const StationCase& c : kStationCases) {
    SCOPED_TRACE(testing::Message() << c.mhz << " MHz, " << c.dish_m << " m");
    EXPECT_NEAR(dish_gain_dbi(c.dish_m, 0.55, c.mhz), c.gain_dbi, 0.001);
    EXPECT_NEAR(dish_beamwidth_deg(c.dish_m, c.mhz), c.beam_deg, 1e-4 * c.beam_deg);
    EXPECT_NEAR(radio_sun_size_deg(c.mhz), c.sun_deg, 1e-4);
  }
}

// 144, 1296 and 10368 MHz with 3 m and 10 m dishes, the Moon near perigee and
// near apogee: the closed forms against the integration, and the Y-factors
// in dB the station would be told.
TEST(SunNoise, DiscsInAGaussianBeamMatchTheNumericalIntegration) {
  const auto rows = sun_noise_reference::read_rows(ORVANE_TEST_DATA);
  ASSERT_EQ(rows.size(), 12u);
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.utc << ", " << r.mhz << " MHz, " << r.dish_m << " m");
    const double beam = dish_beamwidth_deg(r.dish_m, r.mhz);
    ASSERT_NEAR(beam, r.beam_deg, 1e-8 * r.beam_deg);
    ASSERT_NEAR(radio_sun_size_deg(r.mhz), r.sun_deg, 1e-9);
    // The Sun: K - 1 is what the beam takes away (7e-5 at 144 MHz with 3 m,
    // 3.3 at 10 GHz with 10 m).
    const double k = beamwidth_correction(r.sun_deg, beam);
    EXPECT_NEAR(k - 1.0, r.sun_k - 1.0, 1e-5 * (r.sun_k - 1.0)) << "K " << k << " against " << r.sun_k;
    const double gain = dish_gain_dbi(r.dish_m, 0.55, r.mhz);
    EXPECT_NEAR(y_db(sun_noise_y(r.flux_sfu, r.mhz, gain, r.tsys_k, k)), r.sun_y_db, 0.001);
    // The Moon at its topocentric size.
    const double moon = moon_disc_deg(r.moon_dist_km);
    EXPECT_NEAR(moon, r.moon_deg, 1e-9);
    const double fill = moon_beam_fill(moon, beam);
    EXPECT_NEAR(fill, r.moon_fill, sun_noise_reference::fill_tolerance(beam) * r.moon_fill)
        << "fill " << fill << " against " << r.moon_fill;
    EXPECT_NEAR(y_db(moon_noise_y(moon_brightness_k(r.phase_angle_deg, r.mhz), fill, r.tsys_k)), r.moon_y_db, 0.001);
  }
}

TEST(SunNoise, DiscsInABeamKeepToTheirLimits) {
  // A point source loses nothing; a beam far narrower than the disc sees its
  // brightness: S / K = S Omega_beam / Omega_disc, K = ln 2 (Ws / Wa)^2.
  EXPECT_EQ(beamwidth_correction(0.0, 1.0), 1.0);
  EXPECT_NEAR(beamwidth_correction(1e-4, 1.0) - 1.0, std::log(2.0) * 1e-8 / 2, 1e-14);
  EXPECT_NEAR(beamwidth_correction(0.5, 0.001) / (std::log(2.0) * 250000.0), 1.0, 1e-9);
  // The Moon fills a narrow beam whole and a wide one by its solid angle
  // against the beam's, pi Wm^2 / 4 over pi Wa^2 / (4 ln 2).
  EXPECT_NEAR(moon_beam_fill(0.52, 0.01), 1.0, 1e-12);
  EXPECT_NEAR(moon_beam_fill(0.52, 30.0) / (std::log(2.0) * std::pow(0.52 / 30.0, 2)), 1.0, 1e-3);
  // The Moon's disc from the Earth's surface: 0.5530 deg at 360,000 km, 0.4897
  // at 406,600 km (asin(1737.4 / d) worked by hand, doubled).
  EXPECT_NEAR(moon_disc_deg(360000.0), 0.55303, 1e-5);
  EXPECT_NEAR(moon_disc_deg(406600.0), 0.48965, 1e-5);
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

TEST(SunNoise, MoonBrightnessAndBeamwidthFromGain) {
  EXPECT_NEAR(moon_brightness_k(0, 10368), 250.0, 1e-9);
  EXPECT_NEAR(moon_brightness_k(180, 10368), 200.0, 1e-9);
  EXPECT_NEAR(moon_brightness_k(0, 432), 225.0, 1e-9);
  EXPECT_NEAR(moon_brightness_k(90, 3000), 225.0, 1e-9);
  // Full Moon 250 K filling a third of the beam over Tsys 100 K: Y = 1.8333.
  EXPECT_NEAR(moon_noise_y(250, 1.0 / 3.0, 100), 1.0 + 250.0 / 300.0, 1e-12);
  // Beamwidth from the gain alone: 30 dBi is sqrt(29000 / 1000) = 5.385 deg.
  EXPECT_NEAR(beamwidth_from_gain_deg(30.0), 5.3852, 1e-4);
}

}  // namespace
