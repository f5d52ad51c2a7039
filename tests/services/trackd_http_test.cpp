// /moon over real HTTP on the loopback address: the golden positions, the
// reply line, and the requests it cannot answer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "astro/locator.h"
#include "service_fixture.h"
#include "trackd/moon_route.h"
#include "trackd/position_line.h"

namespace {

using svctest::split;

class Trackd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new svctest::RunningService(
        [](httplib::Server& svr, const astro::MoonEphemeris& eph) { orvane::install_moon_route(svr, eph); });
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  static httplib::Result get(const std::string& target) { return server_->client()->Get(target.c_str()); }
  static svctest::RunningService* server_;
};
svctest::RunningService* Trackd::server_ = nullptr;

// The query the tracker builds: its one blank as "%20", nothing else escaped.
std::string moon_target(const std::string& grid, std::string utc, const std::string& alt) {
  if (utc.size() > 10 && utc[10] == ' ') utc.replace(10, 1, "%20");
  return "/moon?grid=" + grid + "&utc=" + utc + "&alt=" + alt;
}

double angle_apart(double a, double b) {
  double d = std::fmod(std::fabs(a - b), 360.0);
  return std::min(d, 360.0 - d);
}

TEST_F(Trackd, GoldenPositions) {
  const auto rows = svctest::lines(svctest::read_file(std::string(ORVANE_TEST_DATA) + "/golden/positions.tsv"));
  ASSERT_GT(rows.size(), 20u);
  int since_2017 = 0, before_2017 = 0;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const auto f = split(rows[i], '\t');
    ASSERT_EQ(f.size(), 8u) << rows[i];
    auto res = get(moon_target(f[0], f[1], f[2]));
    ASSERT_TRUE(res) << rows[i];
    ASSERT_EQ(res->status, 200) << rows[i] << ": " << res->body;
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/plain; charset=utf-8");
    ASSERT_EQ(res->body.find('\n'), res->body.size() - 1) << "one line: " << res->body;
    const auto v = split(res->body.substr(0, res->body.size() - 1), ',');
    ASSERT_EQ(v.size(), 5u) << res->body;
    // Six decimals for angles and three for km: 0.1-degree rounding is exact.
    for (int k : {0, 1, 3, 4}) EXPECT_EQ(split(v[k], '.').at(1).size(), 6u) << res->body;
    EXPECT_EQ(split(v[2], '.').at(1).size(), 3u) << res->body;
    const std::string where = rows[i] + " -> " + res->body;
    // The reference rows hold TT - UT1 at 69.184 s for every date, which is
    // UT1 = UTC (this service's assumption) only from 2017 on. Earlier rows
    // are checked against the library's own position, to the printed digits;
    // the library's tests compare those rows under the reference's UT1.
    if (f[1] < "2017-01-01") {
      const astro::LatLon ll = astro::grid_to_latlon(f[0]);
      const astro::MoonPosition p = astro::moon_position(
          svctest::test_ephemeris(), {ll.lat_deg, ll.lon_deg, std::stod(f[2])}, astro::parse_instant(f[1]));
      EXPECT_EQ(res->body, orvane::position_line(p)) << where;
      ++before_2017;
      continue;
    }
    ++since_2017;
    EXPECT_LE(angle_apart(std::stod(v[0]), std::stod(f[3])), 0.0005) << where;
    EXPECT_LE(std::fabs(std::stod(v[1]) - std::stod(f[4])), 0.0005) << where;
    EXPECT_LE(std::fabs(std::stod(v[2]) - std::stod(f[5])), 0.02) << where;
    EXPECT_LE(std::fabs(std::stod(v[3]) - std::stod(f[6])), 0.0005) << where;
    EXPECT_LE(angle_apart(std::stod(v[4]), std::stod(f[7])), 0.0005) << where;
  }
  EXPECT_GE(since_2017, 20);
  EXPECT_GE(before_2017, 1);
}

TEST_F(Trackd, LocatorFormsTheTrackerMaySend) {
  const std::string utc = "2026-03-01 12:00:00";
  auto body = [&](const std::string& grid) {
    auto res = get(moon_target(grid, utc, "10"));
    EXPECT_TRUE(res);
    return res ? std::to_string(res->status) + " " + res->body : std::string("none");
  };
  // The station stands where grid_to_latlon puts it: the same locator in other
  // spellings gives the same position, a 4- or 5-character one the square's
  // centre, an odd last character is not read, 8 characters are; a 7th to
  // 10th character that is not a digit (then a letter A to X) is refused.
  EXPECT_EQ(body("jj00aa"), body("JJ00AA"));
  EXPECT_EQ(body("JJ00AA7"), body("JJ00AA"));
  EXPECT_NE(body("JJ00AA77"), body("JJ00AA"));
  EXPECT_EQ(body("JJ00AAX5"), "400 invalid digit in grid locator: 'X'\n");
  EXPECT_EQ(body("JJ00AA77ZA"), "400 grid locator outside the Maidenhead ranges: 'Z'\n");
  EXPECT_EQ(body("JJ00A"), body("JJ00"));
  EXPECT_NE(body("JJ00"), body("JJ00AA"));
  // A character outside the Maidenhead ranges fails, "/" where a letter goes as
  // much as where a digit goes.
  EXPECT_EQ(body("JJ00/A").substr(0, 4), "400 ");
  EXPECT_EQ(body("JJ/0").substr(0, 4), "400 ");
}

