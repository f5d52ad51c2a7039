#include "rotator_link.h"

#include <QLocale>
#include <QMessageBox>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <QDateTime>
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
  const double whole = std::floor(v);
  QString digits = QString::number(std::abs(whole), 'f', 0);
  if (digits.size() < 3) digits = QString(3 - digits.size(), u'0') + digits;
  return whole < 0 ? QStringLiteral("-") + digits : digits;
}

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

RotatorLink::RotatorLink(QObject* parent) : QObject(parent) {
  clockText_ = [] { return formatUtc(utcNow()); };
  socket_.setProxy(QNetworkProxy::NoProxy);

  connect(&serial_, &QSerialPort::errorOccurred, this, &RotatorLink::onSerialError);
  // The controllers' answers are not used; drop them so no buffer grows.
  connect(&serial_, &QSerialPort::readyRead, this, &RotatorLink::onSerialData);
  connect(&socket_, &QTcpSocket::readyRead, this, [this] { socket_.readAll(); });
  connect(&socket_, &QTcpSocket::connected, this, &RotatorLink::onSocketConnected);
  connect(&socket_, &QTcpSocket::errorOccurred, this, &RotatorLink::onSocketError);
  connect(&hamlib_, &RotctldClient::connected, this, &RotatorLink::onHamlibConnected);
  connect(&hamlib_, &RotctldClient::failed, this, &RotatorLink::onHamlibFailed);
  connect(&hamlib_, &RotctldClient::positionRead, this, [this](double az, double el) {
    readBack_ = Position{az, el};
    emit readBackChanged();
  });
}

RotatorLink::~RotatorLink() {
  // Leaving quietly: no failure handling while the object goes away.
  state_ = State::Idle;
  serial_.disconnect(this);
  socket_.disconnect(this);
  hamlib_.disconnect(this);
  if (serial_.isOpen()) serial_.close();
  socket_.abort();
  hamlib_.close();
}

void RotatorLink::shutdown() {
  ++generation_;
  failurePending_ = false;
  const State before = state_;
  state_ = State::Idle;  // first, so nothing the ports report now is handled
  if (serial_.isOpen()) serial_.close();
  serial_.clearError();
  socket_.abort();
  if (hamlib_.isConnected()) hamlib_.stop();
  hamlib_.close();
  daemon_.stop();
  if (before != State::Idle) emit stateChanged(state_);
  clearFrames();
}

QString RotatorLink::caption() const {
  return linkUp() ? QStringLiteral("Desconectar") : QStringLiteral("Conectar");
}

void RotatorLink::setState(State s) {
  if (state_ == s) return;
  state_ = s;
  emit stateChanged(s);
}

void RotatorLink::log(const QString& text) { emit logLine(clockText_() + text); }

void RotatorLink::clearFrames() {
  nextFrame_.clear();
  forgetSent();
}

void RotatorLink::forgetSent() {
  sentFrame_.clear();
  lastFrame_.clear();
  lastAim_.reset();
  commanded_.reset();
  readBack_.reset();
  hold_ = Hold::None;
  emit framesChanged();
  emit readBackChanged();
}

// --- The connect button's action ---------------------------------------------------

void RotatorLink::command(Mode mode, const QString& portItem, const QString& address, const QString& portText) {
  switch (state_) {
    case State::SerialOpen:
    case State::TcpConnected:
    case State::HamlibConnected:
      disconnectLink();
      return;
    case State::TcpConnecting:
      // Pressing again while the connection is under way starts it anew.
      connectTcp(address, portText);
      return;
    case State::HamlibConnecting:
      connectHamlib();
      return;
    case State::Idle:
      if (mode != Mode::None) mode_ = mode;
      if (mode == Mode::Hamlib)
        connectHamlib();
      else if (mode == Mode::Tcp)
        connectTcp(address, portText);
      else if (mode == Mode::Com)
        connectSerial(portItem);
      return;
  }
}

