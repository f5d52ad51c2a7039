// POST /windows over real HTTP on the loopback address: the reply's shape,
// the requests it refuses (each naming the station and the field), the body's
// limits on the wire (size, length first, slow senders, 100-continue), and the
// figures at each window's middle against the real trackd's /eme.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "passd/passd_routes.h"
#include "passd/windows_route.h"
#include "service/admission.h"
#include "service_fixture.h"
#include "service_process.h"

namespace {

using Json = nlohmann::json;

// Exercises the windows route at several levels: through an HTTP client, through raw sockets where
// header bytes and timing matter, and by calling the head reader directly. request() builds a
// valid body that tests alter key by key, and ok() posts it and returns the parsed reply. The
// fixture shares one in-process server, and the sky map here is opened on first use and then kept.
// The last test instead starts both services as processes and compares their figures.
std::shared_ptr<const astro::SkyMap> sky_map() {
  static const auto map = astro::SkyMap::open(ORVANE_SKY_MAP);
  return map;
}

// Extra keys are written last, so they replace the defaults: {"alt", 25} turns the home altitude
// from 10 into 25. The stations value is taken as it comes, which lets a test pass an object or a
// list that is too long.
Json request(Json stations, Json extra = Json::object()) {
  Json j = {{"grid", "JO22DI"}, {"alt", 10}, {"utc", "2027-01-20 03:00:00"}, {"mhz", 10368}};
  j["stations"] = std::move(stations);
  for (auto& [k, v] : extra.items()) j[k] = v;
  return j;
}

// Tests index into this list, so its order matters: 0 has a 6-character grid, 1 a 4-character one,
// and 3 shares no window with home in the two-day test. Some entries leave out alt or min_el to
// exercise the defaults, and one call contains a slash.
const Json kFew = Json::array({{{"call", "W5LUA"}, {"grid", "EM13QA"}, {"alt", 200}},
                               {{"call", "VK3UM"}, {"grid", "QF22"}, {"min_el", 3}},
                               {{"call", "KL7/N0XX"}, {"grid", "BP51"}, {"alt", 30}, {"min_el", 10}},
                               {{"call", "VK0ANT"}, {"grid", "RB32"}}});

class Windows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The body route list goes to the server as well as the handler, because the head reader must
    // know which requests keep their body before any handler runs.
    svc_ = new svctest::RunningService(
        [](httplib::Server& svr, const astro::MoonEphemeris& eph) {
          orvane::install_passd_routes(svr, eph, sky_map());
        },
        orvane::passd_long_work, orvane::kPassdBodyRoutes);
  }
  static void TearDownTestSuite() { delete svc_; }

  // Takes text, not Json, so that malformed bodies can be sent too.
  static httplib::Result post(const std::string& body) {
    return svc_->client()->Post("/windows", body, "application/json");
  }
  static Json ok(const Json& body) {
    auto res = post(body.dump());
    EXPECT_TRUE(res);
    // Only EXPECT is possible in a function that returns a value, hence the explicit return before
    // res is dereferenced.
    if (!res) return Json();
    EXPECT_EQ(res->status, 200) << res->body;
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
    return Json::parse(res->body);
  }

  // Bytes sent on a raw connection; the reply read until the service closes
  // the connection or `quiet_ms` pass without a byte.
  static std::string exchange(const std::string& bytes, int quiet_ms = 2000) {
    const int fd = connect_fd();
    send_all(fd, bytes);
    std::string in = read_until_quiet(fd, quiet_ms);
    close(fd);
    return in;
  }
  // The caller owns the descriptor and has to close it.
  static int connect_fd() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(svc_->port()));
    inet_pton(AF_INET, "127.0.0.1", &sa.sin_addr);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    return fd;
  }
  static void send_all(int fd, const std::string& bytes) {
    // send may accept only part of the bytes, so the loop continues from where it stopped.
    for (std::size_t sent = 0; sent < bytes.size();) {
      // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it SIGPIPE
      // would end the test program. The service may refuse a request while bytes are still being
      // sent, so an error just ends the sending and the reply is left to tell what happened.
      const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<std::size_t>(n);
    }
  }
  static std::string read_until_quiet(int fd, int quiet_ms) {
    std::string in;
    char buf[65536];
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      // The wait starts afresh after each block received, so quiet_ms limits a silence, not the
      // whole exchange. A timeout gives 0 and an error -1, and both end the reading with what has
      // arrived so far.
      if (poll(&p, 1, quiet_ms) != 1) break;
      const ssize_t n = recv(fd, buf, sizeof buf, 0);
      // 0 means that the service closed its side, which is the usual end of a reply.
      if (n <= 0) break;
      in.append(buf, static_cast<std::size_t>(n));
    }
    return in;
  }
  // The length is whatever the caller claims and need not match what is sent later. Each line in
  // `more` must carry its own CRLF, as the blank line that ends the head follows directly.
  // "Connection: close" lets the reader finish when the service closes instead of sitting out the
  // quiet time.
  static std::string head(const std::string& method, std::size_t length, const std::string& more = "") {
    return method + " /windows HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(length) + "\r\nConnection: close\r\n" + more + "\r\n";
  }

  static svctest::RunningService* svc_;
};
svctest::RunningService* Windows::svc_ = nullptr;

// When there is no CRLF, find gives npos and the whole text comes back, so an empty reply yields
// an empty line.
std::string status_line(const std::string& reply) { return reply.substr(0, reply.find("\r\n")); }

std::set<std::string> keys_of(const Json& j) {
  std::set<std::string> out;
  for (const auto& [k, v] : j.items()) out.insert(k);
  return out;
}

// Compared as a whole set, so a field that is added fails the test just as one that is missing
// does.
const std::set<std::string> kWindowKeys = {"start_utc", "end_utc",  "minutes",      "mid_utc",
                                           "peak_el_deg", "dx_doppler_hz", "dx_doppler_uncertainty_hz",
                                           "dpol_deg",  "dgrd_db",  "sun_moon_deg", "grade"};

