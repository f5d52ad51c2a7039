/*
 * Plans how a rotator with a limited azimuth range follows each pass without running into its stop
 * midway. The track is cut into runs of consecutive samples that are up; each run's azimuths are
 * unwound into a continuous line, which is then shifted by whole turns until it fits the range.
 * The same is tried with the antenna flipped over the zenith, and one of the two is chosen. Each
 * plan's end azimuth becomes the starting point for the next, so passes must be handled in time
 * order.
 */
#include "cable_wrap.h"

#include <cmath>

namespace {

double wrap360(double a) {
  // fmod keeps the sign of its first argument, so -10 stays -10 and needs the added turn to become
  // 350.
  double r = std::fmod(a, 360.0);
  if (r < 0) r += 360.0;
  return r;
}

// The step from one azimuth to the next the short way round (−180..180).
double shortStep(double from, double to) {
  // From 350 to 10 gives 20; from 10 to 350 gives 340, which becomes -20. Exactly half a turn
  // stays +180.
  double d = wrap360(to - from);
  if (d > 180.0) d -= 360.0;
  return d;
}

// Indices into the track, both inclusive.
struct Span {
  int first = 0, last = 0;
};

// The unwound azimuths of a pass (first sample at its 0..360 value), and
// their lowest and highest.
struct Unwound {
  double first = 0, last = 0, lo = 0, hi = 0;
};

// Needs at least one azimuth. Samples 350, 10 unwind to 350, 370; neighbours must lie less than
// half a turn apart, or the direction comes out wrong.
Unwound unwind(const QList<double>& az) {
  Unwound u;
  double a = wrap360(az.front());
  u.first = u.lo = u.hi = a;
  for (int i = 1; i < az.size(); ++i) {
    a += shortStep(az[i - 1], az[i]);
    u.lo = std::min(u.lo, a);
    u.hi = std::max(u.hi, a);
  }
  u.last = a;
  return u;
}

// The shift by whole turns that puts [lo, hi] inside the range, nearest
// `from` at the start; nothing when none does.
std::optional<double> side(const Unwound& u, const WrapSettings& s, std::optional<double> from) {
  std::optional<double> best;
  for (int k = -3; k <= 3; ++k) {
    const double shift = 360.0 * k;
    if (u.lo + shift < s.azMinDeg - 1e-9 || u.hi + shift > s.azMaxDeg + 1e-9) continue;
    const double start = u.first + shift;
    // What is kept is the shifted first azimuth, not the shift. Without `from`, the lowest one
    // that fits stays.
    if (!best || (from && std::abs(start - *from) < std::abs(*best - *from))) best = start;
  }
  return best;
}

}  // namespace

std::pair<double, double> flipped(double azDeg, double elDeg) { return {wrap360(azDeg + 180.0), 180.0 - elDeg}; }

std::optional<double> azimuthInRange(double azDeg, double azMinDeg, double azMaxDeg, std::optional<double> nearDeg) {
  // Returns the azimuth as given, so 360 in a 0..360 range stays 360 where the search below would
  // give 0.
  if (!nearDeg && azDeg >= azMinDeg && azDeg <= azMaxDeg && azMaxDeg - azMinDeg <= 360.0) return azDeg;
  std::optional<double> best;
  const double base = wrap360(azDeg);
  for (int k = -3; k <= 3; ++k) {
    const double a = base + 360.0 * k;
    if (a < azMinDeg || a > azMaxDeg) continue;
    if (!best) {
      best = a;
    } else if (nearDeg) {
      if (std::abs(a - *nearDeg) < std::abs(*best - *nearDeg)) best = a;
    }
  }
  return best;
}

QList<PassPlan> planPasses(const QList<WrapSample>& track, const WrapSettings& s, std::optional<double> fromAzDeg) {
  QList<Span> spans;
  for (int i = 0; i < track.size(); ++i) {
    if (!track[i].up) continue;
    if (!spans.isEmpty() && spans.back().last == i - 1)
      spans.back().last = i;
    else
      spans.append({i, i});
  }
  QList<PassPlan> plans;
  std::optional<double> from = fromAzDeg;
  for (const Span& sp : spans) {
    QList<double> az, flippedAz;
    double highest = -90;
    bool flipFitsEl = s.flip;
    for (int i = sp.first; i <= sp.last; ++i) {
      az.append(track[i].azDeg);
      const auto [fa, fe] = flipped(track[i].azDeg, track[i].elDeg);
      flippedAz.append(fa);
      highest = std::max(highest, track[i].elDeg);
      // Low elevations are the limit when flipped: 0 becomes 180, so one low sample can rule the
      // flip out.
      if (fe > s.elMaxDeg + 1e-9) flipFitsEl = false;
    }
    PassPlan plan;
    plan.rise = track[sp.first].utc;
    plan.set = track[sp.last].utc;
    const std::optional<double> plain = side(unwind(az), s, from);
    const std::optional<double> over = flipFitsEl ? side(unwind(flippedAz), s, from) : std::nullopt;
    // Flips for a pass reaching the keyhole elevation, or when only the flipped track fits; a high
    // pass whose flip does not fit falls back to the plain track.
    if (over && (highest >= s.keyholeElDeg || !plain)) {
      plan.flip = true;
      plan.startAzDeg = *over;
    } else if (plain) {
      plan.startAzDeg = *plain;
    } else {
      plan.fits = false;
      plan.startAzDeg = azimuthInRange(az.front(), s.azMinDeg, s.azMaxDeg, from).value_or(wrap360(az.front()));
    }
    // The next pass starts from where this one ends.
    const Unwound u = unwind(plan.flip ? flippedAz : az);
    // The net turn is the same whatever the shift: starting at 350 and unwinding to 370 leaves the
    // next pass starting from 370, not 10.
    from = plan.startAzDeg + (u.last - u.first);
    plans.append(plan);
  }
  return plans;
}
