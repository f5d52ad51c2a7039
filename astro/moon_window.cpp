#include "moon_window.h"

#include <algorithm>
#include <cmath>

namespace astro {

std::vector<Interval> up_intervals(const PositionFn& pos, Instant from, Instant to) {
  return up_intervals(ElevationFn([&pos](Instant t) { return pos(t).el_deg; }), from, to);
}

std::vector<Interval> up_intervals(const ElevationFn& pos, Instant from, Instant to) {
  std::vector<Interval> out;
  Instant t = from;
  bool up = pos(from) >= 0;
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
std::pair<Instant, double> highest(const ElevationFn& pos, Instant s, Instant e) {
  auto el = [&](std::int64_t us) { return pos(Instant{us}); };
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
  const ElevationFn home_el = [&home](Instant t) { return home(t).el_deg; };
  std::vector<Interval> up = up_intervals(home_el, from, to);
  if (dx) up = common_intervals(up, up_intervals(*dx, from, to));
  const Interval* longest = nullptr;
  for (const Interval& i : up) {
    if (!longest || i.second.us - i.first.us > longest->second.us - longest->first.us) longest = &i;
  }
  if (!longest) return std::nullopt;
  const auto [at, el] = highest(home_el, longest->first, longest->second);
  return MoonWindow{longest->first, longest->second, at, el};
}

namespace {

// Adds the intervals of the span after the last one scanned: an interval
// running into the end of the last span and one starting there are one.
void append_joined(std::vector<Interval>& list, const std::vector<Interval>& more) {
  for (const Interval& i : more) {
    if (!list.empty() && list.back().second == i.first) {
      list.back().second = i.second;
    } else {
      list.push_back(i);
    }
  }
}

// An interval cut at each 00:00 UTC after which it lasts a whole day or more.
std::vector<Interval> day_pieces(const Interval& whole) {
  std::vector<Interval> out;
  Instant s = whole.first;
  for (std::int64_t m = floor_to_multiple(s, kMicrosPerDay).us + kMicrosPerDay;
       whole.second.us - m >= kMicrosPerDay; m += kMicrosPerDay) {
    out.push_back({s, Instant{m}});
    s = Instant{m};
  }
  out.push_back({s, whole.second});
  return out;
}

}  // namespace

DailyMoonWindows::DailyMoonWindows(ElevationFn home, const ElevationFn* dx, Instant first_day, Instant scan_end)
    : home_(std::move(home)), first_day_(first_day), scan_end_(scan_end), scanned_to_(first_day) {
  if (dx) dx_ = *dx;
}

void DailyMoonWindows::scan_to(Instant t) {
  t = std::min(t, scan_end_);
  while (scanned_to_ < t) {
    // A day at a time, as the route looks at its client between days.
    const Instant next{std::min(scanned_to_.us + kMicrosPerDay, t.us)};
    append_joined(home_up_, up_intervals(home_, scanned_to_, next));
    if (dx_) append_joined(dx_up_, up_intervals(*dx_, scanned_to_, next));
    scanned_to_ = next;
  }
}

std::optional<MoonWindow> DailyMoonWindows::window_of_day(int k) {
  const Instant day{first_day_.us + k * kMicrosPerDay}, next{day.us + kMicrosPerDay};
  // A window starting today is cut at the next 00:00 only when a whole day
  // of Moon follows it: the scan reaches a day past that.
  scan_to({next.us + kMicrosPerDay});
  const std::vector<Interval> up = dx_ ? common_intervals(home_up_, dx_up_) : home_up_;
  std::optional<Interval> longest;
  for (const Interval& whole : up) {
    if (whole.second <= day || whole.first >= next) continue;
    for (const Interval& piece : day_pieces(whole)) {
      if (piece.first < day || piece.first >= next) continue;
      if (!longest || piece.second.us - piece.first.us > longest->second.us - longest->first.us) longest = piece;
    }
  }
  if (!longest) return std::nullopt;
  const auto [at, el] = highest(home_, longest->first, longest->second);
  return MoonWindow{longest->first, longest->second, at, el};
}

}  // namespace astro
