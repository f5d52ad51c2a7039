// /sun over real HTTP on the loopback address: the figures against the
// library at the same instant, the inputs echoed, the requests it refuses;
// the real trackd's figures against a numerical integration of the Sun and
// the Moon as discs in a Gaussian beam, and the values it refuses as
// outside what a station can be.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "astro/eme.h"
#include "astro/locator.h"
#include "astro/sun_noise.h"
#include "disc_in_beam_table.h"
#include "service_fixture.h"
#include "service_process.h"
#include "trackd/sun_route.h"
#include "trackd/target_route.h"

namespace {

using Json = nlohmann::json;

// Each test sends a query string to /sun over HTTP, checks the status and compares the parsed JSON
// with figures from the astro library, fixed numbers, a reference table or the start of an error
// text. Sun and SunOnASource serve the routes from a thread of the test process, while RealTrackd
// talks to trackd started through ServiceProcess. A fixture holds its server in a static pointer,
// made once before its tests and deleted after them, so the tests share it and must not depend on
// each other. Requests go through the fixture's get, and ok adds the checks for a reply of 200.
const std::string kUtc = "2027-06-21%2012:00:00";
// Names no antenna and no system noise, so a test must append them. The band lies below both flux
// pairs, so the Sun's flux is extrapolated along the log-log line through them: the slope is ln
// 1.2 / ln(2800/1415) = 0.2671, and 100 * (1296/1415)^0.2671 = 97.681 SFU, the figure expected
// below.
const std::string kBase = "/sun?grid=JO22DI&utc=" + kUtc + "&alt=10&mhz=1296&flux=1415:100,2800:120";

// Serves only the /sun route, on the same static ephemeris object the tests use for their expected
// figures, so a difference can't come from the kernel.
class Sun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new svctest::RunningService(
        [](httplib::Server& svr, const astro::MoonEphemeris& eph) { orvane::install_sun_route(svr, eph); });
  }
  // Deleting the RunningService stops the service and joins its thread. The pointer isn't cleared,
  // so nothing may use it after this.
  static void TearDownTestSuite() { delete server_; }
  // A new client is made for each request and lives until the end of this statement; the result is
  // returned by value and outlives it.
  static httplib::Result get(const std::string& target) { return server_->client()->Get(target.c_str()); }
  // Uses EXPECT because the ASSERT macros need a function returning void. With no reply it gives
  // back a null Json, and a caller that keeps it as const gets an exception at its first lookup by
  // key, which also fails the test.
  static Json ok(const std::string& target) {
    auto res = get(target);
    EXPECT_TRUE(res) << target;
    if (!res) return Json();
    EXPECT_EQ(res->status, 200) << target << " -> " << res->body;
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
    return Json::parse(res->body);
  }
  static svctest::RunningService* server_;
};
svctest::RunningService* Sun::server_ = nullptr;

