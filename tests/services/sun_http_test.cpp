// /sun over real HTTP on the loopback address: the figures against the
// library at the same instant, the inputs echoed, the requests it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "astro/eme.h"
#include "astro/locator.h"
#include "astro/sun_noise.h"
#include "service_fixture.h"
#include "trackd/sun_route.h"

namespace {

using Json = nlohmann::json;

// Runs the sun route on one in-process server for the whole suite and checks its JSON in two ways:
// against figures worked out by hand, and against the astro library called with the same station
// and instant. Tests append antenna and receiver keys to kBase, and ok() turns the target into
// parsed JSON once status and type are checked. The refusal test calls get() directly, since it
// expects 400 and reads the error text itself.
const std::string kUtc = "2027-06-21%2012:00:00";
const std::string kBase = "/sun?grid=JO22DI&utc=" + kUtc + "&alt=10&mhz=1296&flux=1415:100,2800:120";

class Sun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new svctest::RunningService(
        [](httplib::Server& svr, const astro::MoonEphemeris& eph) { orvane::install_sun_route(svr, eph); });
  }
  static void TearDownTestSuite() { delete server_; }
  static httplib::Result get(const std::string& target) { return server_->client()->Get(target.c_str()); }
  // gtest's ASSERT macros need a void function, so failures here are recorded and the run goes on.
  // Without a reply the result is a null Json; looking up a key in it as a const value throws,
  // which ends that test.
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
  // The height of 10 and the instant repeat alt and utc from kBase; change them together.
  const astro::EmeStation s = astro::eme_station(svctest::test_ephemeris(), {ll.lat_deg, ll.lon_deg, 10},
                                                 astro::parse_instant("2027-06-21 12:00:00"));
  EXPECT_EQ(j["utc"], "2027-06-21 12:00:00");
  EXPECT_EQ(j["mhz"], 1296);
  EXPECT_EQ(j["flux"], Json::parse("[[1415,100],[2800,120]]"));
  EXPECT_EQ(j["dish_m"], 3);
  // The request has no eff, so this is the service's default. It enters the gain: at a wavelength
  // of 0.2313 m, (pi * 3 / 0.2313)^2 = 1660, times 0.55 is 913, or 29.605 dBi.
  EXPECT_EQ(j["eff"], 0.55);
  EXPECT_TRUE(j["nf_db"].is_null());
  EXPECT_TRUE(j["loss_db"].is_null());
  EXPECT_EQ(j["tsys_k"], 100);
  EXPECT_NEAR(j["gain_dbi"].get<double>(), 29.605, 0.001);
  // 70 * 0.2313 / 3, that is 70 wavelengths over the diameter.
  EXPECT_NEAR(j["beam_deg"].get<double>(), 5.3975, 1e-4);
  const Json& sun = j["sun"];
  EXPECT_NEAR(sun["az_deg"].get<double>(), s.sun_az_deg, 1e-9);
  EXPECT_NEAR(sun["el_deg"].get<double>(), s.sun_el_deg, 1e-9);
  EXPECT_GT(sun["el_deg"].get<double>(), 50);  // midsummer noon in the Low Countries
  EXPECT_NEAR(sun["size_deg"].get<double>(), 0.5976, 1e-4);
  EXPECT_NEAR(sun["flux_sfu"].get<double>(), 97.681, 0.001);
  // 97.681 SFU through the hand-worked 1296 MHz, 3 m case (1121.1 K at 80 SFU).
  EXPECT_NEAR(sun["y"].get<double>(), 1 + 1121.12 * 97.681 / 80 / 100, 0.01);
  EXPECT_NEAR(sun["y_db"].get<double>(), astro::y_db(sun["y"].get<double>()), 1e-12);
  const Json& moon = j["moon"];
  EXPECT_NEAR(moon["az_deg"].get<double>(), s.az_deg, 1e-9);
  EXPECT_NEAR(moon["phase_angle_deg"].get<double>(), 180 - s.sun_moon_deg, 1e-9);
  // Compared exactly, so the expression must follow the service's order of operations. The cosine
  // term moves the result at most 25 * log10(1.296) = 2.8 K away from 225.
  EXPECT_EQ(moon["brightness_k"], 225 + 25 * std::log10(1.296) * std::cos((180 - s.sun_moon_deg) * M_PI / 180));
  // A 0.5 degree disc in a 5.3975 degree beam fills about 0.0086 of it, so the Moon lifts y only
  // to about 1.02.
  EXPECT_NEAR(moon["fill"].get<double>(), std::pow(0.5 / 5.3975, 2), 1e-6);
  EXPECT_NEAR(moon["y"].get<double>(), 1 + moon["brightness_k"].get<double>() * moon["fill"].get<double>() / 100, 1e-9);
}

TEST_F(Sun, GainNoiseFigureAndBeamAreUsedAsGiven) {
  const Json j = ok(kBase + "&gain=30&nf=0.5&loss=0.3&beam=4");
  // With the gain given, no dish takes part, so both dish fields are null, not the 0.55 default.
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
  // Stops before flux, so each row below supplies or omits the remaining keys by itself.
  const std::string station = "/sun?grid=JO22DI&utc=" + kUtc + "&alt=10&mhz=1296";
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
      {station + "&flux=1415:0&dish=3&tsys=100", "flux SFU must be greater than 0"},
      {station + "&flux=1415:-5&dish=3&tsys=100", "flux SFU must be greater than 0"},
      {station + "&flux=0.5:100&dish=3&tsys=100", "flux MHz must be at least 1"},
      {station + "&flux=1415:100,1415:90&dish=3&tsys=100", "flux gives \"1415\" MHz twice"},
      {station + "&flux=1415:nan&dish=3&tsys=100", "flux SFU no es un numero"},
      {station + "&flux=1:1,2:1,3:1,4:1,5:1,6:1,7:1,8:1,9:1,10:1,11:1,12:1,13:1,14:1,15:1,16:1,17:1&dish=3&tsys=100",
       "flux has more than 16 values"},
      {station + "&flux=1415:100&dish=0&tsys=100", "dish must be greater than 0"},
      {station + "&flux=1415:100&dish=3&eff=1.5&tsys=100", "eff must be greater than 0 and at most 1"},
      {station + "&flux=1415:100&dish=3&tsys=100&beam=91", "beam must be greater than 0 and at most 90"},
      {station + "&flux=1415:100&dish=3&nf=-1", "nf must be at least 0"},
      {"/sun?grid=ZZ99&utc=" + kUtc + "&alt=10&mhz=1296&flux=1415:100&dish=3&tsys=100", "grid: "},
      {"/sun?grid=JO22DI&utc=1800-01-01%2000:00:00&alt=10&mhz=1296&flux=1415:100&dish=3&tsys=100", "utc: "},
      {"/sun?grid=JO22DI&utc=" + kUtc + "&alt=10&mhz=0&flux=1415:100&dish=3&tsys=100", "mhz must be greater than 0"},
  };
  for (const Case& c : cases) {
    auto res = get(c.target);
    ASSERT_TRUE(res) << c.target;
    EXPECT_EQ(res->status, 400) << c.target;
    const Json j = Json::parse(res->body);
    // rfind with position 0 can match only at the start, so a row may give just the prefix and
    // leave the library's own wording open.
    EXPECT_EQ(j["error"].get<std::string>().rfind(c.error_starts, 0), 0u) << c.target << " -> " << res->body;
  }
  // The query is one that GET answers, so the method alone causes the refusal.
  auto post = server_->client()->Post((kBase + "&dish=3&tsys=100").c_str(), "", "text/plain");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 405);
}

}  // namespace
