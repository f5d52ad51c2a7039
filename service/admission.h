// Which complete request a worker answers next. Requests wait in one of two
// lanes by their estimated cost, whatever their route: cheap ones (a
// position, EME figures, a short window, a few stations) and long ones. Long workers take the long
// lane first and help with the cheap one when it is empty; cheap workers never
// take long work, so a cheap request finds a worker however much long work
// waits. Each lane holds a bounded number of requests for a bounded time;
// beyond that a request is refused busy (503) at once. A connection has at
// most one request waiting (the requests on one connection are answered in
// turn), so every client gets its turn in order of arrival.
//
// A request wakes the worker that went idle last (a cheap worker for a cheap
// request while one is idle, else a long one): work that comes one request
// at a time keeps going to the same few workers, so few threads' malloc
// arenas and caches hold the memory it leaves (the trim cannot reach what
// glibc keeps per thread).
//
// The machine's cores are counted for long work: a long request being
// answered has its worker's; those no long request uses may be lent to one
// for helper threads (CoreLoan), and while any are lent the lane starts no
// new long work on them, so that long work and its helpers never have more
// threads computing than the machine has cores.
#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "connection.h"

namespace orvane {

class Admission;

// Cores of the long lane lent to one request (none: count() 0), given back
// when the loan ends.
class CoreLoan {
 public:
  CoreLoan() = default;
  // n cores lent by `from` (null: n threads the caller may use, lent by nobody).
  CoreLoan(Admission* from, std::size_t n) : from_(from), n_(n) {}
  CoreLoan(CoreLoan&& o) noexcept : from_(o.from_), n_(o.n_) { o.n_ = 0; }
  CoreLoan& operator=(CoreLoan&& o) noexcept;
  CoreLoan(const CoreLoan&) = delete;
  CoreLoan& operator=(const CoreLoan&) = delete;
  ~CoreLoan();
  std::size_t count() const { return n_; }

 private:
  Admission* from_ = nullptr;
  std::size_t n_ = 0;
};

// Up to `wanted` cores the long lane leaves idle, for the long request this
// thread answers; none outside one (a cheap request, or no service at all).
CoreLoan borrow_idle_cores(std::size_t wanted);

// Marks the thread as answering a long request of `from` while it lives
// (nothing when from is null).
class AnsweringLong {
 public:
  explicit AnsweringLong(Admission* from);
  ~AnsweringLong();
  AnsweringLong(const AnsweringLong&) = delete;
  AnsweringLong& operator=(const AnsweringLong&) = delete;

 private:
  Admission* previous_;
};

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
  // stop() came and nothing is left. `worker` names the calling worker (any
  // number, for the count below).
  ConnectionPtr take(Lane lane, std::size_t worker = 0);
  // How many requests each worker has taken, by its number (for tests).
  std::vector<std::size_t> taken_by_worker();
  // How many workers wait in take() (for tests).
  std::size_t idle_workers();
  // A long request taken is answered: true when that leaves no long work
  // answered or waiting (the long lane has gone idle).
  bool finish_long();
  // Requests that have waited longer than their lane allows.
  std::vector<ConnectionPtr> take_expired(SteadyClock::time_point now);
  // When the next waiting request expires (nothing when none waits).
  std::optional<SteadyClock::time_point> next_expiry();
  void stop();

  // The cores long work may keep computing at once (the machine's; 0, the
  // default: no core is ever lent). Set before any take().
  void set_long_cores(std::size_t n);
  // Up to `wanted` of the long cores that neither answer a long request nor
  // are lent already; the lane takes no long work on them until given back.
  std::size_t lend_idle_long_cores(std::size_t wanted);
  void give_back_long_cores(std::size_t n);
  // How many are lent now (for tests).
  std::size_t lent_long_cores();

 private:
  std::deque<ConnectionPtr>& queue(Lane l) { return l == Lane::kLong ? long_ : cheap_; }
  const Limits& limits(Lane l) const { return limits_[l == Lane::kLong ? 1 : 0]; }

  // A worker waiting in take().
  struct Idle {
    explicit Idle(Lane l) : lane(l) {}
    Lane lane;
    std::condition_variable cv;
    bool woken = false;
  };
  // Wakes the idle worker that suits a request of `lane` and went idle last.
  void wake_one(Lane lane);

  Limits limits_[2];
  std::mutex mu_;
  std::vector<Idle*> idle_;  // the worker that went idle last at the back
  std::vector<std::size_t> taken_;
  std::deque<ConnectionPtr> cheap_, long_;
  std::size_t long_answering_ = 0;
  std::size_t long_cores_ = 0, lent_ = 0;
  bool stopping_ = false;
};

}  // namespace orvane
