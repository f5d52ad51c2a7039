// A station given by latitude and longitude, or by a locator of 8 or 10
// characters, over real HTTP on the loopback address: the same reduction as
// the locator's centre on every route, the refusals, and radio refraction
// when asked for (/moon, /moontrack, /eme, /plan, /moonpasses).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "astro/locator.h"
#include "astro/refraction.h"
#include "passd/moonpasses_route.h"
#include "passd/passd_routes.h"
#include "passd/plan_route.h"
#include "service_fixture.h"
#include "trackd/trackd_routes.h"
#include "trackd/position_line.h"

namespace {

using Json = nlohmann::json;

const std::string kUtc = "2027-01-05%2003:00:00";

std::string exact(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// The lat/lon keys of a locator's centre, written exactly.
std::string centre_keys(const std::string& grid, const char* lat = "lat", const char* lon = "lon") {
  const astro::LatLon ll = astro::grid_to_latlon(grid);
  return std::string(lat) + "=" + exact(ll.lat_deg) + "&" + lon + "=" + exact(ll.lon_deg);
}

class StationPosition : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new svctest::RunningService([](httplib::Server& svr, const astro::MoonEphemeris& eph) {
      orvane::install_trackd_routes(svr, eph, nullptr);
      orvane::install_plan_route(svr, eph, nullptr);
      orvane::install_moonpasses_route(svr, eph);
    });
  }
  static void TearDownTestSuite() { delete server_; }
  static httplib::Result get(const std::string& target) { return server_->client()->Get(target.c_str()); }
  static std::string body(const std::string& target, int status = 200) {
    auto res = get(target);
    if (!res) {
      ADD_FAILURE() << target << ": no reply";
      return {};
    }
    EXPECT_EQ(res->status, status) << target << " -> " << res->body;
    return res->body;
  }
  static svctest::RunningService* server_;
};
svctest::RunningService* StationPosition::server_ = nullptr;

// A station at a locator's centre given as lat/lon gets the very reply the
// locator gets, whatever the locator's length, on every route and for the
// DX station too.
TEST_F(StationPosition, LatLonIsTheLocatorAtItsCentre) {
  for (const std::string grid : {"JO22", "JO22DI", "KP20LE55", "KP20LE55MM", "pf95ga07cx"}) {
    SCOPED_TRACE(grid);
    const std::string at = "&utc=" + kUtc + "&alt=120";
    const auto same = [&](const std::string& route, const std::string& rest) {
      EXPECT_EQ(body(route + "?" + centre_keys(grid) + rest), body(route + "?grid=" + grid + rest)) << route;
    };
    same("/moon", at);
    same("/moon", at + "&refraction=1");
    same("/moontrack", at + "&step=60&count=24");
    same("/eme", at + "&mhz=10368&dx=FN20&dxalt=40");
    same("/plan", at + "&mhz=1296&days=2");
    // The DX station: the same figures; its echo is the lat/lon instead of the locator.
    Json by_grid = Json::parse(body("/eme?grid=JO22DI" + at + "&mhz=10368&dx=" + grid + "&dxalt=40"));
    Json by_place = Json::parse(body("/eme?grid=JO22DI" + at + "&mhz=10368&" + centre_keys(grid, "dxlat", "dxlon") +
                                     "&dxalt=40"));
    const astro::LatLon ll = astro::grid_to_latlon(grid);
    EXPECT_EQ(by_place["dx"]["lat_deg"].get<double>(), ll.lat_deg);
    EXPECT_EQ(by_place["dx"]["lon_deg"].get<double>(), ll.lon_deg);
    EXPECT_EQ(by_grid["dx"]["grid"], grid);
    for (Json* j : {&by_grid, &by_place}) {
      (*j)["dx"].erase("grid");
      (*j)["dx"].erase("lat_deg");
      (*j)["dx"].erase("lon_deg");
    }
    EXPECT_EQ(by_place, by_grid);
    EXPECT_EQ(body("/plan?grid=JO22DI" + at + "&mhz=1296&days=2&" + centre_keys(grid, "dxlat", "dxlon")),
              body("/plan?grid=JO22DI" + at + "&mhz=1296&days=2&dx=" + grid));
  }
}

