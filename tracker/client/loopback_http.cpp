/*
 * Runs one HTTP exchange at a time over a TCP socket and hands the outcome to a callback. get()
 * and postJson() go through start(), which reuses the kept connection or opens a new one;
 * sendRequest() writes the request, and incoming bytes pass from onReadyRead() to readHead() and
 * on to readBody() or readChunks(). Successes and failures end in finish(), failures by way of
 * fail(), while abort() and the destructor drop the callback uncalled. stage_ decides what
 * arriving bytes or a close mean, and reusable_ whether the socket may serve another request.
 */
#include "loopback_http.h"

#include <QTcpSocket>
#include <QUrl>

namespace {

// A request head or a reply head longer than this is not one of ours.
constexpr qsizetype kMaxHeadBytes = 64 * 1024;

// The request target as written after "http://host:port": the path and
// query exactly as the caller built them. Empty when the address is not a
// plain http one or the target holds characters that could not go on a
// request line.
QByteArray TargetOf(const QString& url) {
  if (!url.startsWith(QLatin1String("http://"))) return {};
  const qsizetype slash = url.indexOf(u'/', 7);
  const QString target = slash < 0 ? QStringLiteral("/") : url.mid(slash);
  for (QChar c : target)
    if (c.unicode() <= 0x20 || c.unicode() >= 0x7f) return {};
  return target.toLatin1();
}

}  // namespace

LoopbackHttpClient::LoopbackHttpClient(QObject* parent) : QObject(parent) {
  timeout_.setSingleShot(true);
  connect(&timeout_, &QTimer::timeout, this, [this] {
    // Set before fail(), because finish() hands the callback a copy of reply_ as it stands then.
    reply_.timedOut = true;
    dropConnection();
    fail(QStringLiteral("no reply within the time allowed"));
  });
}

LoopbackHttpClient::~LoopbackHttpClient() {
  done_ = nullptr;
  dropConnection();
}

bool LoopbackHttpClient::get(const QString& url, qint64 maxBodyBytes, int timeoutMs, Done done) {
  // A refused call returns false and its callback is not run; the exchange under way goes on
  // undisturbed.
  if (busy()) return false;
  post_ = false;
  postBody_.clear();
  return start(url, maxBodyBytes, timeoutMs, std::move(done));
}

bool LoopbackHttpClient::postJson(const QString& url, const QByteArray& json, qint64 maxBodyBytes, int timeoutMs,
                                  Done done) {
  if (busy()) return false;
  post_ = true;
  postBody_ = json;
  if (json.size() > kMaxPostBytes) {
    postBody_.clear();
    reply_ = Reply();
    done_ = std::move(done);
    stage_ = Stage::Head;  // busy until the failure is delivered
    // Posted to the event loop, so the callback runs after postJson() has returned true and not
    // from inside it.
    QTimer::singleShot(0, this, [this] { fail(QStringLiteral("the request is too large to send")); });
    return true;
  }
  return start(url, maxBodyBytes, timeoutMs, std::move(done));
}

bool LoopbackHttpClient::start(const QString& url, qint64 maxBodyBytes, int timeoutMs, Done done) {
  // Everything left by the previous exchange is reset here. For the length and the chunk counter,
  // -1 means not known yet, since 0 is a real value for both.
  reply_ = Reply();
  buffer_.clear();
  contentLength_ = -1;
  chunked_ = false;
  chunkLeft_ = -1;
  gotBytes_ = false;
  maxBody_ = maxBodyBytes;
  done_ = std::move(done);
  target_ = TargetOf(url);
  const QUrl parsed(url, QUrl::StrictMode);
  // QUrl reports -1 for an address without a port, so the port has to be written out; there is no
  // fallback to 80.
  if (target_.isEmpty() || !parsed.isValid() || parsed.host().isEmpty() || parsed.port() <= 0) {
    stage_ = Stage::Head;  // busy until the failure is delivered
    QTimer::singleShot(0, this, [this] { fail(QStringLiteral("invalid service address")); });
    return true;
  }
  // One timer covers the whole exchange, including a second connection attempt, and zero or less
  // means no limit.
  if (timeoutMs > 0) timeout_.start(timeoutMs);
  const QString host = parsed.host();
  const auto port = static_cast<quint16>(parsed.port());
  if (socket_ && reusable_ && host == host_ && port == port_ &&
      socket_->state() == QAbstractSocket::ConnectedState) {
    reused_ = true;
    sendRequest();
    return true;
  }
  dropConnection();
  host_ = host;
  port_ = port;
  openConnection();
  return true;
}

