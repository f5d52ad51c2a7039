// Rise and set search, samples of a pass and the pass loop, on a made-up sky
// whose rises and sets fall on chosen seconds, and the skipping scan against
// the plain minute scan on made-up skies and on the real ephemeris.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "astro/locator.h"
#include "astro/passes.h"
#include "astro/spk.h"
#include "passd/moonpasses_reply.h"

namespace {

using astro::Instant;
using astro::Scan;
constexpr std::int64_t kSec = astro::kMicrosPerSecond;
constexpr std::int64_t kMin = astro::kMicrosPerMinute;
constexpr std::int64_t kHour = astro::kMicrosPerHour;

// Origin of the made-up skies: spans count seconds from here, and a negative rise makes the Moon
// already up at this instant.
const Instant kT0 = astro::parse_instant("2026-01-01 00:00:00");
Instant at(std::int64_t us) { return Instant{kT0.us + us}; }
std::string text(Instant t) { return astro::format_instant(t); }

// A sky in which the Moon is up during given spans of whole seconds
// [rise, set) and down otherwise. The elevation changes by 0.2 degree a minute
// (inside the bound the skipping scan relies on) and is >= 0 exactly on the
// seconds of a span, so AOS and LOS must come out on the chosen seconds.
struct FakeSky {
  struct Span {
    std::int64_t rise_s, set_s;  // seconds from kT0
  };
  // The spans may stand in any order, since each lookup goes through them until one contains the
  // second. They should not overlap, or the first match alone would set the elevation.
  std::vector<Span> up;
  // Counts position lookups, so that the cost of two scans can be compared. It is mutable because
  // the function made by the const fn() increments it.
  mutable long evaluations = 0;

  // The elevation grows with the distance to the nearer end of a span, and falls with the distance
  // to the nearest up second outside it. For a span [100, 200), second 100 gives 0, 130 gives 0.1
  // degree, 199 gives 0 again and 200 gives -1/300 degree. So the sign changes exactly at 100 and
  // at 200.
  double elevation(std::int64_t s) const {
    constexpr double kDegPerSec = 0.2 / 60;
    std::int64_t nearest = INT64_MAX;
    for (const Span& sp : up) {
      if (s >= sp.rise_s && s < sp.set_s) return std::min(60.0, kDegPerSec * double(std::min(s - sp.rise_s, sp.set_s - 1 - s)));
      // The last up second is set_s - 1. Measuring from it puts set_s itself one second away and
      // therefore below zero, not on it.
      nearest = std::min(nearest, s < sp.rise_s ? sp.rise_s - s : s - (sp.set_s - 1));
    }
    // With no spans at all, the stand-off of 1,000,000 seconds is cut to 60, so the Moon stays at
    // -60 degrees.
    return -std::min(60.0, kDegPerSec * double(nearest == INT64_MAX ? 1'000'000 : nearest));
  }

