// When a worker gives freed memory back to the system: after a large reply,
// and after long work that leaves the long lane idle, whatever its reply's
// size; never after a cheap request with a small reply. Counted through the
// service's own count of the trims, over real HTTP on loopback.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <thread>

#include "service/loopback_service.h"

namespace {

class Service {
 public:
  Service() {
    // "/long" is long work by its target; "/big" replies 2 MiB from the cheap lane.
    service_.server().Get("/long", [](const httplib::Request&, httplib::Response& res) {
      std::string scratch(8u << 20, 'x');  // work that frees far more than it replies
      res.set_content(std::string(1, scratch[12345]) + "\n", "text/plain");
    });
    service_.server().Get("/small", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("ok\n", "text/plain");
    });
    service_.server().Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(2u << 20, 'y'), "text/plain");
    });
    service_.set_cost_rule([](std::string_view target, std::string_view) { return target.starts_with("/long"); });
    port_ = service_.bind("127.0.0.1", 0);
    thread_ = std::thread([this] { service_.run(); });
  }
  ~Service() {
    service_.stop();
    thread_.join();
  }
  // Asks `target` and then /small on the same kept-alive connection: the
  // second reply comes only once the worker is done with the first request
  // (its trim included), so the count read after it is settled.
  std::size_t returns_after(const std::string& target) {
    httplib::Client c("127.0.0.1", port_);
    c.set_keep_alive(true);
    c.set_read_timeout(60, 0);
    const std::size_t before = service_.memory_returns();
    auto first = c.Get(target);
    EXPECT_TRUE(first && first->status == 200) << target;
    auto second = c.Get("/small");
    EXPECT_TRUE(second && second->status == 200);
    return service_.memory_returns() - before;
  }

 private:
  orvane::LoopbackService service_;
  int port_ = 0;
  std::thread thread_;
};

TEST(MemoryReturn, AfterLargeRepliesAndLongWorkOnly) {
  Service s;
  const struct {
    const char* target;
    std::size_t returns;
  } cases[] = {
      {"/small", 0},  // cheap, small: no trim (it would cost each cheap request an arena walk)
      {"/big", 1},    // a reply of 1 MiB or more, from either lane
      {"/long", 1},   // long work with a two-byte reply: the long lane goes idle after it
      {"/small", 0},
  };
  for (const auto& k : cases) EXPECT_EQ(s.returns_after(k.target), k.returns) << k.target;
}

}  // namespace
