#include "common_windows.h"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "error.h"
#include "reduction.h"

namespace astro {
namespace {

constexpr std::int64_t kSecondUs = kMicrosPerSecond;
constexpr std::int64_t kNodeUs = kMicrosPerMinute;
constexpr std::int64_t kPeakSampleUs = 4 * kMicrosPerMinute;
// How far a refinement walks from its cheap estimate looking for the
// crossing before it trusts the estimate (the estimate is a second or two off).
constexpr int kMaxWalkDoublings = 12;
// The most the sine of the Moon's elevation at a station changes in a minute:
// 0.3 deg, above the fastest the Moon moves across a station's sky (the
// Earth's rotation, 0.2507 deg a minute, and the Moon's own motion and the
// station's parallax, under 0.015 deg).
constexpr double kMaxSineChangePerMinute = 0.3 * ERFA_DD2R;

// With whole seconds more than one second apart the result lies strictly between them (a gap of 3
// s gives lo + 1 s), so each bisection here shrinks and ends.
Instant whole_second_between(Instant lo, Instant hi) { return floor_to_second(Instant{lo.us + (hi.us - lo.us) / 2}); }

}  // namespace

double horizon_elevation_deg(const Horizon& h, double az_deg) {
  if (h.size() == 1) return h.front().min_el_deg;
  // fmod keeps the sign of its argument, and atan2 azimuths can be negative: -10 becomes 350.
  double a = std::fmod(az_deg, 360.0);
  if (a < 0) a += 360.0;
  const auto after =
      std::upper_bound(h.begin(), h.end(), a, [](double x, const HorizonPoint& p) { return x < p.az_deg; });
  // Past the last point or before the first, the neighbours are the last and first points, joined
  // through north. With points at 90 and 270, azimuth 30 has lo = 270 and hi = 90: span -180
  // becomes 180, along -240 becomes 120, two thirds of the way to hi.
  const HorizonPoint& hi = after == h.end() ? h.front() : *after;
  const HorizonPoint& lo = after == h.begin() ? h.back() : *(after - 1);
  double span = hi.az_deg - lo.az_deg, along = a - lo.az_deg;
  if (span <= 0) span += 360.0;
  if (along < 0) along += 360.0;
  return lo.min_el_deg + (hi.min_el_deg - lo.min_el_deg) * along / span;
}

TrackStation::TrackStation(const Observer& o, double min_el, Horizon h)
    : obs(o), min_el_deg(min_el), horizon(std::move(h)) {
  double itrs_m[3];
  // ERFA takes the longitude first, in radians, and gives metres.
  if (eraGd2gc(ERFA_WGS84, obs.lon_deg * ERFA_DD2R, obs.lat_deg * ERFA_DD2R, obs.height_m, itrs_m) != 0)
    throw Error("invalid observer position");
  itrs_km = {itrs_m[0] / 1000.0, itrs_m[1] / 1000.0, itrs_m[2] / 1000.0};
  const double lat = obs.lat_deg * ERFA_DD2R, lon = obs.lon_deg * ERFA_DD2R;
  // up, east and north are orthogonal unit vectors, so plain dot products give the components of a
  // direction at the station. east depends on longitude alone and stays defined at the poles.
  up = {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
  east = {-std::sin(lon), std::cos(lon), 0.0};
  north = {-std::sin(lat) * std::cos(lon), -std::sin(lat) * std::sin(lon), std::cos(lat)};
  // Worked out once here: changing min_el_deg afterwards would leave this sine behind.
  sin_min_el = std::sin(min_el_deg * ERFA_DD2R);
}

double TrackStation::minimum_deg(double az_deg) const {
  return horizon.empty() ? min_el_deg : std::max(min_el_deg, horizon_elevation_deg(horizon, az_deg));
}

MoonTrack::MoonTrack(const MoonEphemeris& eph, Instant from, Instant to) : eph_(&eph), from_(from), to_(to) {
  using namespace reduction;
  if (!(from < to)) throw Error("the span of a Moon track must not be empty");
  first_node_ = Instant{floor_to_multiple(from, kNodeUs).us - kNodeUs};
  const Instant last{floor_to_multiple(to, kNodeUs).us + 2 * kNodeUs};
  const auto count = static_cast<std::size_t>((last.us - first_node_.us) / kNodeUs + 1);
  nodes_.reserve(count);
  fine_.reserve(count);
  const SpkFile& k = eph.kernel();
  for (Instant t = first_node_; t <= last; t.us += kNodeUs) {
    eph.check_covered(t);
    const TimeScales ts = time_scales(t, eph.ut1_minus_utc(t));
    const CelestialPole pole = celestial_pole(ts);
    const EpochFrame e = epoch_frame(k, ts, pole);
    const GeocentricMoon g = geocentric_moon(k, e, false);
    // The apparent Moon from the Earth's centre (MoonEpoch::geocentric_apparent_itrs_km).
    ObserverState centre;
    centre.bary_pos_km = e.earth_bary_pos_km;
    centre.bary_vel_km_s = e.earth_bary_vel_km_s;
    centre.earth_bary_pos_km = e.earth_bary_pos_km;
    Vec3 unit = apparent_direction(g.pos_km, centre, e.sun_bary_km), scaled, itrs;
    eraSxp(eraPm(Vec3(g.pos_km).data()), unit.data(), scaled.data());
    eraRxp(const_cast<double(*)[3]>(e.rc2t), scaled.data(), itrs.data());
    nodes_.push_back(itrs);
    FineNode n;
    n.tdb_s = ts.tdb_seconds;
    eraC2ixys(pole.x, pole.y, pole.s, n.rc2i);
    n.earth_pos_km = e.earth_bary_pos_km;
    n.earth_vel_km_s = e.earth_bary_vel_km_s;
    n.sun_km = e.sun_bary_km;
    n.moon_km = g.pos_km;
    n.moon_vel_km_s = g.bary_vel_km_s;
    n.light_time_s = g.light_time_s;
    fine_.push_back(n);
  }
}

MoonTrack::AzEl MoonTrack::fine_az_el(const TrackStation& s, Instant t_in) const {
  using namespace reduction;
  const Instant t = floor_to_second(t_in);
  const TimeScales ts = time_scales(t, eph_->ut1_minus_utc(t));
  // Four nodes round t, the second and third either side of it.
  const auto n = static_cast<std::int64_t>(fine_.size());
  const std::int64_t i = std::clamp<std::int64_t>((t.us - first_node_.us) / kNodeUs, 1, n - 3);
  const FineNode* p = &fine_[static_cast<std::size_t>(i - 1)];
  double x[4], w[4];
  for (int a = 0; a < 4; ++a) x[a] = p[a].tdb_s - ts.tdb_seconds;
  for (int a = 0; a < 4; ++a) {
    w[a] = 1.0;
    for (int b = 0; b < 4; ++b)
      if (b != a) w[a] *= -x[b] / (x[a] - x[b]);
  }
  const auto vec = [&](Vec3 FineNode::*field) {
    Vec3 out{};
    for (int a = 0; a < 4; ++a)
      for (int j = 0; j < 3; ++j) out[j] += w[a] * (p[a].*field)[j];
    return out;
  };
  EpochFrame e;
  e.ts = ts;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      double v = 0;
      for (int a = 0; a < 4; ++a) v += w[a] * p[a].rc2i[r][c];
      e.rc2t[r][c] = v;
    }
  eraRz(eraEra00(ts.ut1.d1, ts.ut1.d2), e.rc2t);
  e.earth_bary_pos_km = vec(&FineNode::earth_pos_km);
  e.earth_bary_vel_km_s = vec(&FineNode::earth_vel_km_s);
  e.sun_bary_km = vec(&FineNode::sun_km);
  GeocentricMoon g;
  g.pos_km = vec(&FineNode::moon_km);
  g.bary_vel_km_s = vec(&FineNode::moon_vel_km_s);
  for (int a = 0; a < 4; ++a) g.light_time_s += w[a] * p[a].light_time_s;
  const ParallaxSight sight = parallax_sight(e, g, s.itrs_km);
  Vec3 dir = apparent_direction(sight.pos_km, sight.observer, e.sun_bary_km);
  double r[3];
  eraRxp(e.rc2t, dir.data(), r);
  const double up = s.up[0] * r[0] + s.up[1] * r[1] + s.up[2] * r[2];
  const double east = s.east[0] * r[0] + s.east[1] * r[1] + s.east[2] * r[2];
  const double north = s.north[0] * r[0] + s.north[1] * r[1] + s.north[2] * r[2];
  AzEl out;
  out.el_deg = std::atan2(up, std::hypot(east, north)) * ERFA_DR2D;
  double az = std::atan2(east, north) * ERFA_DR2D;
  if (az < 0) az += 360.0;
  if (az >= 360.0) az -= 360.0;
  out.az_deg = az;
  return out;
}

Vec3 MoonTrack::position_at(Instant t) const {
  const std::int64_t offset = t.us - first_node_.us;
  // Stops at the last but one node so that i + 1 exists; a time outside the table is extrapolated
  // from the nearest pair. 90 s after the first node gives i = 1, f = 0.5.
  const std::int64_t i = std::clamp<std::int64_t>(offset / kNodeUs, 0, static_cast<std::int64_t>(nodes_.size()) - 2);
  const double f = double(offset - i * kNodeUs) / double(kNodeUs);
  const Vec3& a = nodes_[static_cast<std::size_t>(i)];
  const Vec3& b = nodes_[static_cast<std::size_t>(i + 1)];
  return {a[0] + f * (b[0] - a[0]), a[1] + f * (b[1] - a[1]), a[2] + f * (b[2] - a[2])};
}

// Returns kilometres, not an angle: range times (sin elevation - sin minimum). The sine rises
// throughout -90..90 deg, so the sign is that of the elevation less the minimum, with no arcsine
// needed.
double MoonTrack::height_above_minimum(const TrackStation& s, Instant t) const {
  const Vec3 g = position_at(t);
  const double d[3] = {g[0] - s.itrs_km[0], g[1] - s.itrs_km[1], g[2] - s.itrs_km[2]};
  const double along = d[0] * s.up[0] + d[1] * s.up[1] + d[2] * s.up[2];
  const double range = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  if (s.horizon.empty()) return along - s.sin_min_el * range;
  const double e = d[0] * s.east[0] + d[1] * s.east[1] + d[2] * s.east[2];
  const double n = d[0] * s.north[0] + d[1] * s.north[1] + d[2] * s.north[2];
  return along - std::sin(s.minimum_deg(std::atan2(e, n) * ERFA_DR2D) * ERFA_DD2R) * range;
}

double MoonTrack::sin_elevation(const TrackStation& s, Instant t) const {
  const Vec3 g = position_at(t);
  const double d[3] = {g[0] - s.itrs_km[0], g[1] - s.itrs_km[1], g[2] - s.itrs_km[2]};
  const double along = d[0] * s.up[0] + d[1] * s.up[1] + d[2] * s.up[2];
  // Rounding could carry the ratio just past 1, where asin gives NaN.
  return std::clamp(along / std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), -1.0, 1.0);
}