TEST_F(Windows, TheReplyHasEveryStationInOrderWithItsWindowsInThePeriod) {
  const Json j = ok(request(kFew, {{"hours", 48}, {"min_el", 5}}));
  EXPECT_EQ(j["from_utc"], "2027-01-20 03:00:00");
  EXPECT_EQ(j["to_utc"], "2027-01-22 03:00:00");
  ASSERT_EQ(j["stations"].size(), kFew.size());
  const std::set<std::string> grades = {"excellent", "very good", "good", "poor", "very poor", "Sun"};
  for (std::size_t i = 0; i < kFew.size(); ++i) {
    const Json& s = j["stations"][i];
    SCOPED_TRACE(s.dump());
    EXPECT_EQ(keys_of(s), (std::set<std::string>{"call", "grid", "up_now", "distance_km", "moon_az_deg", "moon_el_deg",
                                                 "windows"}));
    EXPECT_EQ(s["call"], kFew[i]["call"]);
    EXPECT_EQ(s["grid"], kFew[i]["grid"]);
    EXPECT_TRUE(s["up_now"].is_boolean());
    std::string last_end = j["from_utc"];
    for (const Json& w : s["windows"]) {
      EXPECT_EQ(keys_of(w), kWindowKeys);
      const auto start = astro::parse_instant(w["start_utc"].get<std::string>());
      const auto end = astro::parse_instant(w["end_utc"].get<std::string>());
      EXPECT_GE(w["start_utc"].get<std::string>(), last_end);
      EXPECT_LE(w["end_utc"].get<std::string>(), j["to_utc"].get<std::string>());
      EXPECT_DOUBLE_EQ(w["minutes"].get<double>(), double(end.us - start.us) / astro::kMicrosPerMinute);
      EXPECT_GE(w["minutes"].get<double>(), 1.0);
      EXPECT_GE(w["mid_utc"].get<std::string>(), w["start_utc"].get<std::string>());
      EXPECT_LT(w["mid_utc"].get<std::string>(), w["end_utc"].get<std::string>());
      EXPECT_GE(w["peak_el_deg"].get<double>(), 5.0);  // the home minimum
      EXPECT_LE(w["dgrd_db"].get<double>(), 0.0);
      EXPECT_TRUE(grades.count(w["grade"].get<std::string>())) << w["grade"];
      EXPECT_GT(w["dx_doppler_uncertainty_hz"].get<double>(), 0.0);
      last_end = w["end_utc"];
    }
  }
  // With the Moon at +27 deg, the Antarctic station never shares it; the
  // others do on each of the two days.
  EXPECT_TRUE(j["stations"][3]["windows"].empty());
  EXPECT_FALSE(j["stations"][3]["up_now"]);
  for (int i : {0, 2}) EXPECT_GE(j["stations"][i]["windows"].size(), 2u);
  // The 4-character grid's Doppler uncertainty dwarfs the 6-character one's.
  EXPECT_GT(j["stations"][1]["windows"][0]["dx_doppler_uncertainty_hz"].get<double>(),
            10 * j["stations"][0]["windows"][0]["dx_doppler_uncertainty_hz"].get<double>());
}

std::vector<std::vector<std::string>> tsv_rows(const std::string& name) {
  std::vector<std::vector<std::string>> out;
  const auto rows = svctest::lines(svctest::read_file(std::string(ORVANE_TEST_DATA) + "/windows/" + name));
  for (std::size_t i = 1; i < rows.size(); ++i) {
    std::vector<std::string> f;
    std::size_t from = 0;
    for (std::size_t tab; (tab = rows[i].find('\t', from)) != std::string::npos; from = tab + 1)
      f.push_back(rows[i].substr(from, tab - from));
    f.push_back(rows[i].substr(from));
    out.push_back(f);
  }
  return out;
}

// Each station's distance from home and the Moon at it at from_utc, against
// an independent reduction (Skyfield, tests/data/windows/make_station_figures.py).
TEST_F(Windows, DistanceAndTheMoonAtEachStationAreThoseOfAnIndependentReduction) {
  const auto rows = tsv_rows("station_figures.tsv");
  ASSERT_GE(rows.size(), 30u);
  double worst_km = 0, worst_deg = 0;
  for (std::size_t first = 0; first < rows.size();) {
    const std::string utc = rows[first][0];
    Json stations = Json::array();
    std::size_t end = first;
    for (; end < rows.size() && rows[end][0] == utc; ++end)
      stations.push_back({{"call", std::string("S").append(std::to_string(end))}, {"grid", rows[end][2]}});
    const Json j = ok(request(stations, {{"utc", utc}, {"grid", rows[first][1]}, {"hours", 1}}));
    ASSERT_EQ(j["stations"].size(), end - first);
    for (std::size_t i = first; i < end; ++i) {
      const Json& s = j["stations"][i - first];
      SCOPED_TRACE(utc + " " + rows[i][2]);
      const double km = std::stod(rows[i][3]), az = std::stod(rows[i][4]), el = std::stod(rows[i][5]);
      worst_km = std::max(worst_km, std::abs(s["distance_km"].get<double>() - km));
      double d_az = std::fmod(std::abs(s["moon_az_deg"].get<double>() - az), 360.0);
      d_az = std::min(d_az, 360.0 - d_az) * std::cos(el * M_PI / 180);
      worst_deg = std::max({worst_deg, d_az, std::abs(s["moon_el_deg"].get<double>() - el)});
    }
    first = end;
  }
  EXPECT_LT(worst_km, 1e-5);         // a centimetre
  EXPECT_LT(worst_deg, 1.0 / 3600);  // an arcsecond
  std::printf("distance within %.2g km, Moon within %.2g arcsec of the reference\n", worst_km, worst_deg * 3600);
}

