/*
 * Serves HTTP on a loopback socket so that tests can make replies go wrong on demand. One accept
 * thread starts a worker per connection; the worker reads request heads, asks the current
 * behaviour for an action, and carries it out with the lock released. The mutex guards the
 * behaviour, the target list, the workers and the open descriptors, while the counters are atomics
 * read without it. Waits for input poll in 50 ms slices, so each thread soon sees the stop flag
 * that the destructor sets before it joins them.
 */
#include "faulty_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// Sends all of it; false once the peer is gone.
bool SendAll(int fd, const char* data, size_t size, qint64* sent = nullptr) {
  // send may take fewer bytes than it was given, so the loop goes on from where the last call
  // stopped.
  while (size > 0) {
    // Without MSG_NOSIGNAL, a send to a peer that has gone would raise SIGPIPE and by default end
    // the whole test process.
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
    if (sent) *sent += n;
  }
  return true;
}

}  // namespace

FaultyServer::FaultyServer() {
  // Set before the accept thread exists, so that a request never meets an empty std::function,
  // which would throw when called.
  reply(200, QByteArray());
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port; getsockname then reads the chosen number back into
  // addr.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    return;
  }
  // Assigned only after bind, listen and getsockname have succeeded: on failure listenFd_ stays -1
  // and no thread runs. It must also precede the thread, which polls it.
  listenFd_ = fd;
  port_ = ntohs(addr.sin_port);
  acceptThread_ = std::thread([this] { acceptLoop(); });
}

FaultyServer::~FaultyServer() {
  stopping_ = true;
  // The accept thread goes first, so that no worker can be added after the list is taken below.
  if (acceptThread_.joinable()) acceptThread_.join();
  if (listenFd_ >= 0) ::close(listenFd_);
  std::vector<Worker> workers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (int fd : openFds_) ::shutdown(fd, SHUT_RDWR);  // wakes a worker blocked in send
    workers.swap(workers_);
  }
  // Joined without the lock, because serve() needs mutex_ to finish; holding it here would
  // deadlock.
  for (Worker& w : workers) w.thread.join();
}

QString FaultyServer::base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

void FaultyServer::setBehaviour(Behaviour behaviour) {
  std::lock_guard<std::mutex> lock(mutex_);
  behaviour_ = std::move(behaviour);
}

FaultyServer::Action FaultyServer::ReplyAction(int status, const QByteArray& body) {
  Action a;
  a.kind = Action::Kind::Reply;
  // ReplyAction(404, "no") gives "HTTP/1.1 404 Error" and Content-Length: 2. The length marks the
  // end of the body, which a connection kept open cannot do by closing.
  a.bytes = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Error") +
            "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" +
            body;
  a.keepOpen = true;
  return a;
}

FaultyServer::Action FaultyServer::StreamAction(const QByteArray& line, qint64 total, bool declareLength) {
  Action a;
  a.kind = Action::Kind::Stream;
  a.line = line;
  a.total = total;
  a.declareLength = declareLength;
  return a;
}

void FaultyServer::reply(int status, const QByteArray& body) {
  const Action a = ReplyAction(status, body);
  setBehaviour([a](int, const QString&) { return a; });
}

void FaultyServer::replyRaw(const QByteArray& bytes) {
  Action a;
  // kind and keepOpen keep their defaults, Reply and false, so the bytes go out with no header
  // added and the connection then ends.
  a.bytes = bytes;
  setBehaviour([a](int, const QString&) { return a; });
}

void FaultyServer::hang() {
  Action a;
  a.kind = Action::Kind::Hang;
  setBehaviour([a](int, const QString&) { return a; });
}

void FaultyServer::stream(const QByteArray& line, qint64 total, bool declareLength) {
  const Action a = StreamAction(line, total, declareLength);
  setBehaviour([a](int, const QString&) { return a; });
}

QStringList FaultyServer::targets() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return targets_;
}

