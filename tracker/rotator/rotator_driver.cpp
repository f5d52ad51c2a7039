#include "rotator_driver.h"

#include <QTimer>

void RotatorDriver::open(const RotatorEndpoint& where) {
  close();
  active_ = true;
  openConnection(where);
}

void RotatorDriver::close() {
  ++generation_;
  pending_ = false;
  active_ = false;
  closeConnection();
}

void RotatorDriver::fail(const RotatorFailure& failure) {
  if (!active_) return;
  close();
  emit failed(failure);
}

void RotatorDriver::failLater(const RotatorFailure& failure) {
  if (!active_ || pending_) return;
  pending_ = true;
  afterDelay(0, [this, failure] { fail(failure); });
}

void RotatorDriver::afterDelay(int ms, const std::function<void()>& fn) {
  const quint64 generation = generation_;
  QTimer::singleShot(ms, this, [this, generation, fn] {
    if (generation == generation_) fn();
  });
}

std::pair<std::optional<double>, std::optional<double>> RotatorDriver::framePosition(
    const Aim& aim, std::optional<double> az, std::optional<double> el) const {
  // The "W" frame writes any elevation below the horizon as 000 and the
  // network controller gets the Moon's own; pre-pointing, a flipped axis or a
  // target of the operator's replaces them.
  if (aim.kind == Aim::Kind::PrePoint || (aim.raised && aim.elDeg != 0)) return {aim.azDeg, aim.elDeg};
  return {az, el};
}

bool RotatorDriver::due(const RotatorCommand& next, const QString& lastKey, const std::optional<Aim>& lastAim,
                        const Aim& aim) const {
  // Tolerance 1 is exactly the change of the whole-degree frame.
  const double tolerance = settings_.pointing.toleranceDeg;
  return next.changeKey != lastKey &&
         (aim.kind == Aim::Kind::None || tolerance == 1.0 || movedEnough(lastAim, aim, tolerance));
}

RotatorFailure RotatorDriver::failureAt(RotatorFailure::Kind kind, const QString& where, const QString& portText,
                                        int number, const QString& description) {
  RotatorFailure f;
  f.kind = kind;
  f.where = where;
  f.portText = portText;
  f.number = number;
  f.description = description;
  return f;
}