// The table of locators the program's boxes run too: what the services take
// as a station and as home, read as the cell's centre; what they refuse,
// naming the station and the key.
TEST_F(Windows, LocatorsAsTheBoxesTakeThem) {
  const auto rows = tsv_rows("locator_cases.tsv");
  ASSERT_GE(rows.size(), 30u);
  for (const auto& f : rows) {
    SCOPED_TRACE(f[0]);
    const Json station = Json::array({{{"call", "X1X"}, {"grid", f[0]}}});
    Json body = request(station, {{"hours", 1}});
    if (f[2] == "1") {
      body.erase("grid");
      body["lat"] = std::stod(f[3]);
      body["lon"] = std::stod(f[4]);
      const Json j = ok(body);
      ASSERT_EQ(j["stations"].size(), 1u);
      EXPECT_LT(j["stations"][0]["distance_km"].get<double>(), 1e-3);  // the centre, to a metre
      EXPECT_EQ(ok(request(Json::array({{{"call", "X1X"}, {"lat", f[3]}, {"lon", f[4]}}}), {{"grid", f[0]}, {"hours", 1}}))
                    ["stations"][0]["distance_km"].get<double>() < 1e-3,
                true);
      continue;
    }
    auto res = post(body.dump());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400) << res->body;
    EXPECT_EQ(Json::parse(res->body)["error"].get<std::string>().rfind("stations[0] \"X1X\": grid: ", 0), 0u) << res->body;
    res = post(request(Json::array({{{"call", "X1X"}, {"grid", "FN20"}}}), {{"grid", f[0]}}).dump());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400) << res->body;
    EXPECT_EQ(Json::parse(res->body)["error"].get<std::string>().rfind("grid: ", 0), 0u) << res->body;
  }
}

TEST_F(Windows, AHigherMinimumOnlyShortensTheWindows) {
  const Json station = Json::array({{{"call", "K1JT"}, {"grid", "FN20QI"}}});
  const Json low = ok(request(station));
  Json raised = station;
  // Raising the station's minimum leaves home's untouched, so only the window edges set by the
  // station can move.
  raised[0]["min_el"] = 40;
  const Json high = ok(request(raised));
  const Json &a = low["stations"][0]["windows"], &b = high["stations"][0]["windows"];
  ASSERT_FALSE(b.empty());
  // The windows are paired by index below, which is sound only while no pass drops out. Each pass
  // must therefore still climb above 40 degrees at the station on the date used.
  ASSERT_EQ(a.size(), b.size());
  double low_minutes = 0, high_minutes = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Each raised window lies inside its low one (where home's horizon
    // bounds it, unchanged).
    EXPECT_GE(b[i]["start_utc"].get<std::string>(), a[i]["start_utc"].get<std::string>());
    EXPECT_LE(b[i]["end_utc"].get<std::string>(), a[i]["end_utc"].get<std::string>());
    low_minutes += a[i]["minutes"].get<double>();
    high_minutes += b[i]["minutes"].get<double>();
  }
  // Requires at least an hour less in total, so a raised minimum that was merely ignored cannot
  // pass.
  EXPECT_LT(high_minutes, low_minutes - 60);
  // Without a station there is nothing to find, and that is no error.
  EXPECT_TRUE(ok(request(Json::array()))["stations"].empty());
}

TEST_F(Windows, HomesHorizonCountsWhereTheMoonStands) {
  // One station in North America and one in Australia, so that home's moonrise bounds a window for
  // at least one of them.
  const Json stations = Json::array({{{"call", "K1JT"}, {"grid", "FN20QI"}}, {{"call", "VK3UM"}, {"grid", "QF22"}}});
  const Json plain = ok(request(stations));
  // A horizon at the minimum everywhere changes nothing.
  EXPECT_EQ(ok(request(stations, {{"mask", Json::array({{0, 0}, {180, 0}})}})), plain);
  // Trees in the east hold back each moonrise; the Moon sets in the west as before.
  const Json trees = ok(request(
      stations, {{"mask", Json::array({{300, 0}, {0, 0}, {60, 12}, {90, 15}, {120, 12}, {180, 0}})}}));
  // Where home's moonrise opens a window, it opens later.
  int later = 0;
  for (std::size_t i = 0; i < stations.size(); ++i) {
    const Json &a = plain["stations"][i]["windows"], &b = trees["stations"][i]["windows"];
    ASSERT_FALSE(a.empty());
    // The trees may delay a window but not remove one, which keeps the index pairing valid.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
      EXPECT_GE(b[k]["start_utc"].get<std::string>(), a[k]["start_utc"].get<std::string>());
      EXPECT_EQ(b[k]["end_utc"], a[k]["end_utc"]);
      // The comparison adds 1 for each window that opens later. Windows opened by the station's
      // moonrise keep their start, so the test asks for at least one change, not for all of them.
      later += b[k]["start_utc"] != a[k]["start_utc"];
    }
  }
  EXPECT_GT(later, 0) << trees.dump();
}

// `why` labels the row in failure output, and `error` is the text the reply's error must begin
// with.
struct Refusal {
  std::string why;
  Json body;
  std::string error;
};

// An index inside kFew replaces that entry; any larger one appends. With four entries, 4 therefore
// lands at stations[4], which shows that a fault after four good stations is still found and
// numbered correctly. A plain string may be passed to stand where an object belongs.
Json with_station(std::size_t i, Json station) {
  Json list = kFew;
  if (i < list.size()) {
    list[i] = std::move(station);
  } else {
    list.push_back(std::move(station));
  }
  return request(list);
}

