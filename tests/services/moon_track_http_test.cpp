// /moontrack over real HTTP on the loopback address: its points are /moon's
// positions at the same instants, its defaults and limits, and the requests
// it cannot answer.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "astro/instant.h"
#include "astro/locator.h"
#include "service_fixture.h"
#include "trackd/moon_track_route.h"

namespace {

using Json = nlohmann::json;

// One running service is shared by all the tests in this suite: each test gets a fixture object of
// its own, so the server sits in a static member, made before the first test and deleted after the
// last. The tests only send requests to it, so none depends on another having run first.
class MoonTrack : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new svctest::RunningService(
        [](httplib::Server& svr, const astro::MoonEphemeris& eph) { orvane::install_moon_track_route(svr, eph); });
  }
  static void TearDownTestSuite() { delete server_; }
  // The result is empty when no HTTP reply came back at all, so each test asserts it before
  // reading status or body through it.
  static httplib::Result get(const std::string& target) { return server_->client()->Get(target.c_str()); }
  static svctest::RunningService* server_;
};
svctest::RunningService* MoonTrack::server_ = nullptr;

// Each point is the Moon's position at its instant, the instants step evenly
// from utc.
TEST_F(MoonTrack, PointsAreTheMoonAtEvenSteps) {
  // 49 points are 48 steps: 48 times 30 minutes is 24 hours, so the last point falls at the same
  // time on the next day. The space in utc is sent as %20.
  auto res = get("/moontrack?grid=JO22DI&utc=2027-01-05%2003:00:00&alt=10&step=30&count=49");
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200) << res->body;
  EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
  const Json j = Json::parse(res->body);
  EXPECT_EQ(j["utc"], "2027-01-05 03:00:00");
  EXPECT_EQ(j["step_min"], 30);
  ASSERT_EQ(j["points"].size(), 49u);
  const astro::LatLon ll = astro::grid_to_latlon("JO22DI");
  // The height must match alt=10 in the request, or the directly computed positions would differ
  // from the reply's.
  const astro::Observer obs{ll.lat_deg, ll.lon_deg, 10.0};
  const astro::Instant first = astro::parse_instant("2027-01-05 03:00:00");
  for (const int i : {0, 1, 24, 48}) {
    // The index is widened before it is multiplied: for i = 48 the offset is 86,400,000,000
    // microseconds, more than a 32-bit int holds.
    const astro::Instant t{first.us + std::int64_t(i) * 30 * 60 * 1000000};
    const astro::MoonPosition p = astro::moon_position(svctest::test_ephemeris(), obs, t);
    const Json& point = j["points"][i];
    EXPECT_EQ(point["utc"], astro::format_instant(t)) << i;
    // The comparison allows only a few units in the last place, so the reply has to carry the
    // angles at full double precision; a figure rounded for display would fail here.
    EXPECT_DOUBLE_EQ(point["az_deg"].get<double>(), p.az_deg) << i;
    EXPECT_DOUBLE_EQ(point["el_deg"].get<double>(), p.el_deg) << i;
  }
  EXPECT_EQ(j["points"][48]["utc"], "2027-01-06 03:00:00");
}

// step_s puts the points whole seconds apart (where a crossing is found to
// the second), each still the Moon at its instant.
TEST_F(MoonTrack, StepInSeconds) {
  auto res = get("/moontrack?grid=JO22DI&utc=2027-01-05%2003:00:00&alt=10&step_s=1&count=121&refraction=1");
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200) << res->body;
  const Json j = Json::parse(res->body);
  EXPECT_EQ(j["step_s"], 1);
  // The reply names the step only in the unit the request used.
  EXPECT_FALSE(j.contains("step_min"));
  ASSERT_EQ(j["points"].size(), 121u);
  const astro::LatLon ll = astro::grid_to_latlon("JO22DI");
  const astro::Observer obs{ll.lat_deg, ll.lon_deg, 10.0};
  const astro::Instant first = astro::parse_instant("2027-01-05 03:00:00");
  for (const int i : {0, 1, 59, 120}) {
    const astro::Instant t{first.us + std::int64_t(i) * 1000000};
    const astro::MoonPosition p = astro::moon_position(svctest::test_ephemeris(), obs, t);
    const Json& point = j["points"][i];
    EXPECT_EQ(point["utc"], astro::format_instant(t)) << i;
    // With refraction=1, el_deg is still the plain computed elevation; the refracted one comes
    // beside it as el_apparent_deg, of which only the presence is checked.
    EXPECT_DOUBLE_EQ(point["el_deg"].get<double>(), p.el_deg) << i;
    EXPECT_TRUE(point.contains("el_apparent_deg")) << i;
  }
  EXPECT_EQ(j["points"][120]["utc"], "2027-01-05 03:02:00");
}

