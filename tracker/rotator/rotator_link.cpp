#include "rotator_link.h"

#include <algorithm>
#include <cmath>

#include "rotator/rotator_driver_factory.h"

RotatorLink::RotatorLink(QObject* parent) : QObject(parent) {
  driver_ = driverFor(Mode::Com);
  retryTimer_ = new QTimer(this);
  retryTimer_->setSingleShot(true);
  connect(retryTimer_, &QTimer::timeout, this, &RotatorLink::retry);
}

RotatorLink::~RotatorLink() {
  // Leaving quietly: no failure handling while the object goes away.
  state_ = State::Idle;
  for (auto& [mode, driver] : drivers_) {
    driver->disconnect(this);
    driver->close();
  }
}

RotatorDriver* RotatorLink::driverFor(Mode mode) {
  auto it = drivers_.find(mode);
  if (it != drivers_.end()) return it->second.get();
  std::unique_ptr<RotatorDriver> made = makeRotatorDriver(mode, ports_);
  if (!made) return nullptr;
  RotatorDriver* d = made.get();
  d->setSettings(settings_);
  connect(d, &RotatorDriver::up, this, [this, d] {
    if (d == driver_) onUp();
  });
  connect(d, &RotatorDriver::failed, this, [this, d](const RotatorFailure& f) {
    if (d == driver_) onFailed(f);
  });
  connect(d, &RotatorDriver::logged, this, [this, d](const RotatorEvent& e) {
    if (d == driver_) emit logged(e);
  });
  connect(d, &RotatorDriver::positionRead, this, [this, d](const RotatorPosition& p) {
    if (d != driver_) return;
    readBack_ = p;
    emit readBackChanged();
  });
  drivers_.emplace(mode, std::move(made));
  return d;
}

void RotatorLink::setSettings(const RotatorSettings& s) {
  settings_ = s;
  for (auto& [mode, driver] : drivers_) driver->setSettings(s);
  replan();
}

void RotatorLink::shutdown() {
  retryTimer_->stop();
  const State before = state_;
  state_ = State::Idle;  // first, so nothing the drivers report now is handled
  for (auto& [mode, driver] : drivers_) driver->shutdown();
  if (before != State::Idle) emit stateChanged(state_);
  clearFrames();
}

void RotatorLink::setState(State s) {
  if (state_ == s) return;
  state_ = s;
  emit stateChanged(s);
}

void RotatorLink::log(RotatorEvent::Kind kind, const QString& text) { emit logged(RotatorEvent{kind, text}); }

void RotatorLink::clearFrames() {
  nextFrame_.clear();
  forgetSent();
}

void RotatorLink::forgetSent() {
  sentFrame_.clear();
  lastFrame_.clear();
  lastAim_.reset();
  commanded_.reset();
  readBack_.reset();
  hold_ = Hold::None;
  following_ = false;
  wait_ = Wait::None;
  emit framesChanged();
  emit readBackChanged();
}

// --- Connecting and disconnecting ----------------------------------------------

void RotatorLink::command(Mode mode, const QString& portItem, const QString& address, const QString& portText) {
  const RotatorEndpoint where{portItem, address, portText};
  if (state_ == State::Up || state_ == State::Retrying) {
    disconnectLink();
    return;
  }
  if (state_ == State::Idle) {
    RotatorDriver* d = driverFor(mode);
    if (!d) return;
    driver_ = d;
    mode_ = mode;
  }
  // Idle: connect; pressed again while connecting: start anew.
  open(where);
}

void RotatorLink::open(const RotatorEndpoint& where) {
  where_ = where;
  retryTimer_->stop();
  clearFrames();
  // Controls go off at once so the mode cannot change while the link opens.
  setState(driver_->upWhileOpening() ? State::Up : State::Connecting);
  driver_->open(where);
}

void RotatorLink::onUp() {
  if (state_ == State::Idle) return;
  lastFrame_.clear();
  lastAim_.reset();
  setState(State::Up);
  log(RotatorEvent::Kind::Connected, driver_->peer());
}

// A lost connection to rotctld (refused, broken, silent), as opposed to a
// reply it refused or one that is not its protocol.
bool RotatorLink::isLoss(const RotatorFailure& f) {
  return f.kind == RotatorFailure::Kind::Rotctld &&
         (f.hamlib.kind == HamlibFailure::Kind::Socket || f.hamlib.kind == HamlibFailure::Kind::NoReply);
}

void RotatorLink::retry() {
  if (state_ != State::Retrying) return;
  driver_->open(where_);
}

void RotatorLink::onFailed(const RotatorFailure& failure) {
  if (state_ == State::Idle) return;
  // rotctld lost after the link was up: try again by itself, every 5 s at
  // first, backing off to once a minute; the operator is told once.
  if (mode_ == Mode::Hamlib && isLoss(failure) && (state_ == State::Up || state_ == State::Retrying)) {
    driver_->close();
    const bool first = state_ == State::Up;
    if (first) {
      forgetSent();
      retryDelayMs_ = kFirstRetryMs;
      setState(State::Retrying);
      emit lost(failure);
    } else {
      retryDelayMs_ = std::min(retryDelayMs_ * 2, kLastRetryMs);
    }
    retryTimer_->start(retryDelayMs_);
    return;
  }
  retryTimer_->stop();
  // The link is idle before the operator is told, so ticks during the modal
  // box never write to a failed port.
  forgetSent();
  setState(State::Idle);
  emit failed(failure);
}

