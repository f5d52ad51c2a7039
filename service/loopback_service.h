// The HTTP server of both services: loopback only, with sane limits, binding
// with a clear failure, and a stop that lets the requests under way finish.
//
// httplib answers each request (routing, reading the query, writing the
// reply), but the connections are ours. httplib's own server gives every
// connection a worker thread from the moment it is accepted and waits for the
// request head with a read timeout that each byte renews: sixteen clients that
// trickle a header line every few seconds, or a crowd that sends nothing, held
// every worker and locked everyone else out. Here instead:
//
// - One thread (the one in run()) accepts and watches every connection that
//   is not being answered: it receives request heads, with a total deadline of
//   kHeadDeadline from the first byte (from the accept for a new connection);
//   a head (and the body it announces) not complete by then is dropped.
//   Kept-alive connections wait there between requests (kKeepAliveSeconds,
//   shortened to kCrowdedIdle when the connections crowd the table); so do
//   answered connections being shut.
// - Each head is read as RFC 9112 says (request_head.h) before httplib sees
//   it: a bad one, one whose Host is not this machine's loopback, one with a
//   body the routes cannot take, is refused there with one reply and closed.
//   A body is read and dropped, except on the routes that take one
//   (set_body_routes): there it must come with its length told first, within
//   its route's limit and kBodyDeadline of its head, and while the bodies
//   being received stay under kMaxPendingBodyBytes (else 503); an
//   "Expect: 100-continue" is answered before it comes. Range headers are
//   taken out (a reply is always whole). A client that shuts its sending side after its request is
//   answered all the same.
// - Complete requests wait for a worker in one of two lanes (admission.h):
//   cost_rule tells long work from cheap work by the request's estimated
//   cost (its window, its stations: not its route), read from its target and
//   body; kCheapWorkers answer only cheap requests, long_workers() long ones
//   first (as many as the machine has processors, at least kMinLongWorkers). Beyond a lane's bound a request is answered 503 on the spot.
// - While a worker answers, client_gone() (client_watch.h) tells a long
//   computation that its client left. glibc keeps what a request freed in
//   its arenas; the worker gives it back to the system (malloc_trim) after a
//   large reply, an abandoned one, and long work that leaves the long lane
//   idle (whatever its reply's size: a year's /plan replies 100 KB but frees
//   far more). Not after each cheap request: the trim walks every arena.
// - At most kMaxConnections connections are held; a new one beyond that
//   closes first an answered one being shut, then the longest idle kept-alive
//   one, then one that has sent nothing yet. A connection whose request has
//   arrived is never closed to make room.
#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "admission.h"
#include "connection.h"
#include "request_head.h"

namespace orvane {

struct ServiceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class LoopbackService {
 public:
  // Worker threads answering requests: those reserved for cheap requests,
  // and those that take long work.
  static constexpr std::size_t kCheapWorkers = 12;
  static constexpr std::size_t kMinLongWorkers = 4;
  // The long workers for a machine with `processors` (0: unknown): one a
  // processor, at least kMinLongWorkers.
  static std::size_t long_workers_for(unsigned processors);
  // This service's long workers (long_workers_for this machine).
  std::size_t long_workers() const { return long_workers_; }
  // Longest request body accepted (and dropped) on the routes that take none.
  static constexpr std::size_t kMaxPayloadBytes = 4096;
  // A body route's body must arrive whole within this time of its head, and
  // the bodies being received at once stay under this many bytes.
  static constexpr std::chrono::milliseconds kBodyDeadline{10000};
  static constexpr std::size_t kMaxPendingBodyBytes = 16u << 20;
  // A request's line and headers must arrive whole within this time.
  static constexpr std::chrono::milliseconds kHeadDeadline{2000};
  // How long a kept-alive connection may wait for its next request (the
  // figure the replies' Keep-Alive header states), and requests on one.
  static constexpr int kKeepAliveSeconds = 5;
  static constexpr std::size_t kKeepAliveMaxCount = 100;
  // Each write of a reply may wait this long for the client to take it.
  static constexpr std::chrono::milliseconds kWriteTimeout{5000};
  // Connections held at most, and the idle time allowed to a kept-alive one
  // once they fill three quarters of that.
  static constexpr std::size_t kMaxConnections = 512;
  static constexpr std::chrono::milliseconds kCrowdedIdle{500};
  // Complete requests waiting for a worker, and how long one may wait, in
  // each lane.
  static constexpr std::size_t kMaxQueued = 64;
  static constexpr std::chrono::milliseconds kMaxQueueWait{20000};
  static constexpr std::size_t kMaxLongQueued = 32;
  static constexpr std::chrono::milliseconds kMaxLongQueueWait{120000};
  // Replies at least this large are followed by malloc_trim (as is the
  // last long request of a burst, whatever its size).
  static constexpr std::size_t kTrimAfterReplyBytes = 1 << 20;

