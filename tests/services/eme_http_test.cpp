// /eme over real HTTP on the loopback address: the JSON reply's keys and
// types, with and without a DX station and a sky map, the requests it cannot
// answer, other methods, and /moon beside it unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "astro/eme.h"
#include "astro/locator.h"
#include "service_fixture.h"
#include "trackd/eme_route.h"
#include "trackd/moon_route.h"
#include "trackd/position_line.h"

namespace {

using Json = nlohmann::json;

const std::string kUtc = "2027-01-05%2003:00:00";
const std::string kHome = "/eme?grid=JO22DI&utc=" + kUtc + "&alt=10";

std::shared_ptr<const astro::SkyMap> sky_map() {
  static const auto map = astro::SkyMap::open(ORVANE_SKY_MAP);
  return map;
}

class Eme : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    with_map_ = new svctest::RunningService([](httplib::Server& svr, const astro::MoonEphemeris& eph) {
      orvane::install_moon_route(svr, eph);
      orvane::install_eme_route(svr, eph, sky_map());
    });
    without_map_ = new svctest::RunningService(
        [](httplib::Server& svr, const astro::MoonEphemeris& eph) { orvane::install_eme_route(svr, eph, nullptr); });
  }
  static void TearDownTestSuite() {
    delete with_map_;
    delete without_map_;
  }
  static httplib::Result get(const std::string& target, const svctest::RunningService* server = with_map_) {
    return server->client()->Get(target.c_str());
  }
  // The reply to a request that must succeed, parsed.
  static Json ok(const std::string& target, const svctest::RunningService* server = with_map_) {
    auto res = get(target, server);
    EXPECT_TRUE(res) << target;
    if (!res) return Json();
    EXPECT_EQ(res->status, 200) << target << " -> " << res->body;
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
    return Json::parse(res->body);
  }
  static svctest::RunningService *with_map_, *without_map_;
};
svctest::RunningService* Eme::with_map_ = nullptr;
svctest::RunningService* Eme::without_map_ = nullptr;

std::set<std::string> keys_of(const Json& j) {
  std::set<std::string> out;
  for (const auto& [k, v] : j.items()) out.insert(k);
  return out;
}

const std::set<std::string> kHomeKeys = {"az_deg",       "el_deg",          "dist_km",       "ra_deg",
                                         "dec_deg",      "range_rate_km_s", "doppler_hz",    "doppler_rate_hz_min",
                                         "echo_delay_s", "spread_hz",       "pol_angle_deg", "sun_az_deg",
                                         "sun_el_deg",   "sun_moon_deg",    "tsky_k",        "tsky_min_k",
                                         "dgrd_db",      "path_loss_db"};
const std::set<std::string> kDxKeys = {
    "grid",      "az_deg",   "el_deg",      "range_rate_km_s", "pol_angle_deg", "doppler_hz", "doppler_rate_hz_min",
    "spread_hz", "dpol_deg", "dpol_loss_db", "mnr_db"};

