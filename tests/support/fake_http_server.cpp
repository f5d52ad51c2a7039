/*
 * Serves scripted HTTP over loopback sockets with one accepting thread and one worker thread per
 * connection. A worker collects bytes until a whole request is there, records it under mutex_,
 * asks a copy of the behaviour for an Action and carries that out. Only a kept-alive reply leads
 * back to the next request; the other actions end the connection. Threads stop through stopping_:
 * waits for input and delays run in slices of at most kPollMs, while a worker blocked in send is
 * woken by the destructor shutting its socket down.
 */
#include "fake_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <chrono>

namespace {

constexpr int kPollMs = 50;           // how often a waiting thread looks whether the server stops
constexpr int kMaxHead = 64 * 1024;   // a request head larger than this ends the connection

// Sends all of it; false once the peer is gone.
bool sendAll(int fd, const char* data, qint64 size, qint64* sent = nullptr) {
  while (size > 0) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a closed
    // peer into an error return; otherwise SIGPIPE would end the whole test process.
    const ssize_t n = ::send(fd, data, static_cast<size_t>(size), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= n;
    if (sent) *sent += n;
  }
  return true;
}
bool sendAll(int fd, const QByteArray& bytes) { return sendAll(fd, bytes.constData(), bytes.size()); }

QByteArray reasonOf(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

// A negative length leaves Content-Length out, so the client can find the end of the body only by
// the close; sendStream passes -1 for this.
QByteArray head(int status, qint64 length, bool close) {
  QByteArray h = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonOf(status) + "\r\nContent-Type: text/plain\r\n";
  if (length >= 0) h += "Content-Length: " + QByteArray::number(length) + "\r\n";
  if (close) h += "Connection: close\r\n";
  return h + "\r\n";
}

// Percent-decoding comes before UTF-8, so a character sent as several escapes is put together from
// its bytes. A '+' stays a '+'.
QString decoded(const QByteArray& part) { return QString::fromUtf8(QByteArray::fromPercentEncoding(part)); }

FakeHttpServer::Request parseTarget(const QByteArray& target) {
  FakeHttpServer::Request r;
  r.target = QString::fromLatin1(target);
  const int mark = target.indexOf('?');
  r.path = QString::fromLatin1(mark < 0 ? target : target.left(mark));
  if (mark < 0) return r;
  // The query is split at '&' and '=' before anything is decoded, so escaped separators stay data:
  // grid=JJ%200%26x%3D1 gives the one key grid with the value "JJ 0&x=1". A key without '=' gets
  // an empty value, and a repeated key keeps its last one.
  for (const QByteArray& pair : target.mid(mark + 1).split('&')) {
    if (pair.isEmpty()) continue;
    const int eq = pair.indexOf('=');
    r.query.insert(decoded(eq < 0 ? pair : pair.left(eq)), eq < 0 ? QString() : decoded(pair.mid(eq + 1)));
  }
  return r;
}

// The value of a header in a request head, lower case; empty when absent.
QByteArray headerValue(const QByteArray& requestHead, const QByteArray& name) {
  // The name must be passed in lower case, as only the line's side is lowered. The first match
  // wins, and trimmed() also drops the '\r' left by splitting at '\n'.
  for (const QByteArray& line : requestHead.split('\n')) {
    const int colon = line.indexOf(':');
    if (colon > 0 && line.left(colon).trimmed().toLower() == name) return line.mid(colon + 1).trimmed().toLower();
  }
  return QByteArray();
}

}  // namespace

// --- actions -------------------------------------------------------------------

FakeHttpServer::Action FakeHttpServer::Action::reply(int status, const QByteArray& body) {
  Action a;
  a.status = status;
  a.bytes = body;
  return a;
}

FakeHttpServer::Action FakeHttpServer::Action::raw(const QByteArray& bytes) {
  Action a;
  a.kind = Kind::Raw;
  a.bytes = bytes;
  a.keepAlive = false;
  return a;
}

FakeHttpServer::Action FakeHttpServer::Action::garbage() {
  // The length is given because the bytes start with a NUL, which would end a plain C string at
  // once. The closing blank line lets a client that looks for the end of a head find one.
  return raw(QByteArray("\x00\xff\x13 this is not HTTP\r\n\r\n", 24));
}

FakeHttpServer::Action FakeHttpServer::Action::hang() {
  Action a;
  a.kind = Kind::Hang;
  return a;
}

FakeHttpServer::Action FakeHttpServer::Action::cutShort(const QByteArray& sent, qint64 missing) {
  Action a;
  a.kind = Kind::CutShort;
  a.bytes = sent;
  a.missing = missing;
  a.keepAlive = false;
  return a;
}

FakeHttpServer::Action FakeHttpServer::Action::stream(const QByteArray& piece, qint64 total, bool declareLength) {
  Action a;
  a.kind = Kind::Stream;
  a.bytes = piece;
  a.total = total;
  a.declareLength = declareLength;
  a.keepAlive = false;
  return a;
}

FakeHttpServer::Action FakeHttpServer::Action::closing() const {
  Action a = *this;
  a.keepAlive = false;
  return a;
}

FakeHttpServer::Action FakeHttpServer::Action::after(int ms) const {
  Action a = *this;
  // Replaces an earlier delay of this action; the server-wide delay is added later, in serve.
  a.delayMs = ms;
  return a;
}

// --- the server ----------------------------------------------------------------

FakeHttpServer::FakeHttpServer() {
  // Set before any thread exists: calling an empty std::function would throw in a worker.
  setAction(Action::reply(200, QByteArray()));
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port; getsockname below reads back which one it was.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    return;
  }
  // Stored only once bind, listen and getsockname have all worked, so listening() stays false
  // after a failure. The thread starts last because acceptLoop reads listenFd_ without a lock.
  listenFd_ = fd;
  port_ = ntohs(addr.sin_port);
  acceptThread_ = std::thread([this] { acceptLoop(); });
}

