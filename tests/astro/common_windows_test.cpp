// The common windows of many stations against a one-second scan of
// moon_position at both ends, on a table of stations from 78 S to 78 N; the
// cheap elevation against moon_position.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common_windows.h"
#include "error.h"
#include <erfam.h>

using namespace astro;

namespace {

// The static local opens the kernel on the first call and hands the same ephemeris to every later
// one, so the reference stays good until the test program exits.
const MoonEphemeris& ephemeris() {
  static const MoonEphemeris eph(SpkFile::open(ORVANE_TEST_KERNEL));
  return eph;
}

// Whether the Moon is at or above the station's minimum where it stands,
// every second of [from, to].
std::vector<bool> up_each_second(const TrackStation& s, Instant from, Instant to) {
  // Entry i stands for from + i seconds, and both ends are included: a day gives 86401 entries.
  // scanned_common turns indices back into instants by this rule, so the step and the start must
  // match there.
  std::vector<bool> up;
  for (Instant t = from; t <= to; t.us += kMicrosPerSecond) {
    const MoonPosition p = moon_position(ephemeris(), s.obs, t);
    // The minimum is looked up at the azimuth the Moon has in this very second, since a horizon
    // may differ by direction. An elevation equal to the minimum counts as up.
    up.push_back(p.el_deg >= s.minimum_deg(p.az_deg));
  }
  return up;
}

// The runs of seconds with both up: the first second up to the first second
// down (or to).
std::vector<Interval> scanned_common(const std::vector<bool>& a, const std::vector<bool>& b, Instant from) {
  std::vector<Interval> out;
  // Both scans must start at from and have the same length, as b is read at the indices of a. With
  // no entries the loop is never entered, so n - 1 below cannot wrap round.
  const std::size_t n = a.size();
  for (std::size_t i = 0; i < n;) {
    if (!(a[i] && b[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < n && a[j] && b[j]) ++j;
    // A run that lasts to the end leaves j at n, one second past the last entry. With 86401
    // entries j = 86401 becomes 86400, which is to itself; otherwise j is the first second with
    // either station down.
    const std::size_t end = std::min(j, n - 1);
    out.push_back({Instant{from.us + std::int64_t(i) * kMicrosPerSecond},
                   Instant{from.us + std::int64_t(end) * kMicrosPerSecond}});
    // Entry j is down at one end or past the data, so the search resumes there and two runs never
    // touch.
    i = j;
  }
  return out;
}

std::string text(const std::vector<Interval>& list) {
  std::string s;
  for (const auto& [a, b] : list) s += format_instant(a) + " .. " + format_instant(b) + "\n";
  return s;
}

// The expect value is held against the second-by-second scan, not against common_windows. It
// guards the table: a case meant to have no window, or an all-day one, cannot turn into something
// else unnoticed.
struct DxCase {
  const char* name;
  Observer obs;
  double min_el;
  enum { kSome, kNone, kAllDay } expect;
};

// One home station with one day, tried against each of its dx stations. A case that leaves out the
// horizon gets an empty one, and min_el is then the only limit the table gives.
struct HomeCase {
  const char* name;
  Observer obs;
  double min_el;
  const char* utc;
  std::vector<DxCase> dx;
  Horizon horizon = {};
};

class CommonWindows : public ::testing::TestWithParam<HomeCase> {};

TEST_P(CommonWindows, EdgesWithinHalfAMinuteOfASecondScan) {
  const HomeCase& c = GetParam();
  SCOPED_TRACE(c.name);
  const Instant from = parse_instant(c.utc), to{from.us + kMicrosPerDay};
  const MoonTrack track(ephemeris(), from, to);
  const TrackStation home(c.obs, c.min_el, c.horizon);
  const std::vector<Interval> home_up = track.up_intervals(home);
  const std::vector<bool> home_scan = up_each_second(home, from, to);
  for (const DxCase& d : c.dx) {
    SCOPED_TRACE(d.name);
    const TrackStation dx(d.obs, d.min_el);
    const StationWindows got = common_windows(track, home, home_up, dx, kMicrosPerMinute);
    const std::vector<bool> dx_scan = up_each_second(dx, from, to);
    std::vector<Interval> want;
    for (const Interval& i : scanned_common(home_scan, dx_scan, from))
      if (i.second.us - i.first.us >= kMicrosPerMinute) want.push_back(i);
    std::vector<Interval> have;
    for (const CommonWindow& w : got.windows) have.push_back({w.start, w.end});
    ASSERT_EQ(have.size(), want.size()) << "got\n" << text(have) << "want\n" << text(want);
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_LE(std::llabs(have[i].first.us - want[i].first.us), 30 * kMicrosPerSecond) << text(have) << text(want);
      EXPECT_LE(std::llabs(have[i].second.us - want[i].second.us), 30 * kMicrosPerSecond) << text(have) << text(want);
    }
    EXPECT_EQ(got.up_now, home_scan[0] && dx_scan[0]);
    switch (d.expect) {
      case DxCase::kNone: EXPECT_TRUE(want.empty()); break;
      case DxCase::kAllDay:
        ASSERT_EQ(want.size(), 1u);
        EXPECT_EQ(want[0].first, from);
        EXPECT_EQ(want[0].second, to);
        break;
      case DxCase::kSome: EXPECT_FALSE(want.empty()); break;
    }
    // The peak is the lower of the two elevations (moon_position's, to a
    // millionth of an arcsecond: its epoch interpolated between the track's
    // minutes), within the window, and no lower than either end's minimum.
    for (const CommonWindow& w : got.windows) {
      EXPECT_GE(w.best, w.start);
      EXPECT_LT(w.best, w.end);
      const double low = std::min(moon_position(ephemeris(), c.obs, w.best).el_deg,
                                  moon_position(ephemeris(), d.obs, w.best).el_deg);
      EXPECT_NEAR(w.peak_el_deg, low, 1e-6 / 3600);
      EXPECT_GE(w.peak_el_deg, std::max(c.min_el, d.min_el) - 1e-9);
    }
  }
}

// On 2027-01-20 the Moon stands far north (declination +27 deg), on
// 2027-01-06 far south (-27 deg).
const HomeCase kCases[] = {
    {"JO22 north",
     {52.35, 4.6, 10},
     5.0,
     "2027-01-20 00:00:00",
     {
         {"EM13 Texas", {33.1, -97.0, 200}, 0, DxCase::kSome},
         {"FN20 with a 10 deg horizon", {40.35, -74.6, 30}, 10, DxCase::kSome},
         {"QF22 Australia", {-37.5, 145.0, 100}, 3, DxCase::kSome},
         {"RE78 New Zealand", {-41.5, 174.9, 0}, 0, DxCase::kSome},
         {"78 S, never sees it", {-78.0, 166.7, 0}, 0, DxCase::kNone},
         {"78 N Svalbard", {78.2, 15.6, 10}, 0, DxCase::kSome},
         {"equator", {0.2, -78.5, 2800}, 0, DxCase::kSome},
         {"60 S, the Moon never above its 5 deg", {-60.0, -45.0, 0}, 5, DxCase::kNone},
         {"20 N Hawaii", {19.8, -155.5, 50}, 0, DxCase::kSome},
     }},
    {"78 N with the Moon circumpolar",
     {78.2, 15.6, 10},
     0.0,
     "2027-01-20 00:00:00",
     {
         {"78 N across the pole", {78.0, -160.0, 0}, 0, DxCase::kAllDay},
         {"70 N", {70.0, 25.0, 0}, 0, DxCase::kAllDay},
         {"78 S", {-78.0, 166.7, 0}, 0, DxCase::kNone},
         {"60 N with a 15 deg horizon", {60.2, 24.9, 0}, 15, DxCase::kSome},
         {"10 S", {-10.0, 120.0, 0}, 0, DxCase::kSome},
     }},
    {"JO22 behind trees and a roof (a horizon by azimuth)",
     {52.35, 4.6, 10},
     2.0,
     "2027-01-20 00:00:00",
     {
         {"EM13 Texas", {33.1, -97.0, 200}, 0, DxCase::kSome},
         {"QF22 Australia", {-37.5, 145.0, 100}, 3, DxCase::kSome},
         {"78 N Svalbard", {78.2, 15.6, 10}, 0, DxCase::kSome},
         {"78 S, never sees it", {-78.0, 166.7, 0}, 0, DxCase::kNone},
     },
     {{20, 0}, {45, 8}, {70, 25}, {95, 6}, {200, 0}, {250, 14}, {280, 14}, {330, 1}}},
    {"77 S with the Moon far south",
     {-77.8, 166.7, 0},
     0.0,
     "2027-01-06 00:00:00",
     {
         {"78 S across the pole", {-78.0, -20.0, 0}, 0, DxCase::kAllDay},
         {"33 S", {-33.9, 18.4, 0}, 0, DxCase::kSome},
         {"78 N, never sees it", {78.2, 15.6, 0}, 0, DxCase::kNone},
     }},
};

// The tests are named case0, case1 and so on, because the names in the table hold spaces and
// commas, which GoogleTest does not allow in a parameter name. SCOPED_TRACE shows the readable
// name on failure.
INSTANTIATE_TEST_SUITE_P(Table, CommonWindows, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string("case") + std::to_string(info.index); });

TEST(MoonTrack, CheapElevationStaysWithinArcsecondsOfMoonPosition) {
  const Instant from = parse_instant("2027-03-10 05:17:23"), to{from.us + 6 * kMicrosPerHour};
  const MoonTrack track(ephemeris(), from, to);
  double worst = 0;
  for (const Observer& obs : {Observer{52.35, 4.6, 10}, Observer{-78, 166.7, 3000}, Observer{0, -78.5, 2800}}) {
    const TrackStation s(obs, 0);
    // A step of 433 s gives 50 samples per station in the six hours, and moves on by 13 s within
    // the minute each time, so the samples do not keep falling on the same second.
    for (Instant t = from; t <= to; t.us += 7 * kMicrosPerMinute + 13 * kMicrosPerSecond)
      worst = std::max(worst, std::fabs(track.elevation_deg(s, t) - moon_position(ephemeris(), obs, t).el_deg));
  }
  EXPECT_LT(worst * 3600, 5.0) << "arcseconds";
}

TEST(Horizon, LinearBetweenItsPointsAndRoundNorth) {
  const Horizon one = {{123, 7}};
  const Horizon h = {{10, 4}, {90, 12}, {270, 0}, {350, 2}};
  // Between 350 and 10 degrees the line runs across north: azimuth 0 is halfway from 2 to 4,
  // giving 3. Azimuths outside 0 to 360 are wrapped first: 725 becomes 5, three quarters of the
  // way, giving 3.5. A horizon of one point holds its elevation all round.
  const struct {
    const Horizon* horizon;
    double az, el;
  } cases[] = {
      {&one, 0, 7},    {&one, 300, 7},  {&h, 10, 4},  {&h, 50, 8},   {&h, 90, 12},
      {&h, 180, 6},    {&h, 310, 1},    {&h, 350, 2}, {&h, 0, 3},    {&h, 360, 3},
      {&h, -10, 2},    {&h, 725, 3.5},
  };
  for (const auto& c : cases) EXPECT_NEAR(horizon_elevation_deg(*c.horizon, c.az), c.el, 1e-12) << c.az;
  // The station's own minimum stands where the horizon is lower.
  const TrackStation s(Observer{52.35, 4.6, 10}, 3.0, h);
  // The higher of the two limits counts: at 270 the horizon is 0 and the station's 3 stands, at 90
  // the horizon's 12 does.
  EXPECT_DOUBLE_EQ(s.minimum_deg(270), 3.0);
  EXPECT_DOUBLE_EQ(s.minimum_deg(90), 12.0);
}

TEST(MoonTrack, RefusesASpanOutsideTheEphemeris) {
  const Instant last = ephemeris().last_instant();
  // This span ends exactly on the last instant of the ephemeris and is refused all the same, so a
  // track cannot be asked for right up to last_instant().
  EXPECT_THROW(MoonTrack(ephemeris(), Instant{last.us - kMicrosPerHour}, last), Error);
  EXPECT_THROW(MoonTrack(ephemeris(), last, last), Error);
}

}  // namespace

