// The network rotator controller KTR over TCP: "set_pos A E" CR LF lines,
// each number with at least three integer digits and exactly three decimals
// ("set_pos 123.400 -003.200"). A new line goes out when the whole degrees
// change, exactly when a GS-232 controller would get a new "W" frame. The
// controller's answers are read and dropped.
#pragma once
#include <QTcpSocket>

#include "rotator/rotator_driver.h"

class NetworkControllerDriver : public RotatorDriver {
  Q_OBJECT

 public:
  explicit NetworkControllerDriver(QObject* parent = nullptr);
  ~NetworkControllerDriver() override;

  QString peer() const override { return address_ + u':' + portText_; }
  RotatorCommand build(const Aim& aim, std::optional<double> moonAzDeg,
                       std::optional<double> moonElDeg) const override;
  bool send(const RotatorCommand& command) override;
  std::optional<RotatorCommand> park(double azDeg, double elDeg) override;

  // "set_pos A E" (without CR LF), or nothing without both numbers.
  static std::optional<QString> setPosLine(std::optional<double> azDeg, std::optional<double> elDeg);

 protected:
  void openConnection(const RotatorEndpoint& where) override;
  void closeConnection() override;

 private:
  RotatorFailure failure(RotatorFailure::Kind kind, int number, const QString& description = {}) const {
    return failureAt(kind, address_, portText_, number, description);
  }

  QTcpSocket socket_;
  QString address_, portText_;
};