TEST_F(Eme, AReplyCarriesEveryFigureAsTheLibraryComputesIt) {
  const Json j = ok(kHome + "&mhz=1296&dx=PF95GA&dxalt=250");
  EXPECT_EQ(keys_of(j), (std::set<std::string>{"utc", "mhz", "beam_deg", "trx_k", "home", "dx"}));
  EXPECT_EQ(j["utc"], "2027-01-05 03:00:00");
  EXPECT_TRUE(j["mhz"].is_number_integer());
  EXPECT_EQ(j["mhz"], 1296);
  EXPECT_EQ(j["beam_deg"], 2.5);  // the 23 cm default
  EXPECT_EQ(j["trx_k"], 80);
  EXPECT_EQ(keys_of(j["home"]), kHomeKeys);
  for (const auto& [k, v] : j["home"].items()) EXPECT_TRUE(v.is_number_float()) << k;
  EXPECT_EQ(keys_of(j["dx"]), kDxKeys);
  EXPECT_EQ(j["dx"]["grid"], "PF95GA");
  for (const auto& [k, v] : j["dx"].items()) EXPECT_TRUE(k == "grid" || v.is_number_float()) << k;

  // Full precision: the numbers are the library's to the bit.
  const astro::LatLon h = astro::grid_to_latlon("JO22DI"), d = astro::grid_to_latlon("PF95GA");
  const astro::Instant t = astro::parse_instant("2027-01-05 03:00:00");
  const auto& eph = svctest::test_ephemeris();
  const astro::EmeStation home = astro::eme_station(eph, {h.lat_deg, h.lon_deg, 10}, t);
  const astro::EmeStation dx = astro::eme_station(eph, {d.lat_deg, d.lon_deg, 250}, t);
  const astro::MoonPosition p = astro::moon_position(eph, {h.lat_deg, h.lon_deg, 10}, t);
  EXPECT_EQ(j["home"]["az_deg"].get<double>(), p.az_deg);
  EXPECT_EQ(j["home"]["el_deg"].get<double>(), p.el_deg);
  EXPECT_EQ(j["home"]["dist_km"].get<double>(), p.dist_km);
  EXPECT_EQ(j["home"]["doppler_hz"].get<double>(), astro::echo_doppler_hz(home, 1296));
  EXPECT_EQ(j["home"]["spread_hz"].get<double>(), astro::echo_spread_hz(home, 1296));
  EXPECT_EQ(j["home"]["tsky_k"].get<double>(), astro::sky_noise(*sky_map(), home, 1296, 2.5, 80).tsky_k);
  EXPECT_EQ(j["dx"]["range_rate_km_s"].get<double>(), dx.range_rate_km_s);
  EXPECT_EQ(j["dx"]["doppler_hz"].get<double>(), astro::dx_doppler_hz(home, dx, 1296));
  EXPECT_EQ(j["dx"]["dpol_deg"].get<double>(), astro::dpol_deg(home.pol_angle_deg, dx.pol_angle_deg));
  EXPECT_EQ(j["dx"]["mnr_db"].get<double>(), astro::mnr_db(j["dx"]["dpol_deg"].get<double>()));
}

// The two polarisation figures side by side: the loss of fixed linear
// polarisation (cos Dpol) and the maximum non-reciprocity of stations that
// turn their polarisation (cos 2 Dpol), both floored at 25 dB.
TEST(EmePolarisation, LossAndMnrAgainstTheirOffsets) {
  struct Case {
    double dpol, loss_db, mnr_db;
  } cases[] = {{0, 0, 0},           {22.5, 0.688, 3.0103}, {-22.5, 0.688, 3.0103}, {45, 3.0103, 25.0},
               {44, 2.861, 25.0},   {40, 2.315, 15.207},   {67.5, 8.343, 3.0103},  {90, 25.0, 0}};
  for (const auto& c : cases) {
    EXPECT_NEAR(astro::dpol_loss_db(c.dpol), c.loss_db, 2e-3) << c.dpol;
    EXPECT_NEAR(astro::mnr_db(c.dpol), c.mnr_db, 2e-3) << c.dpol;
  }
}

// In the real reply, with DX stations at several offsets: mnr_db is always the
// cos 2 Dpol figure of the reply's own Dpol, never above the 25 dB floor.
TEST_F(Eme, TheReplyCarriesTheMnrOfItsOwnDpol) {
  for (const char* dx : {"PF95GA", "QF56OD", "FN31PR", "JO22DI", "RE78IR"}) {
    const Json j = ok(kHome + "&mhz=144&dx=" + dx);
    const double dpol = j["dx"]["dpol_deg"].get<double>();
    const double mnr = j["dx"]["mnr_db"].get<double>();
    EXPECT_NEAR(mnr, -20 * std::log10(std::max(std::fabs(std::cos(2 * dpol * M_PI / 180)), 0.056234)), 1e-9) << dx;
    EXPECT_GE(mnr, 0.0) << dx;
    EXPECT_LE(mnr, 25.0 + 1e-9) << dx;
  }
  // A DX station at home: no offset, neither figure.
  const Json self = ok(kHome + "&mhz=144&dx=JO22DI");
  EXPECT_EQ(self["dx"]["mnr_db"].get<double>(), 0.0);
  EXPECT_FALSE(std::signbit(self["dx"]["mnr_db"].get<double>())) << "a zero written -0";
}