void RotatorLink::disconnectLink() {
  if (state_ == State::Idle) return;
  retryTimer_->stop();
  const bool wasUp = state_ == State::Up || state_ == State::Retrying;
  if (state_ == State::Up) driver_->stop();
  driver_->close();
  setState(State::Idle);
  clearFrames();
  if (wasUp) log(RotatorEvent::Kind::Disconnected, driver_->peer());
}

// --- The rotator step ----------------------------------------------------------

void RotatorLink::step(std::optional<double> az, std::optional<double> el) {
  const PointingSettings& rules = settings_.pointing;
  const bool masked = !settings_.mask.empty();
  const std::optional<double> riseAz = targetIsMoon_ ? riseAz_ : std::nullopt;
  Aim sky = masked ? skyAim(az, el, riseAz, rules,
                            [this](double a) { return settings_.mask.minElevationAt(a).value_or(0.0); })
                   : skyAim(az, el, riseAz, rules);
  // Another target below its floor (the mask or the lower limit) is not
  // commanded: the antenna stays where it is.
  if (!targetIsMoon_ && az && el && *el < floorAt(*az)) {
    sky.kind = Aim::Kind::Hold;
    sky.raised = false;
    sky.elDeg = floorAt(*az);
  }
  belowFloor_ = az && el && sky.kind == Aim::Kind::Hold;
  if (az) lastFloorDeg_ = floorAt(*az);
  // Below the horizon or the mask nothing follows the Moon: the antenna stays
  // where it is.
  const bool holding = sky.kind == Aim::Kind::Hold;
  // The Moon's own position in the rotator's terms, for the frame controllers.
  std::optional<double> moonAz = az, moonEl = el;
  const Aim aim = toRotator(sky, &moonAz, &moonEl);
  atLimit_ = aim.kind == Aim::Kind::Limit;

  // Parked after moonset until the Moon is back above its floor.
  const double floor = az ? floorAt(*az) : rules.elMinDeg;
  if (el && hold_ == Hold::UntilRise && *el >= floor) hold_ = Hold::None;
  const bool justSet = el && lastMoonEl_ && *lastMoonEl_ >= floor && *el < floor;
  lastMoonEl_ = el;

  const RotatorCommand next = driver_->build(aim, moonAz, moonEl);
  nextFrame_ = next.text;
  // A position the controller's wire cannot carry is never sent.
  const bool carried = holding || !next.commanded || driver_->carries(*next.commanded);
  if (!carried) {
    atLimit_ = true;
    if (!refusedLogged_ && linkUp()) {
      log(RotatorEvent::Kind::OutOfRange,
          QStringLiteral("%1 %2").arg(next.commanded->azDeg, 0, 'f', 1).arg(next.commanded->elDeg, 0, 'f', 1));
      refusedLogged_ = true;
    }
  } else {
    refusedLogged_ = false;
  }

  // A position too old to follow moves nothing (a park included).
  const bool up = linkUp() && !driver_->failing() && !staleSecs_;
  if (up && justSet && targetIsMoon_ && settings_.parkAfterSet && hold_ == Hold::None) {
    sendPark();
    hold_ = Hold::UntilRise;
  }
  if (up && az && el) reportWait(sky, *az, *el, floor);
  if (holding || sky.kind == Aim::Kind::PrePoint) following_ = false;
  const bool send = up && hold_ == Hold::None && !holding && !atLimit_ &&
                    inMoveWindow(clock_().toUTC().time().msecsSinceStartOfDay() / 1000, rules.moveFromSecond, trPeriodSecs_) &&
                    driver_->due(next, lastFrame_, lastAim_, aim);
  if (send) {
    if (driver_->send(next)) {
      sentFrame_ = next.text;
      log(RotatorEvent::Kind::Sent, next.text);
    }
    lastFrame_ = next.changeKey;
    if (aim.kind != Aim::Kind::None) lastAim_ = aim;
    if (sky.kind == Aim::Kind::Moon) following_ = true;
    if (next.commanded) {
      commanded_ = next.commanded;
      emit readBackChanged();
    }
  }
  // Ask where the rotator is (rotctld's "p", a GS-232 controller's "C2").
  if (linkUp() && !driver_->failing()) driver_->askPosition();
  emit framesChanged();
}

