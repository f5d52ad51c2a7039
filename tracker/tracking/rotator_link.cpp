/*
 * Drives an antenna controller over a serial port or a TCP socket: the azimuth and elevation texts
 * of a tick become a frame, which is written when it differs from the last one. command() opens,
 * restarts or closes a link according to state_, and step() writes only in the two open states. An
 * error signalled by a port is noted in the pending fields and queued on the event loop with the
 * current generation_, so a failure of a link since closed or replaced is dropped. Failure paths
 * set Idle before emitting failed(), so a slot that blocks in a message box finds the link already
 * closed.
 */
#include "rotator_link.h"

#include <QLocale>
#include <QMessageBox>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cmath>

#include "shared/clock_log.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Integer part towards minus infinity, at least three digits, zero-padded;
// a minus sign stands before the digits.
QString wholeDegrees(double v) {
  // Floor, not truncation: 7.9 gives "007", while -0.5 gives -1 and so "-001".
  const double whole = std::floor(v);
  QString digits = QString::number(std::abs(whole), 'f', 0);
  if (digits.size() < 3) digits = QString(3 - digits.size(), u'0') + digits;
  return whole < 0 ? QStringLiteral("-") + digits : digits;
}

// At least three integer digits, exactly three decimals, "." as point.
QString setPosNumber(double v) {
  // The sign is left off here so that the zero padding lands before the digits: 5.25 becomes
  // "5.250" and then "005.250", and -12.5 ends as "-012.500". With three decimals there is always
  // a point to find.
  QString s = QString::number(std::abs(v), 'f', 3);
  const int point = s.indexOf(u'.');
  if (point < 3) s = QString(3 - point, u'0') + s;
  // A value that rounds to zero loses its sign.
  const bool negative = v < 0 && s.contains(QRegularExpression(QStringLiteral("[1-9]")));
  return negative ? QStringLiteral("-") + s : s;
}

}  // namespace

RotatorLink::RotatorLink(QObject* parent) : QObject(parent) {
  clockText_ = [] { return formatUtc(utcNow()); };
  // Connects directly to the controller, whatever proxy the application or the system has set.
  socket_.setProxy(QNetworkProxy::NoProxy);

  connect(&serial_, &QSerialPort::errorOccurred, this, &RotatorLink::onSerialError);
  // The controllers' answers are not used; drop them so no buffer grows.
  connect(&serial_, &QSerialPort::readyRead, this, [this] { serial_.readAll(); });
  connect(&socket_, &QTcpSocket::readyRead, this, [this] { socket_.readAll(); });
  connect(&socket_, &QTcpSocket::connected, this, &RotatorLink::onSocketConnected);
  connect(&socket_, &QTcpSocket::errorOccurred, this, &RotatorLink::onSocketError);
}

RotatorLink::~RotatorLink() {
  // Leaving quietly: no failure handling while the object goes away.
  state_ = State::Idle;
  // The port and the socket are members, destroyed after this body has run. Cutting their signals
  // first keeps a close or abort from calling back into a half-destroyed link.
  serial_.disconnect(this);
  socket_.disconnect(this);
  if (serial_.isOpen()) serial_.close();
  socket_.abort();
}

void RotatorLink::shutdown() {
  // Makes a failure already queued on the event loop stale, so that it cannot raise a message box
  // during exit.
  ++generation_;
  failurePending_ = false;
  const State before = state_;
  state_ = State::Idle;  // first, so nothing the ports report now is handled
  if (serial_.isOpen()) serial_.close();
  serial_.clearError();
  socket_.abort();
  sentFrame_.clear();
  nextFrame_.clear();
  lastFrame_.clear();
  // state_ was assigned directly instead of through setState(), so listeners hear of the change
  // only now, with the ports closed and the frames empty.
  if (before != State::Idle) emit stateChanged(state_);
  emit framesChanged();
}

