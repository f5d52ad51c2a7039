/*
 * Carries aims to rotctld through a RotctldClient and reports the state of the link through the
 * driver's signals. Opening checks the port, starts the local daemon if the settings ask for it,
 * then connects; the connection leads to a range read, and only its answer, known or unknown,
 * brings the link up. Client failures go to onFailed(), which either retries while our own daemon
 * starts or ends in fail().
 */
#include "rotctld_driver.h"

#include <QDateTime>

#include "shared/port_number.h"

RotctldDriver::RotctldDriver(QObject* parent) : RotatorDriver(parent) {
  connect(&client_, &RotctldClient::connected, this, [this] {
    if (active()) client_.readRange();
  });
  connect(&client_, &RotctldClient::rangeRead, this, [this](const RotctldRange& r) { onRange(r); });
  connect(&client_, &RotctldClient::rangeUnknown, this, [this] { onRange(std::nullopt); });
  connect(&client_, &RotctldClient::failed, this, &RotctldDriver::onFailed);
  connect(&client_, &RotctldClient::positionRead, this,
          [this](double az, double el) { emit positionRead(RotatorPosition{az, el}); });
}

RotatorCommand RotctldDriver::build(const Aim& aim, std::optional<double>, std::optional<double>) const {
  RotatorCommand c;
  // No aim leaves commanded unset, and send() refuses such a command.
  if (aim.kind == Aim::Kind::None) return c;
  c.text = RotctldClient::positionCommand(aim.azDeg, aim.elDeg);
  c.changeKey = c.text;
  c.commanded = RotatorPosition{aim.azDeg, aim.elDeg};
  return c;
}

bool RotctldDriver::due(const RotatorCommand&, const QString&, const std::optional<Aim>& lastAim,
                        const Aim& aim) const {
  return aim.kind != Aim::Kind::None && movedEnough(lastAim, aim, settings_.pointing.toleranceDeg);
}

bool RotctldDriver::send(const RotatorCommand& command) {
  if (!command.commanded) return false;
  return !client_.setPosition(command.commanded->azDeg, command.commanded->elDeg).isEmpty();
}

std::optional<RotatorCommand> RotctldDriver::park(double azDeg, double elDeg) {
  RotatorCommand c;
  if (parkPositionSet(settings_)) {
    // The operator's park position (the link keeps it inside the limits).
    c.text = client_.setPosition(azDeg, elDeg);
    if (c.text.isEmpty()) return std::nullopt;
    c.commanded = RotatorPosition{azDeg, elDeg};
    return c;
  }
  // None set: rotctld parks at the rotator's own park position.
  c.text = client_.park();
  if (c.text.isEmpty()) return std::nullopt;
  return c;
}

void RotctldDriver::askPosition() { client_.readPosition(); }

// Until a range is known, or when the daemon does not tell one, no position is held back here.
bool RotctldDriver::carries(const RotatorPosition& p) const { return !range_ || range_->holds(p.azDeg, p.elDeg); }

void RotctldDriver::onRange(std::optional<RotctldRange> range) {
  // Guards up(): a late answer after closing, or a second one on the same connection, changes
  // nothing.
  if (!active() || up_) return;
  range_ = range;
  const PointingSettings& s = settings_.pointing;
  // Wider settings do not stop the link: with azMaxDeg 450 against a daemon's 360, the event is
  // logged and carries() then turns down azimuth 400.
  if (range && (s.azMinDeg < range->minAzDeg || s.azMaxDeg > range->maxAzDeg || s.elMinDeg < range->minElDeg ||
                s.elMaxDeg > range->maxElDeg)) {
    RotatorEvent e;
    e.kind = RotatorEvent::Kind::ControllerRange;
    e.range = {range->minAzDeg, range->maxAzDeg, range->minElDeg, range->maxElDeg};
    emit logged(e);
  }
  up_ = true;
  emit up();
}

void RotctldDriver::stop() {
  // Leave the rotator standing where it is.
  if (client_.isConnected()) client_.stop();
}

void RotctldDriver::shutdown() {
  // The order matters: "S" needs the open connection, and the daemon must still be running to
  // receive it.
  stop();
  close();
  daemon_.stop();
}

RotatorFailure RotctldDriver::failure(RotatorFailure::Kind kind) const {
  RotatorFailure f = failureAt(kind, host_, portText_);
  if (settings_.startDaemon) f.daemonOutput = daemon_.lastOutput();
  return f;
}

void RotctldDriver::openConnection(const RotatorEndpoint&) {
  host_ = settings_.hamlibHost.trimmed();
  portText_ = settings_.hamlibPort.trimmed();
  // Zero turns retries off, so a refused connection to a daemon we did not start fails at the
  // first try.
  retryUntilMs_ = 0;
  const std::optional<quint16> port = parsePortNumber(portText_);
  if (!port) {
    fail(failure(RotatorFailure::Kind::RotctldBadPort));
    return;
  }
  port_ = *port;
  if (settings_.startDaemon) {
    // Taken before ensureRunning(), after which it could no longer tell a fresh start from a
    // daemon already there.
    const bool wasRunning = daemon_.running();
    if (const auto why = daemon_.ensureRunning(settings_.daemonModel, settings_.daemonDevice, settings_.daemonSpeed,
                                               port_)) {
      RotatorFailure f = failure(RotatorFailure::Kind::RotctldDaemonStart);
      f.daemon = *why;
      fail(f);
      return;
    }
    if (!wasRunning) emit logged(RotatorEvent{RotatorEvent::Kind::DaemonStarted, daemon_.program(), daemon_.pid()});
    // A freshly started daemon needs a moment before it listens.
    retryUntilMs_ = QDateTime::currentMSecsSinceEpoch() + 5000;
  }
  client_.connectTo(host_, port_);
}

void RotctldDriver::closeConnection() {
  // The next connection has to read the range anew before it counts as up, since it may reach
  // another daemon.
  up_ = false;
  range_.reset();
  client_.close();
}

void RotctldDriver::onFailed(const HamlibFailure& hamlib) {
  if (!active()) return;
  // At 200 ms a try, the 5000 ms window allows some 25 attempts at most. A link that was already
  // up, or a daemon that has exited, fails at once.
  if (!up_ && QDateTime::currentMSecsSinceEpoch() < retryUntilMs_ && daemon_.running()) {
    // Our own rotctld is not listening yet: try again shortly.
    afterDelay(200, [this] {
      // The driver may have been closed during the delay.
      if (active() && !up_) client_.connectTo(host_, port_);
    });
    return;
  }
  RotatorFailure f = failure(RotatorFailure::Kind::Rotctld);
  f.hamlib = hamlib;
  fail(f);
}