TEST_F(Sun, DishReplyCarriesTheSunAndMoonAsTheLibraryComputesThem) {
  const Json j = ok(kBase + "&dish=3&tsys=100");
  const astro::LatLon ll = astro::grid_to_latlon("JO22DI");
  // Expected Sun and Moon come from one library call at the locator's centre, at the instant and
  // altitude in the query. The angles can therefore be held to 1e-9 degrees.
  const astro::EmeStation s = astro::eme_station(svctest::test_ephemeris(), {ll.lat_deg, ll.lon_deg, 10},
                                                 astro::parse_instant("2027-06-21 12:00:00"));
  EXPECT_EQ(j["utc"], "2027-06-21 12:00:00");
  EXPECT_EQ(j["mhz"], 1296);
  EXPECT_EQ(j["flux"], Json::parse("[[1415,100],[2800,120]]"));
  EXPECT_EQ(j["dish_m"], 3);
  // The query gives no eff, so this is the default that goes with a dish.
  EXPECT_EQ(j["eff"], 0.55);
  // With tsys given directly there is no noise figure or loss to echo, and the keys are present as
  // null.
  EXPECT_TRUE(j["nf_db"].is_null());
  EXPECT_TRUE(j["loss_db"].is_null());
  EXPECT_EQ(j["tsys_k"], 100);
  // Wavelength 0.23132 m: 0.55 * (pi * 3 / 0.23132)^2 = 913, which is 29.605 dBi. The beam on the
  // next line is 70 * 0.23132 / 3 = 5.3975 degrees.
  EXPECT_NEAR(j["gain_dbi"].get<double>(), 29.605, 0.001);
  EXPECT_NEAR(j["beam_deg"].get<double>(), 5.3975, 1e-4);
  const Json& sun = j["sun"];
  EXPECT_NEAR(sun["az_deg"].get<double>(), s.sun_az_deg, 1e-9);
  EXPECT_NEAR(sun["el_deg"].get<double>(), s.sun_el_deg, 1e-9);
  EXPECT_GT(sun["el_deg"].get<double>(), 50);  // midsummer noon in the Low Countries
  EXPECT_NEAR(sun["size_deg"].get<double>(), 0.5976, 1e-4);
  EXPECT_NEAR(sun["flux_sfu"].get<double>(), 97.681, 0.001);
  // Worked out from the rounded size and beam above, not from the reply, so the comparisons of
  // bwcf and y need wider tolerances than the angles.
  const double k = astro::beamwidth_correction(0.5976, 5.3975);
  EXPECT_NEAR(sun["bwcf"].get<double>(), k, 1e-4);
  EXPECT_NEAR(sun["y"].get<double>(), astro::sun_noise_y(97.681, 1296, 29.605, 100, k), 0.01);
  // Converts the reply's own y, so only floating-point rounding can separate the two.
  EXPECT_NEAR(sun["y_db"].get<double>(), astro::y_db(sun["y"].get<double>()), 1e-12);
  const Json& moon = j["moon"];
  EXPECT_NEAR(moon["az_deg"].get<double>(), s.az_deg, 1e-9);
  // The phase angle is taken as the supplement of the Sun-Moon separation: 0 at full Moon, 180 at
  // new Moon.
  EXPECT_NEAR(moon["phase_angle_deg"].get<double>(), 180 - s.sun_moon_deg, 1e-9);
  // Here 25 * log10(1.296) is 2.8 K, so the brightness runs from about 222.2 K at new Moon to
  // 227.8 K at full. The comparison is exact: reordering this arithmetic can change the last bit
  // and fail the test.
  EXPECT_EQ(moon["brightness_k"], 225 + 25 * std::log10(1.296) * std::cos((180 - s.sun_moon_deg) * M_PI / 180));
  EXPECT_NEAR(moon["fill"].get<double>(), astro::moon_beam_fill(astro::moon_disc_deg(s.dist_km), 5.3975), 1e-6);
  // The disc's brightness times the share of the beam it fills is the added noise temperature,
  // here over the tsys of 100 K.
  EXPECT_NEAR(moon["y"].get<double>(), 1 + moon["brightness_k"].get<double>() * moon["fill"].get<double>() / 100, 1e-9);
}

// A gain replaces the dish, and nf with loss replaces tsys; the keys not used come back null. In
// the second request the beam follows from the gain alone: 30 dBi is a factor of 1000, and
// sqrt(29000 / 1000) = 5.3852 degrees.
TEST_F(Sun, GainNoiseFigureAndBeamAreUsedAsGiven) {
  const Json j = ok(kBase + "&gain=30&nf=0.5&loss=0.3&beam=4");
  EXPECT_TRUE(j["dish_m"].is_null());
  EXPECT_TRUE(j["eff"].is_null());
  EXPECT_EQ(j["gain_dbi"], 30);
  EXPECT_EQ(j["beam_deg"], 4);
  EXPECT_EQ(j["nf_db"], 0.5);
  EXPECT_EQ(j["loss_db"], 0.3);
  EXPECT_NEAR(j["tsys_k"].get<double>(), astro::system_temperature_k(0.5, 0.3, 1296), 1e-9);
  // Without a beam, the gain gives it.
  EXPECT_NEAR(ok(kBase + "&gain=30&tsys=80")["beam_deg"].get<double>(), 5.3852, 1e-4);
}