// A connection still under way keeps "Conectar", which matches command(): pressing the button in
// that state starts again and does not disconnect.
QString RotatorLink::caption() const {
  return (state_ == State::SerialOpen || state_ == State::TcpConnected) ? QStringLiteral("Desconectar")
                                                                        : QStringLiteral("Conectar");
}

void RotatorLink::setState(State s) {
  if (state_ == s) return;
  state_ = s;
  emit stateChanged(s);
}

void RotatorLink::log(const QString& text) { emit logLine(clockText_() + text); }

void RotatorLink::clearFrames() {
  sentFrame_.clear();
  nextFrame_.clear();
  lastFrame_.clear();
  emit framesChanged();
}

// --- The connect button's action ---------------------------------------------------

void RotatorLink::command(Mode mode, const QString& portItem, const QString& address, const QString& portText) {
  // The state decides before the mode does: an open link is closed whatever mode is passed, and
  // mode counts only when idle. Mode::None then does nothing.
  switch (state_) {
    case State::SerialOpen:
    case State::TcpConnected:
      disconnectLink();
      return;
    case State::TcpConnecting:
      // Pressing again while the connection is under way starts it anew.
      connectTcp(address, portText);
      return;
    case State::Idle:
      if (mode == Mode::Tcp)
        connectTcp(address, portText);
      else if (mode == Mode::Com)
        connectSerial(portItem);
      return;
  }
}

void RotatorLink::connectSerial(const QString& portItem) {
  if (state_ != State::Idle) return;
  // A new generation and a cleared pending flag belong together: the first discards failures
  // queued for an earlier link, the second lets this one report its own.
  ++generation_;
  failurePending_ = false;
  serialItem_ = portItem;
  // Controls go off at once so the mode cannot change while the port opens.
  setState(State::SerialOpen);

  if (serial_.isOpen()) serial_.close();
  serial_.clearError();
  const QString path = devicePath(portItem);
  if (path.isEmpty()) {
    serialFailure(static_cast<int>(QSerialPort::DeviceNotFoundError), QStringLiteral("Dispositivo no encontrado"));
    return;
  }
  serial_.setPortName(path);
  serial_.setBaudRate(QSerialPort::Baud9600);
  serial_.setDataBits(QSerialPort::Data8);
  serial_.setParity(QSerialPort::NoParity);
  serial_.setStopBits(QSerialPort::OneStop);
  serial_.setFlowControl(QSerialPort::NoFlowControl);

  // Opened for reading too, only so that a vanished device is noticed at once;
  // what arrives is dropped.
  opening_ = true;
  // open() can emit errorOccurred before it returns. opening_ makes onSerialError() ignore that,
  // so a failed open is reported once, from the return value below.
  const bool ok = serial_.open(QIODevice::ReadWrite);
  opening_ = false;
  if (!ok) {
    // Number and text are read before serialFailure(), which clears the port's error. OpenError
    // stands in when the port gives no reason of its own.
    const QSerialPort::SerialPortError e = serial_.error();
    const QString description = serial_.errorString();
    serialFailure(static_cast<int>(e == QSerialPort::NoError ? QSerialPort::OpenError : e), description);
    return;
  }
  log(QStringLiteral(" Conectado a ") + portItem);
}

// Shared by a failed open and a link lost later. nextFrame_ is left alone because step() rebuilds
// it on each call; lastFrame_ must be emptied so that the first frame after a reconnection goes
// out even if the position has not changed.
void RotatorLink::serialFailure(int number, const QString& description) {
  // The link is idle before the box shows, so ticks during the modal box
  // never write to a failed port.
  if (serial_.isOpen()) serial_.close();
  serial_.clearError();
  sentFrame_.clear();
  lastFrame_.clear();
  emit framesChanged();
  setState(State::Idle);
  emit failed(QStringLiteral("MSComm Error"),
              QStringLiteral("Error abriendo puerto ") + serialItem_ + kCrLf + QString::number(number) +
                         QStringLiteral(" - ") + description);
  log(QStringLiteral(" ErrorDePuerto"));
}

