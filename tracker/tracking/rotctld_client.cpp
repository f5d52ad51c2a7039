/*
 * Talks to rotctld through a queue of unanswered commands: send() writes a line and appends an
 * entry, and onLine() credits incoming lines to the head entry until an RPRT line takes it off.
 * One single-shot timer watches the oldest command. Time-outs, socket errors and bad replies all
 * meet in fail(), which empties queue and buffer and emits failed(). After that nothing is sent or
 * parsed until close(), which connectTo() calls first, clears failing_.
 */
#include "rotctld_client.h"

#include <QNetworkProxy>
#include <iterator>
#include <tuple>

namespace {

// Longest line we wait for; a peer sending more without a line end is not
// rotctld.
constexpr int kMaxLineBytes = 4096;

}  // namespace

RotctldClient::RotctldClient(QObject* parent) : QObject(parent) {
  // Without this the socket would follow the application's proxy setting; the daemon is to be
  // reached directly.
  socket_.setProxy(QNetworkProxy::NoProxy);
  timer_.setSingleShot(true);
  connect(&socket_, &QTcpSocket::connected, this, [this] {
    // Turns off Nagle's algorithm, so a short command is not held back to be merged with the next.
    // It is set here because the option needs a connected socket.
    socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    emit connected();
  });
  connect(&socket_, &QTcpSocket::readyRead, this, &RotctldClient::onReadyRead);
  connect(&socket_, &QTcpSocket::errorOccurred, this, &RotctldClient::onSocketError);
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (pending_.isEmpty()) return;
    fail(QStringLiteral("rotctld no respondió a \"%1\" en %2 s").arg(pending_.head().text).arg(timeoutMs_ / 1000.0));
  });
}

bool RotctldClient::isConnecting() const {
  return socket_.state() == QAbstractSocket::HostLookupState || socket_.state() == QAbstractSocket::ConnectingState;
}

void RotctldClient::connectTo(const QString& host, quint16 port) {
  close();
  socket_.connectToHost(host, port);
}

void RotctldClient::close() {
  timer_.stop();
  pending_.clear();
  buffer_.clear();
  failing_ = false;
  // abort() drops the connection at once and discards unsent bytes, where disconnectFromHost()
  // would first write them out.
  socket_.abort();
}

QString RotctldClient::positionCommand(double azDeg, double elDeg) {
  // arg() formats in the C locale here, so no locale can put a comma into the command: 123.456 and
  // 7 give "P 123.46 7.00".
  return QStringLiteral("P %1 %2").arg(azDeg, 0, 'f', 2).arg(elDeg, 0, 'f', 2);
}

QString RotctldClient::setPosition(double azDeg, double elDeg) {
  return send(Kind::SetPos, positionCommand(azDeg, elDeg), QStringLiteral("set_pos"));
}

QString RotctldClient::readPosition() {
  // Polling faster than the daemon answers therefore does not pile up reads in the queue.
  for (const Pending& p : pending_)
    if (p.kind == Kind::GetPos) return {};
  return send(Kind::GetPos, QStringLiteral("p"), QStringLiteral("get_pos"));
}

QString RotctldClient::stop() { return send(Kind::Stop, QStringLiteral("S"), QStringLiteral("stop")); }

QString RotctldClient::park() { return send(Kind::Park, QStringLiteral("K"), QStringLiteral("park")); }

QString RotctldClient::send(Kind kind, const QString& text, const QString& echo) {
  // The empty result tells the caller that nothing went out.
  if (!isConnected() || failing_) return {};
  pending_.enqueue(Pending{kind, text, echo});
  socket_.write("+" + text.toLatin1() + "\n");
  // A running timer belongs to an older command. Restarting it here would let steady sending put
  // off the time-out for ever.
  if (!timer_.isActive()) armTimer();
  return text;
}

// Also called after each good reply, so the next command in the queue gets a full time-out counted
// from that reply, not from its own sending.
void RotctldClient::armTimer() {
  if (pending_.isEmpty())
    timer_.stop();
  else
    timer_.start(timeoutMs_);
}

