#include "admission.h"

namespace orvane {

bool Admission::admit(ConnectionPtr& c) {
  const Lane lane = c->long_work ? Lane::kLong : Lane::kCheap;
  {
    std::lock_guard lk(mu_);
    if (queue(lane).size() >= limits(lane).max_queued) return false;
    c->stage = Connection::Stage::kQueued;
    c->since = SteadyClock::now();
    queue(lane).push_back(std::move(c));
  }
  cv_.notify_all();
  return true;
}

ConnectionPtr Admission::take(Lane lane) {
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
      return c;
    }
    if (stopping_) return nullptr;
    cv_.wait(lk);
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
  }
  cv_.notify_all();
}

}  // namespace orvane