void RotatorLink::connectTcp(const QString& address, const QString& portText) {
  if (state_ == State::SerialOpen || state_ == State::TcpConnected) return;
  // Drop a connection still under way first; whatever it reports on the way
  // out belongs to the old attempt and is ignored.
  if (socket_.state() != QAbstractSocket::UnconnectedState) socket_.abort();
  // Raised after the abort, not before it: a failure queued during the abort carries the old
  // number and is dropped. Raised earlier, it would count as a failure of the new attempt.
  ++generation_;
  failurePending_ = false;
  tcpAddress_ = address;
  tcpPortText_ = portText;
  // Must precede connectToHost(), because onSocketConnected() and onSocketError() ignore signals
  // that arrive in the idle state.
  setState(State::TcpConnecting);
  lastFrame_.clear();

  bool ok = false;
  // Surrounding blanks are accepted, so " 4000 " gives 4000. Text that is no whole number, 0 and
  // 65536 all fail here before the socket is touched; the range check also keeps the cast to 16
  // bits from wrapping.
  const qlonglong port = portText.trimmed().toLongLong(&ok, 10);
  if (!ok || port < 1 || port > 65535) {
    setState(State::Idle);
    emit failed(QStringLiteral("KTR TCP/IP"),
                QStringLiteral("Error conectando al KTR") + kCrLf + QString::number(EINVAL) +
                           QStringLiteral(" - Puerto no válido: \"") + portText + QStringLiteral("\""));
    return;
  }
  socket_.connectToHost(address, static_cast<quint16>(port));
}

void RotatorLink::disconnectLink() {
  ++generation_;
  failurePending_ = false;
  // The state is still the old one at this point and selects what to close. Frames are emptied
  // after the change to Idle, and the log line comes last, from the names stored when connecting.
  switch (state_) {
    case State::Idle:
      return;
    case State::SerialOpen:
      serial_.close();
      serial_.clearError();
      setState(State::Idle);
      clearFrames();
      log(QStringLiteral(" Desconectado de ") + serialItem_);
      return;
    case State::TcpConnecting:
    case State::TcpConnected: {
      // Taken before the state changes, so that giving up an attempt that never connected leaves
      // no "Desconectado" line in the log.
      const bool wasConnected = state_ == State::TcpConnected;
      socket_.abort();
      setState(State::Idle);
      clearFrames();
      if (wasConnected) log(QStringLiteral(" Desconectado de ") + tcpAddress_ + u':' + tcpPortText_);
      return;
    }
  }
}

// --- Failures reported by the ports -----------------------------------------

void RotatorLink::onSerialError(QSerialPort::SerialPortError error) {
  if (opening_ || error == QSerialPort::NoError || error == QSerialPort::TimeoutError) return;
  // One fault can raise several error signals; the first one is kept and the rest are ignored
  // until it has been handled.
  if (state_ != State::SerialOpen || failurePending_) return;
  // The port is gone or refuses writes. Handled from the event loop, not
  // inside the port's own notification.
  failurePending_ = true;
  pendingNumber_ = static_cast<int>(error);
  // A vanished device shows whatever errno was left; say what happened.
  pendingDescription_ = error == QSerialPort::ResourceError
                            ? QStringLiteral("Dispositivo desconectado o no disponible")
                            : serial_.errorString();
  // The number is copied into the lambda. If the operator disconnects or reconnects before the
  // timer fires, generation_ has moved on and the comparison fails, leaving the new link
  // untouched.
  const quint64 gen = generation_;
  QTimer::singleShot(0, this, [this, gen] {
    if (gen == generation_) handleSerialLost();
  });
}

void RotatorLink::handleSerialLost() {
  failurePending_ = false;
  if (state_ != State::SerialOpen) return;
  ++generation_;
  serialFailure(pendingNumber_, pendingDescription_);
}