void RotctldClient::onReadyRead() {
  buffer_ += socket_.readAll();
  qsizetype end;
  // failing_ is tested on every round because onLine() may fail midway. A piece without a line end
  // stays in buffer_ for the next read.
  while (!failing_ && (end = buffer_.indexOf('\n')) >= 0) {
    QByteArray line = buffer_.left(end);
    buffer_.remove(0, end + 1);
    if (line.endsWith('\r')) line.chop(1);
    onLine(QString::fromLatin1(line));
  }
  // Complete lines are already gone, so the limit applies to one unfinished line and not to a
  // burst of short ones.
  if (!failing_ && buffer_.size() > kMaxLineBytes)
    fail(QStringLiteral("respuesta no válida de rotctld (línea de más de %1 bytes)").arg(kMaxLineBytes));
}

void RotctldClient::onLine(const QString& line) {
  if (pending_.isEmpty()) {
    if (line.trimmed().isEmpty()) return;
    fail(QStringLiteral("respuesta no válida de rotctld: \"%1\"").arg(line.left(80)));
    return;
  }
  // A reference into the queue, so the values read are kept in the entry from line to line. It is
  // invalid after dequeue(), hence the copy taken there.
  Pending& p = pending_.head();
  if (line.startsWith(QLatin1String("RPRT "))) {
    bool ok = false;
    const int code = line.mid(5).trimmed().toInt(&ok);
    if (!ok) {
      fail(QStringLiteral("respuesta no válida de rotctld: \"%1\"").arg(line.left(80)));
      return;
    }
    if (code != 0) {
      fail(QStringLiteral("rotctld respondió RPRT %1 a \"%2\": %3").arg(code).arg(p.text, errorText(code)));
      return;
    }
    // Taken off before positionRead() is emitted, so a slot may call readPosition() at once
    // without being refused for this read.
    const Pending done = pending_.dequeue();
    armTimer();
    if (done.kind == Kind::GetPos) {
      if (!done.gotAz || !done.gotEl) {
        fail(QStringLiteral("respuesta no válida de rotctld: \"p\" sin Azimuth y Elevation"));
        return;
      }
      emit positionRead(done.az, done.el);
    }
    return;
  }
  if (line.trimmed().isEmpty()) return;
  // The echo of the command's long name, then for get_pos two values.
  if (line.startsWith(p.echo + u':')) return;
  if (p.kind == Kind::GetPos) {
    // The pointers lead into the head entry, and the two values may come in either order.
    // "Azimuth: 123.40" sets az and gotAz; "Azimuth: x" is no number and ends in the failure
    // below.
    for (auto [key, got, value] : {std::tuple{QStringLiteral("Azimuth:"), &p.gotAz, &p.az},
                                   std::tuple{QStringLiteral("Elevation:"), &p.gotEl, &p.el}}) {
      if (!line.startsWith(key)) continue;
      bool ok = false;
      *value = line.mid(key.size()).trimmed().toDouble(&ok);
      *got = ok;
      if (ok) return;
    }
  }
  fail(QStringLiteral("respuesta no válida de rotctld a \"%1\": \"%2\"").arg(p.text, line.left(80)));
}

void RotctldClient::onSocketError(QAbstractSocket::SocketError error) {
  if (failing_) return;
  fail(QStringLiteral("error %1 - %2").arg(static_cast<int>(error)).arg(socket_.errorString()));
}

void RotctldClient::fail(const QString& text) {
  if (failing_) return;
  // Set before the signal, with everything cleared, so a slot may call connectTo() straight away;
  // nothing after the emit undoes it.
  failing_ = true;
  timer_.stop();
  pending_.clear();
  buffer_.clear();
  emit failed(text);
}

QString RotctldClient::errorText(int code) {
  // Hamlib's error codes (rig_errcode_e), as rigerror() words them.
  static const char* const kWords[] = {
      "Command completed successfully",
      "Invalid parameter",
      "Invalid configuration",
      "Memory shortage",
      "Feature not implemented",
      "Communication timed out",
      "IO error",
      "Internal Hamlib error",
      "Protocol error",
      "Command rejected by the rig",
      "Command performed, but arg truncated",
      "Function not available",
      "VFO not targetable",
      "Error talking on the bus",
      "Collision on the bus",
      "NULL RIG handle or invalid pointer parameter",
      "Invalid VFO",
      "Argument out of domain of func",
  };
  // Either sign is accepted: -1 and 1 both give "Invalid parameter". The code is the index, so the
  // order of the words matters; 17 is the last one known.
  const int n = code < 0 ? -code : code;
  if (n < static_cast<int>(std::size(kWords))) return QString::fromLatin1(kWords[n]);
  return QStringLiteral("error de Hamlib desconocido");
}