void RotatorLink::connectSerial(const QString& portItem) {
  if (state_ != State::Idle) return;
  ++generation_;
  failurePending_ = false;
  serialItem_ = portItem;
  mode_ = Mode::Com;
  serialInput_.clear();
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
  const bool ok = serial_.open(QIODevice::ReadWrite);
  opening_ = false;
  if (!ok) {
    const QSerialPort::SerialPortError e = serial_.error();
    const QString description = serial_.errorString();
    serialFailure(static_cast<int>(e == QSerialPort::NoError ? QSerialPort::OpenError : e), description);
    return;
  }
  log(QStringLiteral(" Conectado a ") + portItem);
}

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
  if (linkUp() || state_ == State::HamlibConnecting) return;
  // Drop a connection still under way first; whatever it reports on the way
  // out belongs to the old attempt and is ignored.
  if (socket_.state() != QAbstractSocket::UnconnectedState) socket_.abort();
  ++generation_;
  failurePending_ = false;
  tcpAddress_ = address;
  tcpPortText_ = portText;
  mode_ = Mode::Tcp;
  setState(State::TcpConnecting);
  lastFrame_.clear();

  bool ok = false;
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
      const bool wasConnected = state_ == State::TcpConnected;
      socket_.abort();
      setState(State::Idle);
      clearFrames();
      if (wasConnected) log(QStringLiteral(" Desconectado de ") + tcpAddress_ + u':' + tcpPortText_);
      return;
    }
    case State::HamlibConnecting:
    case State::HamlibConnected: {
      const bool wasConnected = state_ == State::HamlibConnected;
      // Leave the rotator standing where it is.
      if (wasConnected) hamlib_.stop();
      hamlib_.close();
      setState(State::Idle);
      clearFrames();
      if (wasConnected) log(QStringLiteral(" Desconectado de rotctld ") + hamlibHost_ + u':' + hamlibPortText_);
      return;
    }
  }
}

// --- Hamlib's rotctld --------------------------------------------------------------

void RotatorLink::connectHamlib() {
  if (linkUp() || state_ == State::TcpConnecting) return;
  hamlib_.close();
  ++generation_;
  failurePending_ = false;
  mode_ = Mode::Hamlib;
  hamlibHost_ = settings_.hamlibHost.trimmed();
  hamlibPortText_ = settings_.hamlibPort.trimmed();
  setState(State::HamlibConnecting);
  clearFrames();

  bool ok = false;
  const qlonglong port = hamlibPortText_.toLongLong(&ok, 10);
  if (!ok || port < 1 || port > 65535) {
    onHamlibFailed(QStringLiteral("puerto no válido: \"%1\"").arg(hamlibPortText_));
    return;
  }
  hamlibRetryUntilMs_ = 0;
  if (settings_.startDaemon) {
    const bool wasRunning = daemon_.running();
    QString error;
    if (!daemon_.ensureRunning(settings_.daemonModel, settings_.daemonDevice, settings_.daemonSpeed,
                               static_cast<quint16>(port), &error)) {
      onHamlibFailed(error);
      return;
    }
    if (!wasRunning) log(QStringLiteral(" rotctld iniciado (pid %1)").arg(daemon_.pid()));
    // A freshly started daemon needs a moment before it listens.
    hamlibRetryUntilMs_ = QDateTime::currentMSecsSinceEpoch() + 5000;
  }
  hamlib_.connectTo(hamlibHost_, static_cast<quint16>(port));
}

void RotatorLink::onHamlibConnected() {
  if (state_ != State::HamlibConnecting) return;
  lastAim_.reset();
  lastFrame_.clear();
  setState(State::HamlibConnected);
  log(QStringLiteral(" Conectado a rotctld ") + hamlibHost_ + u':' + hamlibPortText_);
}

void RotatorLink::onHamlibFailed(const QString& text) {
  if (state_ != State::HamlibConnecting && state_ != State::HamlibConnected) return;
  if (state_ == State::HamlibConnecting && QDateTime::currentMSecsSinceEpoch() < hamlibRetryUntilMs_ &&
      daemon_.running()) {
    // Our own rotctld is not listening yet: try again shortly.
    const quint64 gen = generation_;
    QTimer::singleShot(200, this, [this, gen] {
      if (gen != generation_ || state_ != State::HamlibConnecting) return;
      hamlib_.connectTo(hamlibHost_, static_cast<quint16>(hamlibPortText_.toUInt()));
    });
    return;
  }
  ++generation_;
  hamlib_.close();
  forgetSent();
  setState(State::Idle);
  QString detail = text;
  if (settings_.startDaemon && !daemon_.lastOutput().trimmed().isEmpty())
    detail += QStringLiteral("\r\n\r\nrotctld: ") + daemon_.lastOutput().trimmed().right(300);
  emit failed(QStringLiteral("Hamlib rotctld"), QStringLiteral("rotctld ") + hamlibHost_ + u':' + hamlibPortText_ +
                                                    kCrLf + kCrLf + detail);
  log(QStringLiteral(" Error rotctld: ") + text);
}

// --- Failures reported by the ports -----------------------------------------

