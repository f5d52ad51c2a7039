// Locators, path loss, instants and time scales.
#include <gtest/gtest.h>

#include <cstdio>

#include <cmath>
#include <string>

#include "error.h"
#include "instant.h"
#include "locator.h"
#include "timescale.h"

using namespace astro;

TEST(GridToLatLon, CentresOfSquaresAndSubSquares) {
  struct Case {
    const char* grid;
    double lat, lon;
  };
  // The result is the centre of the smallest cell read. JJ00 is 1 by 2 degrees from 0, 0, so 0.5
  // and 1.0; JJ00AA is 1/24 by 1/12, so 1/48 and 1/24. Case and outer white space do not matter,
  // and a fifth or seventh character without its partner is ignored. Letters are not limited to
  // the globe: ZZ00 gives latitude 160.5.
  const Case cases[] = {
      {"JJ00AA", 0.020833, 0.041667},       {" jj00aa ", 0.020833, 0.041667}, {"JJ00", 0.5, 1.0},
      {"JJ00A", 0.5, 1.0},                  {"JJ00AA7", 0.020833, 0.041667}, {"RR99XX", 89.979167, 179.958333},
      {"AA00AA", -89.979167, -179.958333},  {"ZZ00", 160.5, 321.0},           {"\tKP20LE\n", 60.1875, 24.958333},
      // Eight characters: tenths of the sub-square; ten: their 24ths; a
      // ninth or an eleventh character is not read.
      {"JJ00AA77", 0.03125, 0.0625},        {"KP20LE55", 60.189583, 24.9625}, {"kp20le55mm", 60.1896701, 24.9626736},
      {"KP20LE55M", 60.189583, 24.9625},    {"KP20LE55MMXX", 60.1896701, 24.9626736},
      {"RR99XX99XX", 89.9999132, 179.9998264},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grid);
    const LatLon ll = grid_to_latlon(c.grid);
    // Half a unit of the sixth decimal, the precision to which most values of the table are
    // written.
    EXPECT_NEAR(ll.lat_deg, c.lat, 5e-7);
    EXPECT_NEAR(ll.lon_deg, c.lon, 5e-7);
  }
}

// Each longer locator's centre lies inside the cell of its shorter form, and
// the cells shrink as they should (10 and 24 to a side).
TEST(GridToLatLon, LongerLocatorsLieInTheirSquare) {
  for (const char* grid : {"JN45AA00AA", "KP20LE55MM", "FN31PR09XX", "QF56OD90AX", "AA00AA00AA", "RR99XX99XX"}) {
    SCOPED_TRACE(grid);
    const std::string g(grid);
    const LatLon six = grid_to_latlon(g.substr(0, 6)), eight = grid_to_latlon(g.substr(0, 8)),
                 ten = grid_to_latlon(g);
    // A sub-square is 1/12 degree wide and 1/24 high, so a centre inside it is less than half of
    // that away from its own. The next cells are ten times smaller each way, hence 1/240 and 1/480
    // below.
    EXPECT_LT(std::fabs(eight.lon_deg - six.lon_deg), 1.0 / 24.0);
    EXPECT_LT(std::fabs(eight.lat_deg - six.lat_deg), 1.0 / 48.0);
    EXPECT_LT(std::fabs(ten.lon_deg - eight.lon_deg), 1.0 / 240.0);
    EXPECT_LT(std::fabs(ten.lat_deg - eight.lat_deg), 1.0 / 480.0);
  }
  // The corners: 00 and 99 sit half a tenth inside the sub-square's edges.
  const LatLon sw = grid_to_latlon("JN45AA00"), ne = grid_to_latlon("JN45AA99"), sq = grid_to_latlon("JN45AA");
  // From tenth 0 to tenth 9 there are nine steps of 1/120 degree in longitude and 1/240 in
  // latitude. The two corners lie evenly about the centre of the sub-square, so their mean must
  // give it back.
  EXPECT_NEAR(ne.lon_deg - sw.lon_deg, 9.0 / 120.0, 1e-12);
  EXPECT_NEAR(ne.lat_deg - sw.lat_deg, 9.0 / 240.0, 1e-12);
  EXPECT_NEAR((ne.lon_deg + sw.lon_deg) / 2, sq.lon_deg, 1e-12);
  EXPECT_NEAR((ne.lat_deg + sw.lat_deg) / 2, sq.lat_deg, 1e-12);
}

