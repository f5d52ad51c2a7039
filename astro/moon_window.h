// The Moon's window of a span: the longest interval in which the Moon is up
// (apparent elevation >= 0, no refraction) at one station, or at two at once,
// and the highest the Moon climbs at the first station within it.
//
// The rises and sets are those of the pass finder (find_aos, find_los: a
// minute grid that skips the minutes which cannot hold a crossing, then 20
// bisections), so a window edge lies within 60 us of the true crossing.
#pragma once
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "passes.h"

namespace astro {

using Interval = std::pair<Instant, Instant>;

// The intervals of [from, to] with the Moon up, in order; one under way at
// `from` starts there, one under way at `to` ends there.
std::vector<Interval> up_intervals(const PositionFn& pos, Instant from, Instant to);
std::vector<Interval> up_intervals(const ElevationFn& el, Instant from, Instant to);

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

// The Moon's windows of consecutive UTC days from first_day (00:00 UTC), one
// day at a time. A day's window is the longest interval with the Moon up at
// home (and at dx when given) that starts in that day; it is kept whole past
// the next 00:00 (a window belongs to the day it starts). Only where the
// Moon stays up through a whole following day (high latitudes) is an
// interval cut at the 00:00 that begins that day, so that every such day has
// a window of its own. An interval under way at first_day starts there.
// Intervals are followed up to scan_end at most (the ephemeris' end); they
// end there when still open.
class DailyMoonWindows {
 public:
  // The stations' elevations alone (moon_view(...).elevation, or that of a
  // position function).
  DailyMoonWindows(ElevationFn home, const ElevationFn* dx, Instant first_day, Instant scan_end);
  // The window of day k (0, 1, 2, ... each asked once, in order).
  std::optional<MoonWindow> window_of_day(int k);

 private:
  void scan_to(Instant t);

  ElevationFn home_;
  std::optional<ElevationFn> dx_;
  Instant first_day_, scan_end_;
  Instant scanned_to_;
  std::vector<Interval> home_up_, dx_up_;
};

}  // namespace astro