TEST_F(Eme, ThePathLossIsTheRadarEquationsOfTheMoonEcho) {
  // 10 log10((4 pi)^3 d^4 / (sigma lambda^2)), sigma = 0.065 pi (1737.4 km)^2,
  // at the distance the reply gives.
  const auto expected = [](double dist_km, double mhz) {
    const double lambda_m = 299792458.0 / (mhz * 1e6);
    const double sigma_m2 = 0.065 * M_PI * 1737.4e3 * 1737.4e3;
    return 10 * std::log10(std::pow(4 * M_PI, 3) * std::pow(dist_km * 1e3, 4) / (sigma_m2 * lambda_m * lambda_m));
  };
  struct Case {
    const char* mhz;
    double mhz_value, low_db, high_db;  // the figure over the Moon's whole range of distance
  } cases[] = {{"144", 144, 250.5, 253.5}, {"1296", 1296, 269.6, 272.6}, {"10368", 10368, 287.6, 290.7}};
  for (const auto& c : cases) {
    const Json j = ok(kHome + "&mhz=" + c.mhz);
    const double loss = j["home"]["path_loss_db"].get<double>();
    EXPECT_NEAR(loss, expected(j["home"]["dist_km"].get<double>(), c.mhz_value), 1e-9) << c.mhz;
    EXPECT_GT(loss, c.low_db) << c.mhz;
    EXPECT_LT(loss, c.high_db) << c.mhz;
  }
  // The textbook figure: 252.1 dB at 144 MHz and 384,400 km, as the library gives it.
  EXPECT_NEAR(astro::echo_path_loss_db(384400, 144), 252.1, 0.05);
}

// Dgrd compares with the best conditions, so it is never above 0: on 24 Dec
// 2026 the Moon near perigee stands at the zenith of EL29 and is 350,300 km
// away (nearer than the 356,400 km of 0 dB), and the sky behind the Moon is
// compared with the coldest sky it can reach (not only the ecliptic line).
TEST_F(Eme, DgrdIsNeverAboveZero) {
  struct Case {
    const char* grid;
    const char* utc;
  } cases[] = {{"EL29", "2026-12-24%2006:30:00"}, {"PL02", "2026-12-24%2016:40:00"},
               {"IL18RG", "2026-12-24%2001:20:00"}, {"JO22DI", "2027-01-05%2003:00:00"}};
  for (const auto& c : cases) {
    for (const char* mhz : {"144", "1296", "10368"}) {
      const Json j = ok(std::string("/eme?grid=") + c.grid + "&utc=" + c.utc + "&alt=10&mhz=" + mhz);
      const double dgrd = j["home"]["dgrd_db"].get<double>();
      EXPECT_LE(dgrd, 0.0) << c.grid << " " << c.utc << " " << mhz;
      EXPECT_FALSE(dgrd == 0 && std::signbit(dgrd)) << "a zero written -0";
      EXPECT_GE(j["home"]["tsky_k"].get<double>(), j["home"]["tsky_min_k"].get<double>());
    }
  }
  // A year of midnights at 10 GHz, the narrowest beam.
  for (int day = 0; day < 365; day += 3) {
    const astro::Instant t{astro::parse_instant("2026-01-01 00:00:00").us + day * astro::kMicrosPerDay};
    std::string utc = astro::format_instant(t);
    utc.replace(10, 1, "%20");
    const Json j = ok("/eme?grid=EL29&utc=" + utc + "&alt=10&mhz=10368");
    EXPECT_LE(j["home"]["dgrd_db"].get<double>(), 0.0) << utc;
    EXPECT_GE(j["home"]["tsky_k"].get<double>(), j["home"]["tsky_min_k"].get<double>()) << utc;
  }
}

TEST_F(Eme, TheDxPartIsThereOnlyWithADxLocator) {
  const Json none = ok(kHome + "&mhz=144&dxalt=300");
  EXPECT_FALSE(none.contains("dx"));
  EXPECT_EQ(keys_of(none["home"]), kHomeKeys);
  const Json empty = ok(kHome + "&mhz=144&dx=");
  EXPECT_FALSE(empty.contains("dx"));
  EXPECT_EQ(empty["home"], none["home"]);
  // dxalt moves the DX station (default 10 m).
  const Json low = ok(kHome + "&mhz=144&dx=QF56OD");
  const Json same = ok(kHome + "&mhz=144&dx=QF56OD&dxalt=10");
  const Json high = ok(kHome + "&mhz=144&dx=QF56OD&dxalt=3000");
  EXPECT_EQ(low["dx"], same["dx"]);
  EXPECT_NE(low["dx"]["range_rate_km_s"], high["dx"]["range_rate_km_s"]);
  EXPECT_EQ(low["home"], high["home"]);
}

