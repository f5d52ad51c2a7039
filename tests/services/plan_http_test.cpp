// /plan over real HTTP on the loopback address: the days and their keys, the
// windows against a plain minute scan of both stations, the figures against
// the EME functions at the reply's own instants, days without a window, the
// grades, and the requests it cannot answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "astro/eme.h"
#include "astro/locator.h"
#include "astro/moon_window.h"
#include "passd/moonpasses_route.h"
#include "passd/plan_route.h"
#include "service_fixture.h"

namespace {

using Json = nlohmann::json;
using astro::Instant;

const std::string kPair = "/plan?grid=JO22DI&utc=2027-01-05%2003:00:00&alt=10&mhz=1296&dx=PF95GA&dxalt=250";

std::shared_ptr<const astro::SkyMap> sky_map() {
  static const auto map = astro::SkyMap::open(ORVANE_SKY_MAP);
  return map;
}

astro::Observer station(const std::string& grid, double alt_m) {
  const astro::LatLon p = astro::grid_to_latlon(grid);
  return {p.lat_deg, p.lon_deg, alt_m};
}

Instant at(const Json& text) { return astro::parse_instant(text.get<std::string>()); }

class Plan : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    with_map_ = new svctest::RunningService([](httplib::Server& svr, const astro::MoonEphemeris& eph) {
      orvane::install_moonpasses_route(svr, eph);
      orvane::install_plan_route(svr, eph, sky_map());
    });
    without_map_ = new svctest::RunningService(
        [](httplib::Server& svr, const astro::MoonEphemeris& eph) { orvane::install_plan_route(svr, eph, nullptr); });
  }
  static void TearDownTestSuite() {
    delete with_map_;
    delete without_map_;
  }
  static Json ok(const std::string& target, const svctest::RunningService* server = with_map_) {
    auto res = server->client()->Get(target.c_str());
    EXPECT_TRUE(res) << target;
    if (!res) return Json();
    EXPECT_EQ(res->status, 200) << target << " -> " << res->body;
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
    return Json::parse(res->body);
  }
  static svctest::RunningService *with_map_, *without_map_;
};
svctest::RunningService* Plan::with_map_ = nullptr;
svctest::RunningService* Plan::without_map_ = nullptr;

const std::set<std::string> kDayKeys = {"date",    "window_start", "window_end", "max_el_deg", "mid_utc", "dec_deg",
                                        "dist_km", "sun_moon_deg", "tsky_k",     "dgrd_db",    "grade"};

std::set<std::string> keys_of(const Json& j) {
  std::set<std::string> out;
  for (const auto& [k, v] : j.items()) out.insert(k);
  return out;
}

// The longest stretch of whole minutes with the Moon up at both that starts
// in the day (on the plan's first day, one under way at 00:00 starts there),
// followed to its end however far past midnight, in minutes, by evaluating
// every minute.
int longest_minute_run(const astro::MoonEphemeris& eph, const astro::Observer& a, const astro::Observer& b,
                       Instant day, bool first_day) {
  const auto up = [&](int m) {
    const Instant t{day.us + m * astro::kMicrosPerMinute};
    return astro::moon_position(eph, a, t).el_deg >= 0 && astro::moon_position(eph, b, t).el_deg >= 0;
  };
  int best = 0;
  bool before = !first_day && up(-1);
  for (int m = 0; m < 1440; ++m) {
    const bool now = up(m);
    if (now && !before) {
      int run = 1;
      while (up(m + run)) ++run;
      best = std::max(best, run);
    }
    before = now;
  }
  return best;
}

