/*
 * Matches reply lines to commands by order alone: the head of pending_ owns what arrives until an
 * RPRT line closes it. send() queues and writes at once, onReadyRead() cuts the stream into lines,
 * and onLine() sorts them into the head's values and finally calls its done. Errors end in fail(),
 * which sets failing_; after that nothing is sent and no line is handled until close(), which
 * connectTo() also calls, resets the state.
 */
#include "hamlib_client.h"

#include <QNetworkProxy>

namespace {

// Longest line we wait for; a peer sending more without a line end is not
// Hamlib's daemon.
constexpr int kMaxLineBytes = 4096;
// Values kept of one reply of many lines; lines beyond them are passed over.
constexpr int kMaxOtherValues = 64;

}  // namespace

HamlibClient::HamlibClient(const QString& daemon, QObject* parent) : QObject(parent), daemon_(daemon) {
  socket_.setProxy(QNetworkProxy::NoProxy);
  timer_.setSingleShot(true);
  connect(&socket_, &QTcpSocket::connected, this, [this] {
    // Sends the short command lines at once, without holding them back to be joined with later
    // data.
    socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    emit connected();
  });
  connect(&socket_, &QTcpSocket::readyRead, this, &HamlibClient::onReadyRead);
  connect(&socket_, &QTcpSocket::errorOccurred, this, &HamlibClient::onSocketError);
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (pending_.isEmpty()) return;
    // The head is the command that has waited longest, so the time-out is reported against it.
    HamlibFailure f = failure(HamlibFailure::Kind::NoReply, pending_.head().command.text);
    f.number = timeoutMs_;
    fail(f);
  });
}

void HamlibClient::connectTo(const QString& host, quint16 port) {
  close();
  socket_.connectToHost(host, port);
}

// Unanswered commands are dropped without calling their done. This is the only place that clears
// failing_, so a failed client needs it before it can send again.
void HamlibClient::close() {
  timer_.stop();
  pending_.clear();
  buffer_.clear();
  failing_ = false;
  socket_.abort();
}

bool HamlibClient::send(Command command) {
  if (!isConnected() || failing_) return false;
  // "F 145000000" goes out as "+F 145000000" and a line end. Built before the move below, which
  // leaves command without its text.
  const QByteArray line = "+" + command.text.toLatin1() + "\n";
  pending_.enqueue(Pending{std::move(command), {}});
  socket_.write(line);
  // A timer already running belongs to an earlier command; restarting it here would let steady
  // sending put off its time-out.
  if (!timer_.isActive()) armTimer();
  return true;
}

bool HamlibClient::isPending(const QString& echo) const {
  for (const Pending& p : pending_)
    if (p.command.echo == echo) return true;
  return false;
}

void HamlibClient::armTimer() {
  if (pending_.isEmpty())
    timer_.stop();
  else
    timer_.start(timeoutMs_);
}

void HamlibClient::onReadyRead() {
  buffer_ += socket_.readAll();
  qsizetype end;
  // failing_ is tested again each round because onLine() may fail. The line leaves buffer_ before
  // it is handled, since a done callback may call close() and empty the buffer.
  while (!failing_ && (end = buffer_.indexOf('\n')) >= 0) {
    QByteArray line = buffer_.left(end);
    buffer_.remove(0, end + 1);
    if (line.endsWith('\r')) line.chop(1);
    onLine(QString::fromLatin1(line));
  }
  // The loop has taken out the complete lines, so this measures only the tail still waiting for
  // its end.
  if (!failing_ && buffer_.size() > kMaxLineBytes) {
    HamlibFailure f = failure(HamlibFailure::Kind::LongLine);
    f.number = kMaxLineBytes;
    fail(f);
  }
}

void HamlibClient::onLine(const QString& line) {
  HamlibFailure stray = failure(HamlibFailure::Kind::StrayLine);
  stray.line = line.left(80);
  if (pending_.isEmpty()) {
    if (line.trimmed().isEmpty()) return;
    fail(stray);
    return;
  }
  Pending& p = pending_.head();
  if (line.startsWith(QLatin1String("RPRT "))) {
    bool ok = false;
    const int code = line.mid(5).trimmed().toInt(&ok);
    if (!ok) {
      fail(stray);
      return;
    }
    if (code != 0 && !p.command.acceptErrors) {
      HamlibFailure f = failure(HamlibFailure::Kind::ErrorReply, p.command.text);
      f.number = code;
      fail(f);
      return;
    }
    // Dequeued before done runs, so the callback may send or close freely; p no longer refers to a
    // live entry from here on.
    const Pending done = pending_.dequeue();
    armTimer();
    // Keys are demanded only on success: an accepted error reply goes to done without them.
    if (code == 0) {
      for (const QString& key : done.command.keys) {
        if (done.values.contains(key)) continue;
        HamlibFailure f = failure(HamlibFailure::Kind::MissingValues, done.command.text);
        f.keys = done.command.keys;
        fail(f);
        return;
      }
    }
    if (done.command.done) done.command.done(code, done.values);
    return;
  }
  if (line.trimmed().isEmpty()) return;
  if (line.startsWith(p.command.echo + u':')) return;
  const qsizetype colon = line.indexOf(u':');
  // Splits at the first colon, so a value may hold more of them: "Frequency: 145000000" stores
  // "145000000" under "Frequency". This comes before the otherLines case, so listed keys are kept
  // even past its limit.
  if (colon > 0 && p.command.keys.contains(line.left(colon))) {
    p.values.insert(line.left(colon), line.mid(colon + 1).trimmed());
    return;
  }
  if (p.command.otherLines) {
    if (colon > 0 && p.values.size() < kMaxOtherValues) p.values.insert(line.left(colon), line.mid(colon + 1).trimmed());
    return;
  }
  // Taken once per reply; a second line without a colon falls through to UnexpectedLine.
  if (!p.command.bareValueKey.isEmpty() && colon < 0 && !p.values.contains(p.command.bareValueKey)) {
    p.values.insert(p.command.bareValueKey, line.trimmed());
    return;
  }
  HamlibFailure f = failure(HamlibFailure::Kind::UnexpectedLine, p.command.text);
  f.line = line.left(80);
  fail(f);
}

void HamlibClient::onSocketError(QAbstractSocket::SocketError error) {
  if (failing_) return;
  HamlibFailure f = failure(HamlibFailure::Kind::Socket);
  f.number = static_cast<int>(error);
  f.description = socket_.errorString();
  fail(f);
}

HamlibFailure HamlibClient::failure(HamlibFailure::Kind kind, const QString& command) const {
  HamlibFailure f;
  f.kind = kind;
  f.daemon = daemon_;
  f.command = command;
  return f;
}

void HamlibClient::failBadValues(const QString& command, const QStringList& keys, const QStringList& values) {
  HamlibFailure f = failure(HamlibFailure::Kind::BadValues, command);
  f.keys = keys;
  for (const QString& v : values) f.values << v.left(40);
  fail(f);
}

// The state is settled before the signal, so a slot may call connectTo() at once without being
// undone here. f must not refer into pending_, which is emptied first; callers pass a local.
void HamlibClient::fail(const HamlibFailure& f) {
  if (failing_) return;
  failing_ = true;
  timer_.stop();
  pending_.clear();
  buffer_.clear();
  emit failed(f);
}