TEST_F(Eme, SettingsAreEchoedAndUsed) {
  const Json plain = ok(kHome + "&mhz=432");
  EXPECT_EQ(plain["beam_deg"], 5);
  const Json set = ok(kHome + "&mhz=432.1&beam=12.5&trx=35.5");
  EXPECT_EQ(set["mhz"], 432.1);
  EXPECT_EQ(set["beam_deg"], 12.5);
  EXPECT_EQ(set["trx_k"], 35.5);
  EXPECT_NE(set["home"]["dgrd_db"], plain["home"]["dgrd_db"]);
  EXPECT_NE(set["home"]["tsky_min_k"], plain["home"]["tsky_min_k"]);
  // A beam of 90 degrees is the widest taken.
  EXPECT_EQ(ok(kHome + "&mhz=432&beam=90")["beam_deg"], 90);
}

TEST_F(Eme, WithoutASkyMapTheSkyFiguresAreNull) {
  const Json j = ok(kHome + "&mhz=1296", without_map_);
  EXPECT_EQ(keys_of(j["home"]), kHomeKeys);
  for (const char* k : {"tsky_k", "tsky_min_k", "dgrd_db"}) EXPECT_TRUE(j["home"][k].is_null()) << k;
  const Json mapped = ok(kHome + "&mhz=1296");
  for (const char* k : {"az_deg", "doppler_hz", "spread_hz", "path_loss_db"})
    EXPECT_EQ(j["home"][k], mapped["home"][k]);
}

TEST_F(Eme, RequestsItCannotAnswerGet400NamingTheKey) {
  const std::string base = "/eme?grid=JO22DI&utc=" + kUtc + "&alt=10&mhz=144";
  struct Case {
    std::string target, error;  // the error message's start
  } cases[] = {
      {"/eme", "missing key grid"},
      {"/eme?utc=" + kUtc + "&alt=10&mhz=144", "missing key grid"},
      {"/eme?grid=&utc=" + kUtc + "&alt=10&mhz=144", "missing key grid"},
      {"/eme?grid=JO22DI&alt=10&mhz=144", "missing key utc"},
      {"/eme?grid=JO22DI&utc=" + kUtc + "&mhz=144", "missing key alt"},
      {"/eme?grid=JO22DI&utc=" + kUtc + "&alt=10", "missing key mhz"},
      {"/eme?grid=JO22DI&utc=" + kUtc + "&alt=10&mhz=", "missing key mhz"},
      {"/eme?grid=JO2&utc=" + kUtc + "&alt=10&mhz=144", "grid: grid locator has fewer than 4 characters"},
      {"/eme?grid=JOX2&utc=" + kUtc + "&alt=10&mhz=144", "grid: invalid digit in grid locator: 'X'"},
      {"/eme?grid=JO22DI&utc=2027-01-05T03:00:00&alt=10&mhz=144", "utc: time data '2027-01-05T03:00:00'"},
      {"/eme?grid=JO22DI&utc=2027-02-30%2003:00:00&alt=10&mhz=144", "utc: invalid date and time"},
      {"/eme?grid=JO22DI&utc=2100-01-01%2000:00:00&alt=10&mhz=144", "utc: outside the ephemeris: 2100-01-01"},
      {"/eme?grid=JO22DI&utc=" + kUtc + "&alt=ten&mhz=144", "alt no es un numero: \"ten\""},
      {"/eme?grid=JO22DI&utc=" + kUtc + "&alt=1e13&mhz=144", "alt must be at least -500 and at most 100000: \"1e13\""},
      {"/eme?grid=JO22DI&utc=" + kUtc + "&alt=10&mhz=abc", "mhz no es un numero: \"abc\""},
      {"/eme?grid=JO22DI&utc=" + kUtc + "&alt=10&mhz=nan", "mhz no es un numero: \"nan\""},
      {"/eme?grid=JO22DI&utc=" + kUtc + "&alt=10&mhz=1e999", "mhz fuera de rango: \"1e999\""},
      {"/eme?grid=JO22DI&utc=" + kUtc + "&alt=10&mhz=0", "mhz must be greater than 0: \"0\""},
      {"/eme?grid=JO22DI&utc=" + kUtc + "&alt=10&mhz=-144", "mhz must be greater than 0: \"-144\""},
      {"/eme?grid=JO22DI&utc=" + kUtc + "&alt=10&mhz=1e-300", "mhz gives figures beyond floating point: \"1e-300\""},
      {"/eme?grid=JO22DI&utc=" + kUtc + "&alt=10&mhz=1e305", "mhz gives figures beyond floating point: \"1e305\""},
      {base + "&dx=P", "dx: grid locator has fewer than 4 characters"},
      {base + "&dx=PFX5GA", "dx: invalid digit in grid locator: 'X'"},
      {base + "&dx=PF95G%FF", "dx: grid locator outside the Maidenhead ranges: '?'"},
      {base + "&dx=SF95GA", "dx: grid locator outside the Maidenhead ranges: 'S'"},
      {base + "&dx=PF95GY", "dx: grid locator outside the Maidenhead ranges: 'Y'"},
      {base + "&dx=PF95GA&dxalt=high", "dxalt no es un numero: \"high\""},
      {base + "&dx=PF95GA&dxalt=-1e14", "dxalt must be at least -500 and at most 100000: \"-1e14\""},
      {base + "&beam=0", "beam must be greater than 0 and at most 90: \"0\""},
      {base + "&beam=90.5", "beam must be greater than 0 and at most 90: \"90.5\""},
      {base + "&beam=-3", "beam must be greater than 0 and at most 90: \"-3\""},
      {base + "&beam=wide", "beam no es un numero: \"wide\""},
      {base + "&trx=-1", "trx must be at least 0: \"-1\""},
      {base + "&trx=1%0A2", "trx no es un numero: \"1?2\""},
  };
  for (const auto& c : cases) {
    auto res = get(c.target);
    ASSERT_TRUE(res) << c.target;
    EXPECT_EQ(res->status, 400) << c.target << " -> " << res->body;
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json") << c.target;
    const Json j = Json::parse(res->body, nullptr, false);
    ASSERT_TRUE(j.is_object()) << c.target << " -> " << res->body;
    EXPECT_EQ(keys_of(j), std::set<std::string>{"error"}) << c.target << " -> " << res->body;
    const std::string error = j.value("error", "");
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.target << " -> " << error;
  }
  // Bytes after the tenth character are not read; those that are not UTF-8
  // are echoed as "?" (as control characters are).
  const Json odd = ok(base + "&dx=PF95GA00AA%FF%0A");
  EXPECT_EQ(odd["dx"]["grid"], "PF95GA00AA??");
}