namespace {

// Stations where parallax and the interpolation are hardest: both poles, the
// antimeridian from both sides, the equator, heights from below the sea to
// the highest a request takes.
const Observer kParallaxStations[] = {
    {90.0, 0.0, 10},     {-90.0, 0.0, 2835}, {89.99, 179.99, 0}, {-89.5, -179.99, 100}, {0.0, 180.0, 10},
    {0.0, -180.0, 10},   {52.35, 4.6, 10},   {-33.9, 151.2, 50}, {64.8, -147.7, 150},   {-78.0, 166.7, 3000},
    {19.8, -155.5, 4200}, {35.0, 139.0, -400}, {45.0, -120.0, 100000},
};

// Instants over the kernel's years, at odd seconds, one a leap second's day.
const char* const kParallaxInstants[] = {"2016-12-31 23:59:59", "2017-01-01 00:00:00", "2024-03-10 05:17:23",
                                         "2027-01-20 03:00:41", "2031-08-07 18:44:09", "2045-11-30 11:11:11"};

}  // namespace

// The Moon at a station by parallax from the geocentric Moon against the full
// reduction at the same epoch: the direction to 1e-6 arcsec, the distance to
// a centimetre, the range rate to a micrometre per second.
TEST(Parallax, StationsFromTheGeocentricMoonAgreeWithTheFullReduction) {
  double worst_arcsec = 0, worst_km = 0, worst_rr = 0;
  for (const char* utc : kParallaxInstants) {
    const MoonEpoch epoch(ephemeris(), parse_instant(utc));
    for (const Observer& obs : kParallaxStations) {
      SCOPED_TRACE(std::string(utc) + " " + std::to_string(obs.lat_deg) + " " + std::to_string(obs.lon_deg));
      const MoonSight full = epoch.sight(obs);
      const MoonEpoch::AzEl p = epoch.parallax_az_el(obs);
      const double d_az = std::remainder(p.az_deg - full.az_deg, 360.0) * std::cos(full.el_deg * ERFA_DD2R);
      worst_arcsec = std::max({worst_arcsec, std::fabs(d_az) * 3600, std::fabs(p.el_deg - full.el_deg) * 3600});
      worst_km = std::max(worst_km, std::fabs(p.dist_km - full.dist_km));
      worst_rr = std::max(worst_rr, std::fabs(epoch.parallax_range_rate_km_s(obs) - epoch.range_rate_km_s(obs)));
    }
  }
  EXPECT_LT(worst_arcsec, 1e-6);
  EXPECT_LT(worst_km, 1e-5);
  EXPECT_LT(worst_rr, 1e-9);
  std::printf("parallax: direction within %.2g arcsec, distance %.2g km, range rate %.2g km/s\n", worst_arcsec,
              worst_km, worst_rr);
}