// The full reduction at the position given, to the last digit of the reply,
// and an 8- or 10-character locator moves the Moon by what its smaller cell
// says: under a few hundredths of a degree from the 6-character centre.
TEST_F(StationPosition, TheReductionAtThePositionGiven) {
  const astro::Instant t = astro::parse_instant("2027-01-05 03:00:00");
  struct Case {
    double lat, lon, alt;
  } cases[] = {{45.0, 8.0, 0.0}, {-33.8688, 151.2093, 58.0}, {60.1699, 24.9384, 15.0}, {89.9, -179.99, 2500.0}};
  for (const Case& c : cases) {
    const astro::MoonPosition p = astro::moon_position(svctest::test_ephemeris(), {c.lat, c.lon, c.alt}, t);
    EXPECT_EQ(body("/moon?lat=" + exact(c.lat) + "&lon=" + exact(c.lon) + "&utc=" + kUtc + "&alt=" + exact(c.alt)),
              orvane::position_line(p))
        << c.lat << "," << c.lon;
  }
  const auto fields = [](const std::string& line) { return svctest::split(line.substr(0, line.size() - 1), ','); };
  const auto six = fields(body("/moon?grid=KP20LE&utc=" + kUtc + "&alt=0"));
  const auto ten = fields(body("/moon?grid=KP20LE55MM&utc=" + kUtc + "&alt=0"));
  const auto eight = fields(body("/moon?grid=KP20LE55&utc=" + kUtc + "&alt=0"));
  for (int i : {0, 1}) {
    EXPECT_LT(std::fabs(std::stod(eight[i]) - std::stod(six[i])), 0.05) << i;
    EXPECT_NE(eight[i], six[i]) << i;
    EXPECT_LT(std::fabs(std::stod(ten[i]) - std::stod(eight[i])), 0.005) << i;
  }
}

