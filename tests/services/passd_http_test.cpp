// /moonpasses over real HTTP on the loopback address: the golden replies, the
// error table and its order, the header records, windows that start and end
// with the Moon up, parallel requests, and the server's other replies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <future>

#include "astro/locator.h"
#include "passd/moonpasses_route.h"
#include "service_fixture.h"

namespace {

using svctest::lines;
using svctest::split;

// Owns one server for the whole suite and gives the tests get(), the path by which all but the
// last of them reach the route. A test builds a query, get() checks what replies share and hands
// back the body, and the free helpers below take that body apart. Tests only read through the
// shared server, so they can run in any order, and get() may be called from several threads at
// once.
class Passd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new svctest::RunningService(
        [](httplib::Server& svr, const astro::MoonEphemeris& eph) { orvane::install_moonpasses_route(svr, eph); });
  }
  // The pointer is cleared so that a stray use after teardown meets a null rather than a freed
  // server.
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  // Body of GET /moonpasses?query, checking what every reply of the route has.
  static std::string get(const std::string& query) {
    // A client of its own for this call: ParallelRequestsGetTheSequentialBodies runs get() on
    // eight threads, which thus share no connection object.
    auto cli = server_->client();
    auto res = cli->Get(("/moonpasses?" + query).c_str());
    if (!res) {
      // ADD_FAILURE rather than an ASSERT macro, because those return without a value and this
      // function has to return a string.
      ADD_FAILURE() << "no reply for " << query << ": " << httplib::to_string(res.error());
      return {};
    }
    // Failures of the query are also sent with status 200; they are told apart only by a body
    // starting with "ERROR|", so the error table passes through here too.
    EXPECT_EQ(res->status, 200) << query;
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/plain; charset=utf-8") << query;
    EXPECT_EQ(res->body.find('\r'), std::string::npos) << query;
    return res->body;
  }

  // Static because GoogleTest builds a new fixture object for every test, while the server has to
  // outlive them all.
  static svctest::RunningService* server_;
};
svctest::RunningService* Passd::server_ = nullptr;

// One query and its expected body; name is the file stem and serves to sort the cases and label
// failures.
struct GoldenCase {
  std::string name, query, reply;
};

// Pairs X.query with X.reply in the golden directory. Line ends after the query are stripped,
// since they would become part of the URL; the reply is kept untrimmed because its last newline is
// checked.
std::vector<GoldenCase> golden_cases() {
  std::vector<GoldenCase> out;
  const std::filesystem::path dir = std::filesystem::path(ORVANE_TEST_DATA) / "golden" / "passes";
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().extension() != ".query") continue;
    GoldenCase c;
    c.name = e.path().stem().string();
    c.query = svctest::read_file(e.path().string());
    while (!c.query.empty() && (c.query.back() == '\n' || c.query.back() == '\r')) c.query.pop_back();
    // A copy, since replace_extension changes the path in place and the directory entry gives only
    // a const one.
    auto reply = e.path();
    c.reply = svctest::read_file(reply.replace_extension(".reply").string());
    out.push_back(c);
  }
  // Directory iteration has no defined order; sorting keeps the order of requests and failures the
  // same on every machine.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  return out;
}

