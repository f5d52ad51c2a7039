/*
 * Opens and closes the hub's servers and decides what their clients may ask of the rotator.
 * apply() builds the server objects from the settings; requests come back through requestPosition,
 * requestStop and requestPark, which check, count and log, then emit a signal for the owner to act
 * on. In the other direction the owner fills snapshot_, which the rotctld server and the broadcast
 * read. A single timer covers the last accepted position, whichever client asked for it.
 */
#include "hub/pointing_hub.h"

#include <QHostAddress>
#include <QTimer>
#include <cmath>

#include "hub/rotctld_hub_server.h"
#include "hub/rotctld_protocol.h"
#include "hub/rotor_udp_listener.h"
#include "hub/state_broadcast.h"

namespace {
// What any position must be before the owner's rules see it.
bool plausible(double azDeg, double elDeg) {
  // Wider than one turn, so 450 or -30 still reaches the owner's check, while 721 or NaN does not.
  return std::isfinite(azDeg) && std::isfinite(elDeg) && azDeg >= -360 && azDeg <= 720 && elDeg >= -90 && elDeg <= 180;
}
}  // namespace

PointingHub::PointingHub(QObject* parent) : QObject(parent), manualTimer_(new QTimer(this)) {
  manualTimer_->setSingleShot(true);
  // Only announces the expiry; bringing the previous target back is up to the owner. manualClient_
  // is read now, so it names the last client whose position was accepted.
  connect(manualTimer_, &QTimer::timeout, this, [this] {
    emit logLine(tr("Concentrador: pasó el tiempo de la posición pedida por %1; vuelve el objetivo anterior").arg(manualClient_));
    emit manualTargetExpired(manualClient_);
  });
}

PointingHub::~PointingHub() = default;

// The snapshot is stored before sendNow because the broadcast reads it through the pointer given
// in apply. One with an invalid time is kept but not sent from here.
void PointingHub::publish(const HubSnapshot& s) {
  snapshot_ = s;
  if (!s.utc.isValid() || s.utc == publishedUtc_) return;
  publishedUtc_ = s.utc;
  if (broadcast_) broadcast_->sendNow();
}

int PointingHub::rotctldClients() const { return rotctld_ ? rotctld_->clientCount() : 0; }

// Everything is closed first so that a port kept in the new settings can be bound again; this
// drops connected clients even when nothing changed. Do not call it from a slot run directly by
// one of the hub's signals: the server whose request raised the signal would be deleted before the
// call returns to it.
QStringList PointingHub::apply(const HubSettings& s) {
  delete rotctld_;
  delete n1mm_;
  delete pst_;
  delete broadcast_;
  rotctld_ = nullptr;
  n1mm_ = pst_ = nullptr;
  broadcast_ = nullptr;
  settings_ = s;
  // Without the permission no expiry is announced; with it, a countdown already running keeps its
  // old length.
  if (!s.allowCommands) manualTimer_->stop();
  QStringList problems;
  if (const QString p = hubSettingsProblem(s); !p.isEmpty()) {
    problems << tr("Concentrador: %1; queda apagado").arg(p);
    emit logLine(problems.last());
    return problems;
  }
  QString error;
  if (s.rotctldEnabled) {
    rotctld_ = new RotctldHubServer(this, s.commandsPerSecond, this);
    if (rotctld_->listen(QHostAddress(s.rotctldAddress.trimmed()), s.rotctldPort, &error)) {
      emit logLine(tr("Concentrador: servidor rotctld en %1:%2").arg(s.rotctldAddress).arg(s.rotctldPort));
    } else {
      problems << tr("Concentrador: no se pudo abrir el servidor rotctld en %1:%2 (%3)")
                      .arg(s.rotctldAddress)
                      .arg(s.rotctldPort)
                      .arg(error);
      emit logLine(problems.last());
      delete rotctld_;
      rotctld_ = nullptr;
    }
  }
  const auto openUdp = [&](RotorUdpListener::Kind kind, quint16 port, RotorUdpListener** out, const QString& name) {
    auto* l = new RotorUdpListener(kind, this, s.commandsPerSecond, this);
    if (l->listen(QHostAddress(s.udpAddress.trimmed()), port, &error)) {
      *out = l;
      emit logLine(tr("Concentrador: escucha %1 en UDP %2:%3").arg(name, s.udpAddress).arg(port));
    } else {
      problems << tr("Concentrador: no se pudo abrir UDP %1:%2 para %3 (%4)").arg(s.udpAddress).arg(port).arg(name, error);
      emit logLine(problems.last());
      delete l;
    }
  };
  if (s.n1mmEnabled) openUdp(RotorUdpListener::Kind::N1mm, s.n1mmPort, &n1mm_, QStringLiteral("N1MM"));
  if (s.pstEnabled) openUdp(RotorUdpListener::Kind::Pst, s.pstPort, &pst_, QStringLiteral("PstRotator"));
  if (s.jsonEnabled) {
    broadcast_ = new StateBroadcast(&snapshot_, &counters_.broadcasts, this);
    if (broadcast_->start(QHostAddress(s.jsonAddress.trimmed()), s.jsonPort, &error)) {
      emit logLine(tr("Concentrador: estado en JSON a %1:%2 cada segundo").arg(s.jsonAddress).arg(s.jsonPort));
    } else {
      problems << tr("Concentrador: no se pudo enviar el estado a %1:%2 (%3)").arg(s.jsonAddress).arg(s.jsonPort).arg(error);
      emit logLine(problems.last());
      delete broadcast_;
      broadcast_ = nullptr;
    }
  }
  return problems;
}