void RotatorLink::onSerialError(QSerialPort::SerialPortError error) {
  if (opening_ || error == QSerialPort::NoError || error == QSerialPort::TimeoutError) return;
  if (state_ != State::SerialOpen || failurePending_) return;
  // The port is gone or refuses writes. Handled from the event loop, not
  // inside the port's own notification.
  failurePending_ = true;
  pendingNumber_ = static_cast<int>(error);
  // A vanished device shows whatever errno was left; say what happened.
  pendingDescription_ = error == QSerialPort::ResourceError
                            ? QStringLiteral("Dispositivo desconectado o no disponible")
                            : serial_.errorString();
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
  lastFrame_.clear();
  setState(State::TcpConnected);
  log(QStringLiteral(" Conectado a ") + tcpAddress_ + u':' + tcpPortText_);
}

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
  const std::optional<double> az = readBoxNumber(azText), el = readBoxNumber(elText);
  const PointingSettings& rules = settings_.pointing;
  const Aim aim = chooseAim(az, el, riseAz_, rules);
  atLimit_ = aim.kind == Aim::Kind::Limit;

  // Parked after moonset until the Moon is back above the lower limit.
  if (el && hold_ == Hold::UntilRise && *el >= rules.elMinDeg) hold_ = Hold::None;
  const bool justSet = el && lastMoonEl_ && *lastMoonEl_ >= rules.elMinDeg && *el < rules.elMinDeg;
  lastMoonEl_ = el;

  // The position in the forms the controllers take. The "W" frame writes
  // any elevation below the horizon as 000 and the network controller gets
  // the Moon's own; a raised lower limit or pre-pointing replaces them.
  std::optional<double> cmdAz = az, cmdEl = el;
  const bool raised = aim.kind == Aim::Kind::Moon && el && *el < aim.elDeg;
  if (aim.kind == Aim::Kind::PrePoint || (raised && rules.elMinDeg != 0)) {
    cmdAz = aim.azDeg;
    cmdEl = aim.elDeg;
  }
  const QString frame = buildFrame(cmdAz, cmdEl);
  const std::optional<QString> setPos = buildSetPos(cmdAz, cmdEl);
  if (mode_ == Mode::Hamlib)
    nextFrame_ = aim.kind == Aim::Kind::None ? QString() : RotctldClient::positionCommand(aim.azDeg, aim.elDeg);
  else if (mode_ == Mode::Tcp)
    nextFrame_ = setPos.value_or(QString());
  else
    nextFrame_ = frame;

  const bool up = linkUp() && !failurePending_;
  if (up && justSet && settings_.parkAfterSet && hold_ == Hold::None) {
    sendPark();
    hold_ = Hold::UntilRise;
  }
  bool send = up && hold_ == Hold::None && aim.kind != Aim::Kind::Limit &&
              inMoveWindow(utcNow().time().second(), rules.moveFromSecond);
  if (state_ == State::HamlibConnected) {
    send = send && aim.kind != Aim::Kind::None && movedEnough(lastAim_, aim, rules.toleranceDeg);
  } else {
    // Tolerance 1 is exactly the change of the whole-degree frame.
    send = send && frame != lastFrame_ &&
           (aim.kind == Aim::Kind::None || rules.toleranceDeg == 1.0 || movedEnough(lastAim_, aim, rules.toleranceDeg));
  }
  if (send) {
    sendPosition(aim, frame, setPos);
    lastFrame_ = frame;
    if (aim.kind != Aim::Kind::None) lastAim_ = aim;
    if (cmdAz && cmdEl) {
      if (state_ == State::SerialOpen)
        commanded_ = Position{std::floor(*cmdAz), *cmdEl >= 0 ? std::floor(*cmdEl) : 0.0};
      else if (state_ == State::TcpConnected)
        commanded_ = Position{*cmdAz, *cmdEl};
      else
        commanded_ = Position{aim.azDeg, aim.elDeg};
      emit readBackChanged();
    }
  }
  // Ask where the rotator is: rotctld's "p", a GS-232 controller's "C2".
  if (state_ == State::HamlibConnected && !failurePending_) hamlib_.readPosition();
  if (state_ == State::SerialOpen && settings_.serialReadBack && !failurePending_) serial_.write("C2\r");
  emit framesChanged();
}

bool RotatorLink::sendPosition(const Aim& aim, const QString& frame, const std::optional<QString>& setPos) {
  switch (state_) {
    case State::SerialOpen:
      return writeSerial(frame);
    case State::TcpConnected:
      if (!setPos || socket_.state() != QAbstractSocket::ConnectedState) return false;
      socket_.write(setPos->toLatin1() + "\r\n");
      sentFrame_ = *setPos;
      log(QStringLiteral(" ") + sentFrame_);
      return true;
    case State::HamlibConnected: {
      const QString text = hamlib_.setPosition(aim.azDeg, aim.elDeg);
      if (text.isEmpty()) return false;
      sentFrame_ = text;
      log(QStringLiteral(" ") + sentFrame_);
      return true;
    }
    default:
      return false;
  }
}

bool RotatorLink::writeSerial(const QString& frame) {
  sentFrame_ = frame;
  const QByteArray bytes = frame.toLatin1() + '\r';
  if (serial_.write(bytes) == bytes.size()) {
    log(QStringLiteral(" ") + frame);
    return true;
  }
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
  return false;
}

