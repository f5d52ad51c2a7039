// Moon passes: rise and set search by minute scan and bisection, the samples
// of a pass, and the pass loop over a window.
//
// The searches take the Moon's position as a function of the instant so that
// they can run on the real ephemeris (moon_at) or on a made-up sky in tests.
// Every position is that of the whole UTC second of the instant asked for.
#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "instant.h"
#include "moon.h"

namespace astro {

// The Moon's position for one observer as a function of the instant.
using PositionFn = std::function<MoonPosition(Instant)>;

// The Moon's elevation alone for one observer as a function of the instant
// (what the scans need), in degrees.
using ElevationFn = std::function<double(Instant)>;

// A position function and the elevation it gives, the latter cheaper where
// the source can give it alone.
struct MoonView {
  PositionFn position;
  ElevationFn elevation;
};
// The view of any position function (its elevation is position(t).el_deg).
MoonView view_of(PositionFn pos);

// The production position function: moon_position on eph for obs. eph must
// outlive the returned function.
PositionFn moon_at(const MoonEphemeris& eph, const Observer& obs);
// The Moon of obs for one search: both functions share one MoonSeries (the
// epoch's pole shared between nearby seconds, see moon.h), so neither they
// nor their copies may be called from several threads at once. eph must
// outlive them.
MoonView moon_view(const MoonEphemeris& eph, const Observer& obs);
// The view with the apparent elevation (radio refraction at height_m).
MoonView with_refraction(MoonView view, double height_m);
// The same with the apparent elevation (radio refraction at the observer's
// height, astro/refraction.h) in place of the geometric one. Refraction only
// slows the elevation's change, so kMaxElevationRateDegPerMin still bounds it.
PositionFn apparent_moon_at(const MoonEphemeris& eph, const Observer& obs);
// Any position function with its elevation made apparent for a station at height_m.
PositionFn with_refraction(PositionFn pos, double height_m);

// How the minute grid is walked. kSkip leaves out grid points at which the
// elevation cannot have changed sign (see kMaxElevationRateDegPerMin); it
// examines a subset of the same grid points and so gives exactly the result of
// kEveryMinute, with far fewer evaluations.
enum class Scan { kEveryMinute, kSkip };

// Upper bound on how fast the Moon's apparent topocentric elevation can change,
// in degrees per minute of time. See passes.cpp for its derivation.
inline constexpr double kMaxElevationRateDegPerMin = 0.30;

// The scan step and the bisection.
inline constexpr std::int64_t kScanStepUs = kMicrosPerMinute;
inline constexpr int kBisections = 20;

// First rise after `from`: the grid from + k minutes is walked while the
// previous grid point is <= end (so the last point examined is the first one
// after end); a grid point with elevation >= 0 following one with elevation < 0
// brackets the rise, which is bisected 20 times. Returns the upper end of the
// final bracket (the side where the Moon is up), or nothing.
std::optional<Instant> find_aos(const PositionFn& pos, Instant from, Instant end, Scan scan = Scan::kSkip);
// First set after `from`, the same way (elevation >= 0 followed by < 0);
// returns the upper end of the bracket (the side where the Moon is down).
std::optional<Instant> find_los(const PositionFn& pos, Instant from, Instant end, Scan scan = Scan::kSkip);
// The same on the elevation alone. The bisection asks for each whole second
// at most once (the ends of the bracket included: their elevations are the
// scan's), so its 20 steps cost only the seconds they newly reach.
std::optional<Instant> find_aos(const ElevationFn& el, Instant from, Instant end, Scan scan = Scan::kSkip);
std::optional<Instant> find_los(const ElevationFn& el, Instant from, Instant end, Scan scan = Scan::kSkip);

struct PassSample {
  Instant t;
  MoonPosition pos;
  double loss_db = 0;  // path_loss_eme(distance, frequency)
};

// Samples of a pass: one at aos, one at every whole ten minutes strictly between
// aos and los, one at los.
std::vector<PassSample> generate_points(const PositionFn& pos, Instant aos, Instant los, double freq_mhz);

struct Pass {
  int number = 0;  // 1, 2, ... in order of AOS
  Instant aos, los;
  std::vector<PassSample> samples;
};

// Hands each pass that begins inside [start, end] to on_pass as soon as it is
// found, in order of AOS (the pass loop; find_passes below collects them).
void for_each_pass(const PositionFn& pos, Instant start, Instant end, double freq_mhz, Scan scan,
                   const std::function<void(const Pass&)>& on_pass);
// The same, the searches on the view's elevation, the samples from its positions.
void for_each_pass(const MoonView& view, Instant start, Instant end, double freq_mhz, Scan scan,
                   const std::function<void(const Pass&)>& on_pass);

// Every pass that begins inside [start, end]. A pass under way at start is not
// reported; a pass still under way at end ends at end. The next rise is looked
// for from one minute after each set.
std::vector<Pass> find_passes(const PositionFn& pos, Instant start, Instant end, double freq_mhz,
                              Scan scan = Scan::kSkip);

}  // namespace astro