TEST(GridToLatLon, Failures) {
  for (const char* bad : {"", "JJ0", "    ", " JJ0 "}) {
    try {
      grid_to_latlon(bad);
      ADD_FAILURE() << "'" << bad << "' accepted";
    } catch (const Error& e) {
      // The services word this failure themselves (tests/services check the wording).
      EXPECT_EQ(e.kind(), ErrorKind::kLocatorTooShort) << e.what();
      EXPECT_NE(std::string(e.what()).find("4 characters"), std::string::npos) << e.what();
    }
  }
  for (const char* bad : {"JJX0", "JJ0X", "JJ/0AA"}) {
    try {
      grid_to_latlon(bad);
      ADD_FAILURE() << "'" << bad << "' accepted";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("digit"), std::string::npos) << e.what();
      EXPECT_EQ(e.kind(), ErrorKind::kGeneral);
    }
  }
}

// Past the 6th character only whole pairs are read (two digits, then two
// letters A to X): an odd last character is not read, nor anything after the
// 10th.
TEST(GridToLatLon, OddLastCharacterAndWhatFollowsTheTenthAreNotRead) {
  struct Case {
    const char* grid;
    const char* same_as;
    std::size_t read;
  } cases[] = {
      {"JJ00AA7", "JJ00AA", 6},          {"JJ00AA77", "JJ00AA77", 8},        {"JJ00AA77A", "JJ00AA77", 8},
      {"jj00aa77xx", "JJ00AA77XX", 10},  {"JJ00AA77XX99", "JJ00AA77XX", 10}, {"JJ00AA77XX!?", "JJ00AA77XX", 10},
      {"JJ00A", "JJ00", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grid);
    EXPECT_EQ(locator_read_length(c.grid), c.read);
    const LatLon got = grid_to_latlon(c.grid), want = grid_to_latlon(c.same_as);
    EXPECT_EQ(got.lat_deg, want.lat_deg);
    EXPECT_EQ(got.lon_deg, want.lon_deg);
    const LocatorSquare a = locator_square(c.grid), b = locator_square(c.same_as);
    EXPECT_EQ(a.north_deg - a.south_deg, b.north_deg - b.south_deg);
  }
  EXPECT_NE(grid_to_latlon("JJ00AA77").lon_deg, grid_to_latlon("JJ00AA").lon_deg);
}

