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
#include <mutex>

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

// Gives the memory glibc keeps in its arenas back to the system, one worker
// at a time. Under the address and thread sanitizers the program's memory
// comes from their own allocator and glibc's arenas are never set up: walking
// them from several threads at once crashed, so there trimming is left out.
void give_back_freed_memory() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return;
#else
  static std::mutex trimming;
  std::lock_guard lk(trimming);
  malloc_trim(0);
#endif
}

const std::string kBusyReply =
    "HTTP/1.1 503 Service Unavailable\r\n"
    "Connection: close\r\n"
    "Content-Length: 18\r\n"
    "Content-Type: text/plain; charset=utf-8\r\n"
    "Retry-After: 1\r\n"
    "\r\n"
    "service too busy.\n";

}  // namespace

std::size_t LoopbackService::long_workers_for(unsigned processors) {
  return std::max<std::size_t>(kMinLongWorkers, processors);
}

LoopbackService::LoopbackService() : long_workers_(long_workers_for(std::thread::hardware_concurrency())) {
  admission_.set_long_cores(std::thread::hardware_concurrency());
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

void LoopbackService::set_body_routes(std::span<const BodyRoute> routes) {
  body_routes_.assign(routes.begin(), routes.end());
  std::size_t largest = kMaxPayloadBytes;
  for (const BodyRoute& r : body_routes_) largest = std::max(largest, r.max_bytes);
  svr_.set_payload_max_length(largest);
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
  port_ = ntohs(sa.sin_port);
  return port_;
}

void LoopbackService::run() {
  if (stop_requested_ || listen_fd_ < 0) return;
  for (std::size_t i = 0; i < kCheapWorkers; ++i)
    workers_.emplace_back([this, i] { worker(Admission::Lane::kCheap, i); });
  for (std::size_t i = 0; i < long_workers_; ++i)
    workers_.emplace_back([this, i] { worker(Admission::Lane::kLong, kCheapWorkers + i); });
  watch_loop();
  // Stopping: no new connections, none waiting; the queued and the answered
  // requests are finished by the workers (their replies say Connection: close).
  close(listen_fd_);
  listen_fd_ = -1;
  watched_.clear();
  admission_.stop();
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
    if (const auto expiry = admission_.next_expiry()) next = std::min(next, *expiry);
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
    if (watched_.size() >= kMaxConnections && !make_room()) {
      close(fd);  // every connection held has a request under way: the newest waits its turn
      continue;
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

bool LoopbackService::make_room() {
  // Closed first: an answered connection being shut, then the kept-alive one
  // idle the longest, then the one that has sent nothing for the longest
  // (after a last look at its socket: a request that has arrived is taken).
  const auto rank = [](const Connection& c) {
    if (c.stage == Connection::Stage::kDraining) return 0;
    if (c.stage == Connection::Stage::kIdle) return 1;
    if (c.in.empty()) return 2;
    return 3;
  };
  for (int pass = 0; pass < 4; ++pass) {
    auto victim = watched_.end();
    for (auto it = watched_.begin(); it != watched_.end(); ++it) {
      if (!*it || rank(**it) > 2) continue;
      if (victim == watched_.end() || rank(**it) < rank(**victim) ||
          (rank(**it) == rank(**victim) && (*it)->deadline < (*victim)->deadline))
        victim = it;
    }
    if (victim == watched_.end()) break;
    if (rank(**victim) == 2) {
      receive_from(*victim);  // a request may be waiting in its socket
      if (*victim && (*victim)->in.empty() && (*victim)->stage == Connection::Stage::kHead) victim->reset();
    } else {
      victim->reset();
    }
    const auto before = watched_.size();
    std::erase_if(watched_, [](const ConnectionPtr& c) { return !c; });
    if (watched_.size() < before) return true;
  }
  return false;
}

void LoopbackService::receive_from(ConnectionPtr& slot) {
  Connection& c = *slot;
  char buf[16 * 1024];
  for (;;) {
    const ssize_t n = recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n == 0) {
      c.peer_closed = true;  // what it sent is still answered
      break;
    }
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;
      slot.reset();  // the connection failed
      return;
    }
    if (c.stage == Connection::Stage::kDraining) continue;  // dropped
    c.in.append(buf, static_cast<std::size_t>(n));
    // Enough to judge (or the whole of a body route's request): the rest stays in the socket.
    if (c.in.size() >= std::max(kMaxHeadBytes + kMaxPayloadBytes, c.expected_bytes)) break;
  }
  if (c.stage == Connection::Stage::kDraining) {
    if (c.peer_closed) slot.reset();
    return;
  }
  if (c.stage == Connection::Stage::kIdle) {
    if (c.in.empty()) {
      slot.reset();  // closed between requests
      return;
    }
    c.stage = Connection::Stage::kHead;
    c.deadline = SteadyClock::now() + kHeadDeadline;
  }
  advance(slot);
}

void LoopbackService::advance(ConnectionPtr& slot) {
  Connection& c = *slot;
  const HeadState state = classify_head(c.in);
  if (state == HeadState::kIncomplete) {
    if (c.peer_closed) slot.reset();  // it will never be whole
    return;
  }
  HeadVerdict v = judge_head(c.in, state, port_, kMaxPayloadBytes, body_routes_);
  if (v.status != 0) {
    refuse(slot, refusal_reply(v.status, v.reason));
    return;
  }
  if (c.in.size() < v.head_bytes + v.body_bytes) {
    if (c.peer_closed) {
      slot.reset();  // its body will never be whole
    } else if (v.keeps_body && !c.body_pending) {
      // A body the route takes: room for it is counted, and it gets its
      // own deadline from here (not renewed by what arrives).
      if (pending_body_bytes() + v.head_bytes + v.body_bytes > kMaxPendingBodyBytes) {
        refuse(slot, kBusyReply);
        return;
      }
      c.body_pending = true;
      c.expected_bytes = v.head_bytes + v.body_bytes;
      c.deadline = SteadyClock::now() + kBodyDeadline;
      // A client that writes its head and its body apart (and keeps Nagle's
      // rule) holds the body until the head is acknowledged: acknowledge at
      // once rather than after the delayed-ACK timer's 40 ms.
      int yes = 1;
      setsockopt(c.fd, IPPROTO_TCP, TCP_QUICKACK, &yes, sizeof yes);
      if (v.expects_continue) {
        static constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
        [[maybe_unused]] const ssize_t n = send(c.fd, kContinue, sizeof kContinue - 1, MSG_DONTWAIT | MSG_NOSIGNAL);
      }
    }
    return;
  }
  c.body_pending = false;
  c.expected_bytes = 0;
  const std::string_view body =
      v.keeps_body ? std::string_view(c.in).substr(v.head_bytes, v.body_bytes) : std::string_view();
  c.long_work = cost_rule_ && cost_rule_(v.target, body);
  // The server gets the served head; a body route's body follows it, any
  // other body is dropped, and what follows (a pipelined request) waits its turn.
  c.in.replace(0, v.keeps_body ? v.head_bytes : v.head_bytes + v.body_bytes, v.served_head);
  c.http10 = v.http10;
  dispatch(slot);
}

void LoopbackService::dispatch(ConnectionPtr& slot) {
  if (!admission_.admit(slot)) refuse(slot, kBusyReply);
}

void LoopbackService::refuse(ConnectionPtr& slot, const std::string& reply) {
  [[maybe_unused]] const ssize_t n = send(slot->fd, reply.data(), reply.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  start_draining(*slot);
  if (slot->peer_closed) slot.reset();
}

void LoopbackService::start_draining(Connection& c) {
  shutdown(c.fd, SHUT_WR);
  c.stage = Connection::Stage::kDraining;
  c.deadline = SteadyClock::now() + kDrainTime;
  c.in.clear();
  c.in.shrink_to_fit();
}

std::size_t LoopbackService::pending_body_bytes() const {
  std::size_t sum = 0;
  for (const ConnectionPtr& c : watched_)
    if (c && c->body_pending) sum += c->expected_bytes;
  return sum;
}

void LoopbackService::expire_queued() {
  for (auto& c : admission_.take_expired(SteadyClock::now())) {
    refuse(c, kBusyReply);
    if (c) watched_.push_back(std::move(c));
  }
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
        // The next request came with the last one: judged like any other.
        c->deadline = now + kHeadDeadline;
        advance(c);
        break;
      default:
        start_draining(*c);
        break;
    }
    if (c) watched_.push_back(std::move(c));
  }
}