TEST_F(Windows, RefusalsNameTheStationAndTheField) {
  Json too_many = Json::array();
  // One more than the limit of 5000.
  for (int i = 0; i < 5001; ++i) too_many.push_back({{"call", "K1JT"}, {"grid", "FN20"}});
  Json no_grid = request(kFew);
  no_grid.erase("grid");
  Json no_stations = request(kFew);
  no_stations.erase("stations");
  // Rows change one thing in a request that is otherwise accepted, often by a single step past a
  // limit: 169 hours against 168, 721 mask points against 720. Azimuth 360 counts as 0, so the
  // points at 0 and 360 clash. Station messages give the index from 0 and add the call once it has
  // been accepted; when the call itself is at fault, only the index is there. A period that starts
  // inside the ephemeris but ends outside it is blamed on hours, not utc.
  const std::vector<Refusal> table = {
      {"no grid", no_grid, "missing key grid"},
      {"bad home grid", request(kFew, {{"grid", "JZ22"}}), "grid: grid locator outside the Maidenhead ranges: 'Z'"},
      {"home alt as text", request(kFew, {{"alt", "ten"}}), "alt no es un numero: \"ten\""},
      {"home alt as bool", request(kFew, {{"alt", true}}), "alt: must be a string or a number"},
      {"utc badly written", request(kFew, {{"utc", "2027-01-20T03:00"}}), "utc: "},
      {"mhz zero", request(kFew, {{"mhz", 0}}), "mhz must be greater than 0"},
      {"hours zero", request(kFew, {{"hours", 0}}), "hours must be at least 1 and at most 168: \"0\""},
      {"hours a week and one", request(kFew, {{"hours", 169}}), "hours must be at least 1 and at most 168: \"169\""},
      {"hours not whole", request(kFew, {{"hours", 1.5}}), "hours no es un numero entero: \"1.5\""},
      {"hours past the ephemeris", request(kFew, {{"utc", "2060-01-29 00:00:00"}}), "hours: outside the ephemeris"},
      {"utc at the ephemeris' very start", request(kFew, {{"utc", astro::format_instant(svctest::test_ephemeris().first_instant())}}),
       "utc: outside the ephemeris"},
      {"home min_el", request(kFew, {{"min_el", 91}}), "min_el must be at least 0 and at most 90: \"91\""},
      {"mask an object", request(kFew, {{"mask", Json::object()}}), "mask: must be an array of [az, min_el] pairs"},
      {"mask point of one number", request(kFew, {{"mask", Json::array({{10, 2}, {20}})}}),
       "mask[1]: must be a pair of numbers [az, min_el]"},
      {"mask point as text", request(kFew, {{"mask", Json::array({{"10", 2}})}}),
       "mask[0]: must be a pair of numbers [az, min_el]"},
      {"mask azimuth past 360", request(kFew, {{"mask", Json::array({{0, 2}, {361, 2}})}}),
       "mask[1]: az must be at least 0 and at most 360: \"361\""},
      {"mask elevation too high", request(kFew, {{"mask", Json::array({{90, 91}})}}),
       "mask[0]: min_el must be at least -5 and at most 90: \"91\""},
      {"mask azimuth twice", request(kFew, {{"mask", Json::array({{0, 2}, {90, 3}, {360, 4}})}}),
       "mask: azimuth 0.0 given twice"},
      {"mask too long", request(kFew, {{"mask", Json(std::vector<std::vector<double>>(721, {1.0, 2.0}))}}),
       "mask: at most 720 points, not 721"},
      {"no stations", no_stations, "missing key stations"},
      {"stations an object", request(Json::object()), "stations: must be an array"},
      {"too many stations", request(too_many), "stations: at most 5000 stations, not 5001"},
      {"a station not an object", with_station(2, "K1JT"), "stations[2]: must be an object"},
      {"no call", with_station(1, {{"grid", "QF22"}}), "stations[1]: call: missing key call"},
      {"call a number", with_station(1, {{"call", 1234}, {"grid", "QF22"}}), "stations[1]: call: must be a string"},
      {"call with a blank", with_station(0, {{"call", "K1 JT"}, {"grid", "FN20"}}),
       "stations[0]: call: must be 1 to 20 letters, digits and \"/\": \"K1 JT\""},
      {"call empty", with_station(0, {{"call", ""}, {"grid", "FN20"}}), "stations[0]: call: must be 1 to 20"},
      {"no station grid", with_station(3, {{"call", "VK0ANT"}}), "stations[3] \"VK0ANT\": missing key grid"},
      {"station grid short", with_station(3, {{"call", "VK0ANT"}, {"grid", "RB3"}}),
       "stations[3] \"VK0ANT\": grid: grid locator has fewer than 4 characters"},
      {"station grid out of range", with_station(4, {{"call", "ZL1XX"}, {"grid", "RF7Z"}}),
       "stations[4] \"ZL1XX\": grid: invalid digit in grid locator: 'Z'"},
      {"station alt too high", with_station(0, {{"call", "W5LUA"}, {"grid", "EM13"}, {"alt", 100001}}),
       "stations[0] \"W5LUA\": alt must be at least -500 and at most 100000: \"100001\""},
      {"station alt an array", with_station(0, {{"call", "W5LUA"}, {"grid", "EM13"}, {"alt", {1}}}),
       "stations[0] \"W5LUA\": alt: must be a string or a number"},
      {"station min_el negative", with_station(2, {{"call", "KL7/N0XX"}, {"grid", "BP51"}, {"min_el", -1}}),
       "stations[2] \"KL7/N0XX\": min_el must be at least 0 and at most 90: \"-1\""},
  };
  for (const Refusal& r : table) {
    SCOPED_TRACE(r.why);
    auto res = post(r.body.dump());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    const Json j = Json::parse(res->body);
    EXPECT_EQ(j["error"].get<std::string>().rfind(r.error, 0), 0u) << j["error"];
  }
}

TEST_F(Windows, ABodyThatIsNoJsonObjectIsRefused) {
  // Three kinds of refusal: text that does not parse, valid JSON of the wrong type, and nesting
  // that is too deep. In the last row the object is one level and the arrays are 17 more, so 18
  // exceeds the limit of 16.
  const std::vector<std::pair<std::string, std::string>> table = {
      {"", "the body is not JSON"},
      {"grid=JO22DI&alt=10", "the body is not JSON"},
      {"{\"grid\": \"JO22DI\",", "the body is not JSON"},
      {"[1, 2]", "the body must be a JSON object"},
      {"\"JO22DI\"", "the body must be a JSON object"},
      // The parser recurses: a deep body is refused before it is parsed.
      {std::string(100000, '[') + std::string(100000, ']'), "the body nests deeper than 16 levels"},
      {"{\"a\":" + std::string(17, '[') + std::string(17, ']') + "}", "the body nests deeper than 16 levels"},
  };
  for (const auto& [body, error] : table) {
    // Cut to 40 characters, since one body has 200000 brackets.
    SCOPED_TRACE(body.substr(0, 40));
    auto res = post(body);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    EXPECT_EQ(Json::parse(res->body)["error"].get<std::string>().rfind(error, 0), 0u) << res->body;
  }
  // Brackets inside strings are text, not nesting.
  Json deep_text = request(kFew);
  // 50 brackets would break the limit of 16 if the depth count looked inside strings. The key is
  // also unknown to the service, so the 200 shows that extra keys are tolerated.
  deep_text["note"] = std::string(50, '[');
  EXPECT_EQ(post(deep_text.dump())->status, 200);
}

