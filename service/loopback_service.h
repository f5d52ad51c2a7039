// The HTTP server of both services: loopback only, with sane limits, binding
// with a clear failure, and a stop that lets the requests under way finish.
#pragma once
#include <atomic>
#include <stdexcept>
#include <string>

#include <httplib.h>

namespace orvane {

struct ServiceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class LoopbackService {
 public:
  // Worker threads serving requests; more connections wait their turn.
  static constexpr std::size_t kWorkerThreads = 16;
  // Longest request body accepted (the routes take none).
  static constexpr std::size_t kMaxPayloadBytes = 4096;

  LoopbackService();
  LoopbackService(const LoopbackService&) = delete;
  LoopbackService& operator=(const LoopbackService&) = delete;

  httplib::Server& server() { return svr_; }

  // Binds host:port (port 0: any free port) and returns the bound port.
  // Throws ServiceError naming the address when it cannot bind (port in use).
  int bind(const std::string& host, int port);
  // Serves until stop(); returns at once when stop() came first.
  void run();
  // Ends run() after the requests in progress are answered. Callable from any
  // thread, before, during or after run().
  void stop();

 private:
  httplib::Server svr_;
  std::atomic<bool> started_{false}, stop_requested_{false}, done_{false};
};

}  // namespace orvane