TEST_F(StationPosition, RefusesWhatIsNotOneStation) {
  const std::string at = "&utc=" + kUtc + "&alt=10";
  struct Case {
    std::string target, error;
  } cases[] = {
      {"/moon?grid=JO22DI&lat=52&lon=4" + at, "grid and lat/lon both given: a station is one or the other"},
      {"/moon?grid=JO22DI&lon=4" + at, "grid and lat/lon both given: a station is one or the other"},
      {"/moon?lat=52" + at, "missing key lon"},
      {"/moon?lon=4" + at, "missing key lat"},
      {"/moon?lat=&lon=" + at, "missing key grid"},
      {"/moon?lat=95&lon=4" + at, "lat must be at least -90 and at most 90: \"95\""},
      {"/moon?lat=-90.5&lon=4" + at, "lat must be at least -90 and at most 90: \"-90.5\""},
      {"/moon?lat=52&lon=180.01" + at, "lon must be at least -180 and at most 180: \"180.01\""},
      {"/moon?lat=north&lon=4" + at, "lat no es un numero: \"north\""},
      {"/moon?lat=nan&lon=4" + at, "lat no es un numero: \"nan\""},
      {"/moon?grid=JO22DI" + at + "&refraction=yes", "refraction must be 0 or 1: \"yes\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(body(c.target, 400), c.error + "\n") << c.target;
  }
  // The JSON routes name the key at fault the same way.
  const std::string eme = "/eme?grid=JO22DI" + at + "&mhz=144";
  struct JsonCase {
    std::string target, error;
  } json_cases[] = {
      {"/eme?lat=52&lon=4&grid=JO22DI" + at + "&mhz=144", "grid and lat/lon both given"},
      {eme + "&dx=FN20&dxlat=40&dxlon=-75", "dx and dxlat/dxlon both given: a station is one or the other"},
      {eme + "&dxlat=40", "missing key dxlon"},
      {eme + "&dxlat=40&dxlon=-190", "dxlon must be at least -180 and at most 180: \"-190\""},
      {"/moontrack?lat=91&lon=0" + at, "lat must be at least -90 and at most 90"},
      {"/plan?lat=1&lon=2" + at + "&mhz=144&refraction=2", "refraction must be 0 or 1: \"2\""},
  };
  for (const JsonCase& c : json_cases) {
    const Json j = Json::parse(body(c.target, 400));
    EXPECT_EQ(j.value("error", "").rfind(c.error, 0), 0u) << c.target << " -> " << j.dump();
  }
  // /moonpasses keeps to its locator; a refraction switch it cannot read is refused in its own form.
  EXPECT_EQ(body("/moonpasses?grid=JO22DI&utc=2027-01-05%2000:00:00&dias=1&refraction=x"),
            "ERROR|refraction must be 0 or 1: \"x\"\n");
}

// refraction=1 adds the apparent elevation beside the geometric one, which
// stays as it was; refraction=0 is the reply without the key.
TEST_F(StationPosition, ApparentElevationWhenAsked) {
  const std::string q = "grid=JO22DI&utc=2027-01-05%2003:00:00&alt=300";
  const std::string plain = body("/moon?" + q);
  EXPECT_EQ(body("/moon?" + q + "&refraction=0"), plain);
  const std::string with = body("/moon?" + q + "&refraction=1");
  const auto f = svctest::split(with.substr(0, with.size() - 1), ',');
  ASSERT_EQ(f.size(), 6u) << with;
  EXPECT_EQ(with.rfind(plain.substr(0, plain.size() - 1) + ",", 0), 0u) << with;
  // The sixth field is the fifth's elevation made apparent (both rounded to 6 decimals).
  EXPECT_NEAR(std::stod(f[5]), astro::apparent_elevation_deg(std::stod(f[1]), 300.0), 1.5e-6);

  const Json track = Json::parse(body("/moontrack?" + q + "&step=30&count=48&refraction=1"));
  for (const Json& p : track["points"]) {
    const double el = p["el_deg"].get<double>();
    EXPECT_DOUBLE_EQ(p["el_apparent_deg"].get<double>(), astro::apparent_elevation_deg(el, 300.0)) << p.dump();
  }
  EXPECT_FALSE(Json::parse(body("/moontrack?" + q + "&count=3"))["points"][0].contains("el_apparent_deg"));

  Json eme = Json::parse(body("/eme?" + q + "&mhz=1296&dx=PF95GA&dxalt=25&refraction=1"));
  EXPECT_DOUBLE_EQ(eme["home"]["el_apparent_deg"].get<double>(),
                   astro::apparent_elevation_deg(eme["home"]["el_deg"].get<double>(), 300.0));
  EXPECT_DOUBLE_EQ(eme["dx"]["el_apparent_deg"].get<double>(),
                   astro::apparent_elevation_deg(eme["dx"]["el_deg"].get<double>(), 25.0));
  Json eme_plain = Json::parse(body("/eme?" + q + "&mhz=1296&dx=PF95GA&dxalt=25"));
  EXPECT_FALSE(eme_plain["home"].contains("el_apparent_deg"));
  eme.at("home").erase("el_apparent_deg");
  eme.at("dx").erase("el_apparent_deg");
  EXPECT_EQ(eme, eme_plain);
}

// Rise and set on the apparent elevation: the Moon rises earlier and sets
// later (by several minutes at 52 degrees north, where it rises slowly), and the listing says
// which elevation it used.
TEST_F(StationPosition, PassesAndWindowsWithRefraction) {
  const std::string q = "/moonpasses?grid=JO22DI&utc=2027-01-05%2000:00:00&dias=3&alt=10";
  const auto geometric = svctest::lines(body(q));
  const auto apparent = svctest::lines(body(q + "&refraction=1"));
  EXPECT_EQ(std::count(geometric.begin(), geometric.end(), "REFRACTION|apparent elevation"), 0);
  ASSERT_GT(apparent.size(), 9u);
  EXPECT_EQ(apparent[8], "REFRACTION|apparent elevation");  // right after the header's END
  EXPECT_EQ(apparent[7].rfind("END|", 0), 0u);
  const auto times = [](const std::vector<std::string>& lines, const std::string& kind) {
    std::vector<astro::Instant> out;
    for (const std::string& l : lines)
      if (l.rfind(kind + "|", 0) == 0) out.push_back(astro::parse_instant(l.substr(kind.size() + 1)));
    return out;
  };
  const auto aos_g = times(geometric, "AOS"), aos_a = times(apparent, "AOS");
  const auto los_g = times(geometric, "LOS"), los_a = times(apparent, "LOS");
  ASSERT_EQ(aos_g.size(), aos_a.size());
  ASSERT_EQ(los_g.size(), los_a.size());
  ASSERT_FALSE(aos_g.empty());
  for (std::size_t i = 0; i < aos_g.size(); ++i) {
    const auto earlier = (aos_g[i].us - aos_a[i].us) / 1000000;
    EXPECT_GT(earlier, 60) << i;
    EXPECT_LT(earlier, 1200) << i;
  }
  for (std::size_t i = 0; i < los_g.size(); ++i) {
    const auto later = (los_a[i].us - los_g[i].us) / 1000000;
    EXPECT_GT(later, 60) << i;
    EXPECT_LT(later, 1200) << i;
  }

  const std::string plan = "/plan?grid=JO22DI&utc=2027-01-05%2000:00:00&alt=10&mhz=1296&days=3";
  const Json g = Json::parse(body(plan)), a = Json::parse(body(plan + "&refraction=1"));
  for (std::size_t d = 0; d < 3; ++d) {
    const Json &dg = g["days"][d], &da = a["days"][d];
    if (dg["window_start"].is_null()) continue;
    EXPECT_LT(astro::parse_instant(da["window_start"].get<std::string>()),
              astro::parse_instant(dg["window_start"].get<std::string>()));
    EXPECT_GT(da["max_el_deg"].get<double>(), dg["max_el_deg"].get<double>());
  }
}

// With refraction the Moon rises and sets where its apparent elevation is 0,
// which the apparent-elevation form of ITU-R P.834 puts at a geometric
// elevation of -1/(1.314 + 0.2305 h + 0.008583 h^2) degrees (h in km): -0.761
// at sea level. Each rise and set of /moonpasses with refraction=1 is checked
// against the instant the geometric elevation of /moontrack (no refraction,
// one point a minute, interpolated) crosses that depth, at stations at sea
// level, on a hill and on a high plateau.
TEST_F(StationPosition, RefractedRiseAndSetAreAtTheApparentHorizon) {
  struct Station {
    const char* grid;
    double alt_m;
  };
  for (const Station st : {Station{"JO22DI", 10}, Station{"JN35UB", 1000}, Station{"FH55WF", 3000}}) {
    SCOPED_TRACE(st.grid);
    const double h_km = st.alt_m / 1000.0;
    const double dip_deg = -1.0 / (1.314 + 0.2305 * h_km + 0.008583 * h_km * h_km);
    const std::string where = std::string("grid=") + st.grid + "&alt=" + exact(st.alt_m);
    const auto listing = svctest::lines(body("/moonpasses?" + where + "&utc=2027-01-05%2000:00:00&dias=3&refraction=1"));
    int checked = 0;
    for (const std::string& l : listing) {
      const bool rise = l.rfind("AOS|", 0) == 0, set = l.rfind("LOS|", 0) == 0;
      if (!rise && !set) continue;
      const astro::Instant edge = astro::parse_instant(l.substr(4));
      // The geometric track from 10 minutes before to 10 after, a point a minute.
      std::string from = astro::format_instant(astro::Instant{edge.us - 10 * astro::kMicrosPerMinute});
      from.replace(from.find(' '), 1, "%20");
      const Json track = Json::parse(body("/moontrack?" + where + "&utc=" + from + "&step=1&count=21"));
      const astro::Instant first = astro::parse_instant(track["utc"].get<std::string>());
      std::optional<double> crossing_s;  // seconds after `first`
      const Json& points = track["points"];
      for (std::size_t i = 1; i < points.size(); ++i) {
        const double a = points[i - 1]["el_deg"].get<double>() - dip_deg, b = points[i]["el_deg"].get<double>() - dip_deg;
        if ((rise && a < 0 && b >= 0) || (set && a >= 0 && b < 0)) crossing_s = 60.0 * (i - 1 + a / (a - b));
      }
      ASSERT_TRUE(crossing_s) << l;
      const double listed_s = (edge.us - first.us) / 1e6;
      // The listing gives the first whole second on the far side: within 1 s, and a margin.
      EXPECT_NEAR(listed_s, *crossing_s, 1.5) << l;
      ++checked;
    }
    EXPECT_GE(checked, 4);
  }
}

// The Doppler's uncertainty follows the size of the position given: a
// smaller square for 8 and 10 characters, none for exact coordinates.
TEST_F(StationPosition, DopplerUncertaintyFollowsThePositionsSize) {
  const std::string at = "&utc=" + kUtc + "&alt=10&mhz=10368&uncertainty=1";
  double previous_home = INFINITY, previous_dx = INFINITY;
  for (const std::string grid : {"JO22DI", "JO22DI47", "JO22DI47MM"}) {
    const Json j = Json::parse(body("/eme?grid=" + grid + at + "&dx=" + grid));
    const double home = j["home"]["doppler_uncertainty_hz"].get<double>(), dx = j["dx"]["doppler_uncertainty_hz"].get<double>();
    EXPECT_GT(home, 0.0) << grid;
    EXPECT_LT(home, previous_home / 5) << grid;  // each step is 10 or 24 times smaller
    EXPECT_LT(dx, previous_dx / 5) << grid;
    previous_home = home;
    previous_dx = dx;
  }
  const Json exact = Json::parse(body("/eme?" + centre_keys("JO22DI") + at + "&" + centre_keys("JO22DI", "dxlat", "dxlon")));
  EXPECT_EQ(exact["home"]["doppler_uncertainty_hz"].get<double>(), 0.0);
  EXPECT_EQ(exact["dx"]["doppler_uncertainty_hz"].get<double>(), 0.0);
}

// /windows takes the home station and each DX station by lat/lon too: the
// same windows as their locators' centres, the coordinates echoed, no
// uncertainty for a station given exactly.
TEST(StationPositionWindows, StationsByLatLon) {
  svctest::RunningService passd(
      [](httplib::Server& svr, const astro::MoonEphemeris& eph) { orvane::install_passd_routes(svr, eph, nullptr); },
      orvane::passd_long_work, orvane::kPassdBodyRoutes);
  const auto post = [&](const Json& request) {
    auto res = passd.client()->Post("/windows", request.dump(), "application/json");
    EXPECT_TRUE(res);
    if (!res) return Json();
    EXPECT_EQ(res->status, 200) << res->body;
    return Json::parse(res->body);
  };
  const astro::LatLon home = astro::grid_to_latlon("JO22DI"), w5lua = astro::grid_to_latlon("EM13QA");
  const Json base = {{"alt", 10}, {"utc", "2027-01-20 03:00:00"}, {"mhz", 10368}, {"hours", 48}};
  Json by_grid = base, by_place = base;
  by_grid["grid"] = "JO22DI";
  by_grid["stations"] = Json::array({{{"call", "W5LUA"}, {"grid", "EM13QA"}, {"alt", 200}}});
  by_place["lat"] = home.lat_deg;
  by_place["lon"] = home.lon_deg;
  by_place["stations"] = Json::array({{{"call", "W5LUA"}, {"lat", w5lua.lat_deg}, {"lon", w5lua.lon_deg}, {"alt", 200}}});
  Json a = post(by_grid), b = post(by_place);
  Json& sa = a["stations"][0];
  Json& sb = b["stations"][0];
  EXPECT_EQ(sa["grid"], "EM13QA");
  EXPECT_DOUBLE_EQ(sb["lat_deg"].get<double>(), w5lua.lat_deg);
  EXPECT_DOUBLE_EQ(sb["lon_deg"].get<double>(), w5lua.lon_deg);
  ASSERT_FALSE(sa["windows"].empty());
  for (Json& w : sb["windows"]) {
    EXPECT_EQ(w["dx_doppler_uncertainty_hz"].get<double>(), 0.0);
    w.erase("dx_doppler_uncertainty_hz");
  }
  for (Json& w : sa["windows"]) {
    EXPECT_GT(w["dx_doppler_uncertainty_hz"].get<double>(), 0.0);
    w.erase("dx_doppler_uncertainty_hz");
  }
  EXPECT_EQ(sb["windows"], sa["windows"]);
  EXPECT_EQ(sb["up_now"], sa["up_now"]);

  // A station with both, or with half a position, is refused by its name.
  Json both = by_grid;
  both["stations"][0]["lat"] = 30;
  auto res = passd.client()->Post("/windows", both.dump(), "application/json");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 400);
  EXPECT_NE(res->body.find("stations[0] \\\"W5LUA\\\": grid and lat/lon both given"), std::string::npos) << res->body;
}

}  // namespace