TEST_F(Windows, OtherMethodsGet405) {
  for (const char* method : {"GET", "PUT", "DELETE", "PATCH", "OPTIONS", "HEAD"}) {
    SCOPED_TRACE(method);
    // Sent raw with a length of 0, so the method is the only thing wrong with the request.
    const std::string r = exchange(head(method, 0));
    EXPECT_EQ(status_line(r), "HTTP/1.1 405 Method Not Allowed");
    EXPECT_NE(r.find("Allow: POST\r\n"), std::string::npos);
  }
}

TEST_F(Windows, TheBodyIsBoundedOnTheWire) {
  // Over a mebibyte: refused on its Content-Length, before any of it is read.
  EXPECT_EQ(status_line(exchange(head("POST", (1u << 20) + 1))), "HTTP/1.1 413 Payload Too Large");
  // A whole mebibyte is taken.
  std::string body = request(kFew).dump();
  // Blanks after the closing brace are still valid JSON, so the padding brings the body to exactly
  // 1048576 bytes without changing its meaning. The subtraction is unsigned and relies on the body
  // starting out shorter than that.
  body.append((1u << 20) - body.size(), ' ');
  // The longer silence leaves time to compute the windows before the first byte of the reply.
  const std::string full = exchange(head("POST", body.size()) + body, 20000);
  EXPECT_EQ(status_line(full), "HTTP/1.1 200 OK");
  // A chunked body has no length to judge first.
  EXPECT_EQ(status_line(exchange("POST /windows HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n"
                                 "5\r\nhello\r\n0\r\n\r\n")),
            "HTTP/1.1 411 Length Required");
  // The other routes still take no body beyond the small one they drop.
  EXPECT_EQ(status_line(exchange("POST /moonpasses HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5000\r\n\r\n")),
            "HTTP/1.1 413 Payload Too Large");
}

TEST_F(Windows, AClientThatWaitsFor100ContinueGetsIt) {
  const std::string body = request(kFew).dump();
  const int fd = connect_fd();
  // Only the head goes out here. The body is held back until the interim reply is in, as a client
  // that waits would do.
  send_all(fd, head("POST", body.size(), "Expect: 100-continue\r\n"));
  // The connection stays open after the interim reply, so this read ends by silence and takes the
  // full two seconds. That has to stay well inside the time the service allows for a body.
  const std::string interim = read_until_quiet(fd, 2000);
  EXPECT_EQ(interim, "HTTP/1.1 100 Continue\r\n\r\n");
  send_all(fd, body);
  const std::string reply = read_until_quiet(fd, 20000);
  close(fd);
  EXPECT_EQ(status_line(reply), "HTTP/1.1 200 OK");
}

TEST_F(Windows, ABodyThatNeverArrivesWholeIsDropped) {
  const std::string body = request(kFew).dump();
  const int fd = connect_fd();
  // Read before the first byte is sent, from a clock that changes of the system time do not move.
  const auto began = std::chrono::steady_clock::now();
  // The head promises the whole length but half of the body follows, so the service is left
  // waiting for the rest.
  send_all(fd, head("POST", body.size()) + body.substr(0, body.size() / 2));
  // The service closes the connection without a reply once the body's time
  // is up (ten seconds); a generous bound, not a timing.
  const std::string reply = read_until_quiet(fd, 60000);
  close(fd);
  EXPECT_EQ(reply, "");
  // An empty reply alone would prove nothing, because the read also returns empty after 60 seconds
  // of silence. Finishing in under 50 shows that the service closed the connection.
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(50));
}

// A body needs its length told first: without Content-Length POST /windows is
// answered 411 at once and the connection closed, whether the body came with
// the head, comes after it or never; nothing sent after the head is read as a
// request. A request to another route that gives no length has no body: what
// follows it is the next request.
TEST_F(Windows, WithoutContentLengthTheBodyIsRefused411AndNeverReadAsARequest) {
  const std::string body = request(kFew).dump();
  const std::string no_length = "POST /windows HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n\r\n";
  const std::string next = "GET /moonpasses?grid=JO22DI&utc=2027-01-20%2003:00:00&dias=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  struct Case {
    const char* what;
    std::string first, later;  // sent at once; sent once the first reply is read
    std::vector<std::string> statuses;
    bool closed;
  } cases[] = {
      {"body with the head", no_length + body, "", {"HTTP/1.1 411 Length Required"}, true},
      {"body after the reply", no_length, body, {"HTTP/1.1 411 Length Required"}, true},
      {"no body ever", no_length, "", {"HTTP/1.1 411 Length Required"}, true},
      {"a request after the head", no_length + next, "", {"HTTP/1.1 411 Length Required"}, true},
      {"HTTP/1.0", "POST /windows HTTP/1.0\r\n\r\n" + body, "", {"HTTP/1.1 411 Length Required"}, true},
      {"keep-alive asked", "POST /windows HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n\r\n" + body, "",
       {"HTTP/1.1 411 Length Required"}, true},
      {"a length of 0 is a length", head("POST", 0), "", {"HTTP/1.1 400 Bad Request"}, true},
      {"another route without a length", "POST /moonpasses HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" + next, "",
       {"HTTP/1.1 405 Method Not Allowed", "HTTP/1.1 200 OK"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int fd = connect_fd();
    send_all(fd, c.first);
    std::string in;
    bool closed = false;
    char buf[65536];
    const auto read_some = [&](int quiet_ms) {
      for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, quiet_ms) != 1) return;
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) {
          closed = true;
          return;
        }
        in.append(buf, static_cast<std::size_t>(n));
        if (in.find("\r\n\r\n") != std::string::npos && c.later.size() && in.size() > 0) return;
      }
    };
    // The first reply (a generous wait: the refusal is at once, the service
    // closes the connection after it), then what comes later.
    read_some(20000);
    if (!c.later.empty()) {
      send_all(fd, c.later);
      read_some(3000);
    }
    close(fd);
    std::vector<std::string> statuses;
    for (std::size_t p = in.find("HTTP/1.1 "); p != std::string::npos; p = in.find("HTTP/1.1 ", p + 1))
      statuses.push_back(in.substr(p, in.find("\r\n", p) - p));
    EXPECT_EQ(statuses, c.statuses) << in.substr(0, 400);
    EXPECT_EQ(closed, c.closed);
    EXPECT_NE(in.find("Connection: close\r\n"), std::string::npos);
  }
}

