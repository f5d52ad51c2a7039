/*
 * Receives rotor datagrams on one UDP port and turns them into requests to the PointingHub.
 * readPending takes them off the socket; take then puts each through the origin check, the strict
 * reading and the sender's rate, in that order, and one dropped at a step never reaches the next.
 * Foreign and malformed datagrams are therefore counted but use up none of a sender's rate. Turns,
 * stops and parks go to the hub, while position queries are answered from its snapshot.
 */
#include "hub/rotor_udp_listener.h"

#include <QCoreApplication>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QTimer>
#include <QUdpSocket>

#include "hub/pointing_hub.h"
#include "hub/rotor_datagrams.h"

namespace {
struct RotorUdpTexts {
  Q_DECLARE_TR_FUNCTIONS(RotorUdpTexts)
};
}  // namespace

RotorUdpListener::RotorUdpListener(Kind kind, PointingHub* hub, int commandsPerSecond, QObject* parent)
    : QObject(parent), kind_(kind), hub_(hub), commandsPerSecond_(commandsPerSecond), socket_(new QUdpSocket(this)) {
  // The networks are listed once, at construction, and fromOwnNetworks judges senders by this
  // list.
  for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces())
    for (const QNetworkAddressEntry& e : iface.addressEntries()) ownNetworks_.append({e.ip(), e.prefixLength()});
  connect(socket_, &QUdpSocket::readyRead, this, &RotorUdpListener::readPending);
}

bool RotorUdpListener::listen(const QHostAddress& address, quint16 port, QString* error) {
  if (!socket_->bind(address, port)) {
    if (error) *error = socket_->errorString();
    return false;
  }
  port_ = port;
  return true;
}

bool RotorUdpListener::fromOwnNetworks(const QHostAddress& from) const {
  if (from.isLoopback()) return true;
  for (const auto& [address, prefix] : ownNetworks_)
    if (from.isInSubnet(address, prefix)) return true;
  return false;
}

void RotorUdpListener::readPending() {
  // A bounded number a turn, the rest at the next (a flood never holds the tick).
  for (int i = 0; i < kDatagramsPerTurn && socket_->hasPendingDatagrams(); ++i) {
    // One byte over the limit is asked for, so that a datagram of 600 bytes arrives as 513 and is
    // refused; asking for 512 would pass off its cut start as a whole one.
    const QNetworkDatagram d = socket_->receiveDatagram(kMaxRotorDatagramBytes + 1);
    take(d.data(), d.senderAddress(), quint16(qMax(0, d.senderPort())));
  }
  if (socket_->hasPendingDatagrams()) QTimer::singleShot(0, this, &RotorUdpListener::readPending);
}

void RotorUdpListener::take(const QByteArray& bytes, const QHostAddress& from, quint16 fromPort) {
  if (!fromOwnNetworks(from)) {
    ++hub_->counters().foreign;
    return;
  }
  const QString protocol = kind_ == Kind::N1mm ? QStringLiteral("N1MM") : QStringLiteral("PstRotator");
  const QString client = QStringLiteral("%1 %2:%3").arg(protocol, from.toString()).arg(fromPort);
  const RotorDatagramReading r = bytes.size() > kMaxRotorDatagramBytes
                                     ? RotorDatagramReading{{}, QStringLiteral("datagram over %1 bytes").arg(kMaxRotorDatagramBytes)}
                                     : kind_ == Kind::N1mm ? readN1mmDatagram(bytes) : readPstDatagram(bytes);
  if (!r.datagram) {
    ++hub_->counters().malformed;
    return;
  }
  // Keyed by address without the port, so a program that sends from a new port each time keeps one
  // rate.
  const QString senderKey = from.toString();
  auto rate = rates_.find(senderKey);
  if (rate == rates_.end()) {
    // Bounds the table: a 65th address empties it, and senders then begin again with a new
    // CommandRate.
    if (rates_.size() >= kMaxSenders) rates_.clear();
    rate = rates_.insert(senderKey, CommandRate(commandsPerSecond_));
  }
  // Queries, stops and parks draw on the same rate as turns, because the kind is not looked at
  // until below.
  if (!rate->admit()) {
    ++hub_->counters().rateLimited;
    if (rate->burstStarted())
      hub_->log(RotorUdpTexts::tr("Concentrador: %1 envía más de %2 órdenes por segundo; se rechazan las de más")
                    .arg(client)
                    .arg(commandsPerSecond_));
    return;
  }
  if (rate->burstEnded() > 0)
    hub_->log(RotorUdpTexts::tr("Concentrador: %1: %n órdenes rechazadas por exceso", nullptr, rate->burstEnded()).arg(client));
  const RotorDatagram& d = *r.datagram;
  const HubSnapshot& s = hub_->snapshot();
  switch (d.kind) {
    case RotorDatagramKind::QueryAz:
    case RotorDatagramKind::QueryEl:
      // With no position read back, a query gets no answer at all. Otherwise the sender's own port
      // is not used: when listening on 12000, the answer goes to 12001.
      if (s.readBack)
        socket_->writeDatagram(
            pstQueryAnswer(d.kind, d.kind == RotorDatagramKind::QueryEl ? s.readBack->elDeg : s.readBack->azDeg), from,
            quint16(port_ + 1));
      break;
    case RotorDatagramKind::Stop:
      hub_->requestStop(client);
      break;
    case RotorDatagramKind::Park:
      hub_->requestPark(client);
      break;
    case RotorDatagramKind::Turn: {
      // The axis not given stays where the rotator reads; with nothing read
      // back there is nothing to keep, and it is refused.
      const std::optional<double> az = d.azDeg ? d.azDeg : s.readBack ? std::optional(s.readBack->azDeg) : std::nullopt;
      // For a goazi of 55 and a read-back elevation of 30, the hub is asked for 55 and 30.
      const std::optional<double> el = d.elDeg ? d.elDeg : s.readBack ? std::optional(s.readBack->elDeg) : std::nullopt;
      if (!az || !el) {
        ++hub_->counters().refusedByCheck;
        hub_->log(RotorUdpTexts::tr("Concentrador: %1: posición rechazada: no se conoce la posición del rotor para el eje que no da")
                      .arg(client));
        break;
      }
      hub_->requestPosition(*az, *el, client);
      break;
    }
  }
}
