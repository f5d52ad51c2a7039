#include "client_watch.h"

#include <poll.h>

namespace orvane {
namespace {

thread_local int watched_fd = -1;
thread_local bool gone_seen = false;

}  // namespace

bool client_gone() {
  if (watched_fd < 0) return false;
  pollfd p{watched_fd, POLLRDHUP, 0};
  if (poll(&p, 1, 0) <= 0) return false;
  const bool gone = (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
  if (gone) gone_seen = true;
  return gone;
}

ClientWatch::ClientWatch(int fd) {
  watched_fd = fd;
  gone_seen = false;
}

ClientWatch::~ClientWatch() { watched_fd = -1; }

bool ClientWatch::saw_client_gone() const { return gone_seen; }

}  // namespace orvane
