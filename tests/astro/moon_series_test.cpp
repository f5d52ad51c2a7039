// The Moon of one search (MoonSeries) against the full reduction of each
// second (moon_position): within 1e-6 arcsec with the pole interpolated
// between nodes every four hours of TT, across whole minutes, hours, days, a
// leap second and the kernel's span; each node's pole computed once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "instant.h"
#include "moon.h"

using namespace astro;

namespace {

constexpr std::int64_t kSec = kMicrosPerSecond;

// Angle between two directions (azimuth or longitude, elevation or latitude), arcseconds.
double separation_arcsec(double lon1, double lat1, double lon2, double lat2) {
  const double d2r = M_PI / 180.0;
  const double a = std::sin((lat2 - lat1) * d2r / 2), b = std::sin((lon2 - lon1) * d2r / 2);
  const double h = a * a + std::cos(lat1 * d2r) * std::cos(lat2 * d2r) * b * b;
  return 2.0 * std::asin(std::min(1.0, std::sqrt(h))) / d2r * 3600.0;
}

class Series : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { eph_ = new MoonEphemeris(SpkFile::open(ORVANE_TEST_KERNEL)); }
  static void TearDownTestSuite() {
    delete eph_;
    eph_ = nullptr;
  }
  static MoonEphemeris* eph_;
};
MoonEphemeris* Series::eph_ = nullptr;

// The elevation alone is exactly the position's, asked in any order and
// again with another fraction of the same second.
TEST_F(Series, ElevationIsThePositionsOwn) {
  const Observer obs{52.3, 4.9, 12.0};
  MoonSeries series(*eph_, obs);
  const Instant t = parse_instant("2031-02-03 04:05:06");
  for (std::int64_t step_s : {0, 1, -3600, 86400 * 3000, 61, 0}) {
    const Instant u{t.us + step_s * kSec};
    const double el = series.elevation(Instant{u.us + 250'000});
    EXPECT_EQ(series.position(u).el_deg, el) << step_s;
    EXPECT_EQ(series.position(Instant{u.us + 999'999}).el_deg, el) << step_s;
  }
}

// Over a dense sample (every second of many two-minute spans spread over the
// kernel's span and its observers, across whole minutes, hours and days)
// the series stays within 1e-6 arcsec of the full reduction in the sky and
// in the sub-lunar point, and within a tenth of a millimetre in distance.
TEST_F(Series, EverySecondWithinAMicroArcsecond) {
  std::mt19937_64 rng(36);
  const std::int64_t first = parse_instant("1961-01-01 00:00:00").us, last = parse_instant("2059-12-01 00:00:00").us;
  double worst_sky = 0, worst_sub = 0, worst_km = 0;
  long seconds = 0;
  for (int span = 0; span < 400; ++span) {
    const Observer obs{-89.0 + double(rng() % 179), -180.0 + double(rng() % 360), double(rng() % 3000)};
    std::int64_t minute = first + std::int64_t(rng() % std::uint64_t((last - first) / kMicrosPerMinute)) * kMicrosPerMinute;
    if (span % 4 == 0) minute = minute / kMicrosPerHour * kMicrosPerHour;
    if (span % 50 == 0) minute = minute / kMicrosPerDay * kMicrosPerDay;
    MoonSeries series(*eph_, obs);
    for (Instant t{minute - 60 * kSec}; t.us < minute + 60 * kSec; t.us += kSec) {
      const MoonPosition got = series.position(t), want = moon_position(*eph_, obs, t);
      worst_sky = std::max(worst_sky, separation_arcsec(got.az_deg, got.el_deg, want.az_deg, want.el_deg));
      worst_sub = std::max(worst_sub, separation_arcsec(got.sublon_deg, got.sublat_deg, want.sublon_deg, want.sublat_deg));
      worst_km = std::max(worst_km, std::fabs(got.dist_km - want.dist_km));
      ++seconds;
    }
  }
  std::printf("worst: sky %.3g arcsec, sub-lunar point %.3g arcsec, distance %.3g km over %ld seconds\n", worst_sky,
              worst_sub, worst_km, seconds);
  EXPECT_LT(worst_sky, 1e-6);
  EXPECT_LT(worst_sub, 1e-6);
  EXPECT_LT(worst_km, 1e-7);
}

// Each node's pole (every four hours of TT from J2000) is computed once for
// the search: a walk of two days minute by minute needs the twelve spans it
// crosses and two nodes before and three after; going back over them (a
// bisection, a pass's samples, a day's window) computes none again, and a
// second far away needs six of its own.
TEST_F(Series, EachNodeComputedOnce) {
  const Observer obs{-33.9, 18.4, 50.0};
  MoonSeries series(*eph_, obs);
  // TT runs 69.184 s ahead of UTC in 2026: the walk starts in the span that
  // begins at 00:00 TT of 1 May and ends in the twelfth.
  const Instant start = parse_instant("2026-04-30 23:59:00");
  const std::int64_t minutes = 2 * 24 * 60;
  for (std::int64_t m = 0; m < minutes; ++m) series.elevation(Instant{start.us + m * kMicrosPerMinute});
  EXPECT_EQ(series.pole_counts().computed, 12 + 5);
  // Back over the whole walk (a day's window looked at again once the scan
  // has gone two days past it).
  long back = 0;
  for (std::int64_t m = minutes - 1; m >= 0; m -= 7, ++back)
    series.position(Instant{start.us + m * kMicrosPerMinute + 7 * kSec});
  EXPECT_EQ(series.pole_counts().computed, 12 + 5);
  EXPECT_EQ(series.pole_counts().interpolated, minutes + back);
  series.position(parse_instant("2040-01-01 12:00:00"));
  EXPECT_EQ(series.pole_counts().computed, 12 + 5 + 6);
}

// Across the leap second at the end of 2016 (TT runs on while UTC repeats a
// second): the interpolation is in TT, and stays as close.
TEST_F(Series, InterpolationAcrossALeapSecond) {
  const Observer obs{40.0, -105.0, 1600.0};
  MoonSeries series(*eph_, obs);
  const Instant low = parse_instant("2016-12-31 23:59:30"), high = parse_instant("2017-01-01 00:00:30");
  for (Instant t{low.us + kSec}; t < high; t.us += kSec) {
    const MoonPosition got = series.position(t), want = moon_position(*eph_, obs, t);
    EXPECT_LT(separation_arcsec(got.az_deg, got.el_deg, want.az_deg, want.el_deg), 1e-6) << format_instant(t);
    EXPECT_LT(separation_arcsec(got.sublon_deg, got.sublat_deg, want.sublon_deg, want.sublat_deg), 1e-6)
        << format_instant(t);
  }
}

}  // namespace
