#include "rig_link.h"

#include <QTimer>
#include <algorithm>

RigLink::RigLink(QObject* parent) : QObject(parent) {
  daemon_.program = QStringLiteral("rigctld");
  // Linked once the dial frequency has been read: rigctld (4.5) now and then
  // resets a new connection at its first command, so that first exchange is
  // tried a few times before the link reports a failure.
  connect(&client_, &RigctldClient::connected, this, [this] { client_.readFrequency(); });
  connect(&client_, &RigctldClient::frequencyRead, this, [this](qint64 hz) {
    dialHz_ = hz;
    if (state_ == State::Connecting) {
      state_ = State::Linked;
      split_ = false;
      splitKnown_ = false;
      lastSet_.reset();
      emit logLine(QStringLiteral("Conectado a rigctld %1 (dial %2 Hz)").arg(address()).arg(hz));
    }
    emit changed();
  });
  connect(&client_, &RigctldClient::splitChecked, this, [this](bool available, int code) {
    split_ = available;
    splitKnown_ = true;
    if (!available)
      emit logLine(QStringLiteral("La radio no tiene split (RPRT %1: %2): solo se ajusta RX")
                       .arg(code)
                       .arg(HamlibClient::errorText(code)));
    emit changed();
  });
  connect(&client_, &RigctldClient::pttRead, this, &RigLink::onPtt);
  connect(&client_, &RigctldClient::failed, this, &RigLink::onFailed);
}

QString RigLink::address() const { return QStringLiteral("%1:%2").arg(settings_.host).arg(settings_.port); }

void RigLink::setSettings(const RigSettings& s) {
  const bool moved = s.host != settings_.host || s.port != settings_.port;
  if (s.skedHz != settings_.skedHz || s.mode != settings_.mode) lastSet_.reset();
  settings_ = s;
  if (moved && state_ != State::Idle) disconnectRig();
  emit changed();
}

void RigLink::connectRig() {
  if (settings_.startDaemon) {
    QString error;
    if (!daemon_.ensureRunning(settings_.daemonModel, settings_.daemonDevice, settings_.daemonSpeed, settings_.port,
                               &error)) {
      emit problem(QStringLiteral("rigctld: ") + error);
      emit logLine(QStringLiteral("Error rigctld: ") + error);
      return;
    }
  }
  state_ = State::Connecting;
  connectTries_ = 0;
  ptt_ = false;
  waitingPtt_ = false;
  client_.connectTo(settings_.host, settings_.port);
  emit changed();
}

void RigLink::disconnectRig() {
  client_.close();
  if (state_ != State::Idle) emit logLine(QStringLiteral("Desconectado de rigctld %1").arg(address()));
  state_ = State::Idle;
  waitingPtt_ = false;
  emit changed();
}

void RigLink::applyDoppler(double selfDopplerHz, std::optional<double> dxDopplerHz) {
  computed_ = dopplerFrequencies(settings_.mode, settings_.skedHz, selfDopplerHz, dxDopplerHz);
  emit changed();
  if (!computed_ || state_ != State::Linked || waitingPtt_) return;
  // The decision waits for PTT: rigctld answers in order, so what is set
  // follows what the radio said about transmitting.
  // Split is switched on before the first frequency goes out (so mode Off
  // leaves the radio as it is).
  if (!splitKnown_) client_.enableSplit();
  if (!client_.readPtt().isEmpty()) waitingPtt_ = true;
}

void RigLink::onPtt(bool on) {
  waitingPtt_ = false;
  if (on != ptt_) emit logLine(on ? QStringLiteral("PTT: corrección congelada") : QStringLiteral("PTT libre"));
  ptt_ = on;
  if (!on && computed_ && dopplerStepDue(lastSet_, *computed_, settings_.effectiveStepHz())) {
    QString sent = client_.setFrequency(computed_->rxHz);
    if (split_) sent += QStringLiteral(", ") + client_.setTxFrequency(computed_->txHz);
    emit logLine(QStringLiteral("Radio: ") + sent);
    lastSet_ = computed_;
  }
  emit changed();
}

void RigLink::onFailed(const QString& text) {
  client_.close();
  if (state_ == State::Connecting && ++connectTries_ < kConnectTries) {
    QTimer::singleShot(100, this, [this] {
      if (state_ == State::Connecting) client_.connectTo(settings_.host, settings_.port);
    });
    return;
  }
  state_ = State::Idle;
  waitingPtt_ = false;
  emit logLine(QStringLiteral("Error rigctld: ") + text);
  emit problem(QStringLiteral("rigctld %1: %2").arg(address(), text));
  emit changed();
}

RigSettings rigSettingsFromConfig(const QMap<QString, QString>& v) {
  RigSettings s;
  bool ok = false;
  const auto number = [&](const char* key, qint64 fallback) {
    const qint64 n = v.value(QLatin1String(key)).trimmed().toLongLong(&ok);
    return ok ? n : fallback;
  };
  s.mode = dopplerModeFromNumber(static_cast<int>(number("RIGMODE", 0)));
  s.skedHz = std::max<qint64>(0, number("RIGSKED", 0));
  s.stepHz = static_cast<int>(std::clamp<qint64>(number("RIGSTEP", -1), -1, 1000000));
  if (const QString host = v.value(QStringLiteral("RIGHOST")).trimmed(); !host.isEmpty()) s.host = host;
  const qint64 port = number("RIGPORT", 4532);
  s.port = port > 0 && port < 65536 ? static_cast<quint16>(port) : 4532;
  s.startDaemon = number("RIGDSTART", 0) != 0;
  s.daemonModel = static_cast<int>(number("RIGDMODEL", 1));
  s.daemonDevice = v.value(QStringLiteral("RIGDDEV")).trimmed();
  s.daemonSpeed = static_cast<int>(number("RIGDSPEED", 9600));
  s.autoConnect = number("RIGAUTOCON", 0) != 0;
  return s;
}

QMap<QString, QString> rigSettingsToConfig(const RigSettings& s) {
  return {
      {QStringLiteral("RIGMODE"), QString::number(dopplerModeNumber(s.mode))},
      {QStringLiteral("RIGSKED"), QString::number(s.skedHz)},
      {QStringLiteral("RIGSTEP"), s.stepHz < 0 ? QString() : QString::number(s.stepHz)},
      {QStringLiteral("RIGHOST"), s.host},
      {QStringLiteral("RIGPORT"), QString::number(s.port)},
      {QStringLiteral("RIGDSTART"), s.startDaemon ? QStringLiteral("1") : QStringLiteral("0")},
      {QStringLiteral("RIGDMODEL"), QString::number(s.daemonModel)},
      {QStringLiteral("RIGDDEV"), s.daemonDevice},
      {QStringLiteral("RIGDSPEED"), QString::number(s.daemonSpeed)},
      {QStringLiteral("RIGAUTOCON"), s.autoConnect ? QStringLiteral("1") : QStringLiteral("0")},
  };
}