  astro::PositionFn fn() const {
    // The returned function holds a pointer to this sky, so the sky must outlive it, and all
    // copies add to the same counter.
    return [this](Instant t) {
      ++evaluations;
      const std::int64_t us = t.us - kT0.us;
      // Plain division rounds towards zero and would put one microsecond before kT0 into second 0.
      // Here it gives -1, so the seconds before the origin are as long as those after it.
      const std::int64_t s = us >= 0 ? us / kSec : -((-us + kSec - 1) / kSec);  // whole second (floor)
      astro::MoonPosition p;
      p.el_deg = elevation(s);
      // Azimuth and distance are simple functions of the second, so equal instants give equal
      // positions whichever scan asks.
      p.az_deg = double((s / 240) % 360);
      p.dist_km = 380000.0 + double(s % 1000);
      return p;
    };
  }
};

// The made-up sky's elevation alone, counting how often each whole second is
// asked for.
struct CountingSky {
  const FakeSky& sky;
  std::map<std::int64_t, int> asked;  // second from kT0 -> times
  astro::ElevationFn fn() {
    return [this](Instant t) {
      const std::int64_t us = t.us - kT0.us;
      const std::int64_t s = us >= 0 ? us / kSec : -((-us + kSec - 1) / kSec);
      ++asked[s];
      return sky.elevation(s);
    };
  }
  int repeats() const {
    int n = 0;
    for (const auto& [s, times] : asked) n += times - 1;
    return n;
  }
};

// Hours may exceed 23 to reach later days: secs(24, 0, 20) is 86420, twenty seconds into the
// second day.
std::int64_t secs(int h, int m = 0, int s = 0) { return h * 3600 + m * 60 + s; }

// An edge found by bisection lies less than 0.1 ms after its whole second.
void expect_edge(std::optional<Instant> got, std::optional<std::int64_t> want_s, const std::string& what) {
  // An empty expectation means no edge may be found. The message dereferences got, which is fine
  // because gtest evaluates it only when the check fails, that is, when got holds a value.
  if (!want_s) {
    EXPECT_FALSE(got) << what << ": found " << text(*got);
    return;
  }
  // A fatal failure leaves only this helper; the caller's loop goes on with its next case.
  ASSERT_TRUE(got) << what;
  const Instant want = at(*want_s * kSec);
  // An edge must not come out early: at the returned instant the Moon is already in its new state.
  EXPECT_GE(got->us, want.us) << what << ": " << text(*got);
  EXPECT_LT(got->us - want.us, 100) << what << ": " << got->us - want.us << " us after the second";
}

// The grid runs in whole minutes from FROM and goes on to the first point past END. With FROM at 0
// and END at 24:00:00, a rise at 24:00:20 is seen at 24:01:00, while one at 24:01:01 is missed.
TEST(FindAos, FindsTheFirstWholeSecondUpOnTheMinuteGrid) {
  struct Case {
    const char* what;
    std::vector<FakeSky::Span> up;
    // The start is in microseconds so that it can lie within a second; the end is in whole
    // seconds.
    std::int64_t from_us, end_s;
    std::optional<std::int64_t> aos_s;
  } cases[] = {
      {"rise inside the window", {{secs(3, 34, 56), secs(9)}}, 0, secs(24), secs(3, 34, 56)},
      {"up at the start: the following rise", {{-secs(1), secs(2)}, {secs(14), secs(20)}}, 0, secs(24), secs(14)},
      {"rise on a grid point", {{secs(5), secs(9)}}, 0, secs(24), secs(5)},
      {"search from a fraction of a second", {{secs(5, 0, 30), secs(9)}}, 250'000, secs(24), secs(5, 0, 30)},
      {"rise in the minute after END is found", {{secs(24, 0, 20), secs(30)}}, 0, secs(24), secs(24, 0, 20)},
      {"rise after the last grid point is not", {{secs(24, 1, 1), secs(30)}}, 0, secs(24), std::nullopt},
      {"never up", {}, 0, secs(48), std::nullopt},
      {"FROM after END", {{secs(5), secs(9)}}, secs(25) * kSec, secs(24), std::nullopt},
  };
  for (const auto& c : cases) {
    FakeSky sky{c.up};
    for (Scan scan : {Scan::kEveryMinute, Scan::kSkip})
      expect_edge(astro::find_aos(sky.fn(), at(c.from_us), at(c.end_s * kSec), scan), c.aos_s, c.what);
  }
}

// Most starts lie 40 microseconds after the rise, as when the search continues from a found AOS.
// From 10:00:30 the grid points fall just after :30, so the one past 24:00:00 is at 24:00:30: it
// catches a set at 24:00:20 but not one at 24:00:40.
TEST(FindLos, FindsTheFirstWholeSecondDownOnTheMinuteGrid) {
  struct Case {
    const char* what;
    std::vector<FakeSky::Span> up;
    std::int64_t from_us, end_s;
    std::optional<std::int64_t> los_s;
  } cases[] = {
      {"set inside the window", {{secs(3), secs(10, 11, 12)}}, secs(3) * kSec + 40, secs(24), secs(10, 11, 12)},
      {"set in the minute after END (grid on :30)", {{secs(10, 0, 30), secs(24, 0, 20)}}, secs(10, 0, 30) * kSec + 40,
       secs(24), secs(24, 0, 20)},
      {"set after the last grid point: none", {{secs(10, 0, 30), secs(24, 0, 40)}}, secs(10, 0, 30) * kSec + 40,
       secs(24), std::nullopt},
      {"down at FROM: the set after the next rise", {{secs(2), secs(4)}}, secs(1) * kSec, secs(24), secs(4)},
  };
  for (const auto& c : cases) {
    FakeSky sky{c.up};
    for (Scan scan : {Scan::kEveryMinute, Scan::kSkip})
      expect_edge(astro::find_los(sky.fn(), at(c.from_us), at(c.end_s * kSec), scan), c.los_s, c.what);
  }
}

TEST(GeneratePoints, SamplesAtAosEveryWholeTenMinutesAndLos) {
  const Instant base = astro::parse_instant("2026-01-01 12:00:00");
  // Minutes count from 12:00 and may pass 60, so t(65, 10) is 13:05:10.
  auto t = [&](int m, int s, int us = 0) { return Instant{base.us + m * kMin + s * kSec + us}; };
  struct Case {
    const char* what;
    Instant aos, los;
    std::vector<std::string> want;
  } cases[] = {
      {"ordinary", t(34, 56, 40), t(65, 10, 20),
       {"12:34:56", "12:40:00", "12:50:00", "13:00:00", "13:05:10"}},
      {"AOS a fraction after a mark", t(40, 0, 30), t(61, 0, 5), {"12:40:00", "12:50:00", "13:00:00", "13:01:00"}},
      {"AOS exactly on a mark", t(40, 0), t(55, 0), {"12:40:00", "12:50:00", "12:55:00"}},
      {"into the next hour", t(55, 10), t(75, 0), {"12:55:10", "13:00:00", "13:10:00", "13:15:00"}},
      {"a mark equal to LOS has no sample of its own", t(41, 0, 7), t(60, 0), {"12:41:00", "12:50:00", "13:00:00"}},
      {"shorter than the way to the next mark", t(41, 0, 500'000), t(45, 0, 3), {"12:41:00", "12:45:00"}},
  };
  FakeSky sky{{{0, secs(48)}}};
  for (const auto& c : cases) {
    const auto samples = astro::generate_points(sky.fn(), c.aos, c.los, 144.0);
    std::vector<std::string> got;
    // Dropping the first 11 characters removes the date and the space after it. The text also
    // leaves out fractions of a second: 12:41:00.5 reads 12:41:00.
    for (const auto& s : samples) got.push_back(text(s.t).substr(11));
    EXPECT_EQ(got, c.want) << c.what;
    ASSERT_FALSE(samples.empty());
    // The texts cannot show a lost fraction, so the two end samples are compared as exact instants
    // too.
    EXPECT_EQ(samples.front().t, c.aos) << c.what;
    EXPECT_EQ(samples.back().t, c.los) << c.what;
    EXPECT_DOUBLE_EQ(samples.back().loss_db, astro::path_loss_eme(samples.back().pos.dist_km, 144.0));
  }
}

struct PassWant {
  std::int64_t aos_s, los_s;
};

// Each rise is paired with the next set, and the search resumes one minute after that set. After a
// set at 5:00:00, a rise at 5:00:30 is missed, because at 5:01:00 the Moon is already up; a rise
// at 5:01:30 is found. If no set is found by the last grid point, END serves as LOS.
TEST(FindPasses, FollowsThePassLoop) {
  struct Case {
    const char* what;
    std::vector<FakeSky::Span> up;
    std::int64_t end_s;
    std::vector<PassWant> want;
  } cases[] = {
      {"two ordinary passes, numbered in order", {{secs(2), secs(8)}, {secs(15), secs(21)}}, secs(24),
       {{secs(2), secs(8)}, {secs(15), secs(21)}}},
      {"up at START: the pass under way is not reported", {{-secs(2), secs(3)}, {secs(15), secs(21)}}, secs(24),
       {{secs(15), secs(21)}}},
      {"up at START and still up at END: LOS is END", {{-secs(2), secs(3)}, {secs(15), secs(28)}}, secs(24),
       {{secs(15), secs(24)}}},
      {"set in the minute after END is reported after END", {{secs(10, 0, 30), secs(24, 0, 20)}}, secs(24),
       {{secs(10, 0, 30), secs(24, 0, 20)}}},
      {"rise in the minute after END: no pass", {{secs(24, 0, 20), secs(30)}}, secs(24), {}},
      {"the next rise is searched from LOS + 1 minute", {{secs(1), secs(5)}, {secs(5, 0, 30), secs(9)}, {secs(12), secs(16)}},
       secs(24), {{secs(1), secs(5)}, {secs(12), secs(16)}}},
      {"a rise within the minute after LOS counts when seen from LOS + 1 minute",
       {{secs(1), secs(5)}, {secs(5, 1, 30), secs(9)}}, secs(24), {{secs(1), secs(5)}, {secs(5, 1, 30), secs(9)}}},
      {"never up", {}, secs(72), {}},
  };
  for (const auto& c : cases) {
    FakeSky sky{c.up};
    for (Scan scan : {Scan::kEveryMinute, Scan::kSkip}) {
      const Instant end = at(c.end_s * kSec);
      const auto passes = astro::find_passes(sky.fn(), kT0, end, 432.0, scan);
      ASSERT_EQ(passes.size(), c.want.size()) << c.what;
      for (std::size_t i = 0; i < passes.size(); ++i) {
        EXPECT_EQ(passes[i].number, int(i) + 1);
        // Compared as text because a bisected edge may lie some microseconds after its second.
        EXPECT_EQ(text(passes[i].aos), text(at(c.want[i].aos_s * kSec))) << c.what;
        EXPECT_EQ(text(passes[i].los), text(at(c.want[i].los_s * kSec))) << c.what;
        EXPECT_EQ(passes[i].samples.front().t, passes[i].aos);
        EXPECT_EQ(passes[i].samples.back().t, passes[i].los);
        // Where END replaces a missing set there was no bisection, so the instant must match
        // without any tolerance.
        if (at(c.want[i].los_s * kSec) == end) {
          EXPECT_EQ(passes[i].los, end) << c.what << ": LOS is END itself";
        }
      }
    }
  }
}

// Both ways of walking the grid give the same passes, to the microsecond.
void expect_same_passes(const std::vector<astro::Pass>& a, const std::vector<astro::Pass>& b, const std::string& what) {
  // Sizes are asserted before indexing, since a missing pass or sample would otherwise be read
  // past the end of the shorter list.
  ASSERT_EQ(a.size(), b.size()) << what;
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].aos, b[i].aos) << what;
    EXPECT_EQ(a[i].los, b[i].los) << what;
    ASSERT_EQ(a[i].samples.size(), b[i].samples.size()) << what;
    for (std::size_t k = 0; k < a[i].samples.size(); ++k) EXPECT_EQ(a[i].samples[k].t, b[i].samples[k].t) << what;
  }
}

TEST(SkippingScan, GivesThePlainScansPassesOnRandomSkies) {
  std::mt19937_64 rng(20261217);
  // About a quarter of the lengths are drawn from 1 to 150 seconds, so that some spans and gaps
  // fit between two grid points, where a scan that skips could most easily differ.
  std::uniform_int_distribution<std::int64_t> up_len(1, secs(14)), down_len(1, secs(14)), short_len(1, 150);
  std::uniform_int_distribution<int> pick(0, 3);
  long plain_evals = 0, skip_evals = 0;
  for (int round = 0; round < 300; ++round) {
    FakeSky sky;
    // The first span starts up to 20 hours before kT0, so the window may open with the Moon up or
    // down. Spans are added until 80 hours, beyond the latest possible end of just under 74 hours.
    std::int64_t s = -secs(20) + std::int64_t(rng() % secs(20));
    while (s < secs(80)) {
      const std::int64_t u = pick(rng) == 0 ? short_len(rng) : up_len(rng);
      const std::int64_t d = pick(rng) == 0 ? short_len(rng) : down_len(rng);
      sky.up.push_back({s, s + u});
      // Both lengths are at least one second, so the loop always advances and the spans stay
      // ordered and apart.
      s += u + d;
    }
    const Instant start = at(std::int64_t(rng() % secs(2)) * kSec);
    const Instant end = Instant{start.us + (1 + std::int64_t(rng() % 3)) * astro::kMicrosPerDay};
    // Both scans use the same sky, so the counter is cleared before each to keep their costs
    // separate.
    sky.evaluations = 0;
    const auto plain = astro::find_passes(sky.fn(), start, end, 144.0, Scan::kEveryMinute);
    plain_evals += sky.evaluations;
    sky.evaluations = 0;
    const auto skip = astro::find_passes(sky.fn(), start, end, 144.0, Scan::kSkip);
    skip_evals += sky.evaluations;
    expect_same_passes(plain, skip, "round " + std::to_string(round));
  }
  EXPECT_LT(skip_evals, plain_evals / 2) << "the skipping scan should leave out most grid points";
}

// The ephemeris is opened once for the suite, and the tests only read positions from it.
class RealSky : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    eph_ = new astro::MoonEphemeris(astro::SpkFile::open(ORVANE_TEST_KERNEL));
  }
  static void TearDownTestSuite() {
    delete eph_;
    eph_ = nullptr;
  }
  static astro::MoonEphemeris* eph_;
};
astro::MoonEphemeris* RealSky::eph_ = nullptr;