void RotatorLink::sendPark() {
  const double az = settings_.parkAzDeg, el = settings_.parkElDeg;
  switch (state_) {
    case State::SerialOpen:
      if (writeSerial(buildFrame(az, el))) commanded_ = Position{std::floor(az), el >= 0 ? std::floor(el) : 0.0};
      break;
    case State::TcpConnected:
      sendPosition(Aim{Aim::Kind::Moon, az, el}, QString(), buildSetPos(az, el));
      commanded_ = Position{az, el};
      break;
    case State::HamlibConnected: {
      // rotctld parks at the rotator's own park position.
      const QString text = hamlib_.park();
      if (!text.isEmpty()) {
        sentFrame_ = text;
        log(QStringLiteral(" ") + text);
      }
      commanded_.reset();
      break;
    }
    default:
      return;
  }
  // Tracking resumes with a fresh position.
  lastFrame_.clear();
  lastAim_.reset();
  emit framesChanged();
  emit readBackChanged();
}

void RotatorLink::parkOrResume() {
  if (!linkUp()) return;
  if (hold_ != Hold::None) {
    hold_ = Hold::None;
    log(QStringLiteral(" Seguimiento reanudado"));
    emit framesChanged();
    return;
  }
  sendPark();
  hold_ = Hold::Manual;
}

void RotatorLink::onSerialData() {
  serialInput_ += serial_.readAll();
  if (!settings_.serialReadBack) {
    serialInput_.clear();
    return;
  }
  qsizetype end;
  while ((end = serialInput_.indexOf('\r')) >= 0 || (end = serialInput_.indexOf('\n')) >= 0) {
    const QString line = QString::fromLatin1(serialInput_.left(end));
    serialInput_.remove(0, end + 1);
    if (const std::optional<Position> p = readGs232Position(line)) {
      readBack_ = p;
      emit readBackChanged();
    }
  }
  if (serialInput_.size() > 256) serialInput_.clear();  // not a controller's report
}

std::optional<RotatorLink::Position> RotatorLink::readGs232Position(const QString& line) {
  // GS-232B: "AZ=123  EL=045"; GS-232A: "+0123+0045".
  static const QRegularExpression named(
      QStringLiteral("^\\s*AZ\\s*=\\s*([-+]?[0-9]{1,3})\\s*EL\\s*=\\s*([-+]?[0-9]{1,3})\\s*$"));
  static const QRegularExpression plain(QStringLiteral("^\\s*\\+([0-9]{4})\\s*\\+([0-9]{4})\\s*$"));
  for (const QRegularExpression* re : {&named, &plain}) {
    const QRegularExpressionMatch m = re->match(line);
    if (m.hasMatch()) return Position{m.captured(1).toDouble(), m.captured(2).toDouble()};
  }
  return std::nullopt;
}

std::optional<double> RotatorLink::readBoxNumber(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  QLocale user;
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

QString RotatorLink::buildFrame(const QString& azText, const QString& elText) {
  return buildFrame(readBoxNumber(azText), readBoxNumber(elText));
}

QString RotatorLink::buildFrame(std::optional<double> az, std::optional<double> el) {
  const QString azPart = az ? wholeDegrees(*az) : QString();
  // Below the horizon, or no number to test: the elevation part is "000".
  const QString elPart = (el && *el >= 0) ? wholeDegrees(*el) : QStringLiteral("000");
  return QStringLiteral("W") + azPart + u' ' + elPart;
}

std::optional<QString> RotatorLink::buildSetPos(const QString& azText, const QString& elText) {
  return buildSetPos(readBoxNumber(azText), readBoxNumber(elText));
}

std::optional<QString> RotatorLink::buildSetPos(std::optional<double> az, std::optional<double> el) {
  if (!az || !el) return std::nullopt;
  return QStringLiteral("set_pos ") + setPosNumber(*az) + u' ' + setPosNumber(*el);
}

// --- The port list ---------------------------------------------------------------

QMap<QString, QString>& RotatorLink::extraDevices() {
  static QMap<QString, QString> devices;
  return devices;
}

void RotatorLink::addExtraDevice(const QString& name, const QString& path) { extraDevices().insert(name, path); }

void RotatorLink::clearExtraDevices() { extraDevices().clear(); }

QStringList RotatorLink::portItems() {
  QStringList items;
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
  if (extraDevices().contains(portItem)) return extraDevices().value(portItem);
  const QString upper = portItem.toUpper();
  static const QRegularExpression comItem(QStringLiteral("^COM([0-9]+)$"));
  const QRegularExpressionMatch m = comItem.match(upper);
  if (m.hasMatch()) {
    bool ok = false;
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
