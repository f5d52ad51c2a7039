#include "loopback_service.h"

#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace orvane {

LoopbackService::LoopbackService() {
  svr_.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
  svr_.set_payload_max_length(kMaxPayloadBytes);
  svr_.set_read_timeout(5, 0);
  svr_.set_write_timeout(5, 0);
  svr_.set_keep_alive_timeout(5);
  svr_.set_keep_alive_max_count(100);
  // A reply goes out in more than one write (headers, then body); without this
  // the body would wait for the client's delayed ACK, some 40 ms a request.
  svr_.set_tcp_nodelay(true);
  // httplib's default sets SO_REUSEPORT, which would let a second copy of the
  // service share the port unnoticed. SO_REUSEADDR alone still allows a quick
  // restart while old connections linger, and a port in use fails to bind.
  svr_.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
}

int LoopbackService::bind(const std::string& host, int port) {
  errno = 0;
  int bound = -1;
  if (port == 0) {
    bound = svr_.bind_to_any_port(host);
  } else if (svr_.bind_to_port(host, port)) {
    bound = port;
  }
  if (bound <= 0) {
    const int err = errno;
    std::string msg = "cannot listen on " + host + ":" + std::to_string(port);
    if (err == EADDRINUSE || err == 0)
      msg += " (the port is in use: is another copy of the service running?)";
    else
      msg += std::string(" (") + std::strerror(err) + ")";
    throw ServiceError(msg);
  }
  return bound;
}

void LoopbackService::run() {
  started_ = true;
  if (!stop_requested_) svr_.listen_after_bind();
  done_ = true;
}

void LoopbackService::stop() {
  stop_requested_ = true;
  if (!started_) return;  // run() will see the request and not listen
  // run() may not yet have entered the listening loop; Server::stop() only
  // acts on a running server, so wait for it to run (or for run() to end).
  while (!done_) {
    if (svr_.is_running()) {
      svr_.stop();
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace orvane