void RotatorLink::onSocketConnected() {
  if (state_ != State::TcpConnecting) return;
  // An empty lastFrame_ never equals a built frame, which begins with "W", so the next step()
  // sends the position to the newly connected controller.
  lastFrame_.clear();
  setState(State::TcpConnected);
  log(QStringLiteral(" Conectado a ") + tcpAddress_ + u':' + tcpPortText_);
}

// Covers a connection that could not be made as well as one that drops later, including a close by
// the remote side, which Qt also reports as an error.
void RotatorLink::onSocketError(QAbstractSocket::SocketError error) {
  if (state_ != State::TcpConnecting && state_ != State::TcpConnected) return;
  if (failurePending_) return;
  failurePending_ = true;
  pendingNumber_ = static_cast<int>(error);
  pendingDescription_ = socket_.errorString();
  const quint64 gen = generation_;
  // The socket may not take a new command inside its own error signal.
  QTimer::singleShot(0, this, [this, gen] {
    if (gen == generation_) handleSocketFailed();
  });
}

void RotatorLink::handleSocketFailed() {
  failurePending_ = false;
  if (state_ != State::TcpConnecting && state_ != State::TcpConnected) return;
  // Raised before the abort and the signals below, so nothing queued for the failed connection can
  // act afterwards.
  ++generation_;
  socket_.abort();
  sentFrame_.clear();
  lastFrame_.clear();
  emit framesChanged();
  setState(State::Idle);
  emit failed(QStringLiteral("KTR TCP/IP"),
              QStringLiteral("No se pudo conectar al controlador KTR.") + kCrLf + kCrLf +
                         QStringLiteral("IP: ") + tcpAddress_ + kCrLf + QStringLiteral("Puerto: ") + tcpPortText_ +
                         kCrLf + kCrLf + QStringLiteral("Error ") + QString::number(pendingNumber_) +
                         QStringLiteral(" - ") + pendingDescription_);
}

// --- The rotator step ----------------------------------------------------------

void RotatorLink::step(const QString& azText, const QString& elText) {
  // Built even when idle, so the next frame can be shown without a link.
  nextFrame_ = buildFrame(azText, elText);
  const bool sending = (state_ == State::SerialOpen || state_ == State::TcpConnected) && !failurePending_;
  // The whole-degree frame decides for both kinds of link, although the TCP line carries three
  // decimals. Going from 120.2 to 120.9 at the same elevation leaves "W120 ..." unchanged and
  // sends nothing; 121.0 sends.
  if (sending && nextFrame_ != lastFrame_) {
    sentFrame_ = nextFrame_;
    if (state_ == State::SerialOpen) {
      const QByteArray bytes = sentFrame_.toLatin1() + '\r';
      // A failing write() may already have run onSerialError() and set failurePending_, hence the
      // second test of the flag inside; without it the same failure would be queued twice.
      if (serial_.write(bytes) != bytes.size()) {
        // Refused at once (the port failed between ticks): report it now.
        if (!failurePending_) {
          failurePending_ = true;
          pendingNumber_ = static_cast<int>(serial_.error() == QSerialPort::NoError ? QSerialPort::WriteError
                                                                                    : serial_.error());
          pendingDescription_ = serial_.errorString();
          const quint64 gen = generation_;
          QTimer::singleShot(0, this, [this, gen] {
            if (gen == generation_) handleSerialLost();
          });
        }
      } else {
        log(QStringLiteral(" ") + sentFrame_);
      }
    } else {
      const std::optional<QString> line = buildSetPos(azText, elText);
      if (line && socket_.state() == QAbstractSocket::ConnectedState) socket_.write(line->toLatin1() + "\r\n");
    }
    lastFrame_ = sentFrame_;
  }
  emit framesChanged();
}

