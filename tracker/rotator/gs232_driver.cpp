#include "gs232_driver.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// Integer part towards minus infinity, at least three digits, zero-padded;
// a minus sign stands before the digits.
QString wholeDegrees(double v) {
  const double whole = std::floor(v);
  QString digits = QString::number(std::abs(whole), 'f', 0);
  if (digits.size() < 3) digits = QString(3 - digits.size(), u'0') + digits;
  return whole < 0 ? QStringLiteral("-") + digits : digits;
}

}  // namespace

Gs232Driver::Gs232Driver(const SerialPortList& ports, QObject* parent) : RotatorDriver(parent), ports_(ports) {
  connect(&serial_, &QSerialPort::errorOccurred, this, &Gs232Driver::onError);
  // Read only for the C2 reports; anything else is dropped so no buffer grows.
  connect(&serial_, &QSerialPort::readyRead, this, &Gs232Driver::onData);
}

Gs232Driver::~Gs232Driver() {
  serial_.disconnect(this);
  if (serial_.isOpen()) serial_.close();
}

QString Gs232Driver::frame(std::optional<double> az, std::optional<double> el) {
  const QString azPart = az ? wholeDegrees(*az) : QString();
  // Below the horizon, or no number to test: the elevation part is "000".
  const QString elPart = (el && *el >= 0) ? wholeDegrees(*el) : QStringLiteral("000");
  return QStringLiteral("W") + azPart + u' ' + elPart;
}

RotatorPosition Gs232Driver::framed(double az, double el) {
  return RotatorPosition{std::floor(az), el >= 0 ? std::floor(el) : 0.0};
}

RotatorCommand Gs232Driver::build(const Aim& aim, std::optional<double> moonAz, std::optional<double> moonEl) const {
  const auto [az, el] = framePosition(aim, moonAz, moonEl);
  RotatorCommand c;
  c.text = frame(az, el);
  c.changeKey = c.text;
  if (az && el) c.commanded = framed(*az, *el);
  return c;
}

bool Gs232Driver::carries(const RotatorPosition& p) const {
  // Three digits of azimuth up to 450 (a 450° rotator), elevation up to 180
  // (over the top); nothing negative.
  return p.azDeg >= 0 && p.azDeg < 451 && p.elDeg < 181;
}

bool Gs232Driver::send(const RotatorCommand& command) { return write(command.text); }

std::optional<RotatorCommand> Gs232Driver::park(double az, double el) {
  RotatorCommand c;
  c.text = frame(az, el);
  c.changeKey = c.text;
  c.commanded = framed(az, el);
  if (!write(c.text)) return std::nullopt;
  return c;
}

void Gs232Driver::askPosition() {
  if (settings_.serialReadBack) serial_.write("C2\r");
}


void Gs232Driver::openConnection(const RotatorEndpoint& where) {
  item_ = where.serialItem;
  input_.clear();
  const QString path = ports_.devicePath(item_);
  if (path.isEmpty()) {
    fail(failure(RotatorFailure::Kind::SerialNoDevice, static_cast<int>(QSerialPort::DeviceNotFoundError)));
    return;
  }
  serial_.setPortName(path);
  serial_.setBaudRate(QSerialPort::Baud9600);
  serial_.setDataBits(QSerialPort::Data8);
  serial_.setParity(QSerialPort::NoParity);
  serial_.setStopBits(QSerialPort::OneStop);
  serial_.setFlowControl(QSerialPort::NoFlowControl);

  // Opened for reading too, so that a vanished device is noticed at once.
  opening_ = true;
  const bool ok = serial_.open(QIODevice::ReadWrite);
  opening_ = false;
  if (!ok) {
    const QSerialPort::SerialPortError e = serial_.error();
    fail(failure(RotatorFailure::Kind::SerialPort, static_cast<int>(e == QSerialPort::NoError ? QSerialPort::OpenError : e),
                 serial_.errorString()));
    return;
  }
  emit up();
}

void Gs232Driver::closeConnection() {
  if (serial_.isOpen()) serial_.close();
  serial_.clearError();
}

void Gs232Driver::onError(QSerialPort::SerialPortError error) {
  if (opening_ || error == QSerialPort::NoError || error == QSerialPort::TimeoutError) return;
  // The port is gone or refuses writes. A vanished device shows whatever
  // errno was left; the failure says what happened instead.
  if (error == QSerialPort::ResourceError)
    failLater(failure(RotatorFailure::Kind::SerialGone, static_cast<int>(error)));
  else
    failLater(failure(RotatorFailure::Kind::SerialPort, static_cast<int>(error), serial_.errorString()));
}

bool Gs232Driver::write(const QString& frame) {
  const QByteArray bytes = frame.toLatin1() + '\r';
  if (serial_.write(bytes) == bytes.size()) return true;
  // Refused at once (the port failed between ticks): reported now.
  const QSerialPort::SerialPortError e = serial_.error();
  failLater(failure(RotatorFailure::Kind::SerialPort, static_cast<int>(e == QSerialPort::NoError ? QSerialPort::WriteError : e),
                    serial_.errorString()));
  return false;
}

void Gs232Driver::onData() {
  input_ += serial_.readAll();
  if (!settings_.serialReadBack) {
    input_.clear();
    return;
  }
  qsizetype end;
  while ((end = input_.indexOf('\r')) >= 0 || (end = input_.indexOf('\n')) >= 0) {
    const QString line = QString::fromLatin1(input_.left(end));
    input_.remove(0, end + 1);
    if (const std::optional<RotatorPosition> p = readPosition(line)) emit positionRead(*p);
  }
  if (input_.size() > 256) input_.clear();  // not a controller's report
}

std::optional<RotatorPosition> Gs232Driver::readPosition(const QString& line) {
  // GS-232B: "AZ=123  EL=045"; GS-232A: "+0123+0045".
  static const QRegularExpression named(
      QStringLiteral("^\\s*AZ\\s*=\\s*([-+]?[0-9]{1,3})\\s*EL\\s*=\\s*([-+]?[0-9]{1,3})\\s*$"));
  static const QRegularExpression plain(QStringLiteral("^\\s*\\+([0-9]{4})\\s*\\+([0-9]{4})\\s*$"));
  for (const QRegularExpression* re : {&named, &plain}) {
    const QRegularExpressionMatch m = re->match(line);
    if (m.hasMatch()) return RotatorPosition{m.captured(1).toDouble(), m.captured(2).toDouble()};
  }
  return std::nullopt;
}
