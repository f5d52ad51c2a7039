#include "network_controller_driver.h"

#include <QNetworkProxy>
#include <QRegularExpression>
#include <cerrno>
#include <cmath>

#include "rotator/gs232_driver.h"
#include "shared/port_number.h"

namespace {

// At least three integer digits, exactly three decimals, "." as point.
QString setPosNumber(double v) {
  QString s = QString::number(std::abs(v), 'f', 3);
  const int point = s.indexOf(u'.');
  if (point < 3) s = QString(3 - point, u'0') + s;
  // A value that rounds to zero loses its sign.
  const bool negative = v < 0 && s.contains(QRegularExpression(QStringLiteral("[1-9]")));
  return negative ? QStringLiteral("-") + s : s;
}

}  // namespace

NetworkControllerDriver::NetworkControllerDriver(QObject* parent) : RotatorDriver(parent) {
  socket_.setProxy(QNetworkProxy::NoProxy);
  // The controller's answers are not used; drop them so no buffer grows.
  connect(&socket_, &QTcpSocket::readyRead, this, [this] { socket_.readAll(); });
  connect(&socket_, &QTcpSocket::connected, this, [this] {
    if (active()) emit up();
  });
  // The socket may not take a new command inside its own error signal.
  connect(&socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
    failLater(failure(RotatorFailure::Kind::TcpSocket, static_cast<int>(error), socket_.errorString()));
  });
}

NetworkControllerDriver::~NetworkControllerDriver() {
  socket_.disconnect(this);
  socket_.abort();
}

std::optional<QString> NetworkControllerDriver::setPosLine(std::optional<double> az, std::optional<double> el) {
  if (!az || !el) return std::nullopt;
  return QStringLiteral("set_pos ") + setPosNumber(*az) + u' ' + setPosNumber(*el);
}

RotatorCommand NetworkControllerDriver::build(const Aim& aim, std::optional<double> moonAz,
                                              std::optional<double> moonEl) const {
  const auto [az, el] = framePosition(aim, moonAz, moonEl);
  RotatorCommand c;
  c.text = setPosLine(az, el).value_or(QString());
  c.changeKey = Gs232Driver::frame(az, el);
  if (az && el) c.commanded = RotatorPosition{*az, *el};
  return c;
}


bool NetworkControllerDriver::send(const RotatorCommand& command) {
  if (command.text.isEmpty() || socket_.state() != QAbstractSocket::ConnectedState) return false;
  socket_.write(command.text.toLatin1() + "\r\n");
  return true;
}

std::optional<RotatorCommand> NetworkControllerDriver::park(double az, double el) {
  RotatorCommand c;
  c.text = *setPosLine(az, el);
  c.changeKey = Gs232Driver::frame(az, el);
  c.commanded = RotatorPosition{az, el};
  if (!send(c)) return std::nullopt;
  return c;
}


void NetworkControllerDriver::openConnection(const RotatorEndpoint& where) {
  address_ = where.address;
  portText_ = where.portText;
  const std::optional<quint16> port = parsePortNumber(portText_);
  if (!port) {
    fail(failure(RotatorFailure::Kind::TcpBadPort, EINVAL));
    return;
  }
  socket_.connectToHost(address_, *port);
}

void NetworkControllerDriver::closeConnection() {
  // Whatever a connection under way reports on the way out is not handled.
  if (socket_.state() != QAbstractSocket::UnconnectedState) socket_.abort();
}