// The bound the skipping scan relies on, against the real Moon where it moves
// fastest in elevation (near the equator), minute by minute over a month.
TEST_F(RealSky, ElevationChangesSlowerThanTheBound) {
  double fastest = 0;
  // All three locators lie within about ten degrees of the equator, at well separated longitudes.
  for (const char* g : {"JJ00AA", "FJ09", "QI30"}) {
    const astro::LatLon ll = astro::grid_to_latlon(g);
    const astro::PositionFn pos = astro::moon_at(*eph_, {ll.lat_deg, ll.lon_deg, 0});
    Instant t = astro::parse_instant("2030-06-01 00:00:00");
    double prev = pos(t).el_deg;
    for (int m = 0; m < 30 * 1440; ++m) {
      t.us += kMin;
      const double el = pos(t).el_deg;
      // Samples are one minute apart, so the difference is already in degrees per minute.
      fastest = std::max(fastest, std::fabs(el - prev));
      prev = el;
    }
  }
  // The lower limit shows that the month really contained fast motion; without it, a nearly still
  // Moon would satisfy the upper limits as well.
  EXPECT_GT(fastest, 0.2) << "the equator sees nearly the full rate";
  EXPECT_LT(fastest, 0.267) << "the derivation's figure";
  EXPECT_LT(fastest, astro::kMaxElevationRateDegPerMin);
}