double MoonTrack::elevation_deg(const TrackStation& s, Instant t) const {
  return std::asin(sin_elevation(s, t)) * ERFA_DR2D;
}

Instant MoonTrack::refined_edge(const TrackStation& s, Instant guess, bool rising) const {
  // The edge is the first whole second in the new state (up after a rise,
  // down after a set): lo stays in the old state, hi in the new.
  const auto is_new = [&](Instant t) {
    const AzEl p = fine_az_el(s, t);
    return (p.el_deg >= s.minimum_deg(p.az_deg)) == rising;
  };
  guess = std::clamp(guess, from_, to_);
  Instant lo, hi;
  std::int64_t step = kSecondUs;
  if (is_new(guess)) {
    hi = guess;
    for (int k = 0;; ++k) {
      lo = Instant{std::max(hi.us - step, from_.us)};
      if (!is_new(lo)) break;
      if (lo == from_ || k == kMaxWalkDoublings) return lo;
      hi = lo;
      step *= 2;
    }
  } else {
    lo = guess;
    for (int k = 0;; ++k) {
      hi = Instant{std::min(lo.us + step, to_.us)};
      if (is_new(hi)) break;
      if (hi == to_) return to_;
      if (k == kMaxWalkDoublings) return guess;
      lo = hi;
      step *= 2;
    }
  }
  while (hi.us - lo.us > kSecondUs) {
    const Instant mid = whole_second_between(lo, hi);
    (is_new(mid) ? hi : lo) = mid;
  }
  return hi;
}