void FaultyServer::acceptLoop() {
  while (!stopping_) {
    pollfd p{listenFd_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    // Workers that have ended are joined here, so a long run keeps few threads.
    for (auto it = workers_.begin(); it != workers_.end();) {
      if (it->done->load()) {
        it->thread.join();
        it = workers_.erase(it);
      } else {
        ++it;
      }
    }
    openFds_.push_back(fd);
    // Shared by the thread and its Worker entry, so the flag stays valid when the vector moves or
    // erases entries.
    auto done = std::make_shared<std::atomic<bool>>(false);
    workers_.push_back(Worker{std::thread([this, fd, done] {
                                serve(fd);
                                *done = true;
                              }),
                              done});
  }
}

void FaultyServer::serve(int fd) {
  // Requests one after another on the connection, as long as each is answered
  // with a reply that keeps it open.
  QByteArray buffer;
  char buf[4096];
  while (!stopping_) {
    // A head ends at the blank line. If none has come by 65536 bytes, or the peer closes first,
    // end is -1 below and the connection is dropped.
    while (!stopping_ && !buffer.contains("\r\n\r\n") && buffer.size() < 65536) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      buffer.append(buf, static_cast<int>(n));
    }
    const int end = buffer.indexOf("\r\n\r\n");
    if (stopping_ || end < 0) break;
    // "GET /a?b=1 HTTP/1.1" gives "/a?b=1"; value(1) gives an empty string when the line has no
    // second word.
    const QString target = QString::fromLatin1(buffer.left(buffer.indexOf("\r\n")).split(' ').value(1));
    buffer.remove(0, end + 4);  // a GET has no body
    Action action;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      targets_ << target;
      // Called with mutex_ held, so request n is also entry n of targets_. A behaviour must
      // therefore not call setBehaviour() or targets() on this server.
      action = behaviour_(requests_.load(), target);
      ++requests_;
    }
    if (action.kind == Action::Kind::Reply && action.keepOpen) {
      if (!SendAll(fd, action.bytes.constData(), static_cast<size_t>(action.bytes.size()))) break;
      continue;
    }
    switch (action.kind) {
      case Action::Kind::Reply:
        SendAll(fd, action.bytes.constData(), static_cast<size_t>(action.bytes.size()));
        ::shutdown(fd, SHUT_WR);
        hold(fd);  // until the client has read it and closes its side
        break;
      case Action::Kind::Hang:
        hold(fd);
        break;
      case Action::Kind::Stream:
        sendStream(fd, action);
        break;
    }
    break;
  }
  // Removed and closed under one lock, so the destructor never shuts down a number that the kernel
  // has already given to something else.
  std::lock_guard<std::mutex> lock(mutex_);
  openFds_.erase(std::remove(openFds_.begin(), openFds_.end(), fd), openFds_.end());
  ::close(fd);
}

// Keeps the connection open, reading and dropping whatever comes, until the
// client closes it or the server stops.
void FaultyServer::hold(int fd) {
  char buf[4096];
  while (!stopping_) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return;
  }
}

void FaultyServer::sendStream(int fd, const Action& action) {
  QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n";
  if (action.declareLength) head += "Content-Length: " + QByteArray::number(action.total) + "\r\n";
  head += "\r\n";
  if (!SendAll(fd, head.constData(), static_cast<size_t>(head.size()))) {
    ++streamsCut_;
    return;
  }
  // Whole lines are repeated up to at least 64 KiB, so a 100-byte line gives 65600 bytes. The line
  // must not be empty, or the chunk would never grow.
  QByteArray chunk;
  while (chunk.size() < 64 * 1024) chunk += action.line;
  qint64 sent = 0;
  bool cut = false;
  while (sent < action.total && !stopping_) {
    // The last piece is cut to what is left, perhaps in mid-line: a total of 100000 goes out as
    // 65600 and then 34400.
    const size_t size = static_cast<size_t>(std::min<qint64>(chunk.size(), action.total - sent));
    if (!SendAll(fd, chunk.constData(), size, &sent)) {
      cut = true;
      break;
    }
    // Several streams may raise the maximum at once. A failed exchange reloads largest, so the
    // loop ends as soon as another stream's figure is at least as high.
    qint64 largest = largestStreamSent_.load();
    while (sent > largest && !largestStreamSent_.compare_exchange_weak(largest, sent)) {
    }
  }
  if (cut) ++streamsCut_;
}