std::optional<double> RotatorLink::readBoxNumber(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  QLocale user;
  // Group separators are refused so that a point is not swallowed as one. In a locale with a
  // decimal comma, "1.500" could otherwise read as 1500; here it fails and the C locale below
  // reads 1.5.
  user.setNumberOptions(QLocale::RejectGroupSeparator);
  bool ok = false;
  double v = user.toDouble(t, &ok);
  if (!ok) {
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    v = c.toDouble(t, &ok);
  }
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

// For example, "123.7" and "45.2" give "W123 045", and "123.7" with "-2" gives "W123 000".
QString RotatorLink::buildFrame(const QString& azText, const QString& elText) {
  const std::optional<double> az = readBoxNumber(azText);
  const std::optional<double> el = readBoxNumber(elText);
  const QString azPart = az ? wholeDegrees(*az) : QString();
  // Below the horizon, or no number to test: the elevation part is "000".
  const QString elPart = (el && *el >= 0) ? wholeDegrees(*el) : QStringLiteral("000");
  return QStringLiteral("W") + azPart + u' ' + elPart;
}

std::optional<QString> RotatorLink::buildSetPos(const QString& azText, const QString& elText) {
  const std::optional<double> az = readBoxNumber(azText);
  const std::optional<double> el = readBoxNumber(elText);
  if (!az || !el) return std::nullopt;
  return QStringLiteral("set_pos ") + setPosNumber(*az) + u' ' + setPosNumber(*el);
}

// --- The port list ---------------------------------------------------------------

QMap<QString, QString>& RotatorLink::extraDevices() {
  // One map for the whole process, created at first use and shared by all links, since the port
  // list functions are static.
  static QMap<QString, QString> devices;
  return devices;
}

void RotatorLink::addExtraDevice(const QString& name, const QString& path) { extraDevices().insert(name, path); }

void RotatorLink::clearExtraDevices() { extraDevices().clear(); }

QStringList RotatorLink::portItems() {
  QStringList items;
  // These twenty are listed whether or not such a port exists; a missing one shows up only when it
  // is opened.
  for (int n = 1; n <= 20; ++n) items << QStringLiteral("COM%1").arg(n);
#ifndef Q_OS_WIN
  // Serial devices present, by name; ttyS0..ttyS19 are already COM1..COM20.
  static const QRegularExpression comAlias(QStringLiteral("^ttyS(1?[0-9])$"));
  QStringList present;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    const QString name = info.portName();
    if (name.isEmpty() || comAlias.match(name).hasMatch() || items.contains(name) || present.contains(name))
      continue;
    present << name;
  }
  std::sort(present.begin(), present.end());
  items << present;
#endif
  for (auto it = extraDevices().cbegin(); it != extraDevices().cend(); ++it)
    if (!items.contains(it.key())) items << it.key();
  return items;
}

QString RotatorLink::devicePath(const QString& portItem) {
  // Extra devices are looked up first, so one named like a COM item takes its place.
  if (extraDevices().contains(portItem)) return extraDevices().value(portItem);
  const QString upper = portItem.toUpper();
  static const QRegularExpression comItem(QStringLiteral("^COM([0-9]+)$"));
  const QRegularExpressionMatch m = comItem.match(upper);
  if (m.hasMatch()) {
    bool ok = false;
    // toInt() fails on a number too long for an int, so ok covers overflow. Case does not matter
    // and numbering shifts by one outside Windows: "com3" becomes /dev/ttyS2.
    const int n = m.captured(1).toInt(&ok);
    if (!ok || n < 1 || n > 256) return {};
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(n);
#else
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
#endif
  }
#ifdef Q_OS_WIN
  return {};
#else
  // A bare device name only: no folder parts.
  static const QRegularExpression deviceName(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.-]*$"));
  if (!deviceName.match(portItem).hasMatch()) return {};
  return QStringLiteral("/dev/") + portItem;
#endif
}