  LoopbackService();
  ~LoopbackService();
  LoopbackService(const LoopbackService&) = delete;
  LoopbackService& operator=(const LoopbackService&) = delete;

  // Where the routes are installed (the listening and connections are ours).
  httplib::Server& server() { return svr_; }

  // Tells long work from cheap by the request's estimated cost, from its
  // target ("/moonpasses?...") and, on a body route, its body: true for work
  // that costs more than the cheap lane takes, whatever its route. Without
  // one, every request is cheap. Set before run().
  using CostRule = std::function<bool(std::string_view target, std::string_view body)>;
  void set_cost_rule(CostRule rule) { cost_rule_ = std::move(rule); }

  // The routes whose request body is handed to the server (their texts must
  // outlive the service). Set before run().
  void set_body_routes(std::span<const BodyRoute> routes);

  // Binds host:port (port 0: any free port) and returns the bound port.
  // Throws ServiceError naming the address when it cannot bind (port in use).
  int bind(const std::string& host, int port);
  // Serves until stop(); returns at once when stop() came first.
  void run();
  // Ends run() after the requests in progress are answered. Callable from any
  // thread, before, during or after run().
  void stop();

  // How many times a worker has given freed memory back to the system (a
  // trim is skipped under the sanitizers, but counted).
  std::size_t memory_returns() const { return memory_returns_.load(); }
  // How many requests each worker has answered: the cheap workers first,
  // then the long ones (for tests).
  std::vector<std::size_t> requests_by_worker() { return admission_.taken_by_worker(); }
  // How many workers wait for a request, and how many there are (for tests).
  std::size_t idle_workers() { return admission_.idle_workers(); }
  std::size_t workers() const { return kCheapWorkers + long_workers_; }

 private:
  // httplib's server, with its request handling open to us.
  class Server : public httplib::Server {
   public:
    using httplib::Server::process_request;
  };
  enum class After { kClose, kKeep };

  void watch_loop();
  void accept_new();
  bool make_room();
  void receive_from(ConnectionPtr& slot);
  void advance(ConnectionPtr& slot);
  std::chrono::milliseconds idle_allowance() const;
  void dispatch(ConnectionPtr& slot);
  void refuse(ConnectionPtr& slot, const std::string& reply);
  void start_draining(Connection& c);
  std::size_t pending_body_bytes() const;
  void expire_queued();
  void take_returned();
  void worker(Admission::Lane lane, std::size_t number);
  After serve(Connection& c);
  void wake();

  Server svr_;
  CostRule cost_rule_;
  std::vector<BodyRoute> body_routes_;
  int listen_fd_ = -1;
  int port_ = 0;
  int wake_fds_[2] = {-1, -1};
  std::atomic<bool> stop_requested_{false};
  std::atomic<std::size_t> memory_returns_{0};

  std::vector<ConnectionPtr> watched_;  // the watching thread's own

  Admission admission_{{kMaxQueued, kMaxQueueWait}, {kMaxLongQueued, kMaxLongQueueWait}};
  std::mutex mu_;
  std::vector<ConnectionPtr> returned_; // answered, back for watching
  std::vector<std::thread> workers_;
  std::size_t long_workers_;
};

}  // namespace orvane
