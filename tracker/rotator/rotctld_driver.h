// Hamlib's rotator daemon rotctld (its extended protocol, see RotctldClient):
// "P az el" with two decimals whenever the aim leaves its tolerance cell,
// "p" each tick for the rotator's own position, "S" before an orderly close,
// the park position as "P az el" when one is set, else "K" (its own park). With the settings' local daemon on, our own rotctld
// is started on loopback first (and given a few seconds to listen).
// On connecting, the daemon's own range is read ("\dump_state") before the
// link counts as up: a position outside it is never sent (the daemon would
// refuse it), and settings wider than it are logged once.
#pragma once
#include <optional>

#include "hamlib/hamlib_daemon_process.h"
#include "rotator/rotator_driver.h"
#include "rotator/rotctld_client.h"

class RotctldDriver : public RotatorDriver {
  Q_OBJECT

 public:
  explicit RotctldDriver(QObject* parent = nullptr);

  void stop() override;
  void shutdown() override;
  QString peer() const override { return QStringLiteral("rotctld ") + host_ + u':' + portText_; }
  RotatorCommand build(const Aim& aim, std::optional<double> moonAzDeg,
                       std::optional<double> moonElDeg) const override;
  bool due(const RotatorCommand& next, const QString& lastKey, const std::optional<Aim>& lastAim,
           const Aim& aim) const override;
  bool send(const RotatorCommand& command) override;
  std::optional<RotatorCommand> park(double azDeg, double elDeg) override;
  void askPosition() override;
  bool carries(const RotatorPosition& p) const override;

 protected:
  void openConnection(const RotatorEndpoint& where) override;
  void closeConnection() override;

 private:
  RotatorFailure failure(RotatorFailure::Kind kind) const;
  void onFailed(const HamlibFailure& failure);
  void onRange(std::optional<RotctldRange> range);

  RotctldClient client_;
  HamlibDaemonProcess daemon_{QStringLiteral("rotctld")};
  QString host_, portText_;
  quint16 port_ = 0;
  bool up_ = false;
  std::optional<RotctldRange> range_;  // the daemon's, once read
  qint64 retryUntilMs_ = 0;  // reconnect while our rotctld starts up
};
