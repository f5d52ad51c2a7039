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
  targetHeld_ = false;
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
  if (targetHeld_) {
    // The target holds the rotator; it is only asked where it stands.
    lastMoonEl_ = el;
    if (linkUp() && !driver_->failing()) driver_->askPosition();
    return;
  }
  const PointingSettings& rules = settings_.pointing;
  const Aim aim = chooseAim(az, el, riseAz_, rules);
  atLimit_ = aim.kind == Aim::Kind::Limit;

  // Parked after moonset until the Moon is back above the lower limit.
  if (el && hold_ == Hold::UntilRise && *el >= rules.elMinDeg) hold_ = Hold::None;
  const bool justSet = el && lastMoonEl_ && *lastMoonEl_ >= rules.elMinDeg && *el < rules.elMinDeg;
  lastMoonEl_ = el;

  const RotatorCommand next = driver_->build(aim, az, el);
  nextFrame_ = next.text;

  // A position too old to follow moves nothing (a park included).
  const bool up = linkUp() && !driver_->failing() && !staleSecs_;
  if (up && justSet && settings_.parkAfterSet && hold_ == Hold::None) {
    sendPark();
    hold_ = Hold::UntilRise;
  }
  const bool send = up && hold_ == Hold::None && aim.kind != Aim::Kind::Limit &&
                    inMoveWindow(clock_().toUTC().time().second(), rules.moveFromSecond) &&
                    driver_->due(next, lastFrame_, lastAim_, aim);
  if (send) {
    if (driver_->send(next)) {
      sentFrame_ = next.text;
      log(RotatorEvent::Kind::Sent, next.text);
    }
    lastFrame_ = next.changeKey;
    if (aim.kind != Aim::Kind::None) lastAim_ = aim;
    if (next.commanded) {
      commanded_ = next.commanded;
      emit readBackChanged();
    }
  }
  // Ask where the rotator is (rotctld's "p", a GS-232 controller's "C2").
  if (linkUp() && !driver_->failing()) driver_->askPosition();
  emit framesChanged();
}

void RotatorLink::sendPark() {
  // The park position, kept inside the limits.
  const PointingSettings& p = settings_.pointing;
  const double az = std::clamp(settings_.parkAzDeg, p.azMinDeg, p.azMaxDeg);
  const double el = std::clamp(settings_.parkElDeg, p.elMinDeg, p.elMaxDeg);
  if (const std::optional<RotatorCommand> sent = driver_->park(az, el)) {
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

// --- A target of the operator's own ---------------------------------------------

bool RotatorLink::pointAt(double azDeg, double elDeg) {
  if (!linkUp() || driver_->failing() || !std::isfinite(azDeg) || !std::isfinite(elDeg)) return false;
  const PointingSettings& p = settings_.pointing;
  double az = std::fmod(azDeg, 360.0);
  if (az < 0) az += 360.0;
  if (az < p.azMinDeg && az + 360.0 <= p.azMaxDeg) az += 360.0;
  if (az > p.azMaxDeg && az - 360.0 >= p.azMinDeg) az -= 360.0;
  if (az < p.azMinDeg || az > p.azMaxDeg || elDeg < p.elMinDeg || elDeg > p.elMaxDeg) return false;
  targetHeld_ = true;
  const Aim aim{Aim::Kind::Moon, az, elDeg};
  const RotatorCommand next = driver_->build(aim, az, elDeg);
  nextFrame_ = next.text;
  if (driver_->send(next)) {
    sentFrame_ = next.text;
    log(RotatorEvent::Kind::Sent, next.text);
  }
  // Whatever the Moon's steps sent before, the next one after release() goes out.
  lastFrame_.clear();
  lastAim_.reset();
  if (next.commanded) commanded_ = next.commanded;
  driver_->askPosition();
  emit framesChanged();
  emit readBackChanged();
  return true;
}

void RotatorLink::halt() {
  if (!linkUp()) return;
  targetHeld_ = true;
  driver_->stop();
  lastFrame_.clear();
  lastAim_.reset();
  emit framesChanged();
}

void RotatorLink::release() {
  if (!targetHeld_) return;
  targetHeld_ = false;
  lastFrame_.clear();
  lastAim_.reset();
  emit framesChanged();
}

void RotatorLink::refreshReadBack() {
  if (linkUp() && !driver_->failing()) driver_->askPosition();
}