TEST_F(Eme, OtherMethodsGet405) {
  auto cli = with_map_->client();
  auto post = cli->Post((kHome + "&mhz=144").c_str(), "", "text/plain");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 405);
  EXPECT_EQ(post->get_header_value("Allow"), "GET, HEAD");
  auto del = cli->Delete("/eme");
  ASSERT_TRUE(del);
  EXPECT_EQ(del->status, 405);
}

TEST_F(Eme, MoonBesideItIsUnchanged) {
  auto res = get("/moon?grid=JO22DI&utc=" + kUtc + "&alt=10");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->get_header_value("Content-Type"), "text/plain; charset=utf-8");
  const astro::LatLon h = astro::grid_to_latlon("JO22DI");
  EXPECT_EQ(res->body, orvane::position_line(astro::moon_position(svctest::test_ephemeris(), {h.lat_deg, h.lon_deg, 10},
                                                                  astro::parse_instant("2027-01-05 03:00:00"))));
  auto bad = get("/moon?grid=JO22DI&utc=" + kUtc);
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->body, "missing key alt\n");
}

// Clients at once, with beamwidths whose ecliptic minimum is not kept yet:
// every reply as a lone client gets it.
TEST_F(Eme, ParallelClientsGetTheSameReplies) {
  std::vector<std::string> targets;
  for (int i = 0; i < 12; ++i)
    targets.push_back(kHome + "&mhz=" + std::to_string(50 + 300 * i) + "&beam=" + std::to_string(3 + i) + "&dx=PF95GA");
  std::vector<std::string> expected;
  for (const auto& t : targets) expected.push_back(get(t)->body);
  auto fresh = std::make_unique<svctest::RunningService>([](httplib::Server& svr, const astro::MoonEphemeris& eph) {
    orvane::install_eme_route(svr, eph, astro::SkyMap::open(ORVANE_SKY_MAP));
  });
  std::vector<std::thread> threads;
  std::vector<std::vector<std::string>> got(6);
  for (int c = 0; c < 6; ++c) {
    threads.emplace_back([&, c] {
      auto cli = fresh->client();
      for (std::size_t i = 0; i < targets.size(); ++i) {
        auto res = cli->Get(targets[(i + c) % targets.size()].c_str());
        got[c].push_back(res ? res->body : "no reply");
      }
    });
  }
  for (auto& t : threads) t.join();
  for (int c = 0; c < 6; ++c)
    for (std::size_t i = 0; i < targets.size(); ++i) EXPECT_EQ(got[c][i], expected[(i + c) % targets.size()]);
}

}  // namespace

