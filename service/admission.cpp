#include "admission.h"

#include <algorithm>
#include <iterator>

namespace orvane {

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
    if (lane == Lane::kLong && !long_.empty())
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