TEST_F(Sun, RequestsItCannotAnswerGet400NamingTheKey) {
  struct Case {
    std::string target, error_starts;
  };
  // Has no flux, because each case below either supplies its own or tests that it is missing.
  const std::string station = "/sun?grid=JO22DI&utc=" + kUtc + "&alt=10&mhz=1296";
  // A case spoils one thing in a request, so the error can be tied to a key. The long flux list
  // has 17 pairs, 101 to 117 MHz, one over the limit. A frequency given twice has to be refused
  // because two points at the same frequency define no slope.
  const Case cases[] = {
      {station + "&dish=3&tsys=100", "missing key flux"},
      {station + "&flux=1415:100&tsys=100", "missing key dish (or gain)"},
      {station + "&flux=1415:100&dish=3", "missing key tsys (or nf)"},
      {station + "&flux=1415:100&dish=3&gain=30&tsys=100", "gain and dish"},
      {station + "&flux=1415:100&gain=30&eff=0.6&tsys=100", "eff goes with dish"},
      {station + "&flux=1415:100&dish=3&tsys=100&nf=1", "tsys and nf"},
      {station + "&flux=1415:100&dish=3&tsys=100&loss=1", "loss goes with nf"},
      {station + "&flux=1415&dish=3&tsys=100", "flux must be MHz:SFU pairs"},
      {station + "&flux=1415:100,,2800:110&dish=3&tsys=100", "flux must be MHz:SFU pairs"},
      {station + "&flux=1415:0&dish=3&tsys=100", "flux SFU must be at least 0.1 and at most 100000"},
      {station + "&flux=1415:-5&dish=3&tsys=100", "flux SFU must be at least 0.1 and at most 100000"},
      {station + "&flux=0.5:100&dish=3&tsys=100", "flux MHz must be at least 28 and at most 300000"},
      {station + "&flux=1415:100,1415:90&dish=3&tsys=100", "flux gives \"1415\" MHz twice"},
      {station + "&flux=1415:nan&dish=3&tsys=100", "flux SFU no es un numero"},
      {station + "&flux=101:1,102:1,103:1,104:1,105:1,106:1,107:1,108:1,109:1,110:1,111:1,112:1,113:1,114:1,115:1,116:1,117:1&"
       "dish=3&tsys=100",
       "flux has more than 16 values"},
      {station + "&flux=1415:100&dish=0&tsys=100", "dish must be at least 0.1 and at most 500"},
      {station + "&flux=1415:100&dish=3&eff=1.5&tsys=100", "eff must be at least 0.01 and at most 1"},
      {station + "&flux=1415:100&dish=3&tsys=100&beam=91", "beam must be at least 0.0001 and at most 90"},
      {station + "&flux=1415:100&dish=3&nf=-1", "nf must be at least 0"},
      {"/sun?grid=ZZ99&utc=" + kUtc + "&alt=10&mhz=1296&flux=1415:100&dish=3&tsys=100", "grid: "},
      {"/sun?grid=JO22DI&utc=1800-01-01%2000:00:00&alt=10&mhz=1296&flux=1415:100&dish=3&tsys=100", "utc: "},
      {"/sun?grid=JO22DI&utc=" + kUtc + "&alt=10&mhz=0&flux=1415:100&dish=3&tsys=100", "mhz must be at least 28 and at most 300000"},
  };
  for (const Case& c : cases) {
    auto res = get(c.target);
    // Fatal, since the next lines dereference the result.
    ASSERT_TRUE(res) << c.target;
    EXPECT_EQ(res->status, 400) << c.target;
    const Json j = Json::parse(res->body);
    // rfind with position 0 can match only at the start, so this tests a prefix without searching
    // the whole text; any ending after it is accepted.
    EXPECT_EQ(j["error"].get<std::string>().rfind(c.error_starts, 0), 0u) << c.target << " -> " << res->body;
  }
  // The same path and query are answered when sent by GET, so only the method can be at fault. 405
  // also tells it apart from an unknown path, which would be 404.
  auto post = server_->client()->Post((kBase + "&dish=3&tsys=100").c_str(), "", "text/plain");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 405);
}

// The staged trackd, as a station's window asks it.
class RealTrackd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    trackd_ = new ServiceProcess("trackd");
    // A start that yields no positive port fails here, with the program's log in the message.
    ASSERT_GT(trackd_->start(), 0) << trackd_->log();
  }
  static void TearDownTestSuite() {
    delete trackd_;
    trackd_ = nullptr;
  }
  // Connects to the port the child process reports, with a new client for each request and up to
  // 120 seconds to wait for the reply.
  static httplib::Result get(const std::string& target) {
    httplib::Client cli("127.0.0.1", trackd_->port());
    cli.set_read_timeout(120, 0);
    return cli.Get(target.c_str());
  }
  static ServiceProcess* trackd_;
};
ServiceProcess* RealTrackd::trackd_ = nullptr;

