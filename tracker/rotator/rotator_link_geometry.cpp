// RotatorLink's geometry: the floor of the sky, the side of the range each
// pass takes (the cable wrap and the flip), and the turn of a sky position into
// the rotator's own numbers and back.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "rotator_link.h"

double RotatorLink::floorAt(double azDeg) const { return elevationFloorDeg(settings_, azDeg); }

namespace {

bool wideRange(const PointingSettings& p) { return p.azMaxDeg - p.azMinDeg > 360.0; }

}  // namespace

std::optional<PassPlan> RotatorLink::passPlan() const {
  if (plans_.isEmpty()) return std::nullopt;
  const QDateTime now = clock_().toUTC();
  // A pass counts from a track step before its first sample up to a step
  // after its last one.
  const qint64 step = track_.size() > 1 ? qAbs(track_[0].utc.secsTo(track_[1].utc)) : 0;
  for (const PassPlan& p : plans_)
    if (p.set.addSecs(step) >= now) return p;
  return std::nullopt;
}

Aim RotatorLink::toRotator(const Aim& sky, std::optional<double>* moonAz, std::optional<double>* moonEl) const {
  if (sky.kind == Aim::Kind::None || sky.kind == Aim::Kind::Hold) return sky;
  const PointingSettings& p = settings_.pointing;
  const PointingCorrection& c = settings_.correction;
  // The plan is the Moon's pass: another target takes the side nearest the
  // rotator and no flip.
  const std::optional<PassPlan> plan =
      targetIsMoon_ && (settings_.flip || wideRange(p)) ? passPlan() : std::nullopt;
  const bool flip = plan && plan->flip;
  auto convert = [&](double az, double el) {
    if (!c.none()) std::tie(az, el) = c.apply(az, el);
    if (flip) std::tie(az, el) = flipped(az, el);
    return std::pair{az, el};
  };
  Aim aim = sky;
  std::tie(aim.azDeg, aim.elDeg) = convert(sky.azDeg, sky.elDeg);
  // The side of the range: while the Moon is followed, the one nearest the
  // last commanded azimuth (no turn through the stop); before the pass, the
  // side its plan chose (an unwind happens only then).
  std::optional<double> near;
  if (wideRange(p)) {
    // Followed: the Moon was sent last; the first position after a hold,
    // a pre-point or a park takes the plan's side.
    const bool following = sky.kind == Aim::Kind::Moon && !sky.raised && following_;
    if (following && commanded_)
      near = commanded_->azDeg;
    else if (plan)
      near = plan->startAzDeg;
    else if (commanded_)
      near = commanded_->azDeg;
    else
      near = (p.azMinDeg + p.azMaxDeg) / 2;
  }
  const std::optional<double> az = azimuthInRange(aim.azDeg, p.azMinDeg, p.azMaxDeg, near);
  if (*moonAz && *moonEl) {
    auto [ma, me] = convert(**moonAz, **moonEl);
    const double shift = az ? *az - aim.azDeg : 0.0;
    *moonAz = ma + shift;
    *moonEl = me;
    // The frame controllers get the Moon's own numbers unless the aim replaces them.
    if (flip) aim.raised = aim.raised || sky.kind == Aim::Kind::Moon;
  }
  if (!az || aim.elDeg < p.elMinDeg || aim.elDeg > p.elMaxDeg) {
    aim.kind = Aim::Kind::Limit;
    return aim;
  }
  aim.azDeg = *az;
  return aim;
}

std::optional<RotatorLink::Position> RotatorLink::rotatorPosition(double azDeg, double elDeg) const {
  std::optional<double> moonAz, moonEl;
  const Aim aim = toRotator(Aim{Aim::Kind::Moon, azDeg, elDeg}, &moonAz, &moonEl);
  if (aim.kind == Aim::Kind::Limit) return std::nullopt;
  return Position{aim.azDeg, aim.elDeg};
}

namespace {

double wrap360(double a) {
  double r = std::fmod(a, 360.0);
  return r < 0 ? r + 360.0 : r;
}

}  // namespace

static std::optional<RotatorPosition> onSky(const std::optional<RotatorPosition>& r, const PointingCorrection& c) {
  if (!r) return r;
  double az = r->azDeg, el = r->elDeg;
  // Past the zenith the elevation axis has turned over the top.
  if (el > 90.0) std::tie(az, el) = flipped(az, el);
  az = wrap360(az);
  if (!c.none()) std::tie(az, el) = c.remove(az, el);
  return RotatorPosition{wrap360(az), el};
}

std::optional<RotatorLink::Position> RotatorLink::commandedOnSky() const { return onSky(commanded_, settings_.correction); }
std::optional<RotatorLink::Position> RotatorLink::readBackOnSky() const { return onSky(readBack_, settings_.correction); }

void RotatorLink::setMoonTrack(const QList<MoonTrackPoint>& points) {
  track_ = points;
  replan();
}

void RotatorLink::replan() {
  plans_.clear();
  const PointingSettings& p = settings_.pointing;
  if (track_.isEmpty() || (!settings_.flip && !wideRange(p))) return;
  // From the pass in progress on: passes already over do not choose the side.
  const QDateTime now = clock_().toUTC();
  qsizetype first = 0;
  while (first < track_.size() && track_[first].utc < now) ++first;
  while (first > 0 && track_[first - 1].elDeg >= floorAt(track_[first - 1].azDeg)) --first;
  QList<WrapSample> samples;
  samples.reserve(track_.size() - first);
  for (const MoonTrackPoint& t : track_.mid(first)) {
    WrapSample w;
    w.utc = t.utc;
    w.up = t.elDeg >= floorAt(t.azDeg);
    std::tie(w.azDeg, w.elDeg) = settings_.correction.apply(t.azDeg, t.elDeg);
    samples.append(w);
  }
  WrapSettings ws{p.azMinDeg, p.azMaxDeg, p.elMaxDeg, settings_.flip, settings_.keyholeElDeg};
  std::optional<double> from;
  if (readBack_) from = readBack_->azDeg;
  else if (commanded_) from = commanded_->azDeg;
  plans_ = planPasses(samples, ws, from);
}