std::vector<Interval> MoonTrack::up_intervals(const TrackStation& s, const std::function<bool(Instant)>& refine) const {
  const auto up = [&](Instant t) { return height_above_minimum(s, t) >= 0; };
  // Whole minutes until the Moon could reach the station's minimum from where
  // it stands at t (none with a horizon, whose minimum moves with azimuth).
  const auto minutes_clear = [&](Instant t) -> std::int64_t {
    if (!s.horizon.empty()) return 0;
    return static_cast<std::int64_t>(std::fabs(sin_elevation(s, t) - s.sin_min_el) / kMaxSineChangePerMinute);
  };
  std::vector<Interval> out;
  Instant prev = from_, start = from_;
  bool prev_up = up(from_);
  Instant next{floor_to_multiple(from_, kNodeUs).us + kNodeUs};
  for (;;) {
    const Instant t = std::min(next, to_);
    const bool now_up = up(t);
    if (now_up != prev_up) {
      // The cheap crossing to a second, then the edge itself.
      Instant lo = prev, hi = t;
      while (hi.us - lo.us > kSecondUs) {
        const Instant mid = whole_second_between(lo, hi);
        (up(mid) == now_up ? hi : lo) = mid;
      }
      const Instant edge = refine && !refine(hi) ? hi : refined_edge(s, hi, now_up);
      if (now_up) {
        start = edge;
      } else {
        out.push_back({start, edge});
      }
      prev_up = now_up;
    }
    prev = t;
    if (t == to_) break;
    // The minutes it cannot change in are passed over: the samples taken
    // where it can are those of a scan of every minute.
    next.us += std::max<std::int64_t>(minutes_clear(t), 1) * kNodeUs;
  }
  if (prev_up) out.push_back({start, to_});
  // Two crossings within a second or two of each other can refine past each
  // other: what is left empty or out of order goes.
  std::vector<Interval> clean;
  for (const Interval& i : out) {
    if (i.second <= i.first) continue;
    if (!clean.empty() && i.first <= clean.back().second) {
      clean.back().second = std::max(clean.back().second, i.second);
    } else {
      clean.push_back(i);
    }
  }
  return clean;
}