void LoopbackHttpClient::openConnection() {
  reused_ = false;
  stage_ = Stage::Connecting;
  auto* socket = new QTcpSocket(this);
  socket_ = socket;
  // What the window has not taken yet stays in the kernel, not in memory here.
  socket->setReadBufferSize(256 * 1024);
  connect(socket, &QTcpSocket::connected, this, [this, socket] {
    // Each handler checks that its socket is still the current one, so a late signal from a
    // dropped connection cannot disturb the exchange that followed it.
    if (socket == socket_) {
      socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
      sendRequest();
    }
  });
  connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
    if (socket == socket_) onReadyRead();
  });
  connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
    if (socket == socket_) onClosed();
  });
  connect(socket, &QTcpSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError) {
    if (socket == socket_) onClosed();
  });
  socket->connectToHost(host_, port_);
}

void LoopbackHttpClient::sendRequest() {
  stage_ = Stage::Head;
  // HTTP/1.1 keeps a connection open unless told otherwise, so no Connection header is needed. For
  // a GET, postBody_ is empty because get() clears it.
  QByteArray head = (post_ ? "POST " : "GET ") + target_ + " HTTP/1.1\r\nHost: " + host_.toLatin1() + ':' +
                    QByteArray::number(port_) + "\r\n";
  if (post_)
    head += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(postBody_.size()) + "\r\n";
  head += "\r\n";
  socket_->write(head + postBody_);
}

void LoopbackHttpClient::onReadyRead() {
  if (stage_ != Stage::Head && stage_ != Stage::Body) {
    // Bytes nobody asked for: the connection is out of step; never reuse it.
    if (socket_) socket_->readAll();
    reusable_ = false;
    return;
  }
  // Once a byte of the reply has come, onClosed() no longer tries the request again.
  gotBytes_ = true;
  buffer_ += socket_->readAll();
  // The head and the body may arrive together, so the body is read in the same pass with whatever
  // readHead() left in buffer_.
  if (stage_ == Stage::Head && !readHead()) return;
  if (stage_ == Stage::Body) readBody();
}

// Reads the status line and the headers once they are all there. False while
// they are still coming, or when the exchange has ended.
bool LoopbackHttpClient::readHead() {
  const qsizetype end = buffer_.indexOf("\r\n\r\n");
  if (end < 0) {
    // Without the blank line yet, the start is compared as far as it goes: "HTT" may still become
    // a reply, while "SSH-2.0" is refused at once instead of waiting for the timeout.
    if (buffer_.size() > kMaxHeadBytes || (!buffer_.isEmpty() && !QByteArray("HTTP/1.").startsWith(buffer_.left(7)))) {
      dropConnection();
      fail(QStringLiteral("the reply is not HTTP"));
    }
    return false;
  }
  // Splitting at the line feed leaves a carriage return on each line, which the trimming below
  // removes.
  const QList<QByteArray> lines = buffer_.left(end).split('\n');
  buffer_.remove(0, end + 4);
  const QList<QByteArray> status = lines.value(0).trimmed().split(' ');
  bool ok = false;
  const int code = status.value(1).toInt(&ok);
  if (!status.value(0).startsWith("HTTP/1.") || !ok || code < 100 || code > 999) {
    dropConnection();
    fail(QStringLiteral("the reply is not HTTP"));
    return false;
  }
  reply_.status = code;
  // Version 1.0 closes after each reply by default, so only 1.1 starts as reusable; the headers
  // below can only take that away.
  reusable_ = status.value(0) == "HTTP/1.1";
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines[i].trimmed();
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) continue;
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed().toLower();
    if (name == "content-length") {
      contentLength_ = value.toLongLong(&ok);
      // An unreadable length is treated as none, so the body then runs to the close.
      if (!ok || contentLength_ < 0) contentLength_ = -1, reusable_ = false;
    } else if (name == "transfer-encoding") {
      chunked_ = value.contains("chunked");
    } else if (name == "connection") {
      if (value.contains("close")) reusable_ = false;
    }
  }
  if (!chunked_ && contentLength_ < 0) reusable_ = false;  // the body runs to the close
  if (contentLength_ > maxBody_ && !chunked_) {
    reply_.tooLarge = true;
    dropConnection();
    fail(QStringLiteral("the reply is too large"));
    return false;
  }
  stage_ = Stage::Body;
  return true;
}

bool LoopbackHttpClient::readBody() {
  if (chunked_) return readChunks();
  // With no length given, one byte more than the limit is taken, which is enough to tell a body
  // that just fits from one that is too large.
  const qint64 want = contentLength_ < 0 ? maxBody_ + 1 : contentLength_;
  const qint64 take = qMin<qint64>(buffer_.size(), want - reply_.body.size());
  reply_.body += buffer_.left(take);
  buffer_.remove(0, take);
  if (reply_.body.size() > maxBody_) {
    reply_.tooLarge = true;
    reply_.body.clear();
    dropConnection();
    fail(QStringLiteral("the reply is too large"));
    return false;
  }
  // A length of 0 is met at once, so an empty reply completes without waiting for more bytes.
  if (contentLength_ >= 0 && reply_.body.size() == contentLength_) {
    reply_.complete = true;
    // Bytes left after the body belong to no request, so the connection is not kept.
    finish(reusable_ && buffer_.isEmpty());
    return false;
  }
  return true;
}