// The head reader keeps a body for the body route alone, with its own limit.
TEST(WindowsHead, OnlyTheBodyRouteKeepsItsBody) {
  // Builds a head as text and passes it straight to the head reader, so no server or socket is
  // involved.
  const auto judge = [](const std::string& line, std::size_t length, const std::string& more = "") {
    const std::string head = line + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(length) +
                             "\r\n" + more + "\r\n";
    return orvane::judge_head(head, orvane::classify_head(head), 5555, 4096, orvane::kPassdBodyRoutes);
  };
  struct Case {
    std::string line;
    std::size_t length;
    int status;
    bool kept;
  };
  // A status of 0 means the request may go on. A query string does not hide the route, but a
  // longer path or another method on the same path gets no large body. Small bodies on other
  // requests are let through and dropped, not refused.
  const std::vector<Case> table = {
      {"POST /windows", 1u << 20, 0, true},
      {"POST /windows?x=1", 1000, 0, true},
      {"POST /windows", (1u << 20) + 1, 413, false},
      {"POST /windowsx", 5000, 413, false},
      {"PUT /windows", 5000, 413, false},
      {"GET /windows", 100, 0, false},
      {"POST /plan", 100, 0, false},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.line + " " + std::to_string(c.length));
    const orvane::HeadVerdict v = judge(c.line, c.length);
    EXPECT_EQ(v.status, c.status);
    // A refused head is not served, so the remaining fields are checked only for those that pass.
    if (v.status != 0) continue;
    EXPECT_EQ(v.keeps_body, c.kept);
    // A kept body keeps its length for the server; a dropped one is announced as none.
    EXPECT_NE(v.served_head.find("Content-Length: " + std::to_string(c.kept ? c.length : 0) + "\r\n"),
              std::string::npos);
  }
  // The interim reply is due only when a body is really going to be read: not when its length is
  // 0, and not on a route that drops it.
  EXPECT_TRUE(judge("POST /windows", 10, "Expect: 100-continue\r\n").expects_continue);
  EXPECT_FALSE(judge("POST /windows", 0, "Expect: 100-continue\r\n").expects_continue);
  EXPECT_FALSE(judge("GET /moon", 10, "Expect: 100-continue\r\n").expects_continue);
}

// A list of stations of every kind (4- and 6-character locators, exact
// positions, heights, minima), n of them, spread over the world.
Json varied_stations(int n) {
  Json list = Json::array();
  for (int i = 0; i < n; ++i) {
    const double lat = -80.0 + 160.0 * ((i * 37) % n) / n;
    const double lon = -179.5 + std::fmod(i * 137.508, 359.0);
    std::string call = "S";
    call += std::to_string(i);  // (gcc 12 warns falsely on "S" + std::to_string(i))
    Json st = {{"call", call}};
    if (i % 5 == 0) {
      st["lat"] = lat;
      st["lon"] = lon;
    } else {
      const double x = lon + 180.0, y = lat + 90.0;
      std::string g{char('A' + int(x / 20)), char('A' + int(y / 10)), char('0' + int(std::fmod(x, 20) / 2)),
                    char('0' + int(std::fmod(y, 10)))};
      if (i % 2) g += {char('A' + int(std::fmod(x, 2) * 12)), char('A' + int(std::fmod(y, 1) * 24))};
      st["grid"] = g;
    }
    if (i % 3 == 0) st["min_el"] = i % 12;
    if (i % 4 == 0) st["alt"] = 50 + i % 2000;
    list.push_back(std::move(st));
  }
  return list;
}

// A long list is shared out between threads in blocks: the reply is the same
// text whatever the number of helpers (none, fewer than the blocks, more
// than are worth having), and the real service, which lends its idle long
// cores to it, answers the same text too.
TEST(WindowsParallel, TheReplyIsTheSameTextWithAnyNumberOfHelpers) {
  const auto map = sky_map();
  const astro::MoonEphemeris& eph_ref = svctest::test_ephemeris();
  const auto* eph = &eph_ref;
  const Json body = request(varied_stations(700), {{"hours", 30}, {"mhz", 1296}, {"min_el", 4}});
  const std::string text = body.dump();
  const orvane::JsonReply alone = orvane::windows_reply(*eph, map.get(), text);
  ASSERT_EQ(alone.status, 200) << alone.body.substr(0, 300);
  const Json parsed = Json::parse(alone.body);
  ASSERT_EQ(parsed["stations"].size(), 700u);
  std::size_t windows = 0;
  for (const Json& st : parsed["stations"]) windows += st["windows"].size();
  EXPECT_GT(windows, 700u);
  for (std::size_t helpers : {1u, 3u, 10u, 64u}) {
    SCOPED_TRACE(std::to_string(helpers) + " helpers");
    std::size_t asked = 0;
    const orvane::JsonReply shared = orvane::windows_reply(*eph, map.get(), text, {}, [&](std::size_t wanted) {
      asked = wanted;
      return orvane::CoreLoan(nullptr, helpers);
    });
    EXPECT_EQ(asked, 700u / 64u);
    EXPECT_EQ(shared.status, 200);
    EXPECT_TRUE(shared.body == alone.body) << "the texts differ";
  }
  ServiceProcess passd("passd");
  ASSERT_GT(passd.start(), 0) << passd.log();
  httplib::Client cli("127.0.0.1", passd.port());
  cli.set_read_timeout(120, 0);
  auto res = cli.Post("/windows", text, "application/json");
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200);
  EXPECT_TRUE(res->body == alone.body) << "the service's text differs";
  // A refusal found on a helper's share is the one the list would give alone.
  Json bad = body;
  bad["mhz"] = 1e305;  // figures beyond floating point, found while the windows are worked out
  const orvane::JsonReply refused_alone = orvane::windows_reply(*eph, map.get(), bad.dump());
  const orvane::JsonReply refused_shared = orvane::windows_reply(
      *eph, map.get(), bad.dump(), {}, [](std::size_t) { return orvane::CoreLoan(nullptr, 5); });
  EXPECT_EQ(refused_alone.status, 400);
  EXPECT_EQ(refused_shared.status, refused_alone.status);
  EXPECT_EQ(refused_shared.body, refused_alone.body);
}

