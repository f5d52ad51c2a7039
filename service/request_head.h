// Telling from the bytes received so far whether a request's head (its
// request line and headers) is complete, still coming, or already bad, so
// that a connection is handed to a worker only when there is something to
// answer.
#pragma once
#include <cstddef>
#include <string_view>

namespace orvane {

enum class HeadState {
  kIncomplete,  // may still become a request: wait for more bytes
  kComplete,    // a request line and headers up to the blank line
  kMalformed,   // cannot become a request that the server would take: answer now
};

// Longest request line the server takes (httplib's limit: longer ones get 414).
inline constexpr std::size_t kMaxRequestLineBytes = 8192;
// Longest request head waited for; a longer one is answered as it stands (400).
inline constexpr std::size_t kMaxHeadBytes = 64 * 1024;

// A head is malformed as soon as its first line holds a control character
// other than CR, LF and TAB, is longer than kMaxRequestLineBytes, or ends
// without " HTTP/1.0" or " HTTP/1.1" and CR LF; or when the whole head reaches
// kMaxHeadBytes without its blank line. Each of these is refused by the server
// (400 or 414) whatever follows, so nothing is lost by not waiting.
HeadState classify_head(std::string_view bytes);

}  // namespace orvane
