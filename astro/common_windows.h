// The Moon's common windows of one home station with many stations at once:
// the intervals in which the Moon stands at or above each end's minimum
// elevation.
//
// The geocentric apparent Moon is the same for every station at an instant.
// MoonTrack works it out once a minute over the span (MoonEpoch), in the
// terrestrial frame; a station's elevation at any instant is then read
// cheaply from it: the position interpolated linearly between the minutes,
// less the station's own position, against the station's vertical. That
// stays within a few arcseconds of moon_position (the diurnal aberration and
// the interpolation are all it leaves out), so a minute grid of it finds every
// crossing of a minimum elevation to within a second or two; each crossing
// that matters is then refined to its whole second with moon_position's
// elevation (fine_az_el: the same reduction, its epoch interpolated and the
// station by parallax). The minute grid skips the minutes in which the Moon,
// far from a station's minimum, cannot reach it (its elevation moves by under
// 0.27 deg a minute): the same crossings, found from a few samples a day.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "moon.h"
#include "moon_window.h"

namespace astro {

// A station's horizon: the lowest elevation it sees by azimuth (trees,
// buildings), points sorted by azimuth with azimuths distinct in [0, 360).
struct HorizonPoint {
  double az_deg = 0, min_el_deg = 0;
};
using Horizon = std::vector<HorizonPoint>;

// The horizon's elevation at az_deg, linear between its points and round the
// circle through north (one point: that elevation everywhere). Not empty.
double horizon_elevation_deg(const Horizon& horizon, double az_deg);

// A station and the lowest elevation it works at (and, when it has one, its
// horizon: the higher of the two counts), with what the cheap elevation needs
// of it.
struct TrackStation {
  TrackStation(const Observer& obs, double min_el_deg, Horizon horizon = {});
  Observer obs;
  double min_el_deg = 0;
  Horizon horizon;
  Vec3 itrs_km{};  // its position in the terrestrial frame
  Vec3 up{};       // its geodetic vertical
  Vec3 east{}, north{};
  double sin_min_el = 0;

  // The lowest elevation it works at towards az_deg.
  double minimum_deg(double az_deg) const;
};

class MoonTrack {
 public:
  // The span [from, to] (whole seconds, from < to). Throws astro::Error as
  // moon_position does when the span, widened to whole minutes and a minute
  // each side, is not all in the ephemeris.
  MoonTrack(const MoonEphemeris& eph, Instant from, Instant to);

  const MoonEphemeris& ephemeris() const { return *eph_; }
  Instant from() const { return from_; }
  Instant to() const { return to_; }

  // The station's cheap elevation at t (within the widened span), degrees.
  double elevation_deg(const TrackStation& s, Instant t) const;
  // moon_position's apparent azimuth and elevation at the whole second of t
  // (within the span), from an epoch interpolated between the minutes (the
  // Earth's, the Sun's and the geocentric Moon's states and the celestial
  // pole cubic in TDB, the Earth's rotation exact) and the station by
  // parallax from the geocentric Moon: within 1e-6 arcsec of moon_position,
  // with no ephemeris look-up.
  struct AzEl {
    double az_deg = 0, el_deg = 0;
  };
  AzEl fine_az_el(const TrackStation& s, Instant t) const;
  // Its sine.
  double sin_elevation(const TrackStation& s, Instant t) const;

  // The intervals of [from, to] with the Moon at or above the station's
  // minimum elevation, in order: each starts at its first whole second up (or
  // at from) and ends at its first whole second down (or at to). An edge for
  // which `refine` (when given) answers false at its cheap estimate is left at
  // that estimate, to a second or two; the others are moon_position's.
  std::vector<Interval> up_intervals(const TrackStation& s, const std::function<bool(Instant)>& refine = {}) const;

 private:
  // Above (>= 0) or below the station's minimum, from the cheap position.
  double height_above_minimum(const TrackStation& s, Instant t) const;
  Vec3 position_at(Instant t) const;
  Instant refined_edge(const TrackStation& s, Instant guess, bool rising) const;

  // What the whole-second epochs are interpolated from, every minute.
  struct FineNode {
    double tdb_s = 0;
    double rc2i[3][3]{};  // GCRS to the celestial intermediate frame (the pole's part of the rotation)
    Vec3 earth_pos_km{}, earth_vel_km_s{}, sun_km{};
    Vec3 moon_km{}, moon_vel_km_s{};  // reduction::GeocentricMoon's
    double light_time_s = 0;
  };

  const MoonEphemeris* eph_;
  Instant from_, to_;
  Instant first_node_;
  std::vector<Vec3> nodes_;  // the geocentric apparent Moon every minute from first_node_, ITRS km
  std::vector<FineNode> fine_;
};

struct CommonWindow {
  Instant start, end;  // as up_intervals gives them
  Instant best;        // the whole second where the lower of the two elevations is highest
  double peak_el_deg = 0;  // that lower elevation, moon_position's
};

struct StationWindows {
  bool up_now = false;  // the Moon at or above both minima at the track's start
  std::vector<CommonWindow> windows;
};

// The windows of [from, to] in which the Moon is up at home (its intervals
// home_up, from up_intervals) and at dx at once, at least min_length_us
// long. Only the dx edges within two minutes of a home interval are refined
// (the others bound no window).
StationWindows common_windows(const MoonTrack& track, const TrackStation& home, const std::vector<Interval>& home_up,
                              const TrackStation& dx, std::int64_t min_length_us);

}  // namespace astro
