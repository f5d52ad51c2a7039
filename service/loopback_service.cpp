#include "loopback_service.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "client_watch.h"
#include "request_head.h"

namespace orvane {
namespace {

using std::chrono::milliseconds;

// How long an answered connection, shut for writing, may still send bytes
// that are read and dropped (so that closing it does not reset the reply
// away from a client still sending a refused request).
constexpr milliseconds kDrainTime{1000};

// The size of the reply the server wrote last on this thread (set by the
// server's logger, which runs once the reply is written).
thread_local std::size_t last_reply_bytes = 0;

constexpr char kBusyReply[] =
    "HTTP/1.1 503 Service Unavailable\r\n"
    "Connection: close\r\n"
    "Content-Length: 18\r\n"
    "Content-Type: text/plain; charset=utf-8\r\n"
    "Retry-After: 1\r\n"
    "\r\n"
    "service too busy.\n";

}  // namespace

LoopbackService::LoopbackService() {
  if (pipe2(wake_fds_, O_NONBLOCK | O_CLOEXEC) != 0) throw ServiceError(std::string("pipe: ") + std::strerror(errno));
  svr_.set_payload_max_length(kMaxPayloadBytes);
  // The connections are ours; these two only word the replies' Keep-Alive header.
  svr_.set_keep_alive_timeout(kKeepAliveSeconds);
  svr_.set_keep_alive_max_count(kKeepAliveMaxCount);
  svr_.set_logger([](const httplib::Request&, const httplib::Response& res) { last_reply_bytes = res.body.size(); });
}

LoopbackService::~LoopbackService() {
  if (listen_fd_ >= 0) close(listen_fd_);
  close(wake_fds_[0]);
  close(wake_fds_[1]);
}

int LoopbackService::bind(const std::string& host, int port) {
  errno = 0;
  int err = 0;
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<std::uint16_t>(port));
  if (fd < 0) {
    err = errno;
  } else if (inet_pton(AF_INET, host.c_str(), &sa.sin_addr) != 1) {
    err = EINVAL;
  } else {
    // SO_REUSEADDR alone (not SO_REUSEPORT, which would let a second copy of
    // the service share the port unnoticed) allows a quick restart while old
    // connections linger, and a port in use fails to bind.
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || listen(fd, SOMAXCONN) != 0) err = errno;
  }
  socklen_t len = sizeof sa;
  if (err == 0 && getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) err = errno;
  if (err != 0) {
    if (fd >= 0) close(fd);
    std::string msg = "cannot listen on " + host + ":" + std::to_string(port);
    if (err == EADDRINUSE)
      msg += " (the port is in use: is another copy of the service running?)";
    else
      msg += std::string(" (") + std::strerror(err) + ")";
    throw ServiceError(msg);
  }
  if (listen_fd_ >= 0) close(listen_fd_);
  listen_fd_ = fd;
  return ntohs(sa.sin_port);
}

void LoopbackService::run() {
  if (stop_requested_ || listen_fd_ < 0) return;
  for (std::size_t i = 0; i < kWorkerThreads; ++i) workers_.emplace_back([this] { worker(); });
  watch_loop();
  // Stopping: no new connections, none waiting; the queued and the answered
  // requests are finished by the workers (their replies say Connection: close).
  close(listen_fd_);
  listen_fd_ = -1;
  watched_.clear();
  {
    std::lock_guard lk(mu_);
    workers_stop_ = true;
  }
  work_cv_.notify_all();
  for (auto& t : workers_) t.join();
  workers_.clear();
  std::lock_guard lk(mu_);
  returned_.clear();
}

void LoopbackService::stop() {
  stop_requested_ = true;
  wake();
}

void LoopbackService::wake() {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(wake_fds_[1], &byte, 1);  // a full pipe wakes as well
}

void LoopbackService::watch_loop() {
  std::vector<pollfd> fds;
  while (!stop_requested_) {
    take_returned();
    expire_queued();
    const auto now = SteadyClock::now();
    std::erase_if(watched_, [&](const ConnectionPtr& c) { return now >= c->deadline; });

    fds.clear();
    fds.push_back({wake_fds_[0], POLLIN, 0});
    fds.push_back({listen_fd_, POLLIN, 0});
    auto next = now + milliseconds(1000);
    for (const auto& c : watched_) {
      fds.push_back({c->fd, POLLIN, 0});
      next = std::min(next, c->deadline);
    }
    {
      std::lock_guard lk(mu_);
      if (!queued_.empty()) next = std::min(next, queued_.front()->since + kMaxQueueWait);
    }
    const auto wait = std::chrono::duration_cast<milliseconds>(next - now).count() + 1;
    if (poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(0, wait))) < 0 && errno != EINTR) {
      std::this_thread::sleep_for(milliseconds(10));
      continue;
    }
    if (fds[0].revents) {
      char buf[256];
      while (read(wake_fds_[0], buf, sizeof buf) > 0) {
      }
    }
    // The connections polled are the first fds.size() - 2 of watched_.
    for (std::size_t i = 2; i < fds.size(); ++i) {
      if (fds[i].revents) receive_from(watched_[i - 2]);
    }
    std::erase_if(watched_, [](const ConnectionPtr& c) { return !c || c->fd < 0; });
    if (fds[1].revents) accept_new();
  }
}

std::chrono::milliseconds LoopbackService::idle_allowance() const {
  if (watched_.size() >= kMaxConnections * 3 / 4) return kCrowdedIdle;
  return std::chrono::seconds(kKeepAliveSeconds);
}

