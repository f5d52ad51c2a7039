/*
 * Keeps the watched socket and what was learned about it in thread-local variables, so
 * client_gone() needs no argument and a thread sees just its own request. ClientWatch's
 * constructor resets them and its destructor ends the watch.
 */
#include "client_watch.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

namespace orvane {
namespace {

thread_local int watched_fd = -1;
thread_local bool gone_seen = false;
thread_local bool probe_allowed = false;
thread_local bool probed = false;

constexpr char kInterimReply[] = "HTTP/1.1 100 Continue\r\n\r\n";

}  // namespace

bool client_gone() {
  if (watched_fd < 0) return false;
  if (gone_seen) return true;
  pollfd p{watched_fd, POLLRDHUP, 0};
  if (poll(&p, 1, 0) <= 0) return false;
  if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
    gone_seen = true;
  } else if ((p.revents & POLLRDHUP) && probe_allowed && !probed) {
    // Set before sending, so a request gets at most one interim reply; the reset it may draw is
    // found by a later poll.
    probed = true;
    const ssize_t n = send(watched_fd, kInterimReply, sizeof kInterimReply - 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0 && (errno == EPIPE || errno == ECONNRESET)) gone_seen = true;
  }
  return gone_seen;
}

ClientWatch::ClientWatch(int fd, bool may_probe) {
  watched_fd = fd;
  gone_seen = false;
  probe_allowed = may_probe;
  probed = false;
}

ClientWatch::~ClientWatch() { watched_fd = -1; }

bool ClientWatch::saw_client_gone() const { return gone_seen; }

}  // namespace orvane
