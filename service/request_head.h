// Reading a request's head (its request line and headers) as RFC 9112 says,
// before the server sees it: whether it is complete, still coming, or already
// bad; and for a complete one, whether it may be served at all and the head
// the server is given.
#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace orvane {

enum class HeadState {
  kIncomplete,  // may still become a request: wait for more bytes
  kComplete,    // a request line and headers up to the blank line
  kMalformed,   // cannot become a request that would be served: answer now
};

// Longest request line taken (longer ones get 414), longest header line, and
// longest head waited for (a longer one is refused).
inline constexpr std::size_t kMaxRequestLineBytes = 8192;
inline constexpr std::size_t kMaxHeaderLineBytes = 8192;
inline constexpr std::size_t kMaxHeadBytes = 64 * 1024;

// A head is malformed as soon as its first line holds a control character
// other than CR, LF and TAB, is longer than kMaxRequestLineBytes, or ends
// without " HTTP/1.0" or " HTTP/1.1" and CR LF; or when the whole head reaches
// kMaxHeadBytes without its blank line.
HeadState classify_head(std::string_view bytes);

// A route that takes a request body: a method and a path (the target before
// any "?"), and the longest body it takes.
struct BodyRoute {
  std::string_view method;
  std::string_view path;
  std::size_t max_bytes;
};

// What to do with a head.
struct HeadVerdict {
  // 0: serve it; otherwise the status of the refusal (400, 411, 413, 414,
  // 421), answered with `reason` and the connection closed.
  int status = 0;
  std::string reason;
  std::size_t head_bytes = 0;  // through the blank line
  std::size_t body_bytes = 0;  // the body that follows (Content-Length), read and dropped (or kept)
  bool http10 = false;         // an HTTP/1.0 request (no interim replies to it)
  bool keeps_body = false;     // a body route's request: its body is handed to the server
  bool expects_continue = false;  // a body route's request that waits for "100 Continue" before its body
  std::string target;          // the request target ("/moon?grid=...")
  // The head the server is given: the same lines without Range and If-Range
  // (a reply is always whole), Expect and Transfer-Encoding, and with
  // Content-Length 0 in place of a body's length (the body is dropped; a
  // body route's request keeps its Content-Length and its body), and
  // Content-Length 0 added to a request that gives no length (it has no body).
  std::string served_head;
};

// Judges the bytes received so far (their state is `state`, not
// kIncomplete). A complete head is refused when its request line is not
// "METHOD /target HTTP/1.x" with a known upper-case method; a header line is
// not "name: value" (white space before the colon, a folded line, a bare LF,
// over kMaxHeaderLineBytes); Content-Length is repeated, not a number or over
// max_body_bytes (413; a request to one of body_routes has that route's own
// limit); Transfer-Encoding is given (411 for chunked alone: a body needs
// its length told first; 400 for any other coding or with Content-Length);
// a request to one of body_routes without Content-Length gets 411 too;
// Host is missing in HTTP/1.1 or repeated (400); or Host does not name this
// machine's loopback (127.0.0.1, localhost, [::1], with or without `port`):
// 421. A malformed head gets 414 for an over-long request line, else 400.
HeadVerdict judge_head(std::string_view bytes, HeadState state, int port, std::size_t max_body_bytes,
                       std::span<const BodyRoute> body_routes = {});

// The whole reply of a refusal: status line, Connection: close, the length,
// text/plain, and `reason` with a line feed as its body.
std::string refusal_reply(int status, std::string_view reason);

}  // namespace orvane