// Whole reply bodies, plain against skipping, for locators from pole to pole
// (circumpolar and never-rising Moons included) and starts over the years.
TEST_F(RealSky, SkippingScanGivesThePlainScansReplies) {
  const char* grids[] = {"JJ00AA", "KP20LE", "PF95",   "JQ78TF", "RR99XX", "AA00AA", "FN20XS", "GG66",
                         "QF56OD", "BL11",   "JP50",   "CM87WS", "IO91WM", "OL72",   "RE78IR", "FD54",
                         "LQ30",   "AR09",   "MH77",   "HC11",   "KD33",   "DP44XX", "EF00",   "NN55NN"};
  const char* starts[] = {"2026-03-01 00:00:00", "2031-07-19 13:27:41", "2043-11-05 23:59:59"};
  const orvane::Sky sky = orvane::sky_of(*eph_);
  int compared = 0;
  for (const char* g : grids) {
    for (const char* u : starts) {
      // The count advances once per start and there are three starts, so each locator is asked for
      // 1, 2 and 3 days in turn.
      const std::string dias = std::to_string(1 + compared % 3);
      // Stands in for the query string: keys other than these three are reported as absent. It
      // captures by reference and is used only within this iteration.
      const orvane::QueryLookup q = [&](std::string_view key) -> std::optional<std::string> {
        if (key == "grid") return std::string(g);
        if (key == "utc") return std::string(u);
        if (key == "dias") return dias;
        return std::nullopt;
      };
      const std::string plain = orvane::moonpasses(sky, q, Scan::kEveryMinute);
      const std::string skip = orvane::moonpasses(sky, q, Scan::kSkip);
      // Checked first because two identical error replies would also compare equal and prove
      // nothing about the scans.
      ASSERT_EQ(plain.rfind("OK\n", 0), 0u) << g << " " << u << ": " << plain;
      EXPECT_EQ(skip, plain) << g << " " << u;
      ++compared;
    }
  }
}

}  // namespace