void LoopbackService::accept_new() {
  for (;;) {
    const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;  // none left (or a transient failure: the next poll tries again)
    if (watched_.size() >= kMaxConnections) {
      // Full: the connection nearest its deadline (the one waiting longest,
      // in proportion) makes room for the new one.
      auto oldest = std::min_element(watched_.begin(), watched_.end(),
                                     [](const ConnectionPtr& a, const ConnectionPtr& b) { return a->deadline < b->deadline; });
      watched_.erase(oldest);
    }
    // A reply goes out in more than one write (headers, then body); without
    // this the body would wait for the client's delayed ACK, some 40 ms a request.
    int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    auto c = std::make_unique<Connection>(fd, kKeepAliveMaxCount);
    c->stage = Connection::Stage::kHead;
    c->deadline = SteadyClock::now() + kHeadDeadline;
    watched_.push_back(std::move(c));
  }
}

void LoopbackService::receive_from(ConnectionPtr& slot) {
  Connection& c = *slot;
  char buf[16 * 1024];
  for (;;) {
    const ssize_t n = recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
      slot.reset();  // the client closed (or the connection failed)
      return;
    }
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (c.stage == Connection::Stage::kDraining) continue;  // dropped
    c.in.append(buf, static_cast<std::size_t>(n));
    if (c.in.size() >= kMaxHeadBytes) break;  // enough to judge; the rest stays in the socket
  }
  if (c.stage == Connection::Stage::kDraining) return;
  if (c.stage == Connection::Stage::kIdle) {
    c.stage = Connection::Stage::kHead;
    c.deadline = SteadyClock::now() + kHeadDeadline;
  }
  switch (classify_head(c.in)) {
    case HeadState::kIncomplete:
      return;
    case HeadState::kMalformed:
      c.head_cut = true;
      break;
    case HeadState::kComplete:
      break;
  }
  dispatch(std::move(slot));
}

void LoopbackService::dispatch(ConnectionPtr c) {
  c->stage = Connection::Stage::kQueued;
  c->since = SteadyClock::now();
  {
    std::lock_guard lk(mu_);
    if (queued_.size() < kMaxQueued) {
      queued_.push_back(std::move(c));
      work_cv_.notify_one();
      return;
    }
  }
  refuse_busy(std::move(c));
}

void LoopbackService::refuse_busy(ConnectionPtr c) {
  [[maybe_unused]] const ssize_t n = send(c->fd, kBusyReply, sizeof kBusyReply - 1, MSG_DONTWAIT | MSG_NOSIGNAL);
  start_draining(*c);
  watched_.push_back(std::move(c));
}

void LoopbackService::start_draining(Connection& c) {
  shutdown(c.fd, SHUT_WR);
  c.stage = Connection::Stage::kDraining;
  c.deadline = SteadyClock::now() + kDrainTime;
  c.in.clear();
  c.in.shrink_to_fit();
}

void LoopbackService::expire_queued() {
  std::vector<ConnectionPtr> expired;
  {
    std::lock_guard lk(mu_);
    const auto now = SteadyClock::now();
    while (!queued_.empty() && now >= queued_.front()->since + kMaxQueueWait) {
      expired.push_back(std::move(queued_.front()));
      queued_.pop_front();
    }
  }
  for (auto& c : expired) refuse_busy(std::move(c));
}

void LoopbackService::take_returned() {
  std::vector<ConnectionPtr> back;
  {
    std::lock_guard lk(mu_);
    back.swap(returned_);
  }
  const auto now = SteadyClock::now();
  for (auto& c : back) {
    switch (c->stage) {
      case Connection::Stage::kIdle:
        c->deadline = now + idle_allowance();
        break;
      case Connection::Stage::kHead:
        c->deadline = now + kHeadDeadline;
        break;
      default:
        start_draining(*c);
        break;
    }
    watched_.push_back(std::move(c));
  }
}

void LoopbackService::worker() {
  for (;;) {
    ConnectionPtr c;
    {
      std::unique_lock lk(mu_);
      work_cv_.wait(lk, [&] { return workers_stop_ || !queued_.empty(); });
      if (queued_.empty()) return;
      c = std::move(queued_.front());
      queued_.pop_front();
    }
    c->stage = Connection::Stage::kServing;
    if (serve(*c) == After::kClose) c->stage = Connection::Stage::kDraining;
    {
      std::lock_guard lk(mu_);
      returned_.push_back(std::move(c));
    }
    wake();
  }
}

LoopbackService::After LoopbackService::serve(Connection& c) {
  for (;;) {
    const bool last = c.requests_left <= 1 || stop_requested_;
    ConnectionStream strm(c, SteadyClock::now() + kHeadDeadline, kWriteTimeout);
    bool closed = false, answered = false, abandoned = false;
    last_reply_bytes = 0;
    {
      ClientWatch watch(c.fd);
      answered = svr_.process_request(strm, last, closed, {});
      abandoned = watch.saw_client_gone();
    }
    c.in.erase(0, strm.consumed());
    --c.requests_left;
    // glibc keeps what a large reply (or the half-built reply of an abandoned
    // request) freed in its arenas; give it back so that the resident memory
    // returns to its idle figure.
    if (abandoned || last_reply_bytes >= kTrimAfterReplyBytes) malloc_trim(0);
    if (!answered || closed || last || c.head_cut || strm.failed() || abandoned) return After::kClose;
    switch (classify_head(c.in)) {
      case HeadState::kIncomplete:
        c.stage = c.in.empty() ? Connection::Stage::kIdle : Connection::Stage::kHead;
        return After::kKeep;
      case HeadState::kMalformed:
        c.head_cut = true;
        break;
      case HeadState::kComplete:
        break;  // the next request came with this one: answer it too
    }
  }
}

}  // namespace orvane
