/*
 * Runs a measurement or a pointing scan as a state machine over a plan of targets. Each timer tick
 * checks the links, sends the target again when the sky has carried it off, and takes the current
 * step from travelling to averaging; level replies arrive by signal and are summed meanwhile. Once
 * a target has its average the plan index advances, and after the last one the result goes out as
 * a signal. A run closes through finish(), fail() or stop(), which all call end() first, so step_
 * is Idle before the closing signals are sent.
 */
#include "sun_check.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "rig/rig_link.h"
#include "rotator/rotator_link.h"

namespace {

constexpr int kTickMs = 200;
double rad(double deg) { return deg * std::numbers::pi / 180.0; }
double toPower(double db) { return std::pow(10.0, db / 10.0); }
double toDb(double power) { return 10.0 * std::log10(power); }

// The angle between two directions, degrees.
double separationDeg(double az1, double el1, double az2, double el2) {
  // Rounding can push the cosine for two nearly equal directions just above 1, where acos gives
  // NaN, hence the clamp below.
  const double c =
      std::sin(rad(el1)) * std::sin(rad(el2)) + std::cos(rad(el1)) * std::cos(rad(el2)) * std::cos(rad(az1 - az2));
  return std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / std::numbers::pi;
}

}  // namespace

bool sunClearOfHorizon(double /*azDeg*/, double elDeg, double floorDeg) { return elDeg > floorDeg; }

QList<SunScanPoint> scanGrid(int halfSteps, double stepDeg) {
  QList<SunScanPoint> grid;
  for (int row = -halfSteps; row <= halfSteps; ++row) {
    // Adding halfSteps keeps the operand of % from going negative. With halfSteps 1 the columns
    // run -1, 0, 1, then 1, 0, -1, then -1, 0, 1.
    const bool forward = (row + halfSteps) % 2 == 0;
    for (int i = -halfSteps; i <= halfSteps; ++i) {
      const int col = forward ? i : -i;
      grid.append(SunScanPoint{col * stepDeg, row * stepDeg, std::nullopt});
    }
  }
  return grid;
}

SunCheck::SunCheck(RotatorLink* rotator, RigLink* rig, QObject* parent)
    : QObject(parent), rotator_(rotator), rig_(rig) {
  timer_.setInterval(kTickMs);
  connect(&timer_, &QTimer::timeout, this, &SunCheck::tick);
  connect(&rig_->client(), &RigctldClient::levelRead, this, &SunCheck::onLevel);
  // An error reply counts only while a level is being averaged; one that arrives late, during the
  // next move, does not end the run.
  connect(&rig_->client(), &RigctldClient::levelUnavailable, this, [this](RigLevel, int code) {
    if (step_ == Step::OnSun || step_ == Step::OnCold || step_ == Step::ScanAverage)
      fail(Failure{Failure::Kind::LevelUnavailable, 0, code});
  });
  connect(rotator_, &RotatorLink::readBackChanged, this, [this] { ++readBacksSinceCommand_; });
}

SunCheck::~SunCheck() {
  timer_.stop();
  release();
}

double SunCheck::coldAzOffsetDeg(double elDeg) const {
  if (settings_.coldAzOffsetDeg > 0) return settings_.coldAzOffsetDeg;
  // Ten beamwidths across the sky at that elevation, at most half a turn.
  const double c = std::max(std::cos(rad(elDeg)), 0.05);
  // A 2° beam at 60° elevation gives 20 / 0.5 = 40° of azimuth. Near the zenith the quotient
  // outgrows the cap and 180° is used.
  return std::min(180.0, 10.0 * settings_.beamDeg / c);
}

std::optional<SunCheck::Refusal> SunCheck::refusal() const {
  if (running()) return Refusal::Busy;
  if (!rotator_ || !rig_) return Refusal::RotatorNotUp;
  if (!rotator_->linkUp()) return Refusal::RotatorNotUp;
  if (!rig_->linked()) return Refusal::RadioNotLinked;
  if (!sun_) return Refusal::SunUnknown;
  if (!sunClearOfHorizon(sun_->azDeg, sun_->elDeg, rotator_->floorAt(sun_->azDeg))) return Refusal::SunBelowHorizon;
  const double off = coldAzOffsetDeg(sun_->elDeg);
  // The true angle is tested because azimuth shrinks towards the zenith: with a 2° beam at 87°
  // elevation, even 180° of azimuth is 6° of sky, less than the 10° asked for.
  if (separationDeg(sun_->azDeg, sun_->elDeg, sun_->azDeg + off, sun_->elDeg) < 5.0 * settings_.beamDeg)
    return Refusal::ColdSkyTooClose;
  return std::nullopt;
}

