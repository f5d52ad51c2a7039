/*
 * Turns a second rotator to the feed's polarisation angle. setSettings() opens, closes or adjusts
 * the driver, whose signals then move state_; step() works out the wanted feed angle, converts it
 * to a rotator angle and hands it to send(). commandedDeg_ ties the steps together: it is the
 * reference both for the tolerance and for choosing among angles 180 degrees apart. It is cleared
 * when the link or the angle settings change, so that the next permitted step sends afresh.
 */
#include "polarisation_link.h"

#include <QTimer>
#include <cmath>

#include "rotator/rotator_driver_factory.h"

namespace {
constexpr int kRetryMs = 5000;
}

PolarisationLink::PolarisationLink(QObject* parent) : QObject(parent), retry_(new QTimer(this)) {
  retry_->setSingleShot(true);
  connect(retry_, &QTimer::timeout, this, [this] {
    // Mode and state are tested again because either may have changed while the timer ran.
    if (settings_.mode != PolarisationSettings::Mode::Off && state_ == State::Failed) open();
  });
}

PolarisationLink::~PolarisationLink() { shutdown(); }

RotatorSettings PolarisationLink::driverSettings() const {
  RotatorSettings r;
  r.pointing.toleranceDeg = settings_.toleranceDeg;
  // The feed rides on the azimuth axis, so its limits go there; elevation is pinned to 0, the
  // value send() uses.
  r.pointing.azMinDeg = settings_.minDeg;
  r.pointing.azMaxDeg = settings_.maxDeg;
  r.pointing.elMinDeg = 0;
  r.pointing.elMaxDeg = 0;
  r.hamlibHost = settings_.host;
  r.hamlibPort = settings_.port;
  r.serialReadBack = true;
  return r;
}

void PolarisationLink::setSettings(const PolarisationSettings& s) {
  // The fields of both links are compared whichever one is chosen, so a new serial port reopens a
  // rotctld link too.
  const bool sameController = s.link == settings_.link && s.host == settings_.host && s.port == settings_.port &&
                              s.serialPort == settings_.serialPort;
  const bool sameAngles = s.minDeg == settings_.minDeg && s.maxDeg == settings_.maxDeg &&
                          s.zeroDeg == settings_.zeroDeg && s.reversed == settings_.reversed;
  settings_ = s;
  // The old command was worked out from the former zero, sense and limits; measured against it, a
  // needed move could look too small to send.
  if (!sameAngles) commandedDeg_.reset();  // the next step sends afresh
  if (s.mode == PolarisationSettings::Mode::Off) {
    close();
  } else if (!driver_ || !sameController || state_ == State::Failed) {
    open();
  } else {
    driver_->setSettings(driverSettings());
  }
  emit changed();
}

void PolarisationLink::open() {
  close();
  const RotatorMode mode =
      settings_.link == PolarisationSettings::Link::Gs232 ? RotatorMode::Com : RotatorMode::Hamlib;
  driver_ = makeRotatorDriver(mode, ports_);
  driver_->setSettings(driverSettings());
  connect(driver_.get(), &RotatorDriver::up, this, [this] {
    state_ = State::Up;
    commandedDeg_.reset();
    emit changed();
  });
  connect(driver_.get(), &RotatorDriver::failed, this, [this](const RotatorFailure& f) {
    state_ = State::Failed;
    failure_ = f;
    commandedDeg_.reset();
    readBackDeg_.reset();
    // Reopening is left to the timer because open() destroys the driver, which at this point is
    // still emitting failed().
    retry_->start(kRetryMs);
    emit failed(f);
    emit changed();
  });
  connect(driver_.get(), &RotatorDriver::positionRead, this, [this](const RotatorPosition& p) {
    readBackDeg_ = p.azDeg;
    emit changed();
  });
  // Set before the driver opens, so that an up or failed signal arriving inside open() is not
  // overwritten.
  state_ = State::Connecting;
  RotatorEndpoint where;
  where.serialItem = settings_.serialPort;
  driver_->open(where);
  // Covers a driver that is up without having signalled it. A failure inside open() has already
  // left Connecting and stays Failed.
  if (driver_ && driver_->upWhileOpening() && state_ == State::Connecting) state_ = State::Up;
}