void LoopbackService::worker(Admission::Lane lane, std::size_t number) {
  for (;;) {
    ConnectionPtr c = admission_.take(lane, number);
    if (!c) return;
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
  const bool last = c.requests_left <= 1 || stop_requested_ || c.peer_closed;
  ConnectionStream strm(c, kWriteTimeout);
  bool closed = false, answered = false, abandoned = false;
  last_reply_bytes = 0;
  {
    ClientWatch watch(c.fd, !c.http10);
    const AnsweringLong long_answer(c.long_work ? &admission_ : nullptr);
    answered = svr_.process_request(strm, last, closed, {});
    abandoned = watch.saw_client_gone();
  }
  c.in.erase(0, strm.consumed());
  --c.requests_left;
  // glibc keeps what a large reply (or the half-built reply of an abandoned
  // request) freed in its arenas; give it back so that the resident memory
  // returns to its idle figure. Long work frees far more than its reply
  // (a year's /plan: 100 KB of reply, megabytes of scratch), so the last one
  // of a burst gives back whatever its reply's size: once when the long
  // lane goes idle, not after each of many at once, where the trims would
  // queue on one another and hold each arena's lock from the cheap lane.
  const bool long_lane_idle = c.long_work && admission_.finish_long();
  if (abandoned || last_reply_bytes >= kTrimAfterReplyBytes || long_lane_idle) {
    give_back_freed_memory();
    ++memory_returns_;
  }
  if (!answered || closed || last || strm.failed() || abandoned) return After::kClose;
  c.stage = c.in.empty() ? Connection::Stage::kIdle : Connection::Stage::kHead;
  return After::kKeep;
}

}  // namespace orvane
