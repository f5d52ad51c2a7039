// The IERS Earth-orientation reader on a real excerpt of the Bulletin A
// series (tests/data/iers, its origin in its header), its interpolation, the
// leap-second step, and the files it refuses.
#include <gtest/gtest.h>

#include <string>

#include "earth_orientation.h"
#include "error.h"

using namespace astro;

namespace {

const std::string kExcerpt = std::string(ORVANE_TEST_DATA) + "/iers/finals2000A_2015-03.all";

Instant at(const char* utc) { return parse_instant(utc); }

// A line of the finals form with the given MJD, flag and UT1 - UTC text
// (columns 8-15, 58 and 59-68), the rest blank.
std::string row(const std::string& mjd, char flag, const std::string& dut) {
  std::string line(68, ' ');
  line.replace(7, 8, std::string(8 - mjd.size(), ' ') + mjd);
  line[57] = flag;
  line.replace(58, 10, std::string(10 - dut.size(), ' ') + dut);
  return line + "\n";
}

}  // namespace

TEST(EarthOrientation, ReadsTheRealExcerpt) {
  const EarthOrientation eo = EarthOrientation::load(kExcerpt);
  EXPECT_EQ(eo.first_mjd(), 57092.0);
  EXPECT_EQ(eo.last_mjd(), 57107.0);
  EXPECT_EQ(eo.last_observed_mjd(), 57100.0);  // 2015-03-19, I; then P
  struct Case {
    const char* utc;
    double dut;
  } cases[] = {
      {"2015-03-11 00:00:00", -0.5394314},                        // the first day
      {"2015-03-13 00:00:00", -0.5422589},                        // a daily value
      {"2015-03-13 12:00:00", (-0.5422589 + -0.5436785) / 2},    // half way
      {"2015-03-13 06:00:00", -0.5422589 + (-0.5436785 + 0.5422589) / 4},
      {"2015-03-20 00:00:00", -0.5547450},                        // a predicted value
      {"2015-03-26 00:00:00", -0.5660324},                        // the last day
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utc);
    const auto v = eo.ut1_minus_utc(at(c.utc));
    ASSERT_TRUE(v);
    EXPECT_NEAR(*v, c.dut, 1e-12);
  }
  for (const char* outside : {"2015-03-10 23:59:59", "2015-03-26 00:00:01", "2030-01-01 00:00:00"}) {
    EXPECT_FALSE(eo.ut1_minus_utc(at(outside))) << outside;
  }
}

// Outside the series UT1 = UTC, and the table says so once.
TEST(EarthOrientation, OutsideTheSeriesIsUtcToldOnce) {
  EarthOrientation eo = EarthOrientation::load(kExcerpt);
  int told = 0;
  Instant first_told{};
  eo.on_first_outside([&](Instant t) {
    ++told;
    first_told = t;
  });
  EXPECT_NEAR(eo.ut1_minus_utc_or_zero(at("2015-03-15 00:00:00")), -0.5452040, 1e-12);
  EXPECT_EQ(told, 0);
  EXPECT_EQ(eo.ut1_minus_utc_or_zero(at("2017-01-01 00:00:00")), 0.0);
  EXPECT_EQ(eo.ut1_minus_utc_or_zero(at("2015-01-01 00:00:00")), 0.0);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(first_told, at("2017-01-01 00:00:00"));
}

// A leap second at the end of a day makes the daily UT1 - UTC jump by one
// second; UT1 runs on smoothly through the day. (Made-up values in the real
// form: the excerpt holds no leap second.)
TEST(EarthOrientation, LeapSecondIsNotInterpolatedAcross) {
  const std::string text = row("57753.00", 'I', "-0.5920000") + row("57754.00", 'I', "0.4070000") +
                           row("57755.00", 'I', "0.4060000");
  const EarthOrientation eo = EarthOrientation::parse(text);
  EXPECT_NEAR(*eo.ut1_minus_utc(at("2016-12-31 12:00:00")), -0.5925, 1e-12);
  EXPECT_NEAR(*eo.ut1_minus_utc(at("2017-01-01 00:00:00")), 0.407, 1e-12);
  EXPECT_NEAR(*eo.ut1_minus_utc(at("2017-01-01 12:00:00")), 0.4065, 1e-12);
}

TEST(EarthOrientation, RefusesWhatItCannotRead) {
  const std::string good = row("57092.00", 'I', "-0.5394314");
  struct Case {
    const char* why;
    std::string text;
    const char* words;
  } cases[] = {
      {"nothing", "", "no UT1-UTC value"},
      {"only comments and a blank value", "# a header\n" + row("57092.00", 'I', ""), "no UT1-UTC value"},
      {"a web page", std::string(70, '<') + "\n", "not a number"},
      {"a bad MJD", row("5709x.00", 'I', "-0.1"), "MJD (columns 8-15) is not a number"},
      {"a bad value", row("57092.00", 'I', "-0.1a"), "UT1-UTC (columns 59-68) is not a number"},
      {"a bad flag", row("57092.00", 'X', "-0.1"), "neither I nor P"},
      {"part of a day", row("57092.50", 'I', "-0.1"), "not a whole day"},
      {"over a second", row("57092.00", 'I', "1.5"), "beyond one second"},
      {"cut inside the value", row("57092.00", 'I', "-0.5394314").substr(0, 63), "line 1: cut short"},
      {"a day missing", good + row("57094.00", 'I', "-0.12"), "line 2: the day does not follow"},
      {"days backwards", good + row("57091.00", 'I', "-0.12"), "does not follow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    try {
      EarthOrientation::parse(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
    }
  }
  try {
    EarthOrientation::load(std::string(ORVANE_TEST_DATA) + "/iers/absent.all");
    ADD_FAILURE() << "a missing file accepted";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("absent.all: cannot be read"), std::string::npos) << e.what();
  }
}
