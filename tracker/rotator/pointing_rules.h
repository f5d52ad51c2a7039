// Where the rotator should point and when a new position goes out: pure
// functions of the Moon's position, the operator's rotator settings and the
// clock. The link applies them each tick; tests read them as tables.
#pragma once
#include <functional>
#include <optional>

struct PointingSettings {
  // A new position goes out only when the commanded one has left the cell of
  // `toleranceDeg` degrees the last sent one lies in (floor(v / tolerance)
  // changed for azimuth or elevation). Tolerance 1 is the whole-degree rule
  // of the "W" frame.
  double toleranceDeg = 1.0;
  double azMinDeg = 0.0, azMaxDeg = 360.0;  // never command outside these
  double elMinDeg = 0.0, elMaxDeg = 90.0;
  // While the Moon is below elMinDeg (or the horizon mask): point at the next
  // moonrise's azimuth and elevation elMinDeg (the mask's there). Off, the
  // antenna holds where it is until the Moon rises.
  bool prePoint = false;
  // Move only in seconds N..59 of each minute; 0 moves at any second.
  int moveFromSecond = 0;
};

struct Aim {
  enum class Kind {
    None,      // no position known: nothing to aim at
    Moon,      // the Moon itself (raised to elMinDeg below that limit)
    Hold,      // the Moon is below the horizon or the mask: command nothing, the antenna
               // stays where it is (azDeg: the Moon's, elDeg: the floor there)
    PrePoint,  // the next moonrise, Moon below the floor
    Limit,     // the target lies outside the limits: command nothing
  };
  Kind kind = Kind::None;
  double azDeg = 0, elDeg = 0;
  // Kind::Moon only: the elevation is not the Moon's own (raised to the lower
  // limit, a flipped axis, a target of the operator's), so the frame
  // controllers take the aim's.
  bool raised = false;
};

// An elevation that depends on the azimuth (the operator's horizon mask).
using ElevationFloor = std::function<double(double azDeg)>;

// What to aim at for this Moon position. `riseAzDeg` is the azimuth of the
// next moonrise when it is known.
Aim chooseAim(std::optional<double> moonAzDeg, std::optional<double> moonElDeg, std::optional<double> riseAzDeg,
              const PointingSettings& s);

// The aim on the sky before the rotator's limits: the Moon, raised to the
// lower limit where it lies between the horizon and the limit; below the
// horizon a hold (or, pre-pointing, the next moonrise at the floor there).
// The floor is the higher of the lower limit and the horizon; `horizon` is
// the operator's mask, 0 degrees everywhere without one.
Aim skyAim(std::optional<double> moonAzDeg, std::optional<double> moonElDeg, std::optional<double> riseAzDeg,
           const PointingSettings& s, const ElevationFloor& horizon = {});

// Whether `next` lies in another tolerance cell than `lastSent` (always true
// when nothing was sent yet).
bool movedEnough(const std::optional<Aim>& lastSent, const Aim& next, double toleranceDeg);

// Whether the rotator may move at this second of the minute.
bool inMoveWindow(int secondOfMinute, int moveFromSecond);
// The same rule over T/R periods of `trPeriodSecs` (counted from 00:00 UTC)
// instead of minutes: the move window is the last 60 - moveFromSecond
// seconds of each period (the whole period when that is as long). A period
// of 0 is the minute rule.
bool inMoveWindow(int secondOfDay, int moveFromSecond, int trPeriodSecs);
