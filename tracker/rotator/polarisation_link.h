// The polarisation rotator: a second rotator link, for the feed, over the
// same drivers as the antenna's (rotctld, or a GS-232 controller on another
// serial port), its azimuth axis carrying the feed angle. Each second it
// takes this second's Dpol from /eme and turns the feed as the mode says
// (polarisation_rules.h): off, a fixed angle, or to the DX, choosing the
// receive or the transmit angle by the T/R period, and moving only in the
// seconds the rotator's T/R-second rule allows. An angle outside the feed's
// limits is refused (nothing goes out) and said; a lost link is tried again
// every few seconds while the mode is not off.
#pragma once
#include <QDateTime>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

#include "rotator/polarisation_rules.h"
#include "rotator/rotator_driver.h"
#include "rotator/serial_port_list.h"

class QTimer;

class PolarisationLink : public QObject {
  Q_OBJECT

 public:
  enum class State { Off, Connecting, Up, Failed };
  Q_ENUM(State)
  // Why this second's angle did not go out.
  enum class Refusal {
    None,
    NoDx,            // to the DX without a DX station's Dpol: the feed holds
    OutsideLimits,   // no equivalent of the angle lies inside the limits
    ControllerRange, // the controller cannot take it (rotctld's range, the GS-232 frame)
  };
  Q_ENUM(Refusal)

  explicit PolarisationLink(QObject* parent = nullptr);
  ~PolarisationLink() override;

  void setSerialPorts(const SerialPortList& ports) { ports_ = ports; }
  void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }
  // The station's T/R period (seconds; 0: a minute) and the rotator's
  // T/R-second rule (move only from this second of the period's last
  // minute; 0: at any second).
  void setTrRule(int trPeriodSecs, int moveFromSecond) {
    trPeriodSecs_ = trPeriodSecs;
    moveFromSecond_ = moveFromSecond;
  }

  // New settings: the link opens as soon as the mode is not off, closes when
  // it is, and opens again where the controller changed.
  void setSettings(const PolarisationSettings& s);
  const PolarisationSettings& settings() const { return settings_; }

  // This second's step: Dpol of the DX station (nothing without one).
  void step(std::optional<double> dpolDeg);

  State state() const { return state_; }
  Refusal refusal() const { return refusal_; }
  const RotatorFailure& lastFailure() const { return failure_; }
  // The feed angle this second wants (nothing when off or without a DX),
  // whether it is the transmit one, and the rotator angle refused.
  std::optional<double> wantedFeedDeg() const { return wanted_; }
  bool wantedForTransmit() const { return forTransmit_; }
  std::optional<double> refusedFeedDeg() const { return refusedFeed_; }
  // The feed angle last commanded and the one read back from the rotator.
  std::optional<double> commandedFeedDeg() const;
  std::optional<double> readBackFeedDeg() const;
  // The loss of the misalignment between the wanted angle and the feed as
  // read back (as commanded when the controller does not tell), dB.
  std::optional<double> residualLossDb() const;

  void shutdown();

 signals:
  void changed();
  void failed(const RotatorFailure& failure);

 private:
  void open();
  void close();
  void send(double rotatorDeg);
  RotatorSettings driverSettings() const;

  PolarisationSettings settings_;
  SerialPortList ports_;
  std::function<QDateTime()> clock_ = [] { return QDateTime::currentDateTimeUtc(); };
  int trPeriodSecs_ = 0, moveFromSecond_ = 0;
  std::unique_ptr<RotatorDriver> driver_;
  State state_ = State::Off;
  Refusal refusal_ = Refusal::None;
  RotatorFailure failure_;
  std::optional<double> wanted_, refusedFeed_;
  bool forTransmit_ = false;
  std::optional<double> commandedDeg_, readBackDeg_;  // rotator angles
  QTimer* retry_ = nullptr;
};