namespace {

// The whole second of [w.first, w.second) where the lower of the two cheap
// elevations is highest: samples every few minutes (the elevations change
// smoothly, with one highest point in a window), then a golden-section search
// round the best sample to a second.
Instant best_second(const MoonTrack& track, const TrackStation& a, const TrackStation& b, const Interval& w) {
  // The sine of the lower elevation: the same order, without the arcsine.
  const auto low = [&](double us) {
    // Microsecond counts near 1.8e15 are below 2^53, so the doubles hold them exactly.
    const Instant t{std::llround(us)};
    return std::min(track.sin_elevation(a, t), track.sin_elevation(b, t));
  };
  // The window's end is its first second down, hence one second less. Both ends are tried apart
  // from the grid, as a window cut short can peak at its edge.
  const std::int64_t last = w.second.us - kSecondUs;
  std::int64_t best = w.first.us;
  double best_el = low(double(best));
  for (std::int64_t t = floor_to_multiple(w.first, kNodeUs).us + kNodeUs; t < last; t += kPeakSampleUs) {
    if (const double v = low(double(t)); v > best_el) best = t, best_el = v;
  }
  if (const double v = low(double(last)); v > best_el) best = last, best_el = v;
  // 0.618, for which g * g = 1 - g: the inner point that survives a cut lands where the next round
  // needs it, so each round costs one new evaluation. A full bracket of 480 s takes 13 rounds.
  const double g = (std::sqrt(5.0) - 1) / 2;
  double lo = double(std::max(w.first.us, best - kPeakSampleUs)), hi = double(std::min(last, best + kPeakSampleUs));
  double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
  double f1 = low(x1), f2 = low(x2);
  while (hi - lo > double(kSecondUs)) {
    if (f1 < f2) {
      lo = x1, x1 = x2, f1 = f2;
      x2 = lo + g * (hi - lo);
      f2 = low(x2);
    } else {
      hi = x2, x2 = x1, f2 = f1;
      x1 = hi - g * (hi - lo);
      f1 = low(x1);
    }
  }
  if (f1 > best_el) best = std::llround(x1), best_el = f1;
  if (f2 > best_el) best = std::llround(x2), best_el = f2;
  return floor_to_second(Instant{std::clamp(best, w.first.us, last)});
}

}  // namespace

StationWindows common_windows(const MoonTrack& track, const TrackStation& home, const std::vector<Interval>& home_up,
                              const TrackStation& dx, std::int64_t min_length_us) {
  const std::int64_t margin = 2 * kNodeUs;
  const auto near_home = [&](Instant t) {
    const auto it = std::lower_bound(home_up.begin(), home_up.end(), t,
                                     [&](const Interval& i, Instant v) { return i.second.us + margin < v.us; });
    return it != home_up.end() && it->first.us - margin <= t.us;
  };
  const std::vector<Interval> common = common_intervals(home_up, track.up_intervals(dx, near_home));
  StationWindows out;
  out.up_now = !common.empty() && common.front().first == track.from();
  for (const Interval& w : common) {
    if (w.second.us - w.first.us < min_length_us) continue;
    const Instant best = best_second(track, home, dx, w);
    const double peak = std::min(track.fine_az_el(home, best).el_deg, track.fine_az_el(dx, best).el_deg);
    out.windows.push_back({w.first, w.second, best, peak});
  }
  return out;
}

}  // namespace astro
