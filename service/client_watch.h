// Whether the client of the request a worker is answering is still there, so
// that a long computation can stop once nobody waits for its reply.
#pragma once

namespace orvane {

// True once the client of the request this thread is answering has gone: the
// connection was reset or failed, or both its directions are closed. False
// outside a request (and in code run without a connection, such as tests
// calling a route's reply directly). Cheap enough to call every few
// milliseconds: one poll(2).
//
// A client that has only shut its sending side (as HTTP/1.0 tools do after
// their request) is still there and gets its reply. A client that closed the
// whole connection looks the same from here until something is written to
// it, so once the end of its stream is seen an HTTP/1.1 request gets one
// interim reply, "HTTP/1.1 100 Continue" (which every HTTP/1.1 client skips):
// a closed client's system answers it with a reset, and the next look sees
// the client gone. HTTP/1.0 has no interim replies: such a request is
// answered whole whatever its client did.
bool client_gone();

// Marks the connection whose request this thread answers while it lives.
class ClientWatch {
 public:
  ClientWatch(int fd, bool may_probe);
  ~ClientWatch();
  ClientWatch(const ClientWatch&) = delete;
  ClientWatch& operator=(const ClientWatch&) = delete;
  // Whether client_gone() answered true during the request.
  bool saw_client_gone() const;
};

}  // namespace orvane
