#include "pointing_rules.h"

#include <cmath>

namespace {

bool inside(double v, double lo, double hi) { return v >= lo && v <= hi; }

}  // namespace

Aim chooseAim(std::optional<double> moonAzDeg, std::optional<double> moonElDeg, std::optional<double> riseAzDeg,
              const PointingSettings& s) {
  if (!moonAzDeg || !moonElDeg) return {};
  Aim aim{Aim::Kind::Moon, *moonAzDeg, *moonElDeg};
  if (aim.elDeg < s.elMinDeg) {
    aim.elDeg = s.elMinDeg;
    if (s.prePoint && riseAzDeg) {
      aim.kind = Aim::Kind::PrePoint;
      aim.azDeg = *riseAzDeg;
    }
  }
  if (!inside(aim.azDeg, s.azMinDeg, s.azMaxDeg) || !inside(aim.elDeg, s.elMinDeg, s.elMaxDeg))
    aim.kind = Aim::Kind::Limit;
  return aim;
}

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
  const int window = 60 - moveFromSecond;
  if (window >= trPeriodSecs) return true;
  return secondOfDay % trPeriodSecs >= trPeriodSecs - window;
}
