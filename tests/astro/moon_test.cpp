// The Moon's position against an independent reduction, on both the bundled
// kernel and the reference one, and from many threads at once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "error.h"
#include "locator.h"
#include "moon.h"
#include "spk_fixture.h"

namespace fs = std::filesystem;
using namespace astro;

namespace {

// One line of the tab-separated table. The fields stand in column order, latitude before longitude
// for the sub-lunar point, because the parser fills them in sequence.
struct GoldenRow {
  std::string grid, utc;
  double alt_m, az, el, dist_km, sublat, sublon;
};

// A file that cannot be opened yields an empty vector rather than an error, so the caller has to
// check the row count.
std::vector<GoldenRow> golden_rows() {
  std::ifstream in(std::string(ORVANE_TEST_DATA) + "/golden/positions.tsv");
  std::vector<GoldenRow> rows;
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::istringstream ss(line);
    GoldenRow r;
    // Reading up to the tab keeps a space inside the text columns; the numbers after them can use
    // >>, which skips tabs as whitespace.
    std::getline(ss, r.grid, '\t');
    std::getline(ss, r.utc, '\t');
    ss >> r.alt_m >> r.az >> r.el >> r.dist_km >> r.sublat >> r.sublon;
    rows.push_back(r);
  }
  return rows;
}

// Angle between two directions given as (longitude-like, latitude-like) degrees, in arcseconds.
double separation_arcsec(double lon1, double lat1, double lon2, double lat2) {
  const double d2r = M_PI / 180.0;
  // Haversine form: it stays accurate for tiny angles, where an arccosine would lose digits, and
  // squaring the half-angle sines makes 359.9999 and 0.0001 deg close neighbours.
  const double a = std::sin((lat2 - lat1) * d2r / 2), b = std::sin((lon2 - lon1) * d2r / 2);
  const double h = a * a + std::cos(lat1 * d2r) * std::cos(lat2 * d2r) * b * b;
  // Rounding can push the root just above 1 for opposite directions, and asin would then return
  // NaN.
  return 2.0 * std::asin(std::min(1.0, std::sqrt(h))) / d2r * 3600.0;
}

// TAI - UTC for the golden rows' dates (whole seconds since 1999).
double tai_minus_utc(const std::string& utc) {
  // Newest first, because the loop returns at the first match.
  static const std::pair<const char*, double> steps[] = {{"2017-01-01", 37}, {"2015-07-01", 36}, {"2012-07-01", 35},
                                                         {"2009-01-01", 34}, {"2006-01-01", 33}, {"1999-01-01", 32}};
  for (auto [from, dat] : steps) {
    // ISO dates sort as text in time order, and a time following the same date compares greater,
    // so the step day itself counts. A 2016-05-01 row fails 2017-01-01, passes 2015-07-01 and gets
    // 36.
    if (utc >= from) return dat;
  }
  return 32;
}

std::vector<std::string> kernels() {
  std::vector<std::string> k{ORVANE_TEST_KERNEL};
  // Converting to std::string compares the paths' text, not pointers. The reference kernel is
  // optional: without it the bundled one is tested alone.
  if (std::string(ORVANE_REF_KERNEL) != ORVANE_TEST_KERNEL && fs::exists(ORVANE_REF_KERNEL)) k.push_back(ORVANE_REF_KERNEL);
  return k;
}

}  // namespace

