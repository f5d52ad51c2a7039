// Which complete request a worker answers next. Requests wait in one of two
// lanes by their estimated cost, whatever their route: cheap ones (a
// position, EME figures, a short window, a few stations) and long ones. Long workers take the long
// lane first and help with the cheap one when it is empty; cheap workers never
// take long work, so a cheap request finds a worker however much long work
// waits. Each lane holds a bounded number of requests for a bounded time;
// beyond that a request is refused busy (503) at once. A connection has at
// most one request waiting (the requests on one connection are answered in
// turn), so every client gets its turn in order of arrival.
#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "connection.h"

namespace orvane {

class Admission {
 public:
  enum class Lane { kCheap, kLong };
  struct Limits {
    std::size_t max_queued;
    std::chrono::milliseconds max_wait;
  };
  Admission(Limits cheap, Limits long_work) : limits_{cheap, long_work} {}

  // Queues c in its lane (c->long_work); false, c untouched, when the lane is full.
  bool admit(ConnectionPtr& c);
  // The next request for a worker of `lane`, waiting for one; null once
  // stop() came and nothing is left.
  ConnectionPtr take(Lane lane);
  // A long request taken is answered: true when that leaves no long work
  // answered or waiting (the long lane has gone idle).
  bool finish_long();
  // Requests that have waited longer than their lane allows.
  std::vector<ConnectionPtr> take_expired(SteadyClock::time_point now);
  // When the next waiting request expires (nothing when none waits).
  std::optional<SteadyClock::time_point> next_expiry();
  void stop();

 private:
  std::deque<ConnectionPtr>& queue(Lane l) { return l == Lane::kLong ? long_ : cheap_; }
  const Limits& limits(Lane l) const { return limits_[l == Lane::kLong ? 1 : 0]; }

  Limits limits_[2];
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<ConnectionPtr> cheap_, long_;
  std::size_t long_answering_ = 0;
  bool stopping_ = false;
};

}  // namespace orvane