// Default stream formatting keeps six significant digits: 10368 stays "10368", but 1234567 becomes
// "1.23457e+06". A table value with more digits would be sent rounded and no longer match its row.
std::string plain(double v) {
  std::ostringstream ss;
  ss << v;
  return ss.str();
}

// 144, 1296 and 10368 MHz with 3 m and 10 m dishes (beam 70 lambda / D), the
// Moon near perigee and near apogee: the correction, the fill and the Y in dB
// against the integration.
TEST_F(RealTrackd, SunAndMoonNoiseMatchTheNumericalDiscInBeamIntegration) {
  const auto rows = sun_noise_reference::read_rows(ORVANE_TEST_DATA);
  // Three bands, two dishes and two Moon distances make 12. The check is fatal so that an empty or
  // shortened table can't let the loop pass with little or nothing compared.
  ASSERT_EQ(rows.size(), 12u);
  for (const auto& r : rows) {
    std::string utc = r.utc;
    // A raw space can't stand in a request target. Only the first one is replaced, and a time
    // without any would make replace throw.
    utc.replace(utc.find(' '), 1, "%20");
    // The single flux pair is at the observing frequency itself, so nothing is interpolated and
    // the reply must return the row's flux exactly.
    const std::string target = "/sun?grid=" + r.grid + "&utc=" + utc + "&alt=" + plain(r.alt_m) +
                               "&mhz=" + plain(r.mhz) + "&flux=" + plain(r.mhz) + ":" + plain(r.flux_sfu) +
                               "&dish=" + plain(r.dish_m) + "&tsys=" + plain(r.tsys_k);
    SCOPED_TRACE(target);
    auto res = get(target);
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
    const Json j = Json::parse(res->body);
    EXPECT_NEAR(j["beam_deg"].get<double>(), r.beam_deg, 1e-8 * r.beam_deg);
    const Json &sun = j["sun"], &moon = j["moon"];
    EXPECT_NEAR(sun["size_deg"].get<double>(), r.sun_deg, 1e-9);
    EXPECT_EQ(sun["flux_sfu"].get<double>(), r.flux_sfu);
    const double k = sun["bwcf"].get<double>();
    // Compares the excess over 1, not K itself. In a wide beam K is close to 1, and a relative
    // tolerance on K would hide errors in the correction: for K = 1.004 this allows only 4e-8.
    EXPECT_NEAR(k - 1.0, r.sun_k - 1.0, 1e-5 * (r.sun_k - 1.0)) << "K " << k << " against " << r.sun_k;
    EXPECT_NEAR(sun["y_db"].get<double>(), r.sun_y_db, 0.001);
    // The Moon's distance and phase are the reduction's (Skyfield's in the
    // table, at the locator's centre).
    EXPECT_NEAR(moon["phase_angle_deg"].get<double>(), r.phase_angle_deg, 0.001);
    const double fill = moon["fill"].get<double>();
    // The tolerance is relative to the fill and depends on the beam, as the table's own helper
    // sets it.
    EXPECT_NEAR(fill, r.moon_fill, sun_noise_reference::fill_tolerance(r.beam_deg) * r.moon_fill)
        << "fill " << fill << " against " << r.moon_fill;
    EXPECT_NEAR(moon["y_db"].get<double>(), r.moon_y_db, 0.001);
  }
}

