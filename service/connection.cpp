/*
 * Lets httplib serve a request whose bytes have already been received: reads copy from
 * Connection::in, while writes go straight to the socket. Reading moves pos_ and leaves the buffer
 * as it is, so the caller drops the consumed() bytes afterwards. The stream borrows the
 * connection, which closes its descriptor when destroyed and so must outlive it.
 */
#include "connection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace orvane {
namespace {

void address_of(const sockaddr_storage& sa, std::string& ip, int& port) {
  char buf[INET6_ADDRSTRLEN] = "";
  if (sa.ss_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(&sa);
    inet_ntop(AF_INET, &in->sin_addr, buf, sizeof buf);
    port = ntohs(in->sin_port);
  } else if (sa.ss_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&sa);
    inet_ntop(AF_INET6, &in6->sin6_addr, buf, sizeof buf);
    port = ntohs(in6->sin6_port);
  }
  ip = buf;
}

// True also for an error or hang-up, so it means the wait is over, not that the next call
// succeeds. An interrupted poll starts again with the full timeout.
bool wait_for(int fd, short events, int timeout_ms) {
  pollfd p{fd, events, 0};
  int n;
  do {
    n = poll(&p, 1, timeout_ms);
  } while (n < 0 && errno == EINTR);
  return n > 0;
}

}  // namespace

Connection::~Connection() {
  if (fd >= 0) close(fd);
}

ConnectionStream::ConnectionStream(Connection& c, std::chrono::milliseconds write_timeout)
    : c_(c), write_timeout_(write_timeout) {}

bool ConnectionStream::is_readable() const { return pos_ < c_.in.size(); }

bool ConnectionStream::is_writable() const {
  return wait_for(c_.fd, POLLOUT, static_cast<int>(write_timeout_.count()));
}

ssize_t ConnectionStream::read(char* ptr, std::size_t size) {
  if (pos_ >= c_.in.size()) return 0;
  const std::size_t n = std::min(size, c_.in.size() - pos_);
  std::memcpy(ptr, c_.in.data() + pos_, n);
  pos_ += n;
  return static_cast<ssize_t>(n);
}

// Returns size or -1, and part of the data may have gone out before a failure. The timeout bounds
// each wait for room, not the whole write.
ssize_t ConnectionStream::write(const char* ptr, std::size_t size) {
  std::size_t sent = 0;
  while (sent < size) {
    // MSG_NOSIGNAL makes a closed peer show as EPIPE instead of a SIGPIPE, which by default ends
    // the process.
    const ssize_t n = send(c_.fd, ptr + sent, size - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
               wait_for(c_.fd, POLLOUT, static_cast<int>(write_timeout_.count()))) {
      continue;
    } else {
      failed_ = true;
      return -1;
    }
  }
  return static_cast<ssize_t>(size);
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage sa{};
  socklen_t len = sizeof sa;
  if (getpeername(c_.fd, reinterpret_cast<sockaddr*>(&sa), &len) == 0) address_of(sa, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage sa{};
  socklen_t len = sizeof sa;
  if (getsockname(c_.fd, reinterpret_cast<sockaddr*>(&sa), &len) == 0) address_of(sa, ip, port);
}

}  // namespace orvane