// The whole-second elevation the edges are refined with, from an epoch
// interpolated between the track's minutes, against moon_position at seconds
// all over the minute (its nodes, its middle, either side of a node).
TEST(MoonTrack, FineElevationIsMoonPositionsAtEverySecond) {
  double worst_arcsec = 0;
  for (const char* utc : kParallaxInstants) {
    const Instant from = parse_instant(utc), to{from.us + 3 * kMicrosPerHour};
    const MoonTrack track(ephemeris(), from, to);
    for (const Observer& obs : kParallaxStations) {
      const TrackStation s(obs, 0);
      for (Instant t = from; t <= to; t.us += 9 * kMicrosPerMinute + 7 * kMicrosPerSecond) {
        const MoonPosition full = moon_position(ephemeris(), obs, t);
        const MoonTrack::AzEl fine = track.fine_az_el(s, t);
        const double d_az = std::remainder(fine.az_deg - full.az_deg, 360.0) * std::cos(full.el_deg * ERFA_DD2R);
        worst_arcsec = std::max({worst_arcsec, std::fabs(d_az) * 3600, std::fabs(fine.el_deg - full.el_deg) * 3600});
      }
    }
  }
  EXPECT_LT(worst_arcsec, 1e-5);
  std::printf("fine elevation within %.2g arcsec of moon_position\n", worst_arcsec);
}
