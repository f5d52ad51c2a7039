// One client connection of a LoopbackService, and the stream through which
// httplib reads a request from it and writes the reply.
#pragma once
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include <httplib.h>

namespace orvane {

using SteadyClock = std::chrono::steady_clock;

struct Connection {
  explicit Connection(int fd_, std::size_t requests) : fd(fd_), requests_left(requests) {}
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  enum class Stage {
    kHead,      // receiving a request head, by `deadline`
    kIdle,      // kept open between requests, until `deadline`
    kQueued,    // a head complete (or bad), waiting for a worker since `since`
    kServing,   // a worker answers it
    kDraining,  // answered and shut for writing; what still comes is discarded until `deadline`
  };

  int fd;
  Stage stage = Stage::kHead;
  SteadyClock::time_point deadline{}, since{};
  // Bytes received and not yet read by the server: a head, perhaps a body
  // and the start of the next request.
  std::string in;
  // The client has shut its sending side (or closed): what it sent is still
  // answered, and the connection closed after that.
  bool peer_closed = false;
  // The request being answered: HTTP/1.0 (no interim replies to it), and
  // whether its work grows with its input (the long lane).
  bool http10 = false;
  bool long_work = false;
  // A body route's request whose body is still coming (by `deadline`), and
  // the bytes of its head and body.
  bool body_pending = false;
  std::size_t expected_bytes = 0;
  std::size_t requests_left;
};

using ConnectionPtr = std::unique_ptr<Connection>;

// httplib reads the request from what the connection already holds (the
// served head of one request: its body, if any, was read and dropped before),
// and sees the end of the stream after it. Writes wait up to `write_timeout`
// each for room in the socket.
class ConnectionStream : public httplib::Stream {
 public:
  ConnectionStream(Connection& c, std::chrono::milliseconds write_timeout);

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, std::size_t size) override;
  ssize_t write(const char* ptr, std::size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return c_.fd; }

  // Bytes of Connection::in that the server read (to be dropped after the request).
  std::size_t consumed() const { return pos_; }
  // A read or write failed or timed out: the connection is no longer usable.
  bool failed() const { return failed_; }

 private:
  Connection& c_;
  std::size_t pos_ = 0;
  std::chrono::milliseconds write_timeout_;
  bool failed_ = false;
};

}  // namespace orvane
