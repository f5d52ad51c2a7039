// An observer height so large that no apparent position exists (found by
// fuzzing the query handling): both services refuse it plainly instead of
// answering NaN as a position or a silent "NO_PASSES". Heights are now taken
// from -500 m to 100 km only, so these are refused as out of range before any
// reduction.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cmath>
#include <string>

#include "astro/moon.h"
#include "astro/spk.h"
#include "passd/moonpasses_reply.h"
#include "service/query.h"
#include "trackd/moon_route.h"

namespace {

const astro::MoonEphemeris& eph() {
  static const astro::MoonEphemeris e(astro::SpkFile::open(ORVANE_TEST_KERNEL));
  return e;
}

orvane::QueryLookup lookup(const httplib::Request& req) { return orvane::query_of(req); }

TEST(FarObserver, HeightsWithAndWithoutAPosition) {
  struct Case {
    const char* alt;
    bool answered;
  } cases[] = {
      {"10", true},
      {"-100", true},
      {"-500", true},
      {"100000", true},
      {"100000.1", false},
      {"-7000000", false},              // below the Earth's centre
      {"400000000", false},             // beyond the Moon
      {"12222222220200", false},        // the fuzzed height: faster than light
      {"5e12", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alt);
    httplib::Request req;
    httplib::detail::parse_query_text(std::string("grid=JJ00AA&utc=2030-01-01%2012:00:00&dias=1&alt=") + c.alt,
                                      req.params);
    const orvane::MoonReply pos = orvane::moon_reply(eph(), lookup(req));
    EXPECT_EQ(pos.status, c.answered ? 200 : 400) << pos.body;
    EXPECT_EQ(pos.body.find("nan"), std::string::npos) << pos.body;
    const std::string passes = orvane::moonpasses(orvane::sky_of(eph()), lookup(req));
    if (c.answered) {
      EXPECT_EQ(passes.rfind("OK\n", 0), 0u) << passes.substr(0, 200);
    } else {
      const std::string why = "alt must be at least -500 and at most 100000: \"" + std::string(c.alt) + "\"\n";
      EXPECT_EQ(passes, "ERROR|" + why);
      EXPECT_EQ(pos.body, why);
    }
  }
}

}  // namespace