std::optional<SunCheck::Refusal> SunCheck::startMeasurement() {
  if (const auto why = refusal()) return why;
  scanning_ = false;
  sunPowers_.clear();
  coldPower_.reset();
  // With a Sun visit on either side of the cold one, a slow, steady drift of the level largely
  // cancels in the mean.
  begin({{Target::Kind::Sun}, {Target::Kind::Cold}, {Target::Kind::Sun}});
  return std::nullopt;
}

std::optional<SunCheck::Refusal> SunCheck::startScan() {
  if (const auto why = refusal()) return why;
  scanning_ = true;
  coldPower_.reset();
  scan_ = scanGrid(settings_.scanHalfSteps, settings_.beamDeg * settings_.scanStepBeams);
  QList<Target> plan{{Target::Kind::Cold}};
  for (int i = 0; i < scan_.size(); ++i) plan.append(Target{Target::Kind::ScanPoint, i});
  begin(plan);
  return std::nullopt;
}

void SunCheck::begin(QList<Target> plan) {
  plan_ = std::move(plan);
  planIndex_ = 0;
  coldSign_ = 1;
  startTarget();
  // A first target that cannot be sent has already ended the run inside startTarget(), and the
  // timer must then stay off.
  if (step_ != Step::Idle) timer_.start();
}

std::optional<SunPlace> SunCheck::targetPlace() const {
  if (!sun_) return std::nullopt;
  const Target& t = plan_[planIndex_];
  const double c = std::max(std::cos(rad(sun_->elDeg)), 0.05);
  switch (t.kind) {
    case Target::Kind::Sun:
      return sun_;
    case Target::Kind::Cold:
      return SunPlace{sun_->azDeg + coldSign_ * coldAzOffsetDeg(sun_->elDeg), sun_->elDeg};
    case Target::Kind::ScanPoint: {
      const SunScanPoint& p = scan_[t.scanIndex];
      // Grid offsets are degrees of sky, so azimuth is stretched: 1° across at 60° elevation is 2°
      // of azimuth.
      return SunPlace{sun_->azDeg + p.xDeg / c, sun_->elDeg + p.yDeg};
    }
  }
  return std::nullopt;
}

int SunCheck::command() {
  using Result = RotatorLink::PointResult;
  const auto place = targetPlace();
  if (!place) return static_cast<int>(Result::OutOfRange);
  const Result r = rotator_->pointAt(place->azDeg, place->elDeg);
  if (r == Result::Sent) {
    commanded_ = place;
    return static_cast<int>(r);
  }
  // Cold sky may lie on the other side of the Sun, within the range and above the mask.
  if (r != Result::NotUp && plan_[planIndex_].kind == Target::Kind::Cold && coldSign_ > 0) {
    // The sign stays negative for the rest of the run. That limits the recursion to one retry and
    // keeps later resends on the same side.
    coldSign_ = -1;
    return command();
  }
  return static_cast<int>(r);
}

void SunCheck::failToPoint(int result) {
  using Result = RotatorLink::PointResult;
  const auto r = static_cast<Result>(result);
  fail(Failure{r == Result::NotUp        ? Failure::Kind::RotatorLost
               : r == Result::BelowFloor ? Failure::Kind::BelowHorizon
                                         : Failure::Kind::OutsideLimits});
}

void SunCheck::startTarget() {
  const Target& t = plan_[planIndex_];
  step_ = t.kind == Target::Kind::Sun    ? Step::ToSun
          : t.kind == Target::Kind::Cold ? Step::ToCold
                                         : Step::ScanMove;
  emit progressed(planIndex_, plan_.size(), step_);
  if (const int r = command(); r != static_cast<int>(RotatorLink::PointResult::Sent)) {
    failToPoint(r);
    return;
  }
  // Clocks and sums restart here and not in command(), so a resend from tick() neither extends the
  // timeout nor throws away samples.
  sinceCommand_.start();
  readBacksSinceCommand_ = 0;
  settled_ = false;
  powerSum_ = 0;
  samples_ = 0;
}

bool SunCheck::arrived() const {
  const auto back = rotator_->readBack();
  const auto sent = rotator_->commanded();
  // Waiting for two read-backs after the command keeps an older position from passing as arrival.
  if (!back || !sent || readBacksSinceCommand_ < 2) return false;
  const double tolerance = std::clamp(settings_.beamDeg / 10.0, 0.05, 1.0);
  // The remainder takes the short way round: 359.9° against 0.1° is -0.2°, not 359.8°.
  double dAz = std::remainder(back->azDeg - sent->azDeg, 360.0);
  dAz *= std::cos(rad(sent->elDeg));
  return std::abs(dAz) <= tolerance && std::abs(back->elDeg - sent->elDeg) <= tolerance;
}