void PolarisationLink::close() {
  // Stopped first, or a pending retry could outlive the link it was meant for.
  retry_->stop();
  if (driver_) {
    driver_->stop();
    driver_->shutdown();
    driver_.reset();
  }
  state_ = State::Off;
  commandedDeg_.reset();
  readBackDeg_.reset();
  wanted_.reset();
  refusedFeed_.reset();
  refusal_ = Refusal::None;
}

void PolarisationLink::shutdown() { close(); }

void PolarisationLink::step(std::optional<double> dpolDeg) {
  using Mode = PolarisationSettings::Mode;
  if (settings_.mode == Mode::Off) return;
  const QDateTime now = clock_().toUTC();
  const int secondOfDay = now.time().msecsSinceStartOfDay() / 1000;
  refusal_ = Refusal::None;
  refusedFeed_.reset();
  forTransmit_ = false;
  // A fixed angle is taken literally, while a DX angle may shift by half turns: with limits -90 to
  // 90 and zero 0, a fixed 170 is refused but a DX angle of 170 goes out as -10.
  bool fold = false;
  if (settings_.mode == Mode::Fixed) {
    wanted_ = settings_.fixedDeg;
  } else if (!dpolDeg || !std::isfinite(*dpolDeg)) {
    wanted_.reset();
    refusal_ = Refusal::NoDx;
  } else {
    forTransmit_ = feedPeriodTransmits(secondOfDay, trPeriodSecs_, moveFromSecond_, settings_.txFirst);
    wanted_ = forTransmit_ ? txFeedAngleDeg(*dpolDeg, settings_.faradayDeg)
                           : rxFeedAngleDeg(*dpolDeg, settings_.faradayDeg);
    fold = true;
  }
  if (state_ == State::Up && driver_) driver_->askPosition();
  if (wanted_) {
    const std::optional<double> target = rotatorTargetDeg(*wanted_, fold, settings_, commandedDeg_);
    if (!target) {
      refusal_ = Refusal::OutsideLimits;
      refusedFeed_ = wanted_;
    } else if (state_ == State::Up && driver_ && !driver_->carries(RotatorPosition{*target, 0})) {
      refusal_ = Refusal::ControllerRange;
      refusedFeed_ = wanted_;
    } else if (state_ == State::Up && inMoveWindow(secondOfDay, moveFromSecond_, trPeriodSecs_) &&
               (!commandedDeg_ || std::fabs(*target - *commandedDeg_) >= settings_.toleranceDeg)) {
      // With a tolerance of 2 and 30 last commanded, a target of 31.5 is held back and 32 is sent.
      // Nothing is queued outside the move window; a later step computes its target anew.
      send(*target);
    }
  }
  emit changed();
}

void PolarisationLink::send(double rotatorDeg) {
  Aim aim;
  aim.kind = Aim::Kind::Moon;
  aim.azDeg = rotatorDeg;
  aim.elDeg = 0;
  aim.raised = true;
  const RotatorCommand c = driver_->build(aim, rotatorDeg, 0.0);
  // A command that is empty or not sent leaves commandedDeg_ as it was, so a later step still sees
  // the difference and tries again.
  if (c.text.isEmpty() || !driver_->send(c)) return;
  commandedDeg_ = c.commanded ? c.commanded->azDeg : rotatorDeg;
}

std::optional<double> PolarisationLink::commandedFeedDeg() const {
  if (!commandedDeg_) return std::nullopt;
  return feedAngleFromRotatorDeg(*commandedDeg_, settings_);
}

std::optional<double> PolarisationLink::readBackFeedDeg() const {
  if (!readBackDeg_) return std::nullopt;
  return feedAngleFromRotatorDeg(*readBackDeg_, settings_);
}

std::optional<double> PolarisationLink::residualLossDb() const {
  const std::optional<double> feed = readBackDeg_ ? readBackFeedDeg() : commandedFeedDeg();
  if (!wanted_ || !feed) return std::nullopt;
  // Half turns between the two angles do not matter, as the loss depends on the squared cosine.
  return ::residualLossDb(*wanted_ - *feed);
}
