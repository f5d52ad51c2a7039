#include "moon_window.h"

#include <algorithm>
#include <cmath>

namespace astro {

std::vector<Interval> up_intervals(const PositionFn& pos, Instant from, Instant to) {
  std::vector<Interval> out;
  Instant t = from;
  bool up = pos(from).el_deg >= 0;
  while (t < to) {
    if (up) {
      const std::optional<Instant> los = find_los(pos, t, to);
      const Instant end = los ? std::min(*los, to) : to;
      out.push_back({t, end});
      if (!los || *los >= to) break;
      t = *los;
      up = false;
    } else {
      const std::optional<Instant> aos = find_aos(pos, t, to);
      if (!aos || *aos >= to) break;
      t = *aos;
      up = true;
    }
  }
  return out;
}

std::vector<Interval> common_intervals(const std::vector<Interval>& a, const std::vector<Interval>& b) {
  std::vector<Interval> out;
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const Instant s = std::max(a[i].first, b[j].first), e = std::min(a[i].second, b[j].second);
    if (s < e) out.push_back({s, e});
    if (a[i].second < b[j].second) {
      ++i;
    } else {
      ++j;
    }
  }
  return out;
}

namespace {

constexpr std::int64_t kMaxSampleStepUs = 20 * kMicrosPerMinute;

// The highest elevation of pos within [s, e], and where.
std::pair<Instant, double> highest(const PositionFn& pos, Instant s, Instant e) {
  auto el = [&](std::int64_t us) { return pos(Instant{us}).el_deg; };
  std::int64_t best = s.us;
  double best_el = el(s.us);
  for (std::int64_t t = s.us + kMaxSampleStepUs; t < e.us; t += kMaxSampleStepUs) {
    const double v = el(t);
    if (v > best_el) best = t, best_el = v;
  }
  if (const double v = el(e.us); v > best_el) best = e.us, best_el = v;
  // Golden-section search on the samples either side of the best one.
  const double g = (std::sqrt(5.0) - 1) / 2;
  double lo = static_cast<double>(std::max(s.us, best - kMaxSampleStepUs));
  double hi = static_cast<double>(std::min(e.us, best + kMaxSampleStepUs));
  double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
  double f1 = el(std::llround(x1)), f2 = el(std::llround(x2));
  while (hi - lo > kMicrosPerSecond) {
    if (f1 < f2) {
      lo = x1, x1 = x2, f1 = f2;
      x2 = lo + g * (hi - lo);
      f2 = el(std::llround(x2));
    } else {
      hi = x2, x2 = x1, f2 = f1;
      x1 = hi - g * (hi - lo);
      f1 = el(std::llround(x1));
    }
  }
  if (f1 > best_el) best = std::llround(x1), best_el = f1;
  if (f2 > best_el) best = std::llround(x2), best_el = f2;
  return {Instant{best}, best_el};
}

}  // namespace

std::optional<MoonWindow> longest_moon_window(const PositionFn& home, const PositionFn* dx, Instant from,
                                              Instant to) {
  std::vector<Interval> up = up_intervals(home, from, to);
  if (dx) up = common_intervals(up, up_intervals(*dx, from, to));
  const Interval* longest = nullptr;
  for (const Interval& i : up) {
    if (!longest || i.second.us - i.first.us > longest->second.us - longest->first.us) longest = &i;
  }
  if (!longest) return std::nullopt;
  const auto [at, el] = highest(home, longest->first, longest->second);
  return MoonWindow{longest->first, longest->second, at, el};
}

}  // namespace astro
