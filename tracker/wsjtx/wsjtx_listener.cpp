#include "wsjtx/wsjtx_listener.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QTimer>
#include <QUdpSocket>

#include "shared/seams.h"

WsjtxListener::WsjtxListener(const Seams& seams, QObject* parent) : QObject(parent), seams_(seams) {
  timer_ = new QTimer(this);
  timer_->setInterval(1000);
  connect(timer_, &QTimer::timeout, this, &WsjtxListener::refresh);
}

WsjtxListener::~WsjtxListener() { close(); }

void WsjtxListener::setSettings(const WsjtxSettings& s) {
  // Closing first frees the port, so the same one can be bound again. open and close set the state
  // without a signal; the single changed below covers both.
  close();
  settings_ = s;
  senders_.clear();
  followedId_.clear();
  malformed_ = foreign_ = 0;
  if (s.enabled) open();
  emit changed();
}

void WsjtxListener::close() {
  timer_->stop();
  if (socket_) {
    // Disconnected before closing, so the old socket calls no slot here any more. It is deleted
    // from the event loop, but the pointer is cleared at once: localPort gives 0 and a queued
    // drain returns.
    socket_->disconnect(this);
    socket_->close();
    socket_->deleteLater();
    socket_ = nullptr;
  }
  bindError_.clear();
  state_ = State::Off;
}

void WsjtxListener::open() {
  const QString problem = wsjtxSettingsProblem(settings_);
  if (!problem.isEmpty()) {
    bindError_ = problem;
    state_ = State::Failed;
    return;
  }
  socket_ = new QUdpSocket(this);
  const QHostAddress address(settings_.address.trimmed());
  bool ok = false;
  if (settings_.multicast) {
    // Several companions may share a group's port.
    const QHostAddress any = address.protocol() == QAbstractSocket::IPv6Protocol ? QHostAddress(QHostAddress::AnyIPv6)
                                                                                 : QHostAddress(QHostAddress::AnyIPv4);
    ok = socket_->bind(any, settings_.port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
    if (ok) {
      // A failed join ends in the same cleanup as a failed bind.
      const QNetworkInterface iface = QNetworkInterface::interfaceFromName(settings_.interfaceName);
      ok = settings_.interfaceName.isEmpty() ? socket_->joinMulticastGroup(address)
                                             : socket_->joinMulticastGroup(address, iface);
    }
  } else {
    ok = socket_->bind(address, settings_.port);
  }
  if (!ok) {
    // The error text is copied while the pointer to the socket is still there.
    bindError_ = socket_->errorString();
    socket_->deleteLater();
    socket_ = nullptr;
    state_ = State::Failed;
    return;
  }
  connect(socket_, &QUdpSocket::readyRead, this, &WsjtxListener::drain);
  // Needed before the first datagram: with an empty list only loopback senders would pass.
  readOwnNetworks();
  state_ = State::Listening;
  timer_->start();
}

quint16 WsjtxListener::localPort() const { return socket_ ? socket_->localPort() : 0; }

// Reads the socket empty, whatever arrives (types passed over are read and
// dropped like the rest). Qt arms the socket's read notification again only
// when a datagram is read: a readyRead whose datagrams an earlier turn had
// already taken reads none and leaves it unarmed, and then no readyRead
// comes however full the kernel's queue gets. So a turn reads until nothing
// waits (a flood beyond kDatagramsPerTurn goes on in the next turn of the
// event loop, so the window keeps answering), and the once-a-second refresh
// reads whatever waits too, which arms the notification again.
void WsjtxListener::drain() {
  drainQueued_ = false;
  for (int read = 0; socket_ && socket_->hasPendingDatagrams(); ++read) {
    if (read == kDatagramsPerTurn) {
      drainQueued_ = true;
      QTimer::singleShot(0, this, &WsjtxListener::drain);
      return;
    }
    // One byte over the bound: a longer datagram arrives cut, and is refused.
    const QNetworkDatagram d = socket_->receiveDatagram(kMaxDatagramBytes + 1);
    take(d.data(), d.senderAddress(), quint16(qMax(0, d.senderPort())));
  }
}

void WsjtxListener::readOwnNetworks() {
  ownNetworks_.clear();
  for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces())
    for (const QNetworkAddressEntry& entry : iface.addressEntries())
      ownNetworks_.append({entry.ip(), entry.prefixLength()});
}