// Values no station has are refused naming the key, before any figure is
// worked out from them; the edges of each range are answered.
TEST_F(RealTrackd, ValuesOutsideWhatAStationCanBeGet400NamingTheKey) {
  const std::string at = "/sun?grid=JO22DI&utc=" + kUtc + "&alt=10";
  const std::string band = at + "&mhz=1296&flux=1415:100,2800:120";
  struct Case {
    std::string query, error_starts;
  };
  // Values sit just past a limit or absurdly far from it. The 27.9 MHz case has a 30 m dish so
  // that its beam, about 25 degrees, can't be the reason. Dish and gain are also refused when each
  // is within its own range but the beam passes 90 degrees: 70 * 2.0819 / 1 = 145.7 for 1 m at 144
  // MHz, and sqrt(29000 / 3.1623) = 95.76 for 5 dBi.
  const Case cases[] = {
      {at + "&mhz=0.001&flux=1415:100&dish=3&tsys=100", "mhz must be at least 28 and at most 300000"},
      {at + "&mhz=27.9&flux=1415:100&dish=30&tsys=100", "mhz must be at least 28"},
      {at + "&mhz=300001&flux=1415:100&dish=3&tsys=100", "mhz must be at least 28 and at most 300000"},
      {at + "&mhz=1e300&flux=1415:100&dish=3&tsys=100", "mhz must be at least 28 and at most 300000"},
      {band + "&dish=3&eff=1e-300&tsys=100", "eff must be at least 0.01 and at most 1"},
      {band + "&dish=3&eff=0.009&tsys=100", "eff must be at least 0.01"},
      {band + "&dish=0.05&tsys=100", "dish must be at least 0.1 and at most 500"},
      {band + "&dish=501&tsys=100", "dish must be at least 0.1 and at most 500"},
      {at + "&mhz=144&flux=1415:100&dish=1&tsys=300",
       "dish 1 m is too small for 144 MHz: its beam 70 lambda / D would be 145.7 deg"},
      {at + "&mhz=28&flux=1415:100&dish=8&tsys=300", "dish 8 m is too small for 28 MHz"},
      {band + "&gain=5&tsys=100", "gain 5 dBi gives a beam of 95.76 deg"},
      {band + "&gain=91&tsys=100", "gain must be greater than 0 and at most 90"},
      {band + "&dish=3&beam=0.00009&tsys=100", "beam must be at least 0.0001 and at most 90"},
      {band + "&dish=3&tsys=4.9", "tsys must be at least 5 and at most 100000"},
      {band + "&dish=3&tsys=1e-300", "tsys must be at least 5"},
      {band + "&dish=3&tsys=100001", "tsys must be at least 5 and at most 100000"},
      {band + "&dish=3&nf=30.1", "nf must be at least 0 and at most 30"},
      {band + "&dish=3&nf=1&loss=-0.1", "loss must be at least 0 and at most 30"},
      {at + "&mhz=1296&flux=27:100&dish=3&tsys=100", "flux MHz must be at least 28 and at most 300000"},
      {at + "&mhz=1296&flux=1415:0.09&dish=3&tsys=100", "flux SFU must be at least 0.1 and at most 100000"},
      {at + "&mhz=1296&flux=1415:100001&dish=3&tsys=100", "flux SFU must be at least 0.1 and at most 100000"},
      // Two values a megahertz apart, extrapolated to 10 GHz along their steep
      // slope: the flux is at fault, not the band.
      {at + "&mhz=10368&flux=1415:0.1,1416:100000&dish=3&tsys=100", "flux at 10368 MHz comes out as inf SFU"},
      {at + "&mhz=10368&flux=1415:100,1500:20&dish=3&tsys=100", "flux at 10368 MHz comes out as 1.371e-22 SFU"},
  };
  for (const Case& c : cases) {
    auto res = get(c.query);
    ASSERT_TRUE(res) << c.query;
    EXPECT_EQ(res->status, 400) << c.query << " -> " << res->body;
    // With exceptions turned off, a body that isn't JSON gives a discarded value. It then fails
    // the is_object test and the body is printed, instead of an exception ending the remaining
    // cases.
    const Json j = Json::parse(res->body, nullptr, false);
    const bool refused = j.is_object() && j.contains("error") && j["error"].is_string();
    // The && matters: the error text is read only once it is known to be a string.
    EXPECT_TRUE(refused && j["error"].get<std::string>().rfind(c.error_starts, 0) == 0)
        << c.query << " -> " << res->body << "\n(expected an error starting \"" << c.error_starts << "\")";
  }
  // The edges are a station's.
  const std::string edges[] = {
      at + "&mhz=28&flux=28:1,300000:100000&dish=500&eff=0.01&tsys=100000",
      at + "&mhz=300000&flux=300000:100000&dish=0.1&eff=1&beam=0.0001&tsys=5",
      at + "&mhz=144&flux=144:0.1&dish=1.62&nf=30&loss=30",
      band + "&gain=5.6&tsys=100",
  };
  // Two of these lie just inside the 90 degree beam limit: 1.62 m at 144 MHz gives 89.96 degrees,
  // and 5.6 dBi gives 89.4.
  for (const std::string& q : edges) {
    auto res = get(q);
    ASSERT_TRUE(res) << q;
    EXPECT_EQ(res->status, 200) << q << " -> " << res->body;
  }
}

}  // namespace