TEST_F(Plan, ThirtyDaysForAPairAgreeWithTheEmeFunctionsAtTheirOwnInstants) {
  const Json j = ok(kPair);
  ASSERT_EQ(keys_of(j), std::set<std::string>{"days"});
  ASSERT_EQ(j["days"].size(), 30u);
  const auto& eph = svctest::test_ephemeris();
  const astro::Observer home = station("JO22DI", 10), dx = station("PF95GA", 250);
  const Instant first = astro::parse_instant("2027-01-05 00:00:00");
  Instant day = first;
  int with_window = 0, past_midnight = 0;
  for (const Json& d : j["days"]) {
    SCOPED_TRACE(d.dump());
    ASSERT_EQ(keys_of(d), kDayKeys);
    EXPECT_EQ(d["date"], astro::format_instant(day).substr(0, 10));
    const Instant mid = at(d["mid_utc"]);
    const astro::EmeStation s = astro::eme_station(eph, home, mid);
    const astro::SkyNoise n = astro::sky_noise(*sky_map(), s, 1296, astro::default_beamwidth_deg(1296), 80);
    EXPECT_EQ(d["dec_deg"].get<double>(), s.dec_deg);
    EXPECT_EQ(d["dist_km"].get<double>(), s.dist_km);
    EXPECT_EQ(d["sun_moon_deg"].get<double>(), s.sun_moon_deg);
    EXPECT_EQ(d["tsky_k"].get<double>(), n.tsky_k);
    EXPECT_EQ(d["dgrd_db"].get<double>(), n.dgrd_db);
    if (d["window_start"].is_null()) {
      EXPECT_TRUE(d["window_end"].is_null());
      EXPECT_TRUE(d["max_el_deg"].is_null());
      EXPECT_TRUE(d["grade"].is_null());
      EXPECT_EQ(longest_minute_run(eph, home, dx, day, day == first), 0);
    } else {
      ++with_window;
      const Instant s0 = at(d["window_start"]), e0 = at(d["window_end"]);
      // A window starts in its day and runs past midnight when the Moon does.
      EXPECT_LE(day, s0);
      EXPECT_LT(s0.us, day.us + astro::kMicrosPerDay);
      EXPECT_LT(s0, e0);
      EXPECT_LT(e0.us, day.us + 2 * astro::kMicrosPerDay);
      if (e0.us > day.us + astro::kMicrosPerDay) ++past_midnight;
      EXPECT_EQ(mid, astro::floor_to_second({s0.us + (e0.us - s0.us) / 2}));
      EXPECT_EQ(d["grade"], orvane::plan_grade(n.dgrd_db, s.sun_moon_deg));
      // The window is the longest common stretch starting that day, to the minute.
      const double minutes = static_cast<double>(e0.us - s0.us) / astro::kMicrosPerMinute;
      EXPECT_NEAR(minutes, longest_minute_run(eph, home, dx, day, day == first), 1.01);
      // Up at both inside, and an edge not at midnight is a rise or set of one of them.
      for (const Instant t : {Instant{s0.us + astro::kMicrosPerSecond}, mid, Instant{e0.us - astro::kMicrosPerSecond}}) {
        EXPECT_GE(astro::moon_position(eph, home, t).el_deg, -0.005);
        EXPECT_GE(astro::moon_position(eph, dx, t).el_deg, -0.005);
      }
      for (const Instant edge : {s0, e0}) {
        if (edge == first) continue;
        const double low = std::min(std::fabs(astro::moon_position(eph, home, edge).el_deg),
                                    std::fabs(astro::moon_position(eph, dx, edge).el_deg));
        EXPECT_LT(low, 0.01);
      }
      // The highest elevation at home in the window: no minute in it is higher.
      const double max_el = d["max_el_deg"].get<double>();
      for (std::int64_t t = s0.us; t <= e0.us; t += astro::kMicrosPerMinute)
        EXPECT_LE(astro::moon_position(eph, home, {t}).el_deg, max_el + 1e-6);
      EXPECT_GE(max_el, astro::moon_position(eph, home, mid).el_deg);
    }
    day.us += astro::kMicrosPerDay;
  }
  EXPECT_GT(with_window, 10);
  EXPECT_GT(past_midnight, 0);
}

TEST_F(Plan, WithoutADxTheWindowIsTheLongestPassOfTheDay) {
  const Json j = ok("/plan?grid=KP20LE&utc=2027-03-10%2018:30:00&alt=0&mhz=144&days=3");
  ASSERT_EQ(j["days"].size(), 3u);
  EXPECT_EQ(j["days"][0]["date"], "2027-03-10");
  const auto& eph = svctest::test_ephemeris();
  const astro::Observer home = station("KP20LE", 0);
  const astro::PositionFn pos = astro::moon_at(eph, home);
  const Instant first = astro::parse_instant("2027-03-10 00:00:00");
  const auto all = astro::up_intervals(pos, first, {first.us + 5 * astro::kMicrosPerDay});
  Instant day = first;
  for (const Json& d : j["days"]) {
    // The passes that rise that day, each whole.
    std::vector<astro::Interval> up;
    for (const auto& i : all)
      if (i.first >= day && i.first.us < day.us + astro::kMicrosPerDay) up.push_back(i);
    ASSERT_FALSE(up.empty());
    const auto longest = *std::max_element(up.begin(), up.end(), [](const auto& a, const auto& b) {
      return a.second.us - a.first.us < b.second.us - b.first.us;
    });
    EXPECT_EQ(d["window_start"], astro::format_instant(longest.first)) << d.dump();
    EXPECT_EQ(d["window_end"], astro::format_instant(longest.second)) << d.dump();
    day.us += astro::kMicrosPerDay;
  }
}