// The reference reduction held TT - UT1 at 69.184 s for every date, which is
// UT1 = UTC only from 2017 on. From 2017 the rows are compared as they are;
// earlier rows are compared with that reduction's UT1 so that everything else
// (ephemeris, precession-nutation, light time, deflection, aberration,
// geodesy) is checked on them too.
TEST(MoonPosition, AgreesWithTheGoldenRows) {
  const auto rows = golden_rows();
  // Stops here if the table is missing or cut short; the loops below would otherwise pass without
  // comparing anything.
  ASSERT_GE(rows.size(), 50u);
  for (const std::string& path : kernels()) {
    SCOPED_TRACE(path);
    MoonEphemeris eph(SpkFile::open(path));
    int since_2017 = 0;
    for (const GoldenRow& r : rows) {
      SCOPED_TRACE(r.grid + " " + r.utc);
      const LatLon ll = grid_to_latlon(r.grid);
      const Observer obs{ll.lat_deg, ll.lon_deg, r.alt_m};
      const Instant t = parse_instant(r.utc);
      const bool modern = r.utc >= "2017-01-01";
      since_2017 += modern;
      // UT1 - UTC = (TAI - UTC) + 32.184 - (TT - UT1). For a 2016 row that is 36 + 32.184 - 69.184
      // = -1 s; with 37 it comes to 0, which is why later rows need no correction.
      const double ut1_minus_utc = modern ? 0.0 : tai_minus_utc(r.utc) + 32.184 - 69.184;
      const MoonPosition p = moon_position(eph, obs, t, ut1_minus_utc);
      // Compared as one angle on the sky, so a large azimuth difference near the zenith counts
      // only for the small arc it spans.
      EXPECT_LT(separation_arcsec(p.az_deg, p.el_deg, r.az, r.el), 0.5);
      EXPECT_LT(separation_arcsec(p.sublon_deg, p.sublat_deg, r.sublon, r.sublat), 0.5);
      EXPECT_NEAR(p.dist_km, r.dist_km, 0.010);
      // The separation ignores whole turns, so the ranges of azimuth and longitude need checks of
      // their own.
      EXPECT_GE(p.az_deg, 0.0);
      EXPECT_LT(p.az_deg, 360.0);
      EXPECT_GE(p.sublon_deg, -180.0);
      EXPECT_LE(p.sublon_deg, 180.0);
      if (modern) {
        // The plain call takes UT1 = UTC.
        const MoonPosition q = moon_position(eph, obs, t);
        EXPECT_EQ(q.el_deg, p.el_deg);
        EXPECT_EQ(q.az_deg, p.az_deg);
      }
    }
    EXPECT_GE(since_2017, 30);
  }
}