namespace {

// A radio source beside the Sun: the antenna temperature S Ae / 2k of one
// polarisation, Ae = G lambda^2 / 4 pi, divided by the disc-in-beam
// correction, against Tsys.
double expected_source_y(double jy, double mhz, double gain_dbi, double tsys_k, double bwcf) {
  // From MHz to metres: 1296 MHz gives 0.2313 m.
  const double lambda = 299792458.0 / (mhz * 1e6);
  const double ae = std::pow(10, gain_dbi / 10) * lambda * lambda / (4 * M_PI);
  // 1e-26 turns janskys into W/m^2/Hz. For 1700 Jy at 1296 MHz on a 10 m dish of efficiency 0.55,
  // the effective area is 43.2 m^2 and the source adds 26.6 K; over 60 K that is a Y of 1.44,
  // about 1.6 dB, before the beam correction.
  return 1 + jy * 1e-26 * ae / (2 * 1.380649e-23) / bwcf / tsys_k;
}

// Serves /sun and /target together, so the source block of one can be compared with the other's
// reply for the same station and time.
class SunOnASource : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new svctest::RunningService([](httplib::Server& svr, const astro::MoonEphemeris& eph) {
      orvane::install_sun_route(svr, eph);
      orvane::install_target_routes(svr, eph);
    });
  }
  static void TearDownTestSuite() { delete server_; }
  static httplib::Result get(const std::string& target) { return server_->client()->Get(target.c_str()); }
  static Json ok(const std::string& target) {
    auto res = get(target);
    EXPECT_TRUE(res) << target;
    if (!res) return Json();
    EXPECT_EQ(res->status, 200) << target << " -> " << res->body;
    return Json::parse(res->body);
  }
  static svctest::RunningService* server_;
};
svctest::RunningService* SunOnASource::server_ = nullptr;

TEST_F(SunOnASource, CasAIsAnExtendedSourceOfItsCatalogueFluxInTheBeam) {
  // A 10 m dish at 1296 MHz: a beam of 1.6 deg, Cas A's 5 arcmin a small correction.
  const std::string where = "grid=JO62QM&utc=2027-01-05%2003:00:00&alt=10";
  const Json j = ok("/sun?" + where + "&mhz=1296&flux=1415:100&dish=10&tsys=60&source=casa");
  // The two requests spell the source differently, "casa" and "Cas A", and must reach the same
  // catalogue entry; its position, size and flux are then compared exactly.
  const Json t = ok("/target?" + where + "&mhz=1296&source=Cas%20A");
  const Json& s = j["source"];
  EXPECT_EQ(s["name"], "Cas A");
  EXPECT_EQ(s["az_deg"], t["az_deg"]);
  EXPECT_EQ(s["el_deg"], t["el_deg"]);
  EXPECT_EQ(s["size_deg"], t["size_deg"]);
  EXPECT_EQ(s["flux_jy"], t["flux_jy"]);
  const double beam = j["beam_deg"].get<double>(), gain = j["gain_dbi"].get<double>();
  EXPECT_NEAR(s["bwcf"].get<double>(), astro::beamwidth_correction(5.0 / 60, beam), 1e-12);
  // A lower bound, so that a reply which skipped the correction and returned 1 can't pass.
  EXPECT_GT(s["bwcf"].get<double>(), 1.0005);
  const double y = expected_source_y(s["flux_jy"].get<double>(), 1296, gain, 60, s["bwcf"].get<double>());
  EXPECT_NEAR(s["y"].get<double>(), y, 1e-9 * y);
  EXPECT_NEAR(s["y_db"].get<double>(), 10 * std::log10(y), 1e-9);
  // Some 1.7 dB for 1700 Jy on a 10 m dish: what stations of that size report.
  EXPECT_GT(s["y_db"].get<double>(), 1.2);
  EXPECT_LT(s["y_db"].get<double>(), 2.5);
}