// A 7th to 10th character not of its place's kind (digits, then letters A to
// X) is refused, naming it, never read as the shorter locator; an odd last
// one too.
TEST(GridToLatLon, BadSeventhToTenthCharactersAreRefused) {
  struct Case {
    const char* grid;
    const char* named;
  } cases[] = {
      {"JO22DI45YY", "'Y'"}, {"EM13AB!!", "'!'"},  {"JJ00AAX0", "'X'"}, {"JJ00AA 0AA", "' '"},
      {"JJ00AA/P", "'/'"},   {"JJ00AA7X", "'X'"},  {"JJ00AA!", "'!'"},  {"JJ00AA77YA", "'Y'"},
      {"JJ00AA77AZ", "'Z'"}, {"JJ00AA77Y", "'Y'"}, {"JJ00AA77!", "'!'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grid);
    EXPECT_THROW(locator_read_length(c.grid), Error);
    EXPECT_THROW(locator_square(c.grid), Error);
    try {
      grid_to_latlon(c.grid);
      ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
      EXPECT_EQ(e.kind(), ErrorKind::kGeneral);
    }
  }
}

TEST(PathLoss, DoubledWithTheServiceConstant) {
  EXPECT_NEAR(path_loss_eme(384400, 144), 494.6, 0.05);
  EXPECT_NEAR(path_loss_eme(384400, 1296), 2 * (92.45 + 20 * std::log10(384400.0) + 20 * std::log10(1296.0)), 1e-9);
  // A distance or frequency of zero or less gives 0 instead of the infinity or NaN its logarithm
  // would bring.
  for (auto [d, f] : {std::pair{0.0, 144.0}, std::pair{-5.0, 144.0}, std::pair{384400.0, 0.0}, std::pair{384400.0, -1.0}}) {
    EXPECT_EQ(path_loss_eme(d, f), 0.0);
  }
}

TEST(Instant, ParseFormatAndRange) {
  EXPECT_EQ(format_instant(parse_instant("2030-01-31 23:59:59")), "2030-01-31 23:59:59");
  EXPECT_EQ(format_instant(parse_instant("1969-12-31 23:59:59")), "1969-12-31 23:59:59");
  EXPECT_EQ(format_instant(parse_instant("0001-01-01 00:00:00")), "0001-01-01 00:00:00");
  // Fractions are truncated when written, also before 1970.
  EXPECT_EQ(format_instant(Instant{parse_instant("2024-02-29 12:00:00").us + 999'999}), "2024-02-29 12:00:00");
  EXPECT_EQ(format_instant(Instant{-1}), "1969-12-31 23:59:59");
  // Over the whole range, as printf writes the calendar fields.
  const std::int64_t first_us = parse_instant("0001-01-01 00:00:00").us, last_us = parse_instant("9999-12-31 23:59:59").us;
  for (std::int64_t i = 0; i <= 5000; ++i) {
    const Instant t{first_us + (last_us - first_us) / 5000 * i + i * 7'777'777};
    const Civil c = to_civil(t);
    char want[40];
    std::snprintf(want, sizeof want, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute, c.second);
    ASSERT_EQ(format_instant(t), want) << t.us;
  }
  EXPECT_EQ(floor_to_second(Instant{-1}).us, -kMicrosPerSecond);
  // Floors to a step, before and after the epoch.
  const struct {
    std::int64_t us, step, want;
  } floors[] = {
      {0, kMicrosPerSecond, 0},
      {-1, 10 * kMicrosPerMinute, -10 * kMicrosPerMinute},
      {-10 * kMicrosPerMinute, 10 * kMicrosPerMinute, -10 * kMicrosPerMinute},
      {10 * kMicrosPerMinute - 1, 10 * kMicrosPerMinute, 0},
      {10 * kMicrosPerMinute, 10 * kMicrosPerMinute, 10 * kMicrosPerMinute},
      {kMicrosPerDay + 7, kMicrosPerDay, kMicrosPerDay},
      {-kMicrosPerDay - 7, kMicrosPerDay, -2 * kMicrosPerDay},
  };
  for (const auto& f : floors) EXPECT_EQ(floor_to_multiple(Instant{f.us}, f.step).us, f.want) << f.us << " / " << f.step;

  for (const char* bad : {"2030-01-31T23:59:59", "2030-1-31 23:59:59", "2030-02-30 00:00:00", "2031-02-29 00:00:00",
                          "2030-01-31 24:00:00", "2030-01-31 23:60:00", "2030-01-31 23:59:60", "2030-13-01 00:00:00",
                          "2030-01-31 23:59:59 ", "", "0000-01-01 00:00:00"}) {
    EXPECT_THROW(parse_instant(bad), Error) << bad;
  }
  const Instant last = parse_instant("9999-12-31 00:00:00");
  EXPECT_NO_THROW(add_checked(last, kMicrosPerDay - 1));
  EXPECT_THROW(add_checked(last, kMicrosPerDay), Error);
  EXPECT_THROW(add_checked(last, INT64_MAX), Error);
}

TEST(TimeScales, LeapSecondsAndTdb) {
  // TT - UTC is 32.184 s + TAI - UTC: 69.184 s since 2017, 68.184 s before.
  auto tt_minus_utc = [](const char* utc) {
    const TimeScales ts = time_scales(parse_instant(utc));
    // The two parts are subtracted separately because a Julian date in one double resolves only
    // about 40 microseconds, too coarse for the tolerance of one. The expected values also require
    // ut1 to equal UTC here, with no correction applied.
    return ((ts.tt.d1 - ts.ut1.d1) + (ts.tt.d2 - ts.ut1.d2)) * 86400.0;
  };
  EXPECT_NEAR(tt_minus_utc("2020-06-01 00:00:00"), 69.184, 1e-6);
  EXPECT_NEAR(tt_minus_utc("2016-12-31 23:59:59"), 68.184, 1e-6);
  EXPECT_NEAR(tt_minus_utc("2017-01-01 00:00:00"), 69.184, 1e-6);
  // Past the last leap second in the table its offset is carried on unchanged.
  EXPECT_NEAR(tt_minus_utc("2050-01-01 00:00:00"), 69.184, 1e-6);
  // J2000: 2000-01-01 11:58:55.816 UTC is 12:00:00 TT, and TDB - TT there is about -0.0001 s.
  const TimeScales j2000 = time_scales(Instant{parse_instant("2000-01-01 11:58:55").us + 816'000});
  // tdb_seconds counts from J2000, so it is nearly zero here; the 2 ms leave room for the small
  // difference between TDB and TT.
  EXPECT_NEAR(j2000.tdb_seconds, 0.0, 0.002);
  // The instant itself can be parsed, but UTC only begins in 1960, so there is no TAI - UTC to
  // apply.
  EXPECT_THROW(time_scales(parse_instant("1950-01-01 00:00:00")), Error);
}
