// Both services' routes behind the real loopback server, in the test process
// on a free port, asked over real sockets the way a hostile page, a sloppy
// tool or a smuggler would: Range headers, foreign Host values, bodies on a
// GET, conflicting lengths and codings, half-closed clients, locators and
// heights that are no place, bytes that are not UTF-8.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "astro/sky_map.h"
#include "passd/passd_routes.h"
#include "service_fixture.h"
#include "trackd/trackd_routes.h"

namespace {

using svctest::RunningService;

void install_both(httplib::Server& svr, const astro::MoonEphemeris& eph) {
  orvane::install_passd_routes(svr, eph, nullptr);
  orvane::install_trackd_routes(svr, eph, nullptr);
}

const std::string kMoon = "/moon?grid=KP20LE&utc=2026-03-01%2012:34:56&alt=10";
const std::string kPasses = "/moonpasses?grid=KP20LE&utc=2026-03-01%2000:00:00&dias=2";

class Hostile : public ::testing::Test {
 protected:
  RunningService svc_{install_both,
                      [](std::string_view target, std::string_view body) {
                        return orvane::passd_long_work(target, body) || orvane::trackd_long_work(target, body);
                      },
                      orvane::kPassdBodyRoutes};

  int connect_fd() const {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    timeval tv{20, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(svc_.port()));
    inet_pton(AF_INET, "127.0.0.1", &sa.sin_addr);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    return fd;
  }
  std::string host() const { return "127.0.0.1:" + std::to_string(svc_.port()); }
  std::string get_head(const std::string& target, const std::string& headers = "") const {
    return "GET " + target + " HTTP/1.1\r\nHost: " + host() + "\r\n" + headers + "\r\n";
  }

  // Sends bytes (then shuts the sending side when asked) and reads until the
  // service closes the connection or `quiet_ms` pass without a byte.
  std::string exchange(const std::string& bytes, bool shut = false, int quiet_ms = 1500) const {
    const int fd = connect_fd();
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    if (shut) shutdown(fd, SHUT_WR);
    std::string in;
    char buf[65536];
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, quiet_ms) != 1) break;
      const ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      in.append(buf, static_cast<std::size_t>(n));
    }
    close(fd);
    return in;
  }
};

