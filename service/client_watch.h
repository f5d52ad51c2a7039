// Whether the client of the request a worker is answering is still there, so
// that a long computation can stop once nobody waits for its reply.
#pragma once

namespace orvane {

// True once the client of the request this thread is answering has closed its
// side of the connection or the connection failed. False outside a request
// (and in code run without a connection, such as tests calling a route's
// reply directly). Cheap enough to call every few milliseconds: one poll(2).
// A client that shuts down its sending side while it waits for the reply
// counts as gone.
bool client_gone();

// Marks the connection whose request this thread answers while it lives.
class ClientWatch {
 public:
  explicit ClientWatch(int fd);
  ~ClientWatch();
  ClientWatch(const ClientWatch&) = delete;
  ClientWatch& operator=(const ClientWatch&) = delete;
  // Whether client_gone() answered true during the request.
  bool saw_client_gone() const;
};

}  // namespace orvane
