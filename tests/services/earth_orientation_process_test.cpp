// The real trackd with and without an IERS series in its data folder: the
// one line its log gives about UT1, the Moon moved by the day's UT1 - UTC,
// and UT1 = UTC (said once) outside the series.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <httplib.h>

#include "astro/locator.h"
#include "astro/moon.h"
#include "astro/spk.h"
#include "service_fixture.h"
#include "service_process.h"
#include "trackd/position_line.h"

namespace fs = std::filesystem;

namespace {

// Owns a fresh directory under /tmp for the length of a scope. mkdtemp gives each instance its own
// name, so tests running at once do not share a folder, and the destructor removes the directory
// with whatever was put in it.
struct TempFolder {
  fs::path dir;
  TempFolder() {
    // A writable array, not a pointer to a literal: mkdtemp writes the chosen name over the X's.
    char tmpl[] = "/tmp/orvane-iers-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  ~TempFolder() { fs::remove_all(dir); }
};

// The query goes into the URL as it stands, so callers write the blank in utc as %20. A failed
// connection and a status other than 200 both become "no reply", which shows up in a failed
// comparison with a position line.
std::string moon(int port, const std::string& query) {
  httplib::Client cli("127.0.0.1", port);
  auto res = cli.Get(("/moon?" + query).c_str());
  if (!res || res->status != 200) return "no reply";
  return res->body;
}

}  // namespace

TEST(EarthOrientationService, UsesTheSeriesOfItsDataFolder) {
  // Declared before the processes and so destroyed after them: the folders outlast both
  // ServiceProcess objects.
  TempFolder with, without;
  fs::copy_file(std::string(ORVANE_TEST_DATA) + "/iers/finals2000A_2015-03.all", with.dir / "finals2000A.all");
  // An absolute path, so it does not depend on the directory the service runs in; canonical throws
  // if the kernel is not there.
  const std::string kernel = fs::canonical(ORVANE_TEST_KERNEL).string();

  ServiceProcess plain("trackd", without.dir), exact("trackd", with.dir);
  plain.set_arguments({"--data-dir", without.dir.string(), "--kernel", kernel});
  exact.set_arguments({"--data-dir", with.dir.string(), "--kernel", kernel});
  const int plain_port = plain.start(), exact_port = exact.start();
  ASSERT_GT(plain_port, 0) << plain.log();
  ASSERT_GT(exact_port, 0) << exact.log();
  EXPECT_NE(plain.log().find("trackd: no finals2000A.all or finals.all in " + without.dir.string() + ": UT1 = UTC"),
            std::string::npos)
      << plain.log();
  EXPECT_NE(exact.log().find("trackd: UT1-UTC from " + (with.dir / "finals2000A.all").string() +
                             ", MJD 57092 to 57107 (observed to MJD 57100)"),
            std::string::npos)
      << exact.log();

  // 2015-03-15 12:00 UTC, UT1 - UTC = (-0.5452040 + -0.5468035) / 2 s.
  const std::string q = "grid=KP20LE&utc=2015-03-15%2012:00:00&alt=0";
  // Noon lies halfway between two daily values, so linear interpolation is their mean, -0.54600375
  // s. The day is MJD 57096, inside the observed part of the series.
  const double dut = (-0.5452040 + -0.5468035) / 2;
  const astro::LatLon ll = astro::grid_to_latlon("KP20LE");
  const astro::MoonEphemeris eph(astro::SpkFile::open(kernel));
  const astro::Instant t = astro::parse_instant("2015-03-15 12:00:00");
  // Compared as whole text: the service has to arrive at the same dut from the file as the mean
  // worked out above.
  EXPECT_EQ(moon(exact_port, q), orvane::position_line(astro::moon_position(eph, {ll.lat_deg, ll.lon_deg, 0}, t, dut)));
  EXPECT_EQ(moon(plain_port, q), orvane::position_line(astro::moon_position(eph, {ll.lat_deg, ll.lon_deg, 0}, t, 0.0)));
  // The Earth turned half a second less: the Moon stands some 7 arcseconds
  // further east in the sky's rotation.
  const auto a = svctest::split(moon(exact_port, q), ','), b = svctest::split(moon(plain_port, q), ',');
  // Field 0 is the azimuth and field 1 the elevation, both in degrees.
  const double daz = std::stod(a[0]) - std::stod(b[0]), del = std::stod(a[1]) - std::stod(b[1]);
  // A step in azimuth covers less sky the higher the Moon stands, hence the cosine of the
  // elevation. The sky turns about 15 arcseconds a second, so 0.546 s gives at most some 8.2,
  // within the loose bounds of 3 and 12.
  EXPECT_GT(std::hypot(daz * std::cos(std::stod(a[1]) * M_PI / 180), del) * 3600, 3.0);
  EXPECT_LT(std::hypot(daz * std::cos(std::stod(a[1]) * M_PI / 180), del) * 3600, 12.0);

  // Outside the series: UT1 = UTC, said once in the log.
  const std::string later = "grid=KP20LE&utc=2016-01-01%2000:00:00&alt=0";
  // MJD 57388, long past the last day, 57107.
  EXPECT_EQ(moon(exact_port, later), moon(plain_port, later));
  // A second day outside the series, asked before the log is read, gives the service the chance to
  // repeat itself.
  moon(exact_port, "grid=KP20LE&utc=2016-01-02%2000:00:00&alt=0");
  const std::string log = exact.log();
  const std::string told = "trackd: 2016-01-01 00:00:00 is outside the Earth-orientation data (MJD 57092 to 57107): UT1 = UTC there";
  EXPECT_NE(log.find(told), std::string::npos) << log;
  // The search starts behind the first message, so only a repeat, for whatever date, can match.
  EXPECT_EQ(log.find("outside the Earth-orientation data", log.find(told) + told.size()), std::string::npos) << log;
}

// --earth-orientation: that file, whatever the data folder holds.
TEST(EarthOrientationService, TheSeriesGivenOnTheCommandLine) {
  TempFolder data, elsewhere;
  const std::string series = std::string(ORVANE_TEST_DATA) + "/iers/finals2000A_2015-03.all";
  { std::FILE* f = std::fopen((data.dir / "finals2000A.all").c_str(), "w"); std::fputs("not a series\n", f); std::fclose(f); }
  ServiceProcess trackd("trackd", elsewhere.dir);
  trackd.set_arguments({"--data-dir", data.dir.string(), "--kernel", fs::canonical(ORVANE_TEST_KERNEL).string(),
                        "--earth-orientation", series});
  ASSERT_GT(trackd.start(), 0) << trackd.log();
  // The data folder's file of the usual name holds no series, so this range can only come from the
  // file given by the option.
  EXPECT_NE(trackd.log().find("trackd: UT1-UTC from " + series + ", MJD 57092 to 57107"), std::string::npos)
      << trackd.log();
}

// A series the service cannot read is not used: UT1 = UTC, and why.
TEST(EarthOrientationService, AnUnreadableSeriesIsSaidAndNotUsed) {
  TempFolder data;
  { std::FILE* f = std::fopen((data.dir / "finals2000A.all").c_str(), "w"); std::fputs("<html>Not Found</html>\n", f); std::fclose(f); }
  ServiceProcess trackd("trackd", data.dir);
  trackd.set_arguments({"--data-dir", data.dir.string(), "--kernel", fs::canonical(ORVANE_TEST_KERNEL).string()});
  // A bad series must not keep the service from starting.
  ASSERT_GT(trackd.start(), 0) << trackd.log();
  EXPECT_NE(trackd.log().find("finals2000A.all: no UT1-UTC value in the Earth-orientation text: not used, UT1 = UTC"),
            std::string::npos)
      << trackd.log();
}