// Handles as many chunks as the buffer holds and returns true to wait for more. chunkLeft_ carries
// the position between calls: -1 when a size line is due, otherwise the data bytes still missing
// from the current chunk.
bool LoopbackHttpClient::readChunks() {
  for (;;) {
    if (chunkLeft_ < 0) {
      const qsizetype eol = buffer_.indexOf("\r\n");
      if (eol < 0) return true;
      bool ok = false;
      // Sizes are hexadecimal and may carry an extension after a semicolon: "1a;x=1" means 26
      // bytes.
      const qint64 size = buffer_.left(eol).split(';').value(0).trimmed().toLongLong(&ok, 16);
      buffer_.remove(0, eol + 2);
      if (!ok || size < 0) {
        dropConnection();
        fail(QStringLiteral("bad chunked body"));
        return false;
      }
      if (size == 0) {  // the last chunk; a trailer ends at an empty line
        const qsizetype trailerEnd = buffer_.indexOf("\r\n");
        // Only an empty line right behind the last chunk leaves the stream at a known place; a
        // trailer, or a line not yet here, costs the connection but not the reply.
        if (trailerEnd != 0) reusable_ = false;
        reply_.complete = true;
        finish(reusable_);
        return false;
      }
      chunkLeft_ = size;
    }
    // The 2 is the line end after the data. If 10 bytes are due and 11 are here, the 10 are taken
    // and chunkLeft_ becomes 0; the lone carriage return waits until the line feed arrives, and
    // then both are removed below.
    if (buffer_.size() < chunkLeft_ + 2) {
      const qint64 part = qMin<qint64>(buffer_.size(), chunkLeft_);
      if (reply_.body.size() + part > maxBody_) break;
      reply_.body += buffer_.left(part);
      buffer_.remove(0, part);
      chunkLeft_ -= part;
      return true;
    }
    reply_.body += buffer_.left(chunkLeft_);
    buffer_.remove(0, chunkLeft_ + 2);
    chunkLeft_ = -1;
    if (reply_.body.size() > maxBody_) break;
  }
  reply_.tooLarge = true;
  reply_.body.clear();
  dropConnection();
  fail(QStringLiteral("the reply is too large"));
  return false;
}

void LoopbackHttpClient::onClosed() {
  if (!socket_) return;
  const QString why = socket_->errorString();
  // No exchange is waiting, so there is no callback to tell.
  if (stage_ == Stage::Idle) {  // a kept connection the service closed
    dropConnection();
    return;
  }
  if (stage_ == Stage::Head || stage_ == Stage::Connecting) {
    // A kept connection may have been closed by the service just as the
    // request went out: try once more on a new one (a GET may be repeated).
    if (reused_ && !gotBytes_) {
      dropConnection();
      openConnection();
      return;
    }
    dropConnection();
    fail(why.isEmpty() ? QStringLiteral("the connection closed") : why);
    return;
  }
  // In the body: take what is still buffered, then judge.
  if (socket_->bytesAvailable() > 0) {
    onReadyRead();
    // Those last bytes may have completed or failed the exchange, and then the callback has
    // already run.
    if (stage_ != Stage::Body) return;
  }
  // Without a length or chunks, the close itself marks the end of the body, so this is a success.
  if (!chunked_ && contentLength_ < 0) {
    reply_.complete = true;
    dropConnection();
    finish(false);
    return;
  }
  dropConnection();
  fail(QStringLiteral("the connection closed before the end of the reply"));
}

void LoopbackHttpClient::finish(bool keepConnection) {
  timeout_.stop();
  // The state is idle and done_ emptied before the callback runs, so it may start the next request
  // from inside. It gets a copy of the reply, because start() resets reply_.
  stage_ = Stage::Idle;
  if (!keepConnection) dropConnection();
  Done done = std::move(done_);
  done_ = nullptr;
  const Reply reply = reply_;
  if (done) done(reply);
}

void LoopbackHttpClient::fail(const QString& why) {
  reply_.error = why;
  reply_.complete = false;
  finish(false);
}

void LoopbackHttpClient::abort() {
  timeout_.stop();
  done_ = nullptr;
  stage_ = Stage::Idle;
  dropConnection();
}

void LoopbackHttpClient::dropConnection() {
  reusable_ = false;
  if (QTcpSocket* socket = socket_) {
    // Cleared first, so that signals raised by abort() find no current socket. Deletion is put off
    // because this often runs inside one of the socket's own signals.
    socket_ = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
  }
}