TEST_F(SunOnASource, ATypedPositionOrAFluxGivenIsAPointOfThatFlux) {
  const std::string base = "/sun?grid=JO62QM&utc=2027-01-05%2003:00:00&alt=10&mhz=10368&flux=10700:300&dish=3&tsys=90";
  const Json typed = ok(base + "&ra=83.63&dec=22.01&jy=520");
  const Json& s = typed["source"];
  EXPECT_TRUE(s["name"].is_null());
  EXPECT_TRUE(s["size_deg"].is_null());
  // Without a known size there is no disc to correct for, so the factor is exactly 1 and the whole
  // flux counts.
  EXPECT_EQ(s["bwcf"], 1.0);
  EXPECT_EQ(s["flux_jy"], 520);
  EXPECT_NEAR(s["y"].get<double>(), expected_source_y(520, 10368, typed["gain_dbi"], 90, 1), 1e-12);
  // A catalogue source without a spectrum takes the operator's flux; one with
  // a spectrum takes it over the catalogue's.
  const Json orion = ok(base + "&source=Orion%20A&jy=350");
  EXPECT_EQ(orion["source"]["flux_jy"], 350);
  EXPECT_EQ(orion["source"]["name"], "Orion A");
  // Giving jy replaces only the flux: the name still brings the catalogue's size, 4 arcmin, and
  // with it a correction.
  EXPECT_NEAR(orion["source"]["bwcf"].get<double>(), astro::beamwidth_correction(4.0 / 60, orion["beam_deg"]), 1e-12);
  const Json own = ok(base + "&source=Tau%20A&jy=480");
  EXPECT_EQ(own["source"]["flux_jy"], 480);
  // Everything else in the reply is as without the source.
  Json plain = ok(base);
  // Removes the source block from a copy and compares the whole document, so adding a source may
  // not alter the Sun, the Moon or an echoed input. The variable plain hides the function of that
  // name in this test.
  Json with = typed;
  with.erase("source");
  EXPECT_EQ(with, plain);
  EXPECT_FALSE(plain.contains("source"));
}

TEST_F(SunOnASource, SourceRequestsItCannotAnswerGet400NamingTheKey) {
  struct Case {
    std::string query, error_starts;
  };
  const std::string base = "/sun?grid=JO62QM&utc=2027-01-05%2003:00:00&alt=10&mhz=1296&flux=1415:100&dish=10&tsys=60";
  // Orion A is refused here for want of a flux, while the test above gets an answer for it by
  // adding jy. A position needs all of ra, dec and jy, and can't be combined with a name. The jy
  // cases lie on both sides of its range.
  const Case cases[] = {
      {base + "&jy=100", "jy goes with source or ra and dec"},
      {base + "&ra=10&dec=20", "missing key jy"},
      {base + "&ra=10&jy=5", "missing key dec"},
      {base + "&source=Orion%20A", "source Orion A has no catalogue flux density at 1296 MHz"},
      {base + "&source=Fornax%20A", "source Fornax A has no catalogue flux density at 1296 MHz"},
      {base + "&source=Cas%20B", "source: no such source in the catalogue"},
      {base + "&source=Cas%20A&ra=1&dec=2", "source and ra/dec both given"},
      {base + "&source=Cas%20A&jy=0", "jy must be"},
      {base + "&source=Cas%20A&jy=2e6", "jy must be"},
      {base + "&ra=400&dec=2&jy=5", "ra must be at least 0 and less than 360"},
  };
  for (const Case& c : cases) {
    auto res = get(c.query);
    ASSERT_TRUE(res) << c.query;
    EXPECT_EQ(res->status, 400) << c.query << " -> " << res->body;
    // Parsed without exceptions, so a malformed body counts as a failed case and the later ones
    // still run.
    const Json j = Json::parse(res->body, nullptr, false);
    const bool refused = j.is_object() && j.contains("error") && j["error"].is_string();
    EXPECT_TRUE(refused && j["error"].get<std::string>().rfind(c.error_starts, 0) == 0)
        << c.query << " -> " << res->body << "\n(expected an error starting \"" << c.error_starts << "\")";
  }
}

}  // namespace
