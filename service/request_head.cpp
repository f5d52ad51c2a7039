#include "request_head.h"

namespace orvane {
namespace {

bool is_control(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u < 0x20 && c != '\r' && c != '\n' && c != '\t') || u == 0x7f;
}

bool ends_with(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

HeadState classify_head(std::string_view bytes) {
  const std::size_t nl = bytes.find('\n');
  const std::string_view line = nl == std::string_view::npos ? bytes : bytes.substr(0, nl + 1);
  for (char c : line)
    if (is_control(c)) return HeadState::kMalformed;
  if (line.size() > kMaxRequestLineBytes) return HeadState::kMalformed;
  if (nl == std::string_view::npos) return HeadState::kIncomplete;
  if (!ends_with(line, " HTTP/1.1\r\n") && !ends_with(line, " HTTP/1.0\r\n")) return HeadState::kMalformed;
  // The blank line may follow the request line at once ("...\r\n\r\n").
  if (bytes.find("\r\n\r\n", nl - 1) != std::string_view::npos) return HeadState::kComplete;
  return bytes.size() >= kMaxHeadBytes ? HeadState::kMalformed : HeadState::kIncomplete;
}

}  // namespace orvane