void SunCheck::tick() {
  if (step_ == Step::Idle) return;
  if (!rotator_) return fail(Failure{Failure::Kind::RotatorLost});
  if (!rig_) return fail(Failure{Failure::Kind::RadioLost});
  if (!rotator_->linkUp()) return fail(Failure{Failure::Kind::RotatorLost});
  if (!rig_->linked()) return fail(Failure{Failure::Kind::RadioLost});
  const bool moving = step_ == Step::ToSun || step_ == Step::ToCold || step_ == Step::ScanMove;
  // Follow the Sun: a target that moved by a tenth of the tolerance goes out again.
  if (const auto place = targetPlace(); place && commanded_) {
    const double tolerance = std::clamp(settings_.beamDeg / 10.0, 0.05, 1.0);
    // The threshold is a quarter of the tolerance: a 2° beam has a tolerance of 0.2° and is sent
    // again after 0.05°.
    if (separationDeg(place->azDeg, place->elDeg, commanded_->azDeg, commanded_->elDeg) > tolerance / 4)
      if (const int r = command(); r != static_cast<int>(RotatorLink::PointResult::Sent)) return failToPoint(r);
  }
  rotator_->refreshReadBack();
  if (moving) {
    if (!settled_ && arrived()) {
      // Arrival is latched, so a later read-back outside the tolerance does not restart the
      // settling time.
      settled_ = true;
      sinceArrival_.start();
    }
    if (settled_ && sinceArrival_.elapsed() >= settings_.settleMs) {
      step_ = step_ == Step::ToSun ? Step::OnSun : step_ == Step::ToCold ? Step::OnCold : Step::ScanAverage;
      sinceAverage_.start();
      emit progressed(planIndex_, plan_.size(), step_);
    } else if (!settled_ && sinceCommand_.elapsed() > settings_.moveTimeoutSecs * 1000LL) {
      return fail(Failure{Failure::Kind::RotatorTimeout, settings_.moveTimeoutSecs});
    }
    return;
  }
  // Time alone does not finish a point: without a sample the level is asked for again, and
  // pointDone() never divides by zero.
  if (sinceAverage_.elapsed() >= settings_.averageSecs * 1000LL && samples_ > 0) return pointDone();
  rig_->client().readLevel(RigLevel::Strength);
}

void SunCheck::onLevel(RigLevel level, double value) {
  if (level != RigLevel::Strength) return;
  if (step_ != Step::OnSun && step_ != Step::OnCold && step_ != Step::ScanAverage) return;
  // Levels are averaged as power, not in dB: 0 dB and 10 dB give (1 + 10) / 2 = 5.5, which is 7.4
  // dB and not 5 dB.
  powerSum_ += toPower(value);
  ++samples_;
}

void SunCheck::pointDone() {
  const double power = powerSum_ / samples_;
  const Target t = plan_[planIndex_];
  if (t.kind == Target::Kind::Sun) sunPowers_.append(power);
  if (t.kind == Target::Kind::Cold) coldPower_ = power;
  if (t.kind == Target::Kind::ScanPoint) {
    scan_[t.scanIndex].levelDb = toDb(power);
    emit scanPointMeasured(t.scanIndex, scan_[t.scanIndex]);
  }
  if (++planIndex_ < plan_.size()) {
    startTarget();
    return;
  }
  finish();
}

void SunCheck::finish() {
  const double elDeg = sun_ ? sun_->elDeg : 0.0;
  const double floorDb = coldPower_ ? toDb(*coldPower_) : 0.0;
  end();
  release();
  emit progressed(plan_.size(), plan_.size(), Step::Idle);
  if (scanning_) {
    emit scanned(fitBeamPeak(scan_, floorDb, elDeg), floorDb);
    return;
  }
  Measurement m;
  double sun = 0;
  for (double p : sunPowers_) sun += p;
  m.sunDb = toDb(sun / sunPowers_.size());
  m.coldDb = floorDb;
  m.yDb = m.sunDb - m.coldDb;
  emit measured(m);
}

void SunCheck::end() {
  timer_.stop();
  step_ = Step::Idle;
  commanded_.reset();
}

void SunCheck::fail(Failure f) {
  // Unlike finish(), this does not call release(): the rotator is halted and tracking is not
  // resumed here.
  end();
  if (rotator_) rotator_->halt();
  emit failed(f);
}

void SunCheck::stop() {
  // Read before end() clears the step; stopped() is emitted only for a run that was under way,
  // while the halt goes out either way.
  const bool wasRunning = running();
  end();
  if (rotator_) rotator_->halt();
  if (wasRunning) emit stopped();
}

void SunCheck::release() {
  if (rotator_) rotator_->resumeTracking();
}