// A window that crosses 00:00 UTC is one window, on the day it starts: not
// cut at midnight into an evening piece and a 00:00 piece of the next day.
TEST_F(Plan, AWindowAcrossMidnightIsKeptWholeOnTheDayItStarts) {
  const Json j = ok("/plan?grid=KP20LE&utc=2026-12-15%2012:00:00&alt=10&mhz=144&days=10");
  const auto& eph = svctest::test_ephemeris();
  const astro::Observer home = station("KP20LE", 10);
  int across = 0;
  Instant previous_end{0};
  for (const Json& d : j["days"]) {
    SCOPED_TRACE(d.dump());
    if (d["window_start"].is_null()) continue;
    const Instant s0 = at(d["window_start"]), e0 = at(d["window_end"]);
    const Instant midnight = astro::parse_instant(d["date"].get<std::string>() + " 00:00:00");
    const Instant next{midnight.us + astro::kMicrosPerDay};
    EXPECT_GE(s0, previous_end);                          // no piece of yesterday's window
    if (d["date"] != "2026-12-15") {
      EXPECT_NE(s0, midnight);  // a window begins at a rise
    }
    if (e0 > next) {
      ++across;
      EXPECT_GE(astro::moon_position(eph, home, next).el_deg, 0.0);
      EXPECT_LT(astro::moon_position(eph, home, {e0.us + astro::kMicrosPerSecond}).el_deg, 0.0);
    }
    previous_end = e0;
  }
  EXPECT_GE(across, 3);
}

// Dgrd is never above 0: not near the perigee of 24 Dec 2026 with the Moon
// at the zenith (350,300 km away), nor where the Moon stands in front of
// colder sky than along the ecliptic line.
TEST_F(Plan, DgrdIsNeverAboveZero) {
  for (const char* grid : {"EL29", "PL02", "IL18RG", "JO22DI", "QF56OD"}) {
    for (const char* mhz : {"144", "1296", "10368"}) {
      const Json j = ok(std::string("/plan?grid=") + grid + "&utc=2026-12-20%2000:00:00&alt=10&mhz=" + mhz + "&days=10");
      for (const Json& d : j["days"]) {
        const double dgrd = d["dgrd_db"].get<double>();
        EXPECT_LE(dgrd, 0.0) << grid << " " << mhz << " " << d.dump();
        EXPECT_FALSE(dgrd == 0 && std::signbit(dgrd)) << "a zero written -0";
      }
    }
  }
}

TEST_F(Plan, AStationOnTheFarSideHasNoWindowOnAnyDay) {
  // AD28 lies near the antipode of JO22: the Moon is never up at both.
  const Json j = ok("/plan?grid=JO22DI&utc=2027-01-05%2000:00:00&alt=10&mhz=432&dx=AD28&days=5");
  ASSERT_EQ(j["days"].size(), 5u);
  for (const Json& d : j["days"]) {
    for (const char* key : {"window_start", "window_end", "max_el_deg", "grade"})
      EXPECT_TRUE(d[key].is_null()) << key << " " << d.dump();
    EXPECT_EQ(d["mid_utc"], d["date"].get<std::string>() + " 12:00:00");
    EXPECT_TRUE(d["dgrd_db"].is_number());
  }
}

TEST_F(Plan, WithoutASkyMapTheSkyFiguresAndGradesAreNull) {
  const Json j = ok(kPair + "&days=31", without_map_);
  ASSERT_EQ(j["days"].size(), 31u);
  bool sun = false;
  for (const Json& d : j["days"]) {
    EXPECT_TRUE(d["tsky_k"].is_null());
    EXPECT_TRUE(d["dgrd_db"].is_null());
    const bool near_sun = !d["window_start"].is_null() && d["sun_moon_deg"].get<double>() < 15;
    sun = sun || near_sun;
    if (near_sun) {
      EXPECT_EQ(d["grade"], "Sun");
    } else {
      EXPECT_TRUE(d["grade"].is_null()) << d.dump();
    }
  }
  EXPECT_TRUE(sun) << "a month holds a new moon";
}