// Text without a number gives 0 instead of an error, and "-0.0" gives a negative zero, which still
// compares equal to 0.
double num(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

// Seconds between two "%Y-%m-%d %H:%M:%S" texts.
double seconds_apart(const std::string& a, const std::string& b) {
  // The difference is taken in whole microseconds before the conversion to double, so no precision
  // is lost on large instants.
  return std::fabs(double(astro::parse_instant(a).us - astro::parse_instant(b).us)) / 1e6;
}

// Distance on the circle, at most 180. For 359.9 and 0.1 the plain difference is 359.8, and the
// shorter way round, 0.2, is returned.
double angle_apart(double a, double b) {
  double d = std::fmod(std::fabs(a - b), 360.0);
  return std::min(d, 360.0 - d);
}

// Record by record: the same records in the same order; instants within 1 s,
// one-decimal figures within one unit of the last digit (plus float slack),
// distances within 0.02 km, the sub-lunar point within 0.0005 degree.
void expect_matches_golden(const std::string& got, const std::string& want, const std::string& name) {
  EXPECT_EQ(got.back(), '\n');
  // Tested on the raw text, so the closing END must stand on a line of its own and nothing may
  // follow it.
  EXPECT_EQ(got.substr(got.size() - 5), "\nEND\n") << name;
  const auto g = lines(got), w = lines(want);
  // Guards the indexing of w below. An ASSERT leaves only this function, so the caller still goes
  // on to its next golden case.
  ASSERT_EQ(g.size(), w.size()) << name << "\n" << got;
  for (std::size_t i = 0; i < g.size(); ++i) {
    const auto gf = split(g[i], '|'), wf = split(w[i], '|');
    const std::string where = name + " line " + std::to_string(i + 1) + ": " + g[i] + " vs " + w[i];
    ASSERT_EQ(gf.size(), wf.size()) << where;
    ASSERT_EQ(gf[0], wf[0]) << where;
    const std::string& key = gf[0];
    if (key == "AOS" || key == "LOS") {
      EXPECT_LE(seconds_apart(gf[1], wf[1]), 1.0) << where;
    } else if (key == "DATA") {
      EXPECT_LE(seconds_apart(gf[1], wf[1]), 1.0) << where;
      // Wraps at 360, so 359.9 against 0.0 counts as 0.1. The 1e-9 is needed because 1.1 - 1.0
      // comes out slightly above 0.1 in binary.
      EXPECT_LE(angle_apart(num(gf[2]), num(wf[2])), 0.1 + 1e-9) << where;
      EXPECT_LE(std::fabs(num(gf[3]) - num(wf[3])), 0.1 + 1e-9) << where;
      EXPECT_LE(std::fabs(num(gf[4]) - num(wf[4])), 0.02) << where;
      EXPECT_LE(std::fabs(num(gf[5]) - num(wf[5])), 0.1 + 1e-9) << where;
      EXPECT_LE(std::fabs(num(gf[6]) - num(wf[6])), 0.0005) << where;
      EXPECT_LE(angle_apart(num(gf[7]), num(wf[7])), 0.0005) << where;
      // The tolerances above would accept "12.30" for "12.3", so the number of decimals is checked
      // on the text. Without a decimal point, at(1) throws and the test fails.
      for (int f : {2, 3, 5}) EXPECT_EQ(split(gf[f], '.').at(1).size(), 1u) << where;
      EXPECT_EQ(split(gf[4], '.').at(1).size(), 3u) << where;
      for (int f : {6, 7}) EXPECT_EQ(split(gf[f], '.').at(1).size(), 6u) << where;
    } else {
      // Other records, such as the header and the pass markers, must match character for
      // character.
      EXPECT_EQ(g[i], w[i]) << where;
    }
  }
}

TEST_F(Passd, AnswersEveryGoldenQuery) {
  const auto cases = golden_cases();
  // Without a minimum, an empty data directory would let the loop pass having checked nothing.
  ASSERT_GE(cases.size(), 5u);
  for (const auto& c : cases) expect_matches_golden(get(c.query), c.reply, c.name);
}

TEST_F(Passd, ParallelRequestsGetTheSequentialBodies) {
  const auto cases = golden_cases();
  std::vector<std::string> sequential;
  for (const auto& c : cases) sequential.push_back(get(c.query));
  std::vector<std::future<std::vector<std::string>>> clients;
  for (int k = 0; k < 8; ++k) {
    // k is captured by value because the loop goes on changing it. cases can be captured by
    // reference: the futures are declared later, so they are destroyed, and their threads waited
    // for, before it goes away.
    clients.push_back(std::async(std::launch::async, [&cases, k] {
      std::vector<std::string> bodies(cases.size());
      for (std::size_t j = 0; j < cases.size(); ++j) {
        // With five cases, client 2 asks for 2, 3, 4, 0, 1. Storing under i, not j, puts the
        // bodies back in case order for the comparison with sequential.
        const std::size_t i = (j + std::size_t(k)) % cases.size();  // different orders
        bodies[i] = get(cases[i].query);
      }
      return bodies;
    }));
  }
  for (auto& f : clients) EXPECT_EQ(f.get(), sequential);
}

const char* const kUtc = "utc=2026-03-01%2000:00:00";

// Many rows break two rules at once, which is what fixes the order: "grid=JJ0&banda=0&utc=bad" has
// three faults and must report banda. Moving a check in the route changes which message such a row
// gets.
TEST_F(Passd, ErrorTableInItsOrder) {
  struct Case {
    std::string query;
    std::string want;  // the whole body, or its start when `prefix`
    bool prefix = false;
  } cases[] = {
      // Missing keys, in the order grid, utc.
      {"", "ERROR|Falta parametro grid\n"},
      {kUtc, "ERROR|Falta parametro grid\n"},
      {std::string("grid=&") + kUtc, "ERROR|Falta parametro grid\n"},
      {"grid=JJ00AA", "ERROR|Falta parametro utc\n"},
      {"grid=JJ00AA&utc=", "ERROR|Falta parametro utc\n"},
      {"dias=0", "ERROR|Falta parametro grid\n"},
      // dias and banda checks, dias first.
      {std::string("grid=JJ00AA&dias=0&banda=0&") + kUtc, "ERROR|dias debe ser mayor que cero\n"},
      {std::string("grid=JJ00AA&dias=-3&") + kUtc, "ERROR|dias debe ser mayor que cero\n"},
      {std::string("grid=JJ00AA&banda=0&") + kUtc, "ERROR|banda debe ser mayor que cero\n"},
      {std::string("grid=JJ00AA&banda=-144&") + kUtc, "ERROR|banda debe ser mayor que cero\n"},
      {"grid=JJ0&banda=0&utc=bad", "ERROR|banda debe ser mayor que cero\n"},
      // Numbers are read before any check: their failures win over missing keys.
      {"dias=abc", "ERROR|dias", true},
      {std::string("grid=JJ00AA&dias=1.5&") + kUtc, "ERROR|dias", true},
      {std::string("grid=JJ00AA&dias=&") + kUtc, "ERROR|dias", true},
      {"alt=x&grid=JJ00AA", "ERROR|alt", true},
      {std::string("grid=JJ00AA&alt=&") + kUtc, "ERROR|alt", true},
      {std::string("grid=JJ00AA&banda=&") + kUtc, "ERROR|banda", true},
      {std::string("grid=JJ00AA&banda=nan&") + kUtc, "ERROR|banda", true},
      {"dias=99999999999999999999", "ERROR|dias", true},
      // The locator, then the instant.
      {std::string("grid=%20%20%20&") + kUtc, "ERROR|Grid locator invalido\n"},
      {std::string("grid=JJ0&") + kUtc, "ERROR|Grid locator invalido\n"},
      {"grid=JJ0&utc=2026-03-01T00:00:00", "ERROR|Grid locator invalido\n"},
      {std::string("grid=JJX0&") + kUtc, "ERROR|", true},
      {"grid=JJ00AA&utc=2026-03-01T00:00:00", "ERROR|", true},
      {"grid=JJ00AA&utc=2026-02-30%2000:00:00", "ERROR|", true},
      {"grid=JJ00AA&utc=2026-03-01", "ERROR|", true},
      // A NUL or another control character in the value is echoed whole, made visible.
      {"grid=JJ00AA&utc=2025-01-31%2023:05:00%00",
       "ERROR|time data '2025-01-31 23:05:00?' does not match format '%Y-%m-%d %H:%M:%S'\n"},
      {"grid=JJ00AA&utc=2025-01-31%00%1B05:00%7F",
       "ERROR|time data '2025-01-31??05:00?' does not match format '%Y-%m-%d %H:%M:%S'\n"},
      // Windows beyond the ephemeris or the representable dates fail at once.
      {"grid=JJ00AA&utc=1900-01-01%2000:00:00", "ERROR|START", true},
      {"grid=JJ00AA&utc=2070-01-01%2000:00:00", "ERROR|START", true},
      {"grid=JJ00AA&utc=2059-12-31%2000:00:00&dias=400", "ERROR|END", true},
      {"grid=JJ00AA&utc=2026-03-01%2000:00:00&dias=3000000", "ERROR|", true},
      {"grid=JJ00AA&utc=2026-03-01%2000:00:00&dias=9223372036854775807", "ERROR|", true},
  };
  for (const auto& c : cases) {
    const std::string body = get(c.query);
    if (c.prefix) {
      // rfind from position 0 can match only at the very start, so this is a starts-with test.
      EXPECT_EQ(body.rfind(c.want, 0), 0u) << c.query << " -> " << body;
    } else {
      EXPECT_EQ(body, c.want) << c.query;
    }
    // One line, nothing after it.
    EXPECT_EQ(body.find('\n'), body.size() - 1) << c.query << " -> " << body;
  }
}

// The rows also fix the defaults and the reading of keys: without dias the window is two days,
// without banda it is 144, and of a repeated key the first value counts. The position is the
// centre of the locator's cell, so JJ00 gives 0.5 and 1.0. GRID echoes the text in upper case with
// its spaces kept.
TEST_F(Passd, HeaderRecords) {
  struct Case {
    std::string query;
    std::vector<std::string> head;  // the lines from GRID to END
  } cases[] = {
      {"grid=JJ00AA&utc=2026-03-01%2000:00:00",
       {"GRID|JJ00AA", "LAT|0.020833", "LON|0.041667", "ALT|0.0", "BANDA|144.000", "START|2026-03-01 00:00:00",
        "END|2026-03-03 00:00:00"}},
      {"grid=%20jj00aa%20&utc=2026-03-01%2000:00:00&dias=1&alt=-100&banda=1296.0004",
       {"GRID| JJ00AA ", "LAT|0.020833", "LON|0.041667", "ALT|-100.0", "BANDA|1296.000",
        "START|2026-03-01 00:00:00", "END|2026-03-02 00:00:00"}},
      {"grid=jj00&grid=AA00AA&utc=2026-03-01%2023:59:59&utc=2027-01-01%2000:00:00&dias=1&dias=x",
       {"GRID|JJ00", "LAT|0.500000", "LON|1.000000", "ALT|0.0", "BANDA|144.000", "START|2026-03-01 23:59:59",
        "END|2026-03-02 23:59:59"}},
      {"grid=JJ00AA77&utc=2026-03-01%2000:00:00&dias=1&alt=1e1&banda=+432",
       {"GRID|JJ00AA77", "LAT|0.031250", "LON|0.062500", "ALT|10.0", "BANDA|432.000",
        "START|2026-03-01 00:00:00", "END|2026-03-02 00:00:00"}},
      // A line break in the locator (after the ten characters read) cannot
      // start records of its own.
      {"grid=JJ00AA00AA%0APASS|9&utc=2026-03-01%2000:00:00&dias=1",
       {"GRID|JJ00AA00AA?PASS|9", "LAT|0.000087", "LON|0.000174", "ALT|0.0", "BANDA|144.000",
        "START|2026-03-01 00:00:00", "END|2026-03-02 00:00:00"}},
  };
  for (const auto& c : cases) {
    const auto got = lines(get(c.query));
    // The 3 stands for OK, the closing END and at least one record between them, such as
    // NO_PASSES. This also keeps the iterator range below inside got.
    ASSERT_GE(got.size(), c.head.size() + 3) << c.query;
    EXPECT_EQ(got.front(), "OK");
    EXPECT_EQ(std::vector<std::string>(got.begin() + 1, got.begin() + 1 + long(c.head.size())), c.head) << c.query;
    EXPECT_EQ(got.back(), "END");
  }
}

// Splits a successful reply into its passes: for each, the AOS, LOS and DATA lines.
struct ReplyPass {
  std::string aos, los;
  // DATA lines split whole, so index 0 is the word DATA, 1 the instant and 3 the elevation.
  std::vector<std::vector<std::string>> data;
};
// PASS opens an entry and the later records fill the newest one, so PASS has to come before its
// AOS, DATA and LOS. A reply with NO_PASSES gives an empty vector.
std::vector<ReplyPass> passes_of(const std::string& body) {
  std::vector<ReplyPass> out;
  for (const auto& l : lines(body)) {
    const auto f = split(l, '|');
    if (f[0] == "PASS") out.emplace_back();
    if (f[0] == "AOS") out.back().aos = f[1];
    if (f[0] == "DATA") out.back().data.push_back(f);
    if (f[0] == "LOS") out.back().los = f[1];
  }
  return out;
}

TEST_F(Passd, MoonUpAtStartAndAtEnd) {
  // Find a start, on the hour, at which the Moon is well up both then and a day later.
  const astro::LatLon ll = astro::grid_to_latlon("JJ00AA");
  const astro::Observer obs{ll.lat_deg, ll.lon_deg, 0};
  const auto& eph = svctest::test_ephemeris();
  astro::Instant start = astro::parse_instant("2026-03-01 00:00:00");
  for (int h = 0; h < 24 * 60; ++h, start.us += astro::kMicrosPerHour) {
    // Five degrees, not zero, keeps both ends of the window well away from a rise or set, where a
    // small difference could change the outcome.
    if (astro::moon_position(eph, obs, start).el_deg > 5 &&
        astro::moon_position(eph, obs, astro::Instant{start.us + astro::kMicrosPerDay}).el_deg > 5)
      break;
  }
  const std::string start_text = astro::format_instant(start);
  const std::string end_text = astro::format_instant(astro::Instant{start.us + astro::kMicrosPerDay});
  std::string utc = start_text;
  // Index 10 is the space between date and time, which has to be encoded in a URL.
  utc.replace(10, 1, "%20");
  const std::string body = get("grid=JJ00AA&dias=1&utc=" + utc);
  const auto passes = passes_of(body);
  // The Moon sets and rises again once within this day. The pass already under way is left out, so
  // only the one that rises inside the window remains.
  ASSERT_EQ(passes.size(), 1u) << body;
  const ReplyPass& p = passes[0];
  // Comparing the texts compares the times, because the format has fixed width and runs from year
  // down to second.
  EXPECT_GT(p.aos, start_text) << "the pass under way at START is not reported";
  EXPECT_EQ(p.los, end_text) << "still up at END: LOS is END";
  EXPECT_EQ(p.data.back()[1], end_text);
  EXPECT_EQ(p.data.front()[1], p.aos);
  EXPECT_EQ(p.data.front()[3], "0.0") << "the AOS sample is at the first second up";
  EXPECT_EQ(lines(body).back(), "END");
}

TEST_F(Passd, SamplesOfARealPass) {
  const std::string body = get("grid=KP20LE&utc=2027-01-15%2000:00:00&dias=3&banda=1296");
  const auto passes = passes_of(body);
  ASSERT_GE(passes.size(), 2u);
  for (const auto& p : passes) {
    ASSERT_GE(p.data.size(), 2u);
    EXPECT_EQ(p.data.front()[1], p.aos);
    EXPECT_EQ(p.data.back()[1], p.los);
    EXPECT_EQ(p.data.front()[3], "0.0");
    // This is the window's end, three days after utc. A pass cut off there has its last sample
    // with the Moon still up, so the set's "-0.0" is not expected.
    if (p.los != "2027-01-18 00:00:00") {
      EXPECT_EQ(p.data.back()[3], "-0.0") << "the LOS sample of a set lies just below the horizon";
    }
    // Leaves out the first and last samples, which lie at AOS and LOS to the second and not on the
    // ten-minute grid.
    for (std::size_t i = 1; i + 1 < p.data.size(); ++i) {
      const std::string& t = p.data[i][1];
      // From index 15 on, "2027-01-15 03:20:00" leaves "0:00": the last digit of the minutes, then
      // the seconds.
      EXPECT_EQ(t.substr(15), "0:00") << "inner samples fall on whole ten minutes: " << t;
      EXPECT_GE(num(p.data[i][3]), 0.0);
    }
  }
}

// Compares the entire body, which shows that NO_PASSES takes the place of the pass records while
// the header and the closing END stay.
TEST_F(Passd, AWindowWithoutARise) {
  EXPECT_EQ(get("grid=JQ78TF&utc=2025-03-10%2006:00:00&dias=3&alt=10"),
            "OK\nGRID|JQ78TF\nLAT|78.229167\nLON|15.625000\nALT|10.0\nBANDA|144.000\n"
            "START|2025-03-10 06:00:00\nEND|2025-03-13 06:00:00\nNO_PASSES\nEND\n");
}

// Uses a client directly because get() insists on status 200. An unknown path gives 404, while a
// known path with the wrong method gives 405, with or without a query.
TEST_F(Passd, OtherPathsAndMethods) {
  auto cli = server_->client();
  auto missing = cli->Get("/moon?grid=JJ00AA");
  // Stops the test when no reply came, since the result must not be dereferenced then.
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
  auto root = cli->Get("/");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->status, 404);
  auto post = cli->Post("/moonpasses?grid=JJ00AA", "", "text/plain");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 405);
  auto del = cli->Delete("/moonpasses");
  ASSERT_TRUE(del);
  EXPECT_EQ(del->status, 405);
}

}  // namespace
