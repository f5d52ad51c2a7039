// When a worker gives freed memory back to the system: after a large reply,
// and after long work that leaves the long lane idle, whatever its reply's
// size; never after a cheap request with a small reply. And which worker
// answers: requests that come one at a time go to the worker that went idle
// last, so one worker of each lane serves them all (few threads' arenas hold
// what the work leaves). Counted through the service's own counts, over real
// HTTP on loopback.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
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
  // Asks target once every worker is idle again (the one that answered last
  // has gone back to waiting), each request on a new connection.
  void ask_when_all_idle(const std::string& target) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (service_.idle_workers() < service_.workers() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(service_.idle_workers(), service_.workers());
    httplib::Client c("127.0.0.1", port_);
    c.set_read_timeout(60, 0);
    auto res = c.Get(target);
    ASSERT_TRUE(res && res->status == 200) << target;
  }
  orvane::LoopbackService& service() { return service_; }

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

TEST(WorkerChoice, RequestsOneAtATimeGoToTheWorkerIdleLast) {
  Service s;
  const std::size_t cheap_workers = orvane::LoopbackService::kCheapWorkers;
  for (int i = 0; i < 10; ++i) s.ask_when_all_idle("/small");
  for (int i = 0; i < 10; ++i) s.ask_when_all_idle("/long");
  for (int i = 0; i < 10; ++i) s.ask_when_all_idle("/small");
  const std::vector<std::size_t> taken = s.service().requests_by_worker();
  std::vector<std::size_t> cheap(taken.begin(), taken.begin() + std::min(taken.size(), cheap_workers));
  std::vector<std::size_t> long_work;
  if (taken.size() > cheap_workers) long_work.assign(taken.begin() + cheap_workers, taken.end());
  // The cheap requests all to one cheap worker (none to a long worker while
  // cheap ones are idle), the long ones all to one long worker.
  EXPECT_EQ(std::count(cheap.begin(), cheap.end(), 20u), 1) << ::testing::PrintToString(taken);
  EXPECT_EQ(std::count(long_work.begin(), long_work.end(), 10u), 1) << ::testing::PrintToString(taken);
  std::size_t total = 0;
  for (std::size_t n : taken) total += n;
  EXPECT_EQ(total, 30u);
}

}  // namespace