// Success must be 0: the callers treat any other code as a refusal and return it.
int PointingHub::permitted(const QString& what, const QString& client, QString* reason) {
  if (settings_.allowCommands) return hamlib_code::kOk;
  ++counters_.notAllowed;
  const QString why = tr("no se permite mandar el rotor desde otros programas");
  if (reason) *reason = why;
  emit logLine(tr("Concentrador: %1 de %2 rechazado: %3").arg(what, client, why));
  return hamlib_code::kNotAvailable;
}

int PointingHub::requestPosition(double azDeg, double elDeg, const QString& client, QString* reason) {
  const QString what = tr("«ir a %1° %2°»").arg(azDeg, 0, 'f', 2).arg(elDeg, 0, 'f', 2);
  if (const int code = permitted(what, client, reason)) return code;
  QString why;
  // NaN or a wild angle stops here and never reaches the owner's check. With no check set, the
  // position is refused rather than let through.
  if (!plausible(azDeg, elDeg))
    why = tr("posición fuera de todo rango");
  else if (check_)
    why = check_(azDeg, elDeg);
  else
    why = tr("el rotor no está listo");
  if (!why.isEmpty()) {
    ++counters_.refusedByCheck;
    if (reason) *reason = why;
    emit logLine(tr("Concentrador: %1 de %2 rechazado: %3").arg(what, client, why));
    return hamlib_code::kInvalid;
  }
  ++counters_.accepted;
  emit logLine(tr("Concentrador: %1 pide ir a %2° %3°").arg(client).arg(azDeg, 0, 'f', 2).arg(elDeg, 0, 'f', 2));
  manualClient_ = client;
  // start() restarts a running countdown, so the time counts from the latest position: 600 s
  // becomes 600000 ms, and the maximum of 86400 s still fits an int. With 0, a countdown left from
  // earlier settings has to be stopped.
  if (settings_.manualTimeoutSecs > 0)
    manualTimer_->start(settings_.manualTimeoutSecs * 1000);
  else
    manualTimer_->stop();
  // Emitted last, once counter and timer are set. The kOk below means handed on, not that the
  // rotator has arrived.
  emit manualTargetRequested(azDeg, elDeg, client);
  return hamlib_code::kOk;
}

int PointingHub::requestStop(const QString& client, QString* reason) {
  if (const int code = permitted(tr("«parar»"), client, reason)) return code;
  ++counters_.accepted;
  // Otherwise the expiry would still fire after the stop and announce the return of the previous
  // target.
  manualTimer_->stop();
  emit logLine(tr("Concentrador: %1 pide parar el rotor").arg(client));
  emit stopRequested(client);
  return hamlib_code::kOk;
}

// Like a stop, this needs only the permission: no position check applies, and the countdown is
// cancelled.
int PointingHub::requestPark(const QString& client, QString* reason) {
  if (const int code = permitted(tr("«aparcar»"), client, reason)) return code;
  ++counters_.accepted;
  manualTimer_->stop();
  emit logLine(tr("Concentrador: %1 pide aparcar el rotor").arg(client));
  emit parkRequested(client);
  return hamlib_code::kOk;
}
