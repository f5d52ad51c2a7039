/*
 * Serves the rotctld line protocol over TCP to a limited number of clients. accept() admits a
 * socket and gives it a Client record with a line buffer and two rate limiters; readFrom() cuts
 * the incoming bytes into lines and answer() handles one line. Position queries are answered from
 * the hub's snapshot, while position, stop and park commands go to the hub, which decides.
 * clients_ is the register of live connections: readFrom() and drop() do nothing for a socket no
 * longer in it.
 */
#include "hub/rotctld_hub_server.h"

#include <QCoreApplication>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>

#include "hub/pointing_hub.h"
#include "hub/rotctld_protocol.h"

namespace {
struct RotctldHubTexts {
  Q_DECLARE_TR_FUNCTIONS(RotctldHubTexts)
};
// What "_" answers.
const QByteArray kInfo = "Orvane pointing hub";

// Listening on one of this machine's network addresses lets its own
// networks in, never a peer from beyond them (a route or a forwarded port).
bool fromOwnNetworks(const QHostAddress& from) {
  if (from.isLoopback()) return true;
  for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces())
    for (const QNetworkAddressEntry& e : iface.addressEntries())
      if (from.isInSubnet(e.ip(), e.prefixLength())) return true;
  return false;
}
}  // namespace

RotctldHubServer::RotctldHubServer(PointingHub* hub, int commandsPerSecond, QObject* parent)
    : QObject(parent), hub_(hub), commandsPerSecond_(commandsPerSecond), server_(new QTcpServer(this)) {
  connect(server_, &QTcpServer::newConnection, this, &RotctldHubServer::accept);
}

// The sockets are cut off from this object first, because abort() emits disconnected, whose
// handler would remove entries from clients_ during the loop and log through a hub that may itself
// be in destruction.
RotctldHubServer::~RotctldHubServer() {
  for (auto it = clients_.begin(); it != clients_.end(); ++it) {
    it.key()->disconnect(this);
    it.key()->abort();
  }
}

bool RotctldHubServer::listen(const QHostAddress& address, quint16 port, QString* error) {
  if (server_->listen(address, port)) return true;
  if (error) *error = server_->errorString();
  return false;
}

void RotctldHubServer::accept() {
  // One newConnection signal can stand for several waiting sockets, so they are taken until none
  // is left.
  while (QTcpSocket* s = server_->nextPendingConnection()) {
    const QString name = QStringLiteral("rotctld %1:%2").arg(s->peerAddress().toString()).arg(s->peerPort());
    if (!fromOwnNetworks(s->peerAddress())) {
      ++hub_->counters().foreign;
      hub_->log(RotctldHubTexts::tr("Concentrador: %1 rechazado: no es de las redes de este equipo").arg(name));
      s->abort();
      s->deleteLater();
      continue;
    }
    if (clients_.size() >= kMaxClients) {
      hub_->log(RotctldHubTexts::tr("Concentrador: %1 rechazado: ya hay %2 clientes").arg(name).arg(kMaxClients));
      s->abort();
      s->deleteLater();
      continue;
    }
    s->setParent(this);
    // Moves and reads get separate limiters, so frequent position polling does not use up the
    // allowance for commands.
    clients_.insert(s, std::make_shared<Client>(Client{name, {}, CommandRate(commandsPerSecond_), CommandRate(kReadsPerSecond)}));
    hub_->log(RotctldHubTexts::tr("Concentrador: %1 conectado").arg(name));
    connect(s, &QTcpSocket::readyRead, this, [this, s] { readFrom(s); });
    // Runs when the peer closes or after Quit; in the second case closing is set and the line is
    // not logged twice. The socket is still emitting, hence deleteLater.
    connect(s, &QTcpSocket::disconnected, this, [this, s] {
      const auto c = clients_.take(s);
      if (c && !c->closing) hub_->log(RotctldHubTexts::tr("Concentrador: %1 desconectado").arg(c->name));
      s->deleteLater();
    });
  }
}

// Taking the client out first makes a second call do nothing and tells readFrom to stop. The
// socket is disconnected before abort() so that the disconnected handler does not run, and deleted
// later because its own readyRead may still be on the stack.
void RotctldHubServer::drop(QTcpSocket* socket, const QString& why) {
  const auto c = clients_.take(socket);
  if (!c) return;
  c->closing = true;
  ++hub_->counters().closedClients;
  hub_->log(RotctldHubTexts::tr("Concentrador: %1 cerrado: %2").arg(c->name, why));
  socket->disconnect(this);
  socket->abort();
  socket->deleteLater();
}

