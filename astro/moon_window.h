// The Moon's window of a span: the longest interval in which the Moon is up
// (apparent elevation >= 0, no refraction) at one station, or at two at once,
// and the highest the Moon climbs at the first station within it.
//
// The rises and sets are those of the pass finder (find_aos, find_los: a
// minute grid that skips the minutes which cannot hold a crossing, then 20
// bisections), so a window edge lies within 60 us of the true crossing.
#pragma once
#include <optional>
#include <utility>
#include <vector>

#include "passes.h"

namespace astro {

using Interval = std::pair<Instant, Instant>;

// The intervals of [from, to] with the Moon up, in order; one under way at
// `from` starts there, one under way at `to` ends there.
std::vector<Interval> up_intervals(const PositionFn& pos, Instant from, Instant to);

// The intervals common to two ordered lists of intervals, in order.
std::vector<Interval> common_intervals(const std::vector<Interval>& a, const std::vector<Interval>& b);

struct MoonWindow {
  Instant start, end;         // the interval
  Instant max_el_at;          // where the first station's elevation is highest in it
  double max_el_deg = 0;      // that elevation
};

// The longest interval of [from, to] with the Moon up at home and, when dx is
// given, at dx too (the earlier of two equally long ones); nothing when there
// is none. The highest elevation is found by sampling the window every 20
// minutes and refining round the best sample by golden-section search to a
// second.
std::optional<MoonWindow> longest_moon_window(const PositionFn& home, const PositionFn* dx, Instant from,
                                              Instant to);

}  // namespace astro