TEST_F(MoonTrack, DefaultsToADayInTenMinuteSteps) {
  // step and count are present but empty, and count as not given: 144 steps of 10 minutes make
  // 1440 minutes, with the starting point the 145th.
  auto res = get("/moontrack?grid=JO22DI&utc=2027-01-05%2003:00:00&alt=10&step=&count=");
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200) << res->body;
  const Json j = Json::parse(res->body);
  EXPECT_EQ(j["step_min"], 10);
  ASSERT_EQ(j["points"].size(), 145u);
  EXPECT_EQ(j["points"][144]["utc"], "2027-01-06 03:00:00");
}

// A request it cannot answer gets 400 and an error naming the key at fault.
TEST_F(MoonTrack, RefusalsNameTheKey) {
  // This request is complete and valid by itself, so a refusal in the cases built on it comes from
  // the appended keys.
  const std::string base = "/moontrack?grid=JO22DI&utc=2027-01-05%2003:00:00&alt=10";
  const struct {
    std::string target, key;
  } cases[] = {
      {"/moontrack?utc=2027-01-05%2003:00:00&alt=10", "missing key grid"},
      {"/moontrack?grid=JO22DI&alt=10", "missing key utc"},
      {"/moontrack?grid=JO22DI&utc=2027-01-05%2003:00:00", "missing key alt"},
      {"/moontrack?grid=J&utc=2027-01-05%2003:00:00&alt=10", "grid: "},
      {"/moontrack?grid=JO22DI&utc=yesterday&alt=10", "utc: "},
      {"/moontrack?grid=JO22DI&utc=2027-01-05%2003:00:00&alt=high", "alt"},
      {base + "&step=0", "step must be at least 1 and at most 1440"},
      {base + "&step=1441", "step must be"},
      {base + "&step=2.5", "step"},
      {base + "&step_s=0", "step_s must be at least 1 and at most 86400"},
      {base + "&step_s=86401", "step_s must be"},
      {base + "&step=2&step_s=30", "step_s: give step or step_s, not both"},
      {base + "&count=0", "count must be at least 1 and at most 1000"},
      {base + "&count=1001", "count must be"},
      // The last point outside the kernel (DE405 ends in 2060).
      {"/moontrack?grid=JO22DI&utc=2059-12-31%2000:00:00&alt=10&step=1440&count=900", "utc: "},
  };
  for (const auto& c : cases) {
    auto res = get(c.target);
    ASSERT_TRUE(res) << c.target;
    EXPECT_EQ(res->status, 400) << c.target;
    const Json j = Json::parse(res->body);
    // The expected text may stand anywhere in the message, so a case can give just a part of it.
    // In the last case step and count are both within their limits; 899 days after 2059-12-31 is
    // in June 2062, so the refusal is about utc.
    EXPECT_NE(j["error"].get<std::string>().find(c.key), std::string::npos) << c.target << " -> " << res->body;
  }
}

TEST_F(MoonTrack, OnlyGetAndHead) {
  // The same target is well formed for a GET, so the 405 is down to the method alone.
  auto res = server_->client()->Post("/moontrack?grid=JO22DI&utc=2027-01-05%2003:00:00&alt=10", "", "text/plain");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 405);
}

}  // namespace
