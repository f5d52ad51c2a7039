#include "passes.h"

#include <cmath>
#include <memory>

#include "locator.h"
#include "refraction.h"

namespace astro {

// Why 0.30 degrees per minute is a safe bound on |d(elevation)/dt|
// ----------------------------------------------------------------
// The elevation is the angle between the topocentric direction to the Moon and
// the observer's horizon plane. Its rate is at most the angular rate of the
// Moon's direction measured in the observer's rotating horizon frame, which is
// at most the sum of
//  (a) the rotation of the horizon frame with the Earth: 7.2921e-5 rad/s,
//      0.25068 deg/min (the elevation part of it is this times cos(latitude)
//      times cos(declination), never more);
//  (b) the angular rate of the direction observer -> Moon in an inertial frame,
//      |v_rel| / r, where v_rel is the Moon's velocity relative to the observer:
//      the Moon's geocentric orbital speed (at most about 1.09 km/s, at
//      perigee) plus the observer's speed about the Earth's axis (at most
//      0.47 km/s at the equator, a little more at 10 km height), together under
//      1.6 km/s; r, the observer-Moon distance, is never below 350,000 km
//      (perigee at least 356,000 km less one Earth radius). So (b) is under
//      4.6e-6 rad/s = 0.0157 deg/min;
//  (c) the changes of aberration and light deflection, which vary over days
//      (aberration by about 20 arcsec over half a year): under 1e-5 deg/min.
// Together under 0.267 deg/min. Elevations are taken at whole seconds, and two
// grid points k minutes apart are always exactly k minutes apart at those whole
// seconds (both carry the same fraction of a second), so the bound applies
// between grid points as it stands. 0.30 leaves more than 10 % margin.
//
// Use in the scan: with elevation e at a grid point and bound B per minute, the
// elevation j minutes later lies within e +- j*B. When e >= 0 it stays >= 0 for
// j <= e/B; when e < 0 it stays < 0 for j < |e|/B. Those grid points keep the
// state of the current one, so no crossing can occur between any two of them
// and the plain scan would walk through them without stopping: they can be
// left out, and the scan goes on from the last of them, evaluated.

namespace {

enum class Edge { kRise, kSet };

bool is_up(double el) { return el >= 0; }

// Grid points after the current one that certainly keep its state.
std::int64_t safe_minutes(double el) {
  if (!std::isfinite(el)) return 0;
  const double ratio = std::fabs(el) / kMaxElevationRateDegPerMin;
  if (ratio > 1e6) return 1'000'000;
  if (el >= 0) return static_cast<std::int64_t>(std::floor(ratio));
  const auto n = static_cast<std::int64_t>(std::ceil(ratio)) - 1;
  return n > 0 ? n : 0;
}

// Half of a positive span, rounded to the nearest microsecond, ties to even.
std::int64_t half_span(std::int64_t span_us) {
  std::int64_t q = span_us / 2;
  if (span_us % 2 != 0 && q % 2 != 0) ++q;
  return q;
}

// The elevation is that of the whole second: once the bracket is a few
// seconds wide, the midpoints fall again and again in seconds already asked
// for. Each second is asked for once; the ends' states are the scan's.
Instant bisect(const ElevationFn& el, Instant low, double low_el, Instant high, double high_el, Edge edge) {
  struct Known {
    std::int64_t second_us;
    bool up;
  };
  Known known[kBisections + 2];
  int n = 0;
  known[n++] = {floor_to_second(low).us, is_up(low_el)};
  known[n++] = {floor_to_second(high).us, is_up(high_el)};
  auto up_at = [&](Instant t) {
    const std::int64_t second = floor_to_second(t).us;
    for (int i = 0; i < n; ++i) {
      if (known[i].second_us == second) return known[i].up;
    }
    const bool up = is_up(el(t));
    known[n++] = {second, up};
    return up;
  };
  for (int i = 0; i < kBisections; ++i) {
    const Instant mid{low.us + half_span(high.us - low.us)};
    const bool up = up_at(mid);
    // The upper end always keeps the new state: up after a rise, down after a set.
    if (up == (edge == Edge::kRise))
      high = mid;
    else
      low = mid;
  }
  return high;
}

std::optional<Instant> find_edge(const ElevationFn& pos, Instant from, Instant end, Edge edge, Scan scan) {
  if (from > end) return std::nullopt;
  // Grid point k is from + k minutes. The plain walk steps while the previous
  // point is <= end, so it examines k = 1 .. last, where point `last` is the
  // first one after end.
  const std::int64_t last = (end.us - from.us) / kScanStepUs + 1;
  auto at = [&](std::int64_t k) { return Instant{from.us + k * kScanStepUs}; };

  std::int64_t k = 0;
  Instant prev = from;
  double prev_el = pos(from);
  while (true) {
    if (scan == Scan::kSkip) {
      const std::int64_t n = safe_minutes(prev_el);
      if (n > 0) {
        if (k + n >= last) return std::nullopt;  // no sign change up to the last point
        k += n;
        prev = at(k);
        prev_el = pos(prev);
        continue;
      }
    }
    if (k >= last) return std::nullopt;
    ++k;
    const Instant cur = at(k);
    const double el = pos(cur);
    const bool crossed = edge == Edge::kRise ? (!is_up(prev_el) && is_up(el)) : (is_up(prev_el) && !is_up(el));
    if (crossed) return bisect(pos, prev, prev_el, cur, el, edge);
    prev = cur;
    prev_el = el;
  }
}

ElevationFn elevation_of(const PositionFn& pos) {
  return [&pos](Instant t) { return pos(t).el_deg; };
}

}  // namespace

PositionFn moon_at(const MoonEphemeris& eph, const Observer& obs) {
  return [&eph, obs](Instant t) { return moon_position(eph, obs, t); };
}

PositionFn with_refraction(PositionFn pos, double height_m) {
  return [pos = std::move(pos), height_m](Instant t) {
    MoonPosition p = pos(t);
    p.el_deg = apparent_elevation_deg(p.el_deg, height_m);
    return p;
  };
}

PositionFn apparent_moon_at(const MoonEphemeris& eph, const Observer& obs) {
  return with_refraction(moon_at(eph, obs), obs.height_m);
}

MoonView view_of(PositionFn pos) {
  auto shared = std::make_shared<PositionFn>(std::move(pos));
  return {[shared](Instant t) { return (*shared)(t); }, [shared](Instant t) { return (*shared)(t).el_deg; }};
}

MoonView moon_view(const MoonEphemeris& eph, const Observer& obs) {
  auto series = std::make_shared<MoonSeries>(eph, obs);
  return {[series](Instant t) { return series->position(t); },
          [series](Instant t) { return series->elevation(t); }};
}

MoonView with_refraction(MoonView view, double height_m) {
  return {with_refraction(std::move(view.position), height_m),
          [el = std::move(view.elevation), height_m](Instant t) { return apparent_elevation_deg(el(t), height_m); }};
}

std::optional<Instant> find_aos(const PositionFn& pos, Instant from, Instant end, Scan scan) {
  return find_edge(elevation_of(pos), from, end, Edge::kRise, scan);
}

std::optional<Instant> find_los(const PositionFn& pos, Instant from, Instant end, Scan scan) {
  return find_edge(elevation_of(pos), from, end, Edge::kSet, scan);
}

std::optional<Instant> find_aos(const ElevationFn& el, Instant from, Instant end, Scan scan) {
  return find_edge(el, from, end, Edge::kRise, scan);
}

std::optional<Instant> find_los(const ElevationFn& el, Instant from, Instant end, Scan scan) {
  return find_edge(el, from, end, Edge::kSet, scan);
}

std::vector<PassSample> generate_points(const PositionFn& pos, Instant aos, Instant los, double freq_mhz) {
  std::vector<PassSample> out;
  auto sample = [&](Instant t) {
    const MoonPosition p = pos(t);
    out.push_back({t, p, path_loss_eme(p.dist_km, freq_mhz)});
  };
  sample(aos);
  // Hours start on whole ten minutes of the epoch (no leap seconds), so the
  // next whole ten minutes of the hour is the next multiple of ten minutes.
  constexpr std::int64_t kTen = 10 * kMicrosPerMinute;
  for (Instant next{floor_to_multiple(aos, kTen).us + kTen}; next < los; next.us += kTen) sample(next);
  sample(los);
  return out;
}

void for_each_pass(const PositionFn& pos, Instant start, Instant end, double freq_mhz, Scan scan,
                   const std::function<void(const Pass&)>& on_pass) {
  for_each_pass(MoonView{pos, elevation_of(pos)}, start, end, freq_mhz, scan, on_pass);
}

void for_each_pass(const MoonView& view, Instant start, Instant end, double freq_mhz, Scan scan,
                   const std::function<void(const Pass&)>& on_pass) {
  const ElevationFn& pos = view.elevation;
  Instant search = start;
  int number = 0;
  while (search < end) {
    const std::optional<Instant> aos = find_aos(pos, search, end, scan);
    if (!aos || *aos > end) break;
    const Instant los = find_los(pos, *aos, end, scan).value_or(end);
    Pass p;
    p.number = ++number;
    p.aos = *aos;
    p.los = los;
    p.samples = generate_points(view.position, *aos, los, freq_mhz);
    on_pass(p);
    search = Instant{los.us + kScanStepUs};
  }
}

std::vector<Pass> find_passes(const PositionFn& pos, Instant start, Instant end, double freq_mhz, Scan scan) {
  std::vector<Pass> passes;
  for_each_pass(pos, start, end, freq_mhz, scan, [&](const Pass& p) { passes.push_back(p); });
  return passes;
}

}  // namespace astro