TEST(MoonPosition, DropsTheFractionOfASecond) {
  MoonEphemeris eph(SpkFile::open(ORVANE_TEST_KERNEL));
  const Observer obs{52.0, 4.0, 10.0};
  const Instant t = parse_instant("2030-06-01 12:34:56");
  const MoonPosition a = moon_position(eph, obs, t);
  // The last microsecond of the same second; the next line steps into the following one, proving
  // that the result does change with time.
  const MoonPosition b = moon_position(eph, obs, Instant{t.us + 999'999});
  const MoonPosition c = moon_position(eph, obs, Instant{t.us + 1'000'000});
  EXPECT_EQ(a.el_deg, b.el_deg);
  EXPECT_EQ(a.az_deg, b.az_deg);
  EXPECT_EQ(a.sublon_deg, b.sublon_deg);
  EXPECT_NE(a.el_deg, c.el_deg);
}

TEST(MoonPosition, InstantsOutsideTheEphemerisFailClearly) {
  MoonEphemeris eph(SpkFile::open(ORVANE_TEST_KERNEL));
  // The kernel runs from 1959-12-10 to 2060-01-30 TDB; UTC begins in 1960.
  EXPECT_EQ(format_instant(eph.first_instant()), "1960-01-01 00:00:00");
  // TDB runs more than a minute ahead of UTC, so midnight TDB on the 30th still falls on the 29th
  // in UTC.
  EXPECT_EQ(format_instant(eph.last_instant()).substr(0, 10), "2060-01-29");
  for (const char* when : {"1900-01-01 00:00:00", "2100-01-01 00:00:00", "9999-12-31 23:59:59"}) {
    try {
      moon_position(eph, {0, 0, 0}, parse_instant(when));
      ADD_FAILURE() << when << " gave a position";
    } catch (const Error& e) {
      const std::string msg = e.what();
      // rfind from position 0 tests for a prefix, which leaves the closing time of day and
      // anything after it free.
      EXPECT_EQ(msg.rfind(std::string("outside the ephemeris: ") + when + ", covered 1960-01-01 00:00:00 to 2060-01-29", 0), 0u) << msg;
    }
  }
}

TEST(MoonPosition, ManyThreadsGiveTheSameResultsAsOne) {
  MoonEphemeris eph(SpkFile::open(ORVANE_TEST_KERNEL));
  const Instant start = parse_instant("2027-03-01 00:00:00");
  constexpr int kSamples = 4000;
  auto run = [&](int offset_deg) {
    std::vector<MoonPosition> out;
    for (int i = 0; i < kSamples; ++i) {
      // Spreads the observers over latitudes -60 to 59, longitudes -180 to 179 and heights 0 to
      // 400 m. For i = 100 and no offset: 40, 160 and 0 m.
      const Observer obs{-60.0 + (i % 120), -180.0 + ((i * 7 + offset_deg) % 360), 100.0 * (i % 5)};
      out.push_back(moon_position(eph, obs, Instant{start.us + i * 37 * kMicrosPerMinute}));
    }
    return out;
  };
  const auto expected = run(0);
  std::vector<std::vector<MoonPosition>> results(8);
  std::vector<std::thread> threads;
  // All threads share one ephemeris, but each writes only its own preallocated slot, so the
  // results need no lock. The index is captured by value because the loop goes on changing it.
  for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { results[i] = run(0); });
  for (auto& t : threads) t.join();
  for (const auto& r : results) {
    ASSERT_EQ(r.size(), expected.size());
    for (std::size_t i = 0; i < r.size(); ++i) {
      // Exact equality is intended: the same inputs go through the same arithmetic, so any
      // difference would come from state shared between threads.
      ASSERT_EQ(r[i].az_deg, expected[i].az_deg);
      ASSERT_EQ(r[i].el_deg, expected[i].el_deg);
      ASSERT_EQ(r[i].dist_km, expected[i].dist_km);
      ASSERT_EQ(r[i].sublat_deg, expected[i].sublat_deg);
      ASSERT_EQ(r[i].sublon_deg, expected[i].sublon_deg);
    }
  }
}

TEST(StationKernel, PrefersDe440sAndSaysWhatIsMissing) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("orvane_kernel_choice_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  try {
    load_station_kernel(dir.string());
    ADD_FAILURE() << "empty folder gave a kernel";
  } catch (const Error& e) {
    const std::string msg = e.what();
    EXPECT_NE(msg.find("de440s.bsp"), std::string::npos) << msg;
    EXPECT_NE(msg.find("de405.bsp"), std::string::npos) << msg;
    EXPECT_NE(msg.find(dir.string()), std::string::npos) << msg;
  }
  fs::copy_file(ORVANE_TEST_KERNEL, dir / "de405.bsp");
  std::string chosen;
  load_station_kernel(dir.string(), &chosen);
  EXPECT_EQ(fs::path(chosen).filename(), "de405.bsp");
  // Both names now hold the same bytes, so only the file name can decide the choice.
  fs::copy_file(ORVANE_TEST_KERNEL, dir / "de440s.bsp");
  load_station_kernel(dir.string(), &chosen);
  EXPECT_EQ(fs::path(chosen).filename(), "de440s.bsp");
  // A de440s.bsp that is not a kernel is an error, not a silent fall-back.
  fs::resize_file(dir / "de440s.bsp", 100);
  // The valid de405.bsp is still in the folder, so a fall-back would succeed and this check would
  // fail.
  EXPECT_THROW(load_station_kernel(dir.string()), Error);
  // A kernel that lacks the Sun is refused with a reason.
  spk_fixture::Segment emb{3, 0, 1, 2, 0.0, 86400.0, 1, {{1e8, 0, 0}}, "EMB"};
  // Moon and Earth are both given relative to body 3, the Earth-Moon barycentre, which the first
  // segment ties to body 0; only the Sun is left out.
  spk_fixture::Segment moon{301, 3, 1, 2, 0.0, 86400.0, 1, {{3e5, 0, 0}}, "MOON"};
  spk_fixture::Segment earth{399, 3, 1, 2, 0.0, 86400.0, 1, {{-4e3, 0, 0}}, "EARTH"};
  const std::string no_sun = (dir / "no_sun.bsp").string();
  spk_fixture::write(no_sun, spk_fixture::build({emb, moon, earth}, false));
  try {
    MoonEphemeris eph(SpkFile::open(no_sun));
    ADD_FAILURE() << "a kernel without the Sun was accepted";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("lacks the Sun, the Earth or the Moon"), std::string::npos) << e.what();
  }
  fs::remove_all(dir);
}