FakeHttpServer::~FakeHttpServer() {
  stopping_ = true;
  // The accepting thread goes first: after it no worker can be added, and the listening socket is
  // no longer polled when it is closed.
  if (acceptThread_.joinable()) acceptThread_.join();
  if (listenFd_ >= 0) ::close(listenFd_);
  std::vector<Worker> workers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (int fd : openFds_) ::shutdown(fd, SHUT_RDWR);  // wakes a worker blocked in send
    workers.swap(workers_);
  }
  // Joined outside the lock, since each worker takes mutex_ once more on its way out of serve.
  for (Worker& w : workers) w.thread.join();
}

QString FakeHttpServer::base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

void FakeHttpServer::setBehaviour(Behaviour behaviour) {
  std::lock_guard<std::mutex> lock(mutex_);
  behaviour_ = std::move(behaviour);
}

void FakeHttpServer::setAction(const Action& action) {
  // The lambda holds its own copy of the action, so the caller's may go away.
  setBehaviour([action](const Request&) { return action; });
}

QList<FakeHttpServer::Request> FakeHttpServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

QStringList FakeHttpServer::targets(const QString& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  QStringList out;
  for (const Request& r : requests_)
    if (path.isEmpty() || r.path == path) out << r.target;
  return out;
}

int FakeHttpServer::requestCount(const QString& path) const {
  if (path.isEmpty()) {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(requests_.size());
  }
  // targets() takes mutex_ itself, and std::mutex is not recursive, so the lock above must stay
  // confined to its branch.
  return static_cast<int>(targets(path).size());
}

void FakeHttpServer::clearRequests() {
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.clear();
}

bool FakeHttpServer::waitForRequests(int n, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  while (requestCount() < n) {
    if (deadline.hasExpired()) return false;
    // Events are run here so that a client living in this same thread can send its requests.
    // processEvents leaves deferred deletions alone, hence the explicit call after it.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(5);
  }
  return true;
}

void FakeHttpServer::acceptLoop() {
  while (!stopping_) {
    pollfd p{listenFd_, POLLIN, 0};
    if (::poll(&p, 1, kPollMs) <= 0) continue;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    ++connections_;
    std::lock_guard<std::mutex> lock(mutex_);
    // Workers that have ended are joined here, so a long run keeps few threads.
    for (auto it = workers_.begin(); it != workers_.end();) {
      if (it->done->load()) {
        // This join under mutex_ cannot deadlock: done is set after serve has returned, and so
        // after the worker's last use of the mutex.
        it->thread.join();
        it = workers_.erase(it);
      } else {
        ++it;
      }
    }
    // Listed before its worker starts, so the destructor finds the socket and serve finds an entry
    // to remove.
    openFds_.push_back(fd);
    auto done = std::make_shared<std::atomic<bool>>(false);
    workers_.push_back(Worker{std::thread([this, fd, done] {
                                serve(fd);
                                *done = true;
                              }),
                              done});
  }
}