int count_of(const std::string& s, const std::string& what) {
  int n = 0;
  for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

std::string status_line(const std::string& reply) { return reply.substr(0, reply.find("\r\n")); }

std::string body_of(const std::string& reply) {
  const std::size_t p = reply.find("\r\n\r\n");
  return p == std::string::npos ? "" : reply.substr(p + 4);
}

// 1. A Range header never multiplies a reply: the whole reply, 200.
TEST_F(Hostile, RangeHeadersAreIgnored) {
  std::string ranges = "bytes=0-";
  for (int i = 1; i < 300; ++i) ranges += ",0-";
  const std::string plain = exchange(get_head(kPasses, "Connection: close\r\n"));
  const std::string ranged = exchange(get_head(kPasses, "Range: " + ranges + "\r\nConnection: close\r\n"));
  ASSERT_EQ(status_line(plain), "HTTP/1.1 200 OK");
  EXPECT_EQ(status_line(ranged), "HTTP/1.1 200 OK");
  EXPECT_EQ(ranged, plain);
  const std::string one = exchange(get_head(kMoon, "Range: bytes=0-3\r\nConnection: close\r\n"));
  EXPECT_EQ(status_line(one), "HTTP/1.1 200 OK");
  EXPECT_EQ(body_of(one).size(), body_of(exchange(get_head(kMoon, "Connection: close\r\n"))).size());
}

// 2. Only Host values naming this machine's loopback are served; no CORS.
TEST_F(Hostile, OnlyLoopbackHostsAreServed) {
  const std::string port = std::to_string(svc_.port());
  for (const std::string& h : std::vector<std::string>{"127.0.0.1", "127.0.0.1:" + port, "localhost", "LocalHost:" + port, "[::1]",
                              "[::1]:" + port}) {
    SCOPED_TRACE(h);
    const std::string r = exchange("GET " + kMoon + " HTTP/1.1\r\nHost: " + h + "\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(status_line(r), "HTTP/1.1 200 OK");
    EXPECT_EQ(r.find("Access-Control"), std::string::npos);
  }
  for (const std::string& h : std::vector<std::string>{"attacker.example", "attacker.example:" + port, "127.0.0.1:1", "localhost.evil",
                              "127.0.0.2", ""}) {
    SCOPED_TRACE(h);
    const std::string r = exchange("GET " + kMoon + " HTTP/1.1\r\nHost: " + h + "\r\n\r\n");
    EXPECT_EQ(status_line(r), "HTTP/1.1 421 Misdirected Request");
    EXPECT_EQ(count_of(r, "HTTP/1.1 "), 1);
    EXPECT_EQ(r.find("Access-Control"), std::string::npos);
  }
  // HTTP/1.1 needs one Host; HTTP/1.0 may go without.
  EXPECT_EQ(status_line(exchange("GET " + kMoon + " HTTP/1.1\r\n\r\n")), "HTTP/1.1 400 Bad Request");
  EXPECT_EQ(status_line(exchange("GET " + kMoon + " HTTP/1.1\r\nHost: localhost\r\nHost: localhost\r\n\r\n")),
            "HTTP/1.1 400 Bad Request");
  EXPECT_EQ(status_line(exchange("GET " + kMoon + " HTTP/1.0\r\n\r\n")), "HTTP/1.1 200 OK");
}

// 4. A client that shuts its sending side after its request is answered,
// HTTP/1.0 and HTTP/1.1, a position and a 30-day listing alike.
TEST_F(Hostile, HalfClosedClientsAreAnswered) {
  for (int i = 0; i < 20; ++i) {
    const std::string r = exchange("GET " + kMoon + " HTTP/1.0\r\n\r\n", true);
    ASSERT_EQ(status_line(r), "HTTP/1.1 200 OK") << "try " << i;
  }
  const std::string month = "/moonpasses?grid=KP20LE&utc=2026-03-01%2000:00:00&dias=30";
  for (const char* version : {"HTTP/1.0", "HTTP/1.1"}) {
    SCOPED_TRACE(version);
    const std::string r = exchange("GET " + month + " " + version + "\r\nHost: " + host() + "\r\n\r\n", true, 20000);
    const std::string body = body_of(r.substr(r.rfind("HTTP/1.1 200 OK")));
    EXPECT_EQ(body.rfind("OK\nGRID|", 0), 0u) << body.substr(0, 200);
    EXPECT_GE(body.size(), 5u);
    EXPECT_EQ(body.substr(body.size() - 5), "\nEND\n");
  }
}

// 5. Heads read as RFC 9112 says: one reply per request, a body on a GET is
// never a request of its own, conflicting framing is refused and closed.
TEST_F(Hostile, RequestHeadsAreReadStrictly) {
  const std::string smuggled = "GET /smuggled HTTP/1.1\r\nHost: " + host() + "\r\n\r\n";
  const std::string with_body = get_head(kMoon, "Content-Length: " + std::to_string(smuggled.size()) + "\r\n") +
                                smuggled;
  const std::string r = exchange(with_body);
  EXPECT_EQ(status_line(r), "HTTP/1.1 200 OK");
  EXPECT_EQ(count_of(r, "HTTP/1.1 "), 1) << r;
  EXPECT_EQ(r.find("404"), std::string::npos) << r;
  // The request after the body on the same connection is answered in turn.
  const std::string two = exchange(with_body + get_head(kMoon, "Connection: close\r\n"));
  EXPECT_EQ(count_of(two, "HTTP/1.1 200 OK"), 2) << two;

  struct Case {
    const char* what;
    std::string bytes;
    const char* status;
  } cases[] = {
      {"differing Content-Length", get_head(kMoon, "Content-Length: 3\r\nContent-Length: 5\r\n") + "abcde",
       "HTTP/1.1 400 Bad Request"},
      {"repeated Content-Length", get_head(kMoon, "Content-Length: 3\r\nContent-Length: 3\r\n") + "abc",
       "HTTP/1.1 400 Bad Request"},
      {"Content-Length with Transfer-Encoding",
       get_head(kMoon, "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n") + "abc", "HTTP/1.1 400 Bad Request"},
      {"unknown coding", get_head(kMoon, "Transfer-Encoding: xchunked\r\n") + "3\r\nabc\r\n0\r\n\r\n",
       "HTTP/1.1 400 Bad Request"},
      {"chunked body", get_head(kMoon, "Transfer-Encoding: chunked\r\n") + "3\r\nabc\r\n0\r\n\r\n",
       "HTTP/1.1 411 Length Required"},
      {"negative Content-Length", get_head(kMoon, "Content-Length: -5\r\n"), "HTTP/1.1 400 Bad Request"},
      {"huge Content-Length", get_head(kMoon, "Content-Length: 99999999999999\r\n"),
       "HTTP/1.1 413 Payload Too Large"},
      {"lower-case method", "get " + kMoon + " HTTP/1.1\r\nHost: " + host() + "\r\n\r\n", "HTTP/1.1 400 Bad Request"},
      {"60 KB header line", get_head(kMoon, "X-Big: " + std::string(60 * 1024, 'h') + "\r\n"),
       "HTTP/1.1 400 Bad Request"},
      {"space before the colon", get_head(kMoon, "Host : x\r\n"), "HTTP/1.1 400 Bad Request"},
      {"folded header", get_head(kMoon, "X-A: 1\r\n  folded\r\n"), "HTTP/1.1 400 Bad Request"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string reply = exchange(c.bytes);
    EXPECT_EQ(status_line(reply), c.status) << reply.substr(0, 300);
    EXPECT_EQ(count_of(reply, "HTTP/1.1 "), 1) << reply.substr(0, 300);
  }
}

// 6. Every route refuses a locator outside the Maidenhead ranges and a height
// outside -500 m .. 100 km, in its own error form; echoes are valid UTF-8.
TEST_F(Hostile, PlacesAndHeightsAreChecked) {
  auto cli = svc_.client();
  const std::string utc = "&utc=2026-03-01%2012:00:00";
  for (const std::string& grid : std::vector<std::string>{"%FF%FF99", "ZZ99ZZ", "0000", "%5B%5B99", "JJ00AZ", "SA00"}) {
    for (const std::string& alt : std::vector<std::string>{"10"}) {
      SCOPED_TRACE(grid);
      const std::string keys = "grid=" + grid + utc + "&alt=" + alt;
      auto pass = cli->Get(("/moonpasses?" + keys + "&dias=1").c_str());
      ASSERT_TRUE(pass);
      EXPECT_EQ(pass->body.rfind("ERROR|grid locator outside the Maidenhead ranges: '", 0), 0u) << pass->body;
      auto moon = cli->Get(("/moon?" + keys).c_str());
      ASSERT_TRUE(moon);
      EXPECT_EQ(moon->status, 400);
      EXPECT_EQ(moon->body.rfind("grid locator outside the Maidenhead ranges: '", 0), 0u) << moon->body;
      for (const std::string& route : std::vector<std::string>{"/eme?" + keys + "&mhz=144", "/plan?" + keys + "&mhz=144&days=1",
                                      "/moontrack?" + keys}) {
        auto r = cli->Get(route.c_str());
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400) << route;
        EXPECT_NE(r->body.find("grid: grid locator outside the Maidenhead ranges"), std::string::npos) << r->body;
      }
    }
  }
  // Blanks around a locator are not part of it.
  EXPECT_EQ(cli->Get(("/moon?grid=%20io91%20" + utc + "&alt=10").c_str())->status, 200);
  for (const std::string& alt : std::vector<std::string>{"1e12", "-7000000", "100001", "-501"}) {
    SCOPED_TRACE(alt);
    const std::string keys = "grid=JJ00AA" + utc + "&alt=" + alt;
    const std::string why = "alt must be at least -500 and at most 100000: \"" + alt + "\"";
    EXPECT_EQ(cli->Get(("/moonpasses?" + keys).c_str())->body, "ERROR|" + why + "\n");
    EXPECT_EQ(cli->Get(("/moon?" + keys).c_str())->body, why + "\n");
    for (const std::string& route : std::vector<std::string>{"/eme?" + keys + "&mhz=144", "/plan?" + keys + "&mhz=144&days=1",
                                    "/moontrack?" + keys}) {
      auto r = cli->Get(route.c_str());
      EXPECT_EQ(r->status, 400);
      EXPECT_NE(r->body.find(why.substr(0, 30)), std::string::npos) << r->body;
    }
  }
  // Bytes that are not UTF-8 (beyond the characters read) echo as "?".
  auto echo = cli->Get(("/moonpasses?grid=JJ00AA00AA%FF%C3" + utc + "&dias=1").c_str());
  ASSERT_TRUE(echo);
  EXPECT_NE(echo->body.find("\nGRID|JJ00AA00AA??\n"), std::string::npos) << echo->body.substr(0, 100);
  auto bad_utc = cli->Get("/moon?grid=JJ00AA&utc=2026-03-01%FF12:00:00&alt=10");
  EXPECT_EQ(bad_utc->body, "time data '2026-03-01?12:00:00' does not match format '%Y-%m-%d %H:%M:%S'\n");
}

// A locator's 7th to 10th characters are digits, then letters A to X: any
// other is refused on every route in its own form, naming the key, never read
// as the shorter locator (an odd last one too).
TEST_F(Hostile, BadSeventhToTenthLocatorCharactersAreRefused) {
  auto cli = svc_.client();
  const std::string utc = "&utc=2026-03-01%2012:00:00";
  struct Case {
    std::string grid;  // as sent (URL-encoded)
    std::string why;   // the library's words
  } cases[] = {
      {"JO22DI45YY", "grid locator outside the Maidenhead ranges: 'Y'"},
      {"EM13AB%21%21", "invalid digit in grid locator: '!'"},
      {"JJ00AA7X", "invalid digit in grid locator: 'X'"},
      {"JJ00AA%21", "invalid digit in grid locator: '!'"},
      {"JJ00AA77A%2A", "grid locator outside the Maidenhead ranges: '*'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grid);
    const std::string keys = "grid=" + c.grid + utc + "&alt=10";
    EXPECT_EQ(cli->Get(("/moonpasses?" + keys + "&dias=1").c_str())->body, "ERROR|" + c.why + "\n");
    auto moon = cli->Get(("/moon?" + keys).c_str());
    EXPECT_EQ(moon->status, 400);
    EXPECT_EQ(moon->body, c.why + "\n");
    const std::string json_error = "{\"error\":\"grid: " + c.why + "\"}";
    for (const std::string& route : {"/eme?" + keys + "&mhz=144", "/plan?" + keys + "&mhz=144&days=1",
                                     "/moontrack?" + keys,
                                     "/sun?" + keys + "&mhz=1296&flux=1415:100,2800:120&dish=3&tsys=100"}) {
      auto r = cli->Get(route.c_str());
      EXPECT_EQ(r->status, 400) << route;
      EXPECT_EQ(r->body, json_error) << route;
    }
    auto dx = cli->Get(("/eme?grid=JO22DI" + utc + "&alt=10&mhz=144&dx=" + c.grid).c_str());
    EXPECT_EQ(dx->body, "{\"error\":\"dx: " + c.why + "\"}");
    std::string decoded = c.grid;
    for (auto [from, to] : {std::pair<std::string, std::string>{"%21", "!"}, {"%2A", "*"}})
      for (std::size_t p; (p = decoded.find(from)) != std::string::npos;) decoded.replace(p, 3, to);
    const std::string body = "{\"grid\":\"JO22DI\",\"alt\":10,\"utc\":\"2026-03-01 12:00:00\",\"mhz\":1296,"
                             "\"stations\":[{\"call\":\"W5LUA\",\"grid\":\"" + decoded + "\"}]}";
    auto w = cli->Post("/windows", body, "application/json");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->status, 400);
    EXPECT_EQ(w->body, "{\"error\":\"stations[0] \\\"W5LUA\\\": grid: " + c.why + "\"}");
  }
  // What is read stays read: an odd last digit, and what follows the 10th.
  for (const std::string grid : {"JO22DI4", "JO22DI45XX%21%21", "JO22DI45XX9"}) {
    SCOPED_TRACE(grid);
    EXPECT_EQ(cli->Get(("/moon?grid=" + grid + utc + "&alt=10").c_str())->status, 200);
  }
}

// A key given twice is refused on every route but /moonpasses, naming the key
// (whichever the route reads first), in the route's own form; /moonpasses
// keeps the first occurrence, as its clients expect. A JSON body's key given
// twice in one object is refused too.
TEST_F(Hostile, RepeatedKeysAreRefused) {
  auto cli = svc_.client();
  const std::string place = "grid=JO22DI&utc=2026-03-01%2012:00:00&alt=10";
  const std::string sun = "grid=JO22DI&utc=2026-06-21%2012:00:00&alt=10&mhz=1296&flux=1415:100,2800:120&dish=3&tsys=100";
  struct Case {
    std::string target;
    const char* key;
  } cases[] = {
      {"/moon?" + place + "&grid=KP20LE", "grid"},
      {"/moon?" + place + "&alt=20", "alt"},
      {"/moon?" + place + "&refraction=0&refraction=1", "refraction"},
      {"/eme?" + place + "&mhz=144&mhz=1296", "mhz"},
      {"/eme?" + place + "&mhz=144&dx=PF95GA&dx=JO22DI", "dx"},
      {"/eme?" + place + "&mhz=144&utc=2026-03-02%2012:00:00", "utc"},
      {"/sun?" + sun + "&flux=1415:90", "flux"},
      {"/sun?" + sun + "&dish=10", "dish"},
      {"/sun?" + sun + "&tsys=30", "tsys"},
      {"/sun?" + sun + "&grid=JO22DI", "grid"},
      {"/plan?" + place + "&mhz=144&days=1&days=2", "days"},
      {"/moontrack?" + place + "&count=3&count=4", "count"},
      {"/moontrack?" + place + "&lat=1&lat=2", "lat"},
      {"/moon?" + place + "&unknown=1&unknown=2", "unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    auto r = cli->Get(c.target.c_str());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 400);
    const std::string why = std::string("repeated key ") + c.key;
    if (c.target.rfind("/moon?", 0) == 0)
      EXPECT_EQ(r->body, why + "\n");
    else
      EXPECT_EQ(r->body, "{\"error\":\"" + why + "\"}");
  }
  auto first = cli->Get("/moonpasses?grid=KP20LE&grid=JO22DI&utc=2026-03-01%2000:00:00&dias=1&dias=3");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->body.rfind("OK\nGRID|KP20LE\n", 0), 0u) << first->body.substr(0, 80);
  EXPECT_NE(first->body.find("\nEND|2026-03-02 00:00:00\n"), std::string::npos) << first->body.substr(0, 300);

  const std::string home = R"("grid":"JO22DI","alt":10,"utc":"2026-03-01 12:00:00","mhz":1296)";
  const std::pair<std::string, std::string> bodies[] = {
      {"{" + home + R"(,"mhz":144,"stations":[]})", "repeated key mhz"},
      {"{" + home + R"(,"stations":[{"call":"W5LUA","grid":"EM13QA","grid":"EM13"}]})", "repeated key grid"},
      {"{" + home + R"(,"stations":[],"stations":[]})", "repeated key stations"},
  };
  for (const auto& [body, why] : bodies) {
    SCOPED_TRACE(body);
    auto w = cli->Post("/windows", body, "application/json");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->status, 400);
    EXPECT_EQ(w->body, "{\"error\":\"" + why + "\"}");
  }
  // The same key in two objects is no repetition.
  auto two = cli->Post("/windows", "{" + home + R"(,"hours":1,"stations":[{"call":"W5LUA","grid":"EM13QA"},{"call":"K1JT","grid":"FN20"}]})",
                       "application/json");
  EXPECT_EQ(two->status, 200) << two->body;
}

// 3. A window longer than twenty years is refused at once, naming the limit.
TEST_F(Hostile, WindowsHaveACeiling) {
  auto cli = svc_.client();
  auto r = cli->Get("/moonpasses?grid=JJ00AA&utc=1970-01-01%2000:00:00&dias=7306");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->body, "ERROR|dias debe ser como maximo 7305\n");
}

// 3. Long work has its own lane: with the long lane full and more queued, a
// position and a one-day listing are answered at once.
TEST_F(Hostile, CheapRequestsPassLongWork) {
  std::vector<int> long_fds;
  for (int i = 0; i < 20; ++i) {
    const int fd = connect_fd();
    const std::string req = get_head("/moonpasses?grid=JJ00AA&utc=1970-01-01%2000:00:00&dias=7305");
    send(fd, req.data(), req.size(), MSG_NOSIGNAL);
    long_fds.push_back(fd);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  auto cli = svc_.client();
  for (const std::string& target : {kMoon, std::string("/moonpasses?grid=KP20LE&utc=2026-03-01%2000:00:00&dias=1")}) {
    const auto t0 = std::chrono::steady_clock::now();
    auto r = cli->Get(target.c_str());
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_TRUE(r) << target;
    EXPECT_EQ(r->status, 200);
    EXPECT_LT(s, 2.0) << target << " waited behind long work";
  }
  for (int fd : long_fds) close(fd);  // the long windows stop: their clients left
}

}  // namespace