// The log says once what the rotator does while the Moon is down (holds,
// pre-points, parks), and once when it follows the Moon again.
void RotatorLink::reportWait(const Aim& sky, double moonAzDeg, double moonElDeg, double floorDeg) {
  if (hold_ == Hold::Manual || hold_ == Hold::Pointed) return;  // the operator's own hold
  Wait now = Wait::None;
  if (hold_ == Hold::UntilRise)
    now = Wait::Parked;
  else if (sky.kind == Aim::Kind::PrePoint)
    now = Wait::PrePointing;
  else if (sky.kind == Aim::Kind::Hold)
    now = Wait::Holding;
  if (now == wait_) return;
  const Wait before = wait_;
  wait_ = now;
  RotatorEvent e;
  e.moonElDeg = moonElDeg;
  if (!targetIsMoon_) e.target = targetName_;
  if (now == Wait::None) {
    if (before == Wait::None) return;
    e.kind = RotatorEvent::Kind::MoonUp;
    emit logged(e);
    return;
  }
  e.kind = now == Wait::Parked ? RotatorEvent::Kind::WaitParked
           : now == Wait::PrePointing ? RotatorEvent::Kind::WaitPrePointing
                                      : RotatorEvent::Kind::WaitHolding;
  const std::optional<double> mask = settings_.mask.minElevationAt(moonAzDeg);
  if (mask && *mask >= settings_.pointing.elMinDeg && *mask > 0)
    e.floor = RotatorEvent::Floor::Mask;
  else if (settings_.pointing.elMinDeg > 0)
    e.floor = RotatorEvent::Floor::LowerLimit;
  e.floorDeg = floorDeg;
  if (now == Wait::PrePointing) e.riseAzDeg = sky.azDeg;
  if (now == Wait::Holding) {
    if (const auto at = commandedOnSky()) e.heldAt = *at;
  }
  emit logged(e);
}

RotatorLink::PointResult RotatorLink::pointAt(double azDeg, double elDeg) {
  if (!linkUp() || driver_->failing()) return PointResult::NotUp;
  if (elDeg < floorAt(azDeg)) return PointResult::BelowFloor;
  std::optional<double> moonAz = azDeg, moonEl = elDeg;
  const Aim aim = toRotator(Aim{Aim::Kind::Moon, azDeg, elDeg}, &moonAz, &moonEl);
  if (aim.kind == Aim::Kind::Limit) return PointResult::OutOfRange;
  // The exact aim goes out, not the Moon's numbers.
  Aim exact = aim;
  exact.raised = true;
  const RotatorCommand next = driver_->build(exact, exact.azDeg, exact.elDeg);
  if (!next.commanded || !driver_->carries(*next.commanded)) return PointResult::OutOfRange;
  hold_ = Hold::Pointed;
  if (driver_->send(next)) {
    sentFrame_ = next.text;
    log(RotatorEvent::Kind::Sent, next.text);
  }
  commanded_ = next.commanded;
  // Tracking resumes with a fresh position.
  lastFrame_.clear();
  lastAim_.reset();
  emit framesChanged();
  emit readBackChanged();
  return PointResult::Sent;
}

void RotatorLink::setTarget(bool moon, const QString& name) {
  if (moon == targetIsMoon_ && name == targetName_) return;
  targetIsMoon_ = moon;
  targetName_ = moon ? QString() : name;
  following_ = false;
  wait_ = Wait::None;
  belowFloor_ = false;
  if (!moon && hold_ == Hold::UntilRise) hold_ = Hold::None;
  sendAfresh();
}

void RotatorLink::sendAfresh() {
  lastFrame_.clear();
  lastAim_.reset();
}

void RotatorLink::resumeTracking() {
  if (hold_ != Hold::Pointed) return;
  hold_ = Hold::None;
  emit framesChanged();
}

void RotatorLink::sendPark() {
  following_ = false;
  // The park position, kept inside the limits.
  const PointingSettings& p = settings_.pointing;
  const double az = std::clamp(settings_.parkAzDeg, p.azMinDeg, p.azMaxDeg);
  const double el = std::clamp(settings_.parkElDeg, p.elMinDeg, p.elMaxDeg);
  if (!driver_->carries(RotatorPosition{az, el})) {
    log(RotatorEvent::Kind::OutOfRange, QStringLiteral("%1 %2").arg(az, 0, 'f', 1).arg(el, 0, 'f', 1));
  } else if (const std::optional<RotatorCommand> sent = driver_->park(az, el)) {
    sentFrame_ = sent->text;
    log(RotatorEvent::Kind::Sent, sent->text);
    commanded_ = sent->commanded;
  }
  // Tracking resumes with a fresh position.
  lastFrame_.clear();
  lastAim_.reset();
  emit framesChanged();
  emit readBackChanged();
}

void RotatorLink::parkOrResume() {
  if (!linkUp()) return;
  if (hold_ != Hold::None) {
    hold_ = Hold::None;
    log(RotatorEvent::Kind::Resumed);
    emit framesChanged();
    return;
  }
  sendPark();
  hold_ = Hold::Manual;
}

void RotatorLink::park() {
  if (!linkUp() || hold_ == Hold::Manual) return;
  sendPark();
  hold_ = Hold::Manual;
}

// --- A target of the operator's own ---------------------------------------------

void RotatorLink::halt() {
  if (!linkUp()) return;
  hold_ = Hold::Pointed;
  driver_->stop();
  lastFrame_.clear();
  lastAim_.reset();
  emit framesChanged();
}

void RotatorLink::refreshReadBack() {
  if (linkUp() && !driver_->failing()) driver_->askPosition();
}
