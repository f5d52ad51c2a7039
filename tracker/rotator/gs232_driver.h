// A GS-232 rotator controller on a serial port (9600 baud, 8N1): "W" frames
// ("W123 045" CR) of the whole-degree azimuth and elevation, sent when either
// changes; with "C2" read-back on, the controller is asked each tick where it
// stands ("AZ=123 EL=045" or "+0123+0045" back).
#pragma once
#include <QByteArray>
#include <QSerialPort>

#include "rotator/rotator_driver.h"
#include "rotator/serial_port_list.h"

class Gs232Driver : public RotatorDriver {
  Q_OBJECT

 public:
  // `ports` names the devices; it outlives the driver.
  explicit Gs232Driver(const SerialPortList& ports, QObject* parent = nullptr);
  ~Gs232Driver() override;

  bool upWhileOpening() const override { return true; }
  QString peer() const override { return item_; }
  RotatorCommand build(const Aim& aim, std::optional<double> moonAzDeg,
                       std::optional<double> moonElDeg) const override;
  bool carries(const RotatorPosition& p) const override;
  bool send(const RotatorCommand& command) override;
  std::optional<RotatorCommand> park(double azDeg, double elDeg) override;
  void askPosition() override;

  // "W" + azimuth part + " " + elevation part: each the integer part towards
  // minus infinity, at least three digits; an elevation below 0 (or none) is
  // "000", no azimuth leaves its part empty.
  static QString frame(std::optional<double> azDeg, std::optional<double> elDeg);
  // A position report ("AZ=123 EL=045", or "+0123+0045"); nothing when the
  // line is not one.
  static std::optional<RotatorPosition> readPosition(const QString& line);

 protected:
  void openConnection(const RotatorEndpoint& where) override;
  void closeConnection() override;

 private:
  // Where the rotator goes for a frame's numbers.
  static RotatorPosition framed(double azDeg, double elDeg);
  RotatorFailure failure(RotatorFailure::Kind kind, int number, const QString& description = {}) const {
    return failureAt(kind, item_, {}, number, description);
  }
  void onError(QSerialPort::SerialPortError error);
  void onData();
  bool write(const QString& frame);

  const SerialPortList& ports_;
  QSerialPort serial_;
  QString item_;
  bool opening_ = false;  // inside open: errors handled there
  QByteArray input_;
};