bool WsjtxListener::fromOwnNetworks(const QHostAddress& from) const {
  if (from.isLoopback()) return true;
  for (const auto& [address, prefix] : ownNetworks_)
    if (from.isInSubnet(address, prefix)) return true;
  return false;
}

bool WsjtxListener::follows(const QString& id) const {
  return settings_.senderId.isEmpty() || settings_.senderId == id;
}

WsjtxListener::Sender* WsjtxListener::senderFor(const QString& id) {
  for (qsizetype i = 0; i < senders_.size(); ++i) {
    if (senders_[i].id != id) continue;
    senders_.move(i, senders_.size() - 1);
    return &senders_.last();
  }
  if (senders_.size() >= kMaxSenders) senders_.removeFirst();
  senders_.append(Sender{id, {}, {}, {}, {}, 0, 2});
  return &senders_.last();
}

void WsjtxListener::take(QByteArrayView bytes, const QHostAddress& from, quint16 fromPort) {
  if (state_ == State::Off || state_ == State::Failed) return;
  if (!from.isNull() && !fromOwnNetworks(from)) {
    ++foreign_;
    emit changed();
    return;
  }
  const WsjtxReading reading = readWsjtxDatagram(bytes);
  if (!reading.message) {
    ++malformed_;
    emit changed();
    return;
  }
  const WsjtxMessage& m = *reading.message;
  if (m.is(WsjtxType::Close)) {
    senders_.removeIf([&](const Sender& s) { return s.id == m.id; });
    if (m.id == followedId_) {
      followedId_.clear();
      setState(State::Listening);
    }
    emit changed();
    return;
  }
  if (!m.heartbeat && !m.status && !m.decode && !m.clear && !m.qsoLogged && !m.loggedAdif) return;  // nothing here for us
  Sender* sender = senderFor(m.id);
  sender->lastHeard = seams_.utcNow();
  if (!from.isNull()) {
    sender->address = from;
    sender->port = fromPort;
  }
  // It speaks the schema it writes, and up to the newest its Heartbeat
  // names; this side speaks 2 and 3.
  sender->schema = qMax(sender->schema, m.schema);
  if (m.heartbeat) {
    if (m.heartbeat->version) sender->version = m.heartbeat->version->left(32);
    if (m.heartbeat->revision) sender->revision = m.heartbeat->revision->left(32);
    if (m.heartbeat->maxSchema) sender->schema = qBound(sender->schema, *m.heartbeat->maxSchema, 3u);
  }
  // The most recent sender is the one that sent a Status last: another
  // copy's Heartbeats do not take the following away from it.
  if (follows(m.id) && (m.status || followedId_.isEmpty() || m.id == followedId_)) {
    followedId_ = m.id;
    state_ = State::Following;
  }
  emit changed();
  if (m.id != followedId_) return;
  if (m.status) emit statusReceived(m.id, *m.status);
  if (m.decode) emit decodeReceived(m.id, *m.decode);
  if (m.clear) emit cleared(m.id, *m.clear);
  if (m.qsoLogged) emit qsoLogged(m.id, *m.qsoLogged);
  if (m.loggedAdif) emit adifLogged(m.id, m.loggedAdif->adif);
}

bool WsjtxListener::sendTo(const Sender& to, const QByteArray& datagram) {
  if (!socket_ || to.address.isNull() || to.port == 0) return false;
  return socket_->writeDatagram(datagram, to.address, to.port) == datagram.size();
}

std::optional<WsjtxListener::Sender> WsjtxListener::followed() const {
  for (const Sender& s : senders_)
    if (s.id == followedId_) return s;
  return std::nullopt;
}

qint64 WsjtxListener::quietSecs() const {
  const auto f = followed();
  if (!f || !f->lastHeard.isValid()) return 0;
  // A clock set back would give negative seconds; they count as 0.
  return qMax<qint64>(0, f->lastHeard.secsTo(seams_.utcNow()));
}

void WsjtxListener::refresh() {
  if (state_ == State::Off || state_ == State::Failed) return;
  readOwnNetworks();  // an address may have come or gone
  if (!drainQueued_) drain();
  if (state_ == State::Following && quietSecs() >= kQuietSecs) setState(State::Quiet);
  else if (state_ == State::Quiet) emit changed();  // the seconds counted go on
}

void WsjtxListener::setState(State s) {
  if (s == state_) return;
  state_ = s;
  emit changed();
}