namespace {

// The bisection asks for each whole second once: the bracket's ends are the
// scan's, and the seconds its steps reach again are not asked for again. The
// edges found are those of the plain search (the position function's).
TEST(Bisection, AsksForEachSecondOnce) {
  const struct {
    std::int64_t rise_s, set_s, from_us;
  } cases[] = {
      {secs(1, 0, 0), secs(3, 0, 0), 0},                  // on a whole minute of the grid
      {secs(1, 0, 59), secs(3, 0, 1), 0},                 // a second before the next grid point
      {secs(0, 37, 13), secs(5, 11, 47), 250'000},        // a grid off the whole second
      {secs(2, 0, 30), secs(2, 1, 30), 59 * kSec + 999'999},
  };
  for (const auto& c : cases) {
    FakeSky sky;
    sky.up = {{c.rise_s, c.set_s}};
    for (Scan scan : {Scan::kEveryMinute, Scan::kSkip}) {
      CountingSky aos_count{sky, {}}, los_count{sky, {}};
      const auto aos = astro::find_aos(aos_count.fn(), at(c.from_us), at(secs(10) * kSec), scan);
      const auto los = astro::find_los(los_count.fn(), at(c.from_us + c.rise_s * kSec), at(secs(10) * kSec), scan);
      const std::string what = "rise " + std::to_string(c.rise_s) + (scan == Scan::kSkip ? " skip" : " plain");
      EXPECT_EQ(aos_count.repeats(), 0) << what;
      EXPECT_EQ(los_count.repeats(), 0) << what;
      ASSERT_TRUE(aos && los) << what;
      EXPECT_EQ(aos->us, astro::find_aos(sky.fn(), at(c.from_us), at(secs(10) * kSec), scan)->us) << what;
      EXPECT_EQ(los->us, astro::find_los(sky.fn(), at(c.from_us + c.rise_s * kSec), at(secs(10) * kSec), scan)->us)
          << what;
      expect_edge(aos, c.rise_s, what);
      expect_edge(los, c.set_s, what);
    }
  }
}

// The position-function search makes its bisection asks through the same
// memo: over a whole pass loop no second is asked for twice by one search.
TEST(Bisection, PassLoopAsksFewerPositions) {
  FakeSky sky;
  for (int d = 0; d < 10; ++d) sky.up.push_back({secs(24 * d + 3, 17, 29), secs(24 * d + 13, 2, 41)});
  const auto passes = astro::find_passes(sky.fn(), kT0, at(secs(240) * kSec), 144.0, Scan::kEveryMinute);
  ASSERT_EQ(passes.size(), 10u);
  // The plain scan: one a minute; each of the 20 edges is bisected in at most
  // 6 new seconds (the bracket is under a second wide after 6 halvings of a
  // minute) where it used to take 20; the samples: one a ten minutes.
  const long grid = 240 * 60, samples = 10 * (10 * 6 + 2);
  const long search_starts = 21;
  EXPECT_LE(sky.evaluations, grid + search_starts + 20 * 7 + samples);
}

}  // namespace
