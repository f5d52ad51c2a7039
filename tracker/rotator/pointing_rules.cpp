/*
 * Works out, from the Moon's position and the settings, where the antenna should point and whether
 * a new position is due. chooseAim() builds on skyAim() and then applies the rotator's limits;
 * movedEnough() and inMoveWindow() answer separately whether the change is big enough and the
 * clock allows it. Nothing is kept between calls, so the caller holds the last sent aim.
 */
#include "pointing_rules.h"

#include <algorithm>
#include <cmath>

namespace {

bool inside(double v, double lo, double hi) { return v >= lo && v <= hi; }

}  // namespace

Aim skyAim(std::optional<double> moonAzDeg, std::optional<double> moonElDeg, std::optional<double> riseAzDeg,
           const PointingSettings& s, const ElevationFloor& horizon) {
  if (!moonAzDeg || !moonElDeg) return {};
  auto horizonAt = [&](double az) { return horizon ? horizon(az) : 0.0; };
  auto floorAt = [&](double az) { return std::max(s.elMinDeg, horizonAt(az)); };
  Aim aim{Aim::Kind::Moon, *moonAzDeg, *moonElDeg};
  if (const double lowest = floorAt(aim.azDeg); aim.elDeg < lowest) {
    // Above the horizon but below the lower limit the Moon is followed at the
    // limit. Below the horizon (or the mask) it is not followed along the
    // floor: the antenna waits where it is, or at the next moonrise when
    // pre-pointing knows it.
    const bool down = aim.elDeg < horizonAt(aim.azDeg);
    aim.kind = down ? Aim::Kind::Hold : Aim::Kind::Moon;
    aim.raised = !down;
    aim.elDeg = lowest;
    // Pre-pointing also takes over between the horizon and the limit: with elMinDeg 10 and the
    // Moon at 3, a known moonrise replaces following it at 10.
    if (s.prePoint && riseAzDeg) {
      aim.raised = false;
      aim.kind = Aim::Kind::PrePoint;
      aim.azDeg = *riseAzDeg;
      aim.elDeg = floorAt(*riseAzDeg);
    }
  }
  return aim;
}

Aim chooseAim(std::optional<double> moonAzDeg, std::optional<double> moonElDeg, std::optional<double> riseAzDeg,
              const PointingSettings& s) {
  Aim aim = skyAim(moonAzDeg, moonElDeg, riseAzDeg, s);
  if (aim.kind == Aim::Kind::None || aim.kind == Aim::Kind::Hold) return aim;
  if (!inside(aim.azDeg, s.azMinDeg, s.azMaxDeg) || !inside(aim.elDeg, s.elMinDeg, s.elMaxDeg))
    aim.kind = Aim::Kind::Limit;
  return aim;
}

// Cells, not distances, count: at tolerance 1, 10.9 to 11.1 is a move, 11.1 to 11.9 is not.
bool movedEnough(const std::optional<Aim>& lastSent, const Aim& next, double toleranceDeg) {
  if (!lastSent) return true;
  const double t = toleranceDeg > 0 ? toleranceDeg : 1.0;
  auto cell = [t](double v) { return std::floor(v / t); };
  return cell(lastSent->azDeg) != cell(next.azDeg) || cell(lastSent->elDeg) != cell(next.elDeg);
}

bool inMoveWindow(int secondOfMinute, int moveFromSecond) {
  return moveFromSecond <= 0 || secondOfMinute >= moveFromSecond;
}

bool inMoveWindow(int secondOfDay, int moveFromSecond, int trPeriodSecs) {
  if (trPeriodSecs <= 0) return inMoveWindow(secondOfDay % 60, moveFromSecond);
  if (moveFromSecond <= 0) return true;
  // With moveFromSecond 50 the window is 10 seconds, so a 15-second period allows seconds 5 to 14.
  const int window = 60 - moveFromSecond;
  if (window >= trPeriodSecs) return true;
  return secondOfDay % trPeriodSecs >= trPeriodSecs - window;
}