TEST_F(Trackd, RequestsItCannotAnswerGet400AndOneLine) {
  const char* cases[] = {
      "/moon",
      "/moon?utc=2026-03-01%2012:00:00&alt=10",
      "/moon?grid=&utc=2026-03-01%2012:00:00&alt=10",
      "/moon?grid=JJ00AA&alt=10",
      "/moon?grid=JJ00AA&utc=&alt=10",
      "/moon?grid=JJ00AA&utc=2026-03-01%2012:00:00",
      "/moon?grid=JJ00AA&utc=2026-03-01%2012:00:00&alt=",
      "/moon?grid=JJ00AA&utc=2026-03-01%2012:00:00&alt=abc",
      "/moon?grid=JJ0&utc=2026-03-01%2012:00:00&alt=10",
      "/moon?grid=JJX0&utc=2026-03-01%2012:00:00&alt=10",
      "/moon?grid=JJ00AA&utc=2026-03-01T12:00:00&alt=10",
      "/moon?grid=JJ00AA&utc=2026-13-01%2012:00:00&alt=10",
      "/moon?grid=JJ00AA&utc=2100-01-01%2000:00:00&alt=10",
      "/moon?grid=JJ00AA&utc=1900-01-01%2000:00:00&alt=10",
  };
  for (const char* target : cases) {
    auto res = get(target);
    ASSERT_TRUE(res) << target;
    EXPECT_EQ(res->status, 400) << target << " -> " << res->body;
    EXPECT_GT(res->body.size(), 1u) << target;
    EXPECT_EQ(res->body.find('\n'), res->body.size() - 1) << target << " -> " << res->body;
  }
  auto other = get("/moonpasses?grid=JJ00AA");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->status, 404);
}

TEST_F(Trackd, ReasonsAreWordedAsBefore) {
  struct Case {
    const char* target;
    const char* body;
  } cases[] = {
      {"/moon?utc=2026-03-01%2012:00:00&alt=10", "missing key grid\n"},
      {"/moon?grid=JJ00AA&alt=10", "missing key utc\n"},
      {"/moon?grid=JJ00AA&utc=2026-03-01%2012:00:00", "missing key alt\n"},
      {"/moon?grid=JJ0&utc=2026-03-01%2012:00:00&alt=10", "Grid locator invalido\n"},
      {"/moon?grid=%20%20%20&utc=2026-03-01%2012:00:00&alt=10", "Grid locator invalido\n"},
      {"/moon?grid=JJX0&utc=2026-03-01%2012:00:00&alt=10", "invalid digit in grid locator: 'X'\n"},
      {"/moon?grid=JJ00AA&utc=2026-03-01%2012:00:00&alt=abc", "alt no es un numero: \"abc\"\n"},
      {"/moon?grid=JJ00AA&utc=2026-03-01%2012:00:00&alt=1%0A2", "alt no es un numero: \"1?2\"\n"},
      {"/moon?grid=JJ00AA&utc=2026-03-01T12:00:00&alt=10",
       "time data '2026-03-01T12:00:00' does not match format '%Y-%m-%d %H:%M:%S'\n"},
      // A control character in an echoed value is shown as "?", and a NUL
      // does not cut the message short.
      {"/moon?grid=JJ00AA&utc=2026-03-01%0A12:00:00&alt=10",
       "time data '2026-03-01?12:00:00' does not match format '%Y-%m-%d %H:%M:%S'\n"},
      {"/moon?grid=JJ00AA&utc=2025-01-31%2023:05:00%00&alt=10",
       "time data '2025-01-31 23:05:00?' does not match format '%Y-%m-%d %H:%M:%S'\n"},
      {"/moon?grid=JJ00AA&utc=2025-01-31%00%0D:05:00&alt=10",
       "time data '2025-01-31??:05:00' does not match format '%Y-%m-%d %H:%M:%S'\n"},
      {"/moon?grid=JJ%000AA&utc=2026-03-01%2012:00:00&alt=10", "invalid digit in grid locator: '?'\n"},
  };
  for (const auto& c : cases) {
    auto res = get(c.target);
    ASSERT_TRUE(res) << c.target;
    EXPECT_EQ(res->status, 400) << c.target;
    EXPECT_EQ(res->body, c.body) << c.target;
  }
}

}  // namespace
