// The Moon of one search (MoonSeries) against the full reduction of each
// second (moon_position): exact where a second is computed or asked again,
// within 1e-6 arcsec where its pole is interpolated between two seconds at
// most a minute apart, across whole minutes, days, a leap second and the
// kernel's span.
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

void expect_same(const MoonPosition& a, const MoonPosition& b, const std::string& what) {
  EXPECT_EQ(a.az_deg, b.az_deg) << what;
  EXPECT_EQ(a.el_deg, b.el_deg) << what;
  EXPECT_EQ(a.dist_km, b.dist_km) << what;
  EXPECT_EQ(a.sublat_deg, b.sublat_deg) << what;
  EXPECT_EQ(a.sublon_deg, b.sublon_deg) << what;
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

// Seconds computed on their own, and the same second asked again (with
// another fraction), give exactly the full reduction's figures.
TEST_F(Series, ComputedAndRepeatedSecondsAreExact) {
  const Observer obs{52.3, 4.9, 12.0};
  MoonSeries series(*eph_, obs);
  const Instant t = parse_instant("2031-02-03 04:05:06");
  expect_same(series.position(t), moon_position(*eph_, obs, t), "first");
  expect_same(series.position(Instant{t.us + 999'999}), moon_position(*eph_, obs, t), "same second again");
  EXPECT_EQ(series.elevation(Instant{t.us + 250'000}), moon_position(*eph_, obs, t).el_deg);
  EXPECT_EQ(series.pole_counts().computed, 1);
  EXPECT_EQ(series.pole_counts().reused, 2);
  // Far apart: 61 s, an hour, a day, years; each computes its own pole.
  for (std::int64_t step_s : {61, 3600, 86400, 86400 * 3000}) {
    const Instant u{t.us + step_s * kSec};
    expect_same(series.position(u), moon_position(*eph_, obs, u), "after " + std::to_string(step_s) + " s");
  }
  EXPECT_EQ(series.pole_counts().interpolated, 0);
  EXPECT_EQ(series.pole_counts().computed, 5);
}

// Seconds between two computed ones at most a minute apart take the
// interpolated pole: over a dense sample (every second of many brackets
// spread over the kernel's span, across whole minutes and days) they stay
// within 1e-6 arcsec of the full reduction in the sky and in the sub-lunar
// point, and within a tenth of a millimetre in distance.
TEST_F(Series, InterpolatedPolesStayWithinAMicroArcsecond) {
  std::mt19937_64 rng(36);
  const std::int64_t first = parse_instant("1961-01-01 00:00:00").us, last = parse_instant("2059-12-01 00:00:00").us;
  double worst_sky = 0, worst_sub = 0, worst_km = 0;
  long interpolated = 0;
  for (int bracket = 0; bracket < 400; ++bracket) {
    const Observer obs{-89.0 + double(rng() % 179), -180.0 + double(rng() % 360), double(rng() % 3000)};
    // The bracket crosses a whole minute (and every 50th a whole day).
    std::int64_t minute = first + std::int64_t(rng() % std::uint64_t((last - first) / kMicrosPerMinute)) * kMicrosPerMinute;
    if (bracket % 50 == 0) minute = minute / kMicrosPerDay * kMicrosPerDay;
    const std::int64_t span_s = bracket % 2 ? 60 : 2 + std::int64_t(rng() % 58);
    const Instant low{minute - std::int64_t(rng() % std::uint64_t(span_s - 1) + 1) * kSec};
    const Instant high{low.us + span_s * kSec};
    MoonSeries series(*eph_, obs);
    series.elevation(low);
    series.elevation(high);
    for (Instant t{low.us + kSec}; t < high; t.us += kSec) {
      const MoonPosition got = series.position(t), want = moon_position(*eph_, obs, t);
      worst_sky = std::max(worst_sky, separation_arcsec(got.az_deg, got.el_deg, want.az_deg, want.el_deg));
      worst_sub = std::max(worst_sub, separation_arcsec(got.sublon_deg, got.sublat_deg, want.sublon_deg, want.sublat_deg));
      worst_km = std::max(worst_km, std::fabs(got.dist_km - want.dist_km));
      EXPECT_NEAR(series.elevation(t), want.el_deg, 1e-6 / 3600);
    }
    interpolated += series.pole_counts().interpolated;
    EXPECT_EQ(series.pole_counts().computed, 2);
  }
  std::printf("worst: sky %.3g arcsec, sub-lunar point %.3g arcsec, distance %.3g km over %ld seconds\n", worst_sky,
              worst_sub, worst_km, interpolated);
  EXPECT_GT(interpolated, 10000);
  EXPECT_LT(worst_sky, 1e-6);
  EXPECT_LT(worst_sub, 1e-6);
  EXPECT_LT(worst_km, 1e-7);
}

// Across the leap second at the end of 2016 (TT runs on while UTC repeats a
// second): the interpolation is in TT, and stays as close.
TEST_F(Series, InterpolationAcrossALeapSecond) {
  const Observer obs{40.0, -105.0, 1600.0};
  MoonSeries series(*eph_, obs);
  const Instant low = parse_instant("2016-12-31 23:59:30"), high = parse_instant("2017-01-01 00:00:30");
  series.elevation(low);
  series.elevation(high);
  for (Instant t{low.us + kSec}; t < high; t.us += kSec) {
    const MoonPosition got = series.position(t), want = moon_position(*eph_, obs, t);
    EXPECT_LT(separation_arcsec(got.az_deg, got.el_deg, want.az_deg, want.el_deg), 1e-6) << format_instant(t);
  }
  EXPECT_EQ(series.pole_counts().interpolated, 59);
}

}  // namespace