void RotctldHubServer::readFrom(QTcpSocket* socket) {
  const auto found = clients_.constFind(socket);
  if (found == clients_.cend()) return;
  const std::shared_ptr<Client> c = *found;  // kept alive while its lines are answered
  // Read in bounded pieces: what has come is taken at once, never waited for.
  while (socket->bytesAvailable() > 0) {
    c->buffer += socket->read(4096);
    qsizetype end;
    // Lines may come joined or split: after p, a newline and P 90, the p is answered and P 90
    // stays in the buffer until its newline comes.
    while ((end = c->buffer.indexOf('\n')) >= 0) {
      const QByteArray line = c->buffer.left(end);
      c->buffer.remove(0, end + 1);
      if (line.size() > kMaxRotctldLineBytes) {
        ++hub_->counters().malformed;
        return drop(socket, RotctldHubTexts::tr("línea de más de %1 bytes").arg(kMaxRotctldLineBytes));
      }
      answer(socket, *c, line);
      // Answering can end the connection: Quit closes at once when no reply is waiting to go out,
      // and the rest of the buffer is then left unanswered.
      if (!clients_.contains(socket)) return;
    }
    // The check above sees only finished lines; this one keeps a line that never ends from growing
    // the buffer.
    if (c->buffer.size() > kMaxRotctldLineBytes) {
      ++hub_->counters().malformed;
      return drop(socket, RotctldHubTexts::tr("línea de más de %1 bytes").arg(kMaxRotctldLineBytes));
    }
  }
  if (socket->bytesToWrite() > kMaxPendingBytes)
    drop(socket, RotctldHubTexts::tr("no lee sus respuestas"));
}

// Empty lines and Quit cost nothing; the other requests, unknown ones included, spend a token
// before they are looked at further.
void RotctldHubServer::answer(QTcpSocket* socket, Client& c, const QByteArray& line) {
  const RotctldRequest r = readRotctldLine(line);
  if (r.command == RotctldCommand::Empty) return;
  if (r.command == RotctldCommand::Quit) {
    // Set before disconnectFromHost, which can emit disconnected on the spot. Unlike abort(), that
    // call lets replies already queued go out.
    c.closing = true;
    hub_->log(RotctldHubTexts::tr("Concentrador: %1 desconectado").arg(c.name));
    socket->disconnectFromHost();
    return;
  }
  const bool moves = r.command == RotctldCommand::SetPos || r.command == RotctldCommand::Stop ||
                     r.command == RotctldCommand::Park;
  CommandRate& rate = moves ? c.moves : c.reads;
  // admit() has to come first, since burstStarted and burstEnded describe its latest call. With a
  // limit of 10 and a full bucket, 16 commands at once give 10 taken and 6 refused, each with a
  // reply but with one log line; the next one taken logs the 6.
  if (!rate.admit()) {
    ++hub_->counters().rateLimited;
    if (rate.burstStarted())
      hub_->log(RotctldHubTexts::tr("Concentrador: %1 envía más de %2 órdenes por segundo; se rechazan las de más")
                    .arg(c.name)
                    .arg(moves ? commandsPerSecond_ : kReadsPerSecond));
    socket->write(rotctldStatusReply(r, hamlib_code::kRejected));
    return;
  }
  if (rate.burstEnded() > 0)
    hub_->log(RotctldHubTexts::tr("Concentrador: %1: %n órdenes rechazadas por exceso", nullptr, rate.burstEnded())
                  .arg(c.name));
  if (r.command == RotctldCommand::Unknown) {
    ++hub_->counters().malformed;
    socket->write(rotctldStatusReply(r, hamlib_code::kNotImplemented));
    return;
  }
  if (r.badArguments) {
    ++hub_->counters().malformed;
    socket->write(rotctldStatusReply(r, hamlib_code::kInvalid));
    return;
  }
  const HubSnapshot& s = hub_->snapshot();
  switch (r.command) {
    case RotctldCommand::GetPos:
      // Without a reading the client gets an error, not the commanded position or a zero that
      // looks real.
      if (s.readBack)
        socket->write(rotctldPositionReply(r, s.readBack->azDeg, s.readBack->elDeg));
      else
        socket->write(rotctldStatusReply(r, hamlib_code::kIo));
      break;
    case RotctldCommand::SetPos:
      // No reason is asked for, so the client sees only the code; the words of a refusal go to the
      // hub's log.
      socket->write(rotctldStatusReply(r, hub_->requestPosition(r.azDeg, r.elDeg, c.name)));
      break;
    case RotctldCommand::Stop:
      socket->write(rotctldStatusReply(r, hub_->requestStop(c.name)));
      break;
    case RotctldCommand::Park:
      socket->write(rotctldStatusReply(r, hub_->requestPark(c.name)));
      break;
    case RotctldCommand::GetInfo:
      socket->write(rotctldInfoReply(r, kInfo));
      break;
    case RotctldCommand::DumpState:
      socket->write(rotctldDumpStateReply(r, {s.azMinDeg, s.azMaxDeg, s.elMinDeg, s.elMaxDeg}));
      break;
    default:
      break;
  }
}