// Cores are lent only where no long request computes, and while they are
// lent the long lane starts no long work on them: the second long request
// waits for the loan to end (a cheap one is taken meanwhile).
TEST(WindowsAdmission, LentCoresAreNotGivenToLongWork) {
  using orvane::Admission;
  Admission a({8, std::chrono::milliseconds(60000)}, {8, std::chrono::milliseconds(60000)});
  a.set_long_cores(3);
  const auto queue = [&](bool long_work) {
    auto c = std::make_unique<orvane::Connection>(-1, 10);
    c->long_work = long_work;
    ASSERT_TRUE(a.admit(c));
  };
  queue(true);
  orvane::ConnectionPtr first = a.take(Admission::Lane::kLong, 0);
  ASSERT_TRUE(first);
  orvane::CoreLoan loan;
  {
    // Borrowed as the long request's own thread would.
    const orvane::AnsweringLong answering(&a);
    loan = orvane::borrow_idle_cores(10);
  }
  EXPECT_EQ(loan.count(), 2u);  // three cores, one computing the first request
  EXPECT_EQ(a.lent_long_cores(), 2u);
  EXPECT_EQ(orvane::borrow_idle_cores(1).count(), 0u) << "no loan outside a long request";
  queue(true);
  queue(false);
  std::mutex mu;
  std::condition_variable cv;
  std::vector<bool> taken_long;
  std::thread worker([&] {
    for (int i = 0; i < 2; ++i) {
      orvane::ConnectionPtr c = a.take(Admission::Lane::kLong, 1);
      std::lock_guard lk(mu);
      taken_long.push_back(c && c->long_work);
      cv.notify_all();
    }
  });
  {
    std::unique_lock lk(mu);
    ASSERT_TRUE(cv.wait_for(lk, std::chrono::seconds(30), [&] { return taken_long.size() == 1; }));
    EXPECT_FALSE(taken_long[0]) << "the cheap request first: the long one waits for a core";
  }
  // The worker waits, the long request queued, until the loan ends.
  for (int i = 0; i < 3000 && a.idle_workers() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(a.idle_workers(), 1u);
  {
    std::lock_guard lk(mu);
    EXPECT_EQ(taken_long.size(), 1u);
  }
  loan = orvane::CoreLoan();
  EXPECT_EQ(a.lent_long_cores(), 0u);
  {
    std::unique_lock lk(mu);
    ASSERT_TRUE(cv.wait_for(lk, std::chrono::seconds(30), [&] { return taken_long.size() == 2; }));
    EXPECT_TRUE(taken_long[1]);
  }
  worker.join();
  a.stop();
}

// Long work gets one worker a processor, never fewer than today's four.
TEST(WindowsAdmission, LongWorkersFollowTheMachine) {
  const struct {
    unsigned processors;
    std::size_t workers;
  } cases[] = {{0, 4}, {1, 4}, {2, 4}, {4, 4}, {5, 5}, {15, 15}, {64, 64}};
  for (const auto& c : cases)
    EXPECT_EQ(orvane::LoopbackService::long_workers_for(c.processors), c.workers) << c.processors << " processors";
}

// Admission goes by a request's estimated cost, not its route. With every
// long worker held (one a processor: so many long requests run at once, and
// no more) inside a request the test keeps, and the long lane's queue
// full (a long request is answered 503 at once), a one-station /windows for a
// day, a week's listing and a short plan are answered; a 5000-station
// /windows, a longer listing and a long plan are the long work refused.
TEST(WindowsAdmission, CheapRequestsAreAnsweredWhileTheLongLaneIsFull) {
  struct Held {
    std::mutex mu;
    std::condition_variable cv;
    int inside = 0;
    bool released = false;
  };
  static Held held;
  svctest::RunningService svc(
      [](httplib::Server& svr, const astro::MoonEphemeris& eph) {
        orvane::install_passd_routes(svr, eph, nullptr);
        // Long work that lasts until the test lets it end.
        svr.Get("/held", [](const httplib::Request&, httplib::Response& res) {
          std::unique_lock lk(held.mu);
          ++held.inside;
          held.cv.notify_all();
          held.cv.wait(lk, [] { return held.released; });
          res.set_content("released\n", "text/plain");
        });
      },
      [](std::string_view target, std::string_view body) {
        return target == "/held" || orvane::passd_long_work(target, body);
      },
      orvane::kPassdBodyRoutes);
  // The held requests end before the service stops, however the test ends.
  struct Release {
    ~Release() {
      {
        std::lock_guard lk(held.mu);
        held.released = true;
      }
      held.cv.notify_all();
    }
  } release_at_end;
  const auto connect_to = [&svc] {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(svc.port()));
    inet_pton(AF_INET, "127.0.0.1", &sa.sin_addr);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    return fd;
  };
  const std::string held_request = "GET /held HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  // The service's long workers for this machine: all of them get inside.
  const std::size_t long_workers = std::max<std::size_t>(4, std::thread::hardware_concurrency());
  std::vector<int> fds;
  for (std::size_t i = 0; i < long_workers; ++i) {
    fds.push_back(connect_to());
    send(fds.back(), held_request.data(), held_request.size(), MSG_NOSIGNAL);
  }
  {
    std::unique_lock lk(held.mu);
    ASSERT_TRUE(held.cv.wait_for(lk, std::chrono::seconds(60), [long_workers] {
      return held.inside == static_cast<int>(long_workers);
    }));
  }
  // Long requests queue until the lane is full: the first refused one says so.
  bool full = false;
  for (std::size_t i = 0; i < orvane::LoopbackService::kMaxLongQueued + 100 && !full; ++i) {
    const int fd = connect_to();
    fds.push_back(fd);
    send(fd, held_request.data(), held_request.size(), MSG_NOSIGNAL);
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 200) == 1) {
      char buf[256] = {};
      const ssize_t n = recv(fd, buf, sizeof buf - 1, 0);
      ASSERT_GT(n, 0);
      ASSERT_EQ(std::string(buf).rfind("HTTP/1.1 503 ", 0), 0u) << buf;
      full = true;
    }
  }
  ASSERT_TRUE(full) << "the long lane never filled";
  {
    std::lock_guard lk(held.mu);
    EXPECT_EQ(held.inside, static_cast<int>(long_workers));
  }

  Json big_list = Json::array();
  for (int i = 0; i < 5000; ++i) big_list.push_back({{"call", "K1JT"}, {"grid", "FN20"}});
  const Json one = Json::array({{{"call", "W5LUA"}, {"grid", "EM13QA"}}});
  struct Case {
    const char* what;
    std::string target, body;  // a GET without a body, else a POST
    int status;
  } cases[] = {
      {"one station for a day", "/windows", request(one).dump(), 200},
      {"twenty stations for a day", "/windows", request(Json(std::vector<Json>(20, one[0]))).dump(), 200},
      {"one station for 30 hours", "/windows", request(one, {{"hours", 30}}).dump(), 200},
      {"a week's listing", "/moonpasses?grid=JO22DI&utc=2027-01-20%2000:00:00&dias=7", "", 200},
      {"a five-day plan", "/plan?grid=JO22DI&utc=2027-01-20%2000:00:00&alt=10&mhz=1296&days=5", "", 200},
      {"a refused body is no work", "/windows", "{\"hours\": 168, \"stations\": [", 400},
      {"5000 stations for a week", "/windows", request(big_list, {{"hours", 168}}).dump(), 503},
      {"a hundred stations for a day", "/windows", request(Json(std::vector<Json>(100, one[0]))).dump(), 503},
      {"one station for two days", "/windows", request(one, {{"hours", 48}}).dump(), 503},
      {"an eight-day listing", "/moonpasses?grid=JO22DI&utc=2027-01-20%2000:00:00&dias=8", "", 503},
      {"a month's plan", "/plan?grid=JO22DI&utc=2027-01-20%2000:00:00&alt=10&mhz=1296", "", 503},
  };
  httplib::Client cli("127.0.0.1", svc.port());
  cli.set_read_timeout(120, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = c.body.empty() ? cli.Get(c.target.c_str()) : cli.Post(c.target.c_str(), c.body, "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.status) << r->body.substr(0, 200);
  }
  for (int fd : fds) close(fd);
}

