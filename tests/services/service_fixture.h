// A service running in the test process on a free loopback port, with the
// test kernel, and helpers to read golden files.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "astro/moon.h"
#include "astro/spk.h"
#include "service/loopback_service.h"

namespace svctest {

inline const astro::MoonEphemeris& test_ephemeris() {
  static const astro::MoonEphemeris eph(astro::SpkFile::open(ORVANE_TEST_KERNEL));
  return eph;
}

class RunningService {
 public:
  using Install = std::function<void(httplib::Server&, const astro::MoonEphemeris&)>;
  explicit RunningService(const Install& install, orvane::LoopbackService::CostRule long_work = {},
                          std::span<const orvane::BodyRoute> body_routes = {}) {
    install(service_.server(), test_ephemeris());
    if (long_work) service_.set_cost_rule(std::move(long_work));
    service_.set_body_routes(body_routes);
    port_ = service_.bind("127.0.0.1", 0);
    thread_ = std::thread([this] { service_.run(); });
  }
  ~RunningService() {
    service_.stop();
    thread_.join();
  }
  int port() const { return port_; }
  std::unique_ptr<httplib::Client> client() const {
    auto c = std::make_unique<httplib::Client>("127.0.0.1", port_);
    c->set_read_timeout(120, 0);
    return c;
  }

 private:
  orvane::LoopbackService service_;
  int port_ = 0;
  std::thread thread_;
};

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << path;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == sep) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

// Lines of a body that ends in a line feed (the empty piece after it dropped).
inline std::vector<std::string> lines(const std::string& body) {
  auto v = split(body, '\n');
  if (!v.empty() && v.back().empty()) v.pop_back();
  return v;
}

}  // namespace svctest