// Requests one after another on the connection, for as long as each is
// answered with a reply that keeps it open.
void FakeHttpServer::serve(int fd) {
  QByteArray buffer;
  char chunk[16 * 1024];
  // Returns true when it is worth trying again, which includes a poll that timed out with nothing
  // read; false means the peer closed, recv failed or the server is stopping.
  const auto readMore = [&] {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kPollMs) <= 0) return !stopping_;
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    buffer.append(chunk, static_cast<int>(n));
    return true;
  };
  while (!stopping_) {
    int end = -1;
    while ((end = buffer.indexOf("\r\n\r\n")) < 0 && buffer.size() < kMaxHead)
      if (!readMore()) break;
    if (end < 0 || stopping_) break;
    const QByteArray requestHead = buffer.left(end);
    const qint64 bodyLength = headerValue(requestHead, "content-length").toLongLong();
    while (buffer.size() < end + 4 + bodyLength)
      if (!readMore()) break;
    // The break above leaves only the inner loop, so an incomplete body has to be caught again
    // here.
    if (buffer.size() < end + 4 + bodyLength) break;
    const QByteArray requestBody = buffer.mid(end + 4, static_cast<int>(bodyLength));
    // Removes just this request; bytes of a following one that arrived with it stay for the next
    // round.
    buffer.remove(0, end + 4 + static_cast<int>(bodyLength));
    const bool clientCloses = headerValue(requestHead, "connection") == "close";

    Request request = parseTarget(requestHead.left(requestHead.indexOf("\r\n")).split(' ').value(1));
    request.head = requestHead + "\r\n\r\n";
    request.method = QString::fromLatin1(requestHead.left(requestHead.indexOf(' ')));
    request.body = requestBody;
    // The behaviour is copied under the lock and called outside it, so it may itself call
    // requests() or setBehaviour(). It runs on the worker's thread, and for several connections
    // possibly at the same time.
    Behaviour behaviour;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // The size before appending is the index the request gets in requests_, which is why
      // clearRequests restarts the numbering at 0.
      request.number = static_cast<int>(requests_.size());
      requests_ << request;
      behaviour = behaviour_;
    }
    QMetaObject::invokeMethod(
        this, [this, n = request.number] { emit requestSeen(n); }, Qt::QueuedConnection);
    const Action action = behaviour(request);
    // The two delays add up: after(300) with setDelayMs(100) waits 400 ms.
    pause(action.delayMs + delayMs_.load());
    if (stopping_) break;

    if (action.kind == Action::Kind::Reply) {
      const bool close = !action.keepAlive || clientCloses;
      if (!sendAll(fd, head(action.status, action.bytes.size(), close) + action.bytes)) break;
      if (!close) continue;
      closeAfterReply(fd);
    } else if (action.kind == Action::Kind::Raw) {
      sendAll(fd, action.bytes);
      closeAfterReply(fd);
    } else if (action.kind == Action::Kind::Hang) {
      if (hold(fd)) ++heldDropped_;
    } else if (action.kind == Action::Kind::CutShort) {
      sendAll(fd, head(action.status, action.bytes.size() + action.missing, true) + action.bytes);
      closeAfterReply(fd);
    } else {
      sendStream(fd, action);
    }
    break;
  }
  // Removing the descriptor and closing it happen under one lock. Otherwise the destructor could
  // shut down a number the system had already given to another socket.
  std::lock_guard<std::mutex> lock(mutex_);
  openFds_.erase(std::remove(openFds_.begin(), openFds_.end(), fd), openFds_.end());
  ::close(fd);
}

// Ends the sending side and waits for the client to close its own, so that
// what was sent is read before the connection goes.
void FakeHttpServer::closeAfterReply(int fd) {
  ::shutdown(fd, SHUT_WR);
  // The result is dropped, so that heldDropped_ counts hung requests only.
  hold(fd);
}

// Keeps the connection open, reading and dropping whatever comes, until the
// client closes it (true) or the server stops (false).
bool FakeHttpServer::hold(int fd) {
  char buf[4096];
  while (!stopping_) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kPollMs) <= 0) continue;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    // The destructor's shutdown also makes recv return 0; stopping_ tells that apart from a client
    // that closed.
    if (n <= 0) return !stopping_;
  }
  return false;
}

void FakeHttpServer::pause(int ms) const {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!stopping_ && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
        until - std::chrono::steady_clock::now(), std::chrono::milliseconds(kPollMs)));
}

void FakeHttpServer::sendStream(int fd, const Action& action) {
  if (!sendAll(fd, head(200, action.declareLength ? action.total : -1, true))) {
    ++streamsCut_;
    return;
  }
  // An empty piece becomes a space, as doubling nothing would never reach the chunk size. Doubling
  // keeps the chunk a whole number of pieces, so the pattern runs on across chunks: "0.5," grows
  // from 4 to 65536 bytes in 14 steps.
  QByteArray chunk = action.bytes.isEmpty() ? QByteArray(1, ' ') : action.bytes;
  while (chunk.size() < 64 * 1024) chunk += chunk;
  qint64 sent = 0;
  while (sent < action.total && !stopping_) {
    // The last chunk is cut to fit: a total of 300000 goes out as four chunks of 65536 bytes and
    // one of 37856.
    const qint64 size = std::min<qint64>(chunk.size(), action.total - sent);
    if (!sendAll(fd, chunk.constData(), size, &sent)) {
      ++streamsCut_;
      return;
    }
    // Several streams may report at once. A failed exchange reloads largest, and the loop ends
    // when this value is stored or another stream has stored one at least as big.
    qint64 largest = largestStreamSent_.load();
    while (sent > largest && !largestStreamSent_.compare_exchange_weak(largest, sent)) {
    }
  }
}