// The real passd and trackd: each window's figures are /eme's at its middle.
TEST(WindowsAgainstTrackd, TheFiguresAtTheMiddleAreThoseOfEme) {
  ServiceProcess passd("passd"), trackd("trackd");
  ASSERT_GT(passd.start(), 0) << passd.log();
  ASSERT_GT(trackd.start(), 0) << trackd.log();
  httplib::Client p("127.0.0.1", passd.port()), t("127.0.0.1", trackd.port());
  // passd searches 36 hours for each station before it answers, so it gets a generous limit.
  p.set_read_timeout(120, 0);
  // The home altitude and frequency differ from the defaults in request() and are repeated as text
  // in the query below; both places have to agree.
  const Json body = request(kFew, {{"hours", 36}, {"mhz", 1296}, {"alt", 25}});
  auto res = p.Post("/windows", body.dump(), "application/json");
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200) << res->body;
  const Json j = Json::parse(res->body);
  int compared = 0;
  for (std::size_t i = 0; i < kFew.size(); ++i) {
    const Json& s = j["stations"][i];
    for (const Json& w : s["windows"]) {
      SCOPED_TRACE(s["call"].get<std::string>() + " " + w["mid_utc"].get<std::string>());
      // min_el is left out on purpose: it decides where a window begins and ends, not the figures
      // at a given instant.
      httplib::Params q = {{"grid", "JO22DI"}, {"alt", "25"}, {"utc", w["mid_utc"]}, {"mhz", "1296"},
                           {"dx", kFew[i]["grid"]}, {"uncertainty", "1"}};
      // Without an altitude in the list none is sent, so the two services must also agree on the
      // default.
      if (kFew[i].contains("alt")) q.emplace("dxalt", kFew[i]["alt"].dump());
      auto e = t.Get("/eme", q, httplib::Headers{});
      ASSERT_TRUE(e);
      ASSERT_EQ(e->status, 200) << e->body;
      const Json eme = Json::parse(e->body);
      // Exact equality, although these are floating-point values. It holds only if passd computes
      // at the very instant it prints as mid_utc and both services do the same arithmetic; a
      // middle rounded just for printing would show up here.
      EXPECT_EQ(w["dx_doppler_hz"], eme["dx"]["doppler_hz"]);
      EXPECT_EQ(w["dx_doppler_uncertainty_hz"], eme["dx"]["doppler_uncertainty_hz"]);
      EXPECT_EQ(w["dpol_deg"], eme["dx"]["dpol_deg"]);
      EXPECT_EQ(w["dgrd_db"], eme["home"]["dgrd_db"]);
      EXPECT_EQ(w["sun_moon_deg"], eme["home"]["sun_moon_deg"]);
      // At the middle both ends have the Moon up, and the peak is no lower.
      const double low = std::min(eme["home"]["el_deg"].get<double>(), eme["dx"]["el_deg"].get<double>());
      EXPECT_GE(low, 0.0);
      EXPECT_GE(w["peak_el_deg"].get<double>(), low - 1e-9);
      ++compared;
    }
  }
  // If no windows came back the loops would pass without comparing anything, so a minimum count is
  // required.
  EXPECT_GE(compared, 4);
}

}  // namespace