namespace {

// uncertainty=1 adds the Dopplers' half range over the locator squares, and
// nothing else changes; without it (or with 0) the reply is what it was.
TEST_F(Eme, TheDopplerUncertaintyComesOnlyWhenAskedAndShrinksWithTheLocator) {
  const std::string base = "/eme?utc=2027-01-20%2003:00:00&alt=10&dxalt=10&mhz=10368";
  const auto plain_body = get(base + "&grid=JO22&dx=EM13")->body;
  EXPECT_EQ(get(base + "&grid=JO22&dx=EM13&uncertainty=0")->body, plain_body);
  EXPECT_EQ(get(base + "&grid=JO22&dx=EM13&uncertainty=")->body, plain_body);
  EXPECT_EQ(plain_body.find("uncertainty"), std::string::npos);

  const Json four = ok(base + "&grid=JO22&dx=EM13&uncertainty=1");
  Json stripped = four;
  stripped["home"].erase("doppler_uncertainty_hz");
  stripped["dx"].erase("doppler_uncertainty_hz");
  EXPECT_EQ(stripped, Json::parse(plain_body));
  // A 1 x 2 degree square at 10 GHz: tens to hundreds of hertz.
  const double home4 = four["home"]["doppler_uncertainty_hz"], dx4 = four["dx"]["doppler_uncertainty_hz"];
  EXPECT_GT(home4, 20.0);
  EXPECT_LT(home4, 1000.0);
  EXPECT_GT(dx4, 10.0);
  EXPECT_LT(dx4, 1000.0);

  // A sub-square is 24 times smaller each way; the DX figure does not
  // depend on the home locator's size, and the own echo's on the DX's.
  const Json six = ok(base + "&grid=JO22DI&dx=EM13QA&uncertainty=1");
  EXPECT_LT(six["home"]["doppler_uncertainty_hz"].get<double>(), home4 / 10);
  EXPECT_LT(six["dx"]["doppler_uncertainty_hz"].get<double>(), dx4 / 10);
  const Json mixed = ok(base + "&grid=JO22DI&dx=EM13&uncertainty=1");
  EXPECT_NEAR(mixed["dx"]["doppler_uncertainty_hz"].get<double>(), dx4, dx4 * 0.02);
  // An 8-character locator is taken at its cell, a tenth of the sub-square
  // each way, as its position is.
  const double dx8 = ok(base + "&grid=JO22DI&dx=EM13QA12&uncertainty=1")["dx"]["doppler_uncertainty_hz"];
  EXPECT_NEAR(dx8, six["dx"]["doppler_uncertainty_hz"].get<double>() / 10, six["dx"]["doppler_uncertainty_hz"].get<double>() * 0.01);

  // It is a Doppler: proportional to the frequency (the range rates are the same).
  const Json low = ok("/eme?utc=2027-01-20%2003:00:00&alt=10&dxalt=10&mhz=1296&grid=JO22&dx=EM13&uncertainty=1");
  EXPECT_NEAR(low["dx"]["doppler_uncertainty_hz"].get<double>() * 8, dx4, 1e-6 * dx4);
  // Computed from the square's points: the DX Doppler at the square's
  // corners stays within the stated half range of the centre's.
  for (const char* corner : {"EM13AA", "EM13XX", "EM13AX", "EM13XA"}) {  // the sub-squares in its corners
    const Json c = ok(base + "&grid=JO22&dx=" + corner);
    EXPECT_LE(std::fabs(c["dx"]["doppler_hz"].get<double>() - four["dx"]["doppler_hz"].get<double>()), dx4 * 1.02)
        << corner;
  }

  const auto bad = get(base + "&grid=JO22&uncertainty=yes");
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->status, 400);
  EXPECT_EQ(Json::parse(bad->body)["error"], "uncertainty must be 0 or 1: \"yes\"");
}

}  // namespace
