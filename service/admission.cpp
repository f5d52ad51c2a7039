#include "admission.h"

#include <algorithm>
#include <iterator>

namespace orvane {

namespace {

// The service whose long request this thread answers, if any.
thread_local Admission* answering_long_of = nullptr;

}  // namespace

CoreLoan& CoreLoan::operator=(CoreLoan&& o) noexcept {
  if (this != &o) {
    if (from_ && n_) from_->give_back_long_cores(n_);
    from_ = o.from_;
    n_ = o.n_;
    o.n_ = 0;
  }
  return *this;
}

CoreLoan::~CoreLoan() {
  if (from_ && n_) from_->give_back_long_cores(n_);
}

CoreLoan borrow_idle_cores(std::size_t wanted) {
  Admission* a = answering_long_of;
  if (!a || wanted == 0) return {};
  return CoreLoan(a, a->lend_idle_long_cores(wanted));
}

AnsweringLong::AnsweringLong(Admission* from) : previous_(answering_long_of) { answering_long_of = from; }
AnsweringLong::~AnsweringLong() { answering_long_of = previous_; }

void Admission::set_long_cores(std::size_t n) {
  std::lock_guard lk(mu_);
  long_cores_ = n;
}

std::size_t Admission::lend_idle_long_cores(std::size_t wanted) {
  std::lock_guard lk(mu_);
  const std::size_t busy = long_answering_ + lent_;
  const std::size_t idle = long_cores_ > busy ? long_cores_ - busy : 0;
  const std::size_t n = std::min(wanted, idle);
  lent_ += n;
  return n;
}

void Admission::give_back_long_cores(std::size_t n) {
  std::lock_guard lk(mu_);
  lent_ -= std::min(n, lent_);
  // Long work that waited for these cores may start now.
  for (std::size_t i = 0; i < n && i < long_.size(); ++i) wake_one(Lane::kLong);
}

std::size_t Admission::lent_long_cores() {
  std::lock_guard lk(mu_);
  return lent_;
}

bool Admission::admit(ConnectionPtr& c) {
  const Lane lane = c->long_work ? Lane::kLong : Lane::kCheap;
  {
    std::lock_guard lk(mu_);
    if (queue(lane).size() >= limits(lane).max_queued) return false;
    c->stage = Connection::Stage::kQueued;
    c->since = SteadyClock::now();
    queue(lane).push_back(std::move(c));
    wake_one(lane);
  }
  return true;
}

void Admission::wake_one(Lane lane) {
  // A cheap request goes to a cheap worker first, so that long workers stay
  // free for long work; a long one only to a long worker.
  for (Lane want : {lane, Lane::kLong}) {
    for (auto it = idle_.rbegin(); it != idle_.rend(); ++it) {
      if ((*it)->lane != want) continue;
      Idle* w = *it;
      idle_.erase(std::next(it).base());
      w->woken = true;
      w->cv.notify_one();
      return;
    }
  }
}

std::vector<std::size_t> Admission::taken_by_worker() {
  std::lock_guard lk(mu_);
  return taken_;
}

std::size_t Admission::idle_workers() {
  std::lock_guard lk(mu_);
  return idle_.size();
}

ConnectionPtr Admission::take(Lane lane, std::size_t worker) {
  std::unique_lock lk(mu_);
  for (;;) {
    std::deque<ConnectionPtr>* q = nullptr;
    // While cores are lent, long work starts only on a core that is not.
    const bool long_core_free = lent_ == 0 || long_answering_ + lent_ < long_cores_;
    if (lane == Lane::kLong && !long_.empty() && long_core_free)
      q = &long_;
    else if (!cheap_.empty())
      q = &cheap_;
    if (q) {
      ConnectionPtr c = std::move(q->front());
      q->pop_front();
      if (q == &long_) ++long_answering_;
      if (taken_.size() <= worker) taken_.resize(worker + 1);
      ++taken_[worker];
      return c;
    }
    if (stopping_) return nullptr;
    // Idle: woken by the next request that suits it while it is the last
    // idle (another worker may take that request first: it then looks again).
    Idle me(lane);
    idle_.push_back(&me);
    me.cv.wait(lk, [&] { return me.woken || stopping_; });
    if (!me.woken) idle_.erase(std::find(idle_.begin(), idle_.end(), &me));
  }
}

bool Admission::finish_long() {
  std::lock_guard lk(mu_);
  if (long_answering_ > 0) --long_answering_;
  return long_answering_ == 0 && long_.empty();
}

std::vector<ConnectionPtr> Admission::take_expired(SteadyClock::time_point now) {
  std::vector<ConnectionPtr> out;
  std::lock_guard lk(mu_);
  for (Lane lane : {Lane::kCheap, Lane::kLong}) {
    auto& q = queue(lane);
    while (!q.empty() && now >= q.front()->since + limits(lane).max_wait) {
      out.push_back(std::move(q.front()));
      q.pop_front();
    }
  }
  return out;
}

std::optional<SteadyClock::time_point> Admission::next_expiry() {
  std::lock_guard lk(mu_);
  std::optional<SteadyClock::time_point> next;
  for (Lane lane : {Lane::kCheap, Lane::kLong}) {
    const auto& q = queue(lane);
    if (q.empty()) continue;
    const auto t = q.front()->since + limits(lane).max_wait;
    if (!next || t < *next) next = t;
  }
  return next;
}

void Admission::stop() {
  {
    std::lock_guard lk(mu_);
    stopping_ = true;
    for (Idle* w : idle_) w->cv.notify_one();
  }
}

}  // namespace orvane