TEST(PlanGrade, ThresholdsAndTheSun) {
  struct Case {
    double dgrd, sun;
    const char* grade;
  } cases[] = {
      {0.1, 90, "excellent"},  {0.0, 90, "excellent"},    {-1.49, 90, "excellent"}, {-1.5, 90, "very good"},
      {-2.99, 90, "very good"}, {-3.0, 90, "good"},       {-3.99, 90, "good"},      {-4.0, 90, "poor"},
      {-5.49, 90, "poor"},      {-5.5, 90, "very poor"},  {-20, 15, "very poor"},   {-0.2, 14.99, "Sun"},
      {-9, 0, "Sun"},
  };
  for (const auto& c : cases) EXPECT_EQ(orvane::plan_grade(c.dgrd, c.sun), c.grade) << c.dgrd << " " << c.sun;
}

TEST_F(Plan, RequestsItCannotAnswerGet400NamingTheKey) {
  const std::string base = "/plan?grid=JO22DI&utc=2027-01-05%2003:00:00&alt=10&mhz=144";
  struct Case {
    std::string target, error;  // the error message's start
  } cases[] = {
      {"/plan", "missing key grid"},
      {"/plan?grid=JO22DI&alt=10&mhz=144", "missing key utc"},
      {"/plan?grid=JO22DI&utc=2027-01-05%2003:00:00&alt=10", "missing key mhz"},
      {"/plan?grid=JOX2&utc=2027-01-05%2003:00:00&alt=10&mhz=144", "grid: invalid digit in grid locator: 'X'"},
      {"/plan?grid=JO22DI&utc=2100-01-01%2000:00:00&alt=10&mhz=144", "utc: outside the ephemeris"},
      {"/plan?grid=JO22DI&utc=2027-01-05%2003:00:00&alt=1e13&mhz=144", "alt must be at least -500 and at most 100000: \"1e13\""},
      {base + "&days=0", "days must be at least 1 and at most 366: \"0\""},
      {base + "&days=367", "days must be at least 1 and at most 366: \"367\""},
      {base + "&days=-3", "days must be at least 1 and at most 366: \"-3\""},
      {base + "&days=1.5", "days no es un numero entero: \"1.5\""},
      {base + "&days=many", "days no es un numero entero: \"many\""},
      {"/plan?grid=JO22DI&utc=2059-12-20%2000:00:00&alt=10&mhz=144&days=366", "days: outside the ephemeris"},
      {"/plan?grid=JO22DI&utc=2027-01-05%2003:00:00&alt=10&mhz=0", "mhz must be greater than 0: \"0\""},
      {base + "&beam=91", "beam must be greater than 0 and at most 90: \"91\""},
      {base + "&trx=-1", "trx must be at least 0: \"-1\""},
      {base + "&dx=PFX5GA", "dx: invalid digit in grid locator: 'X'"},
      {base + "&dx=PF95GA&dxalt=-1e14", "dxalt must be at least -500 and at most 100000: \"-1e14\""},
  };
  for (const auto& c : cases) {
    auto res = with_map_->client()->Get(c.target.c_str());
    ASSERT_TRUE(res) << c.target;
    EXPECT_EQ(res->status, 400) << c.target << " -> " << res->body;
    const Json j = Json::parse(res->body, nullptr, false);
    ASSERT_TRUE(j.is_object()) << c.target << " -> " << res->body;
    EXPECT_EQ(keys_of(j), std::set<std::string>{"error"});
    EXPECT_EQ(j.value("error", "").rfind(c.error, 0), 0u) << c.target << " -> " << j.value("error", "");
  }
  // Given empty, days takes its default; 1 and 366 are accepted.
  EXPECT_EQ(ok(base + "&days=").at("days").size(), 30u);
  EXPECT_EQ(ok(base + "&days=1").at("days").size(), 1u);
  EXPECT_EQ(ok(base + "&days=366").at("days").size(), 366u);
  auto post = with_map_->client()->Post(base.c_str(), "", "text/plain");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 405);
}

}  // namespace
