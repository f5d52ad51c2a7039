#include "hamlib_client.h"

#include <QNetworkProxy>
#include <iterator>

namespace {

// Longest line we wait for; a peer sending more without a line end is not
// Hamlib's daemon.
constexpr int kMaxLineBytes = 4096;

}  // namespace

HamlibClient::HamlibClient(const QString& daemon, QObject* parent) : QObject(parent), daemon_(daemon) {
  socket_.setProxy(QNetworkProxy::NoProxy);
  timer_.setSingleShot(true);
  connect(&socket_, &QTcpSocket::connected, this, [this] {
    socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    emit connected();
  });
  connect(&socket_, &QTcpSocket::readyRead, this, &HamlibClient::onReadyRead);
  connect(&socket_, &QTcpSocket::errorOccurred, this, &HamlibClient::onSocketError);
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (pending_.isEmpty()) return;
    fail(QStringLiteral("%1 no respondió a \"%2\" en %3 s")
             .arg(daemon_, pending_.head().command.text)
             .arg(timeoutMs_ / 1000.0));
  });
}

bool HamlibClient::isConnecting() const {
  return socket_.state() == QAbstractSocket::HostLookupState || socket_.state() == QAbstractSocket::ConnectingState;
}

void HamlibClient::connectTo(const QString& host, quint16 port) {
  close();
  socket_.connectToHost(host, port);
}

void HamlibClient::close() {
  timer_.stop();
  pending_.clear();
  buffer_.clear();
  failing_ = false;
  socket_.abort();
}

bool HamlibClient::send(Command command) {
  if (!isConnected() || failing_) return false;
  const QByteArray line = "+" + command.text.toLatin1() + "\n";
  pending_.enqueue(Pending{std::move(command), {}});
  socket_.write(line);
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
  while (!failing_ && (end = buffer_.indexOf('\n')) >= 0) {
    QByteArray line = buffer_.left(end);
    buffer_.remove(0, end + 1);
    if (line.endsWith('\r')) line.chop(1);
    onLine(QString::fromLatin1(line));
  }
  if (!failing_ && buffer_.size() > kMaxLineBytes)
    fail(QStringLiteral("respuesta no válida de %1 (línea de más de %2 bytes)").arg(daemon_).arg(kMaxLineBytes));
}

void HamlibClient::onLine(const QString& line) {
  if (pending_.isEmpty()) {
    if (line.trimmed().isEmpty()) return;
    fail(QStringLiteral("respuesta no válida de %1: \"%2\"").arg(daemon_, line.left(80)));
    return;
  }
  Pending& p = pending_.head();
  if (line.startsWith(QLatin1String("RPRT "))) {
    bool ok = false;
    const int code = line.mid(5).trimmed().toInt(&ok);
    if (!ok) {
      fail(QStringLiteral("respuesta no válida de %1: \"%2\"").arg(daemon_, line.left(80)));
      return;
    }
    if (code != 0 && !p.command.acceptErrors) {
      fail(QStringLiteral("%1 respondió RPRT %2 a \"%3\": %4").arg(daemon_).arg(code).arg(p.command.text, errorText(code)));
      return;
    }
    const Pending done = pending_.dequeue();
    armTimer();
    if (code == 0) {
      for (const QString& key : done.command.keys) {
        if (done.values.contains(key)) continue;
        fail(QStringLiteral("respuesta no válida de %1: \"%2\" sin %3")
                 .arg(daemon_, done.command.text, done.command.keys.join(QStringLiteral(" y "))));
        return;
      }
    }
    if (done.command.done) done.command.done(code, done.values);
    return;
  }
  if (line.trimmed().isEmpty()) return;
  if (line.startsWith(p.command.echo + u':')) return;
  const qsizetype colon = line.indexOf(u':');
  if (colon > 0 && p.command.keys.contains(line.left(colon))) {
    p.values.insert(line.left(colon), line.mid(colon + 1).trimmed());
    return;
  }
  fail(QStringLiteral("respuesta no válida de %1 a \"%2\": \"%3\"").arg(daemon_, p.command.text, line.left(80)));
}

void HamlibClient::onSocketError(QAbstractSocket::SocketError error) {
  if (failing_) return;
  fail(QStringLiteral("error %1 - %2").arg(static_cast<int>(error)).arg(socket_.errorString()));
}

void HamlibClient::fail(const QString& text) {
  if (failing_) return;
  failing_ = true;
  timer_.stop();
  pending_.clear();
  buffer_.clear();
  emit failed(text);
}

QString HamlibClient::errorText(int code) {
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
  const int n = code < 0 ? -code : code;
  if (n < static_cast<int>(std::size(kWords))) return QString::fromLatin1(kWords[n]);
  return QStringLiteral("error de Hamlib desconocido");
}
