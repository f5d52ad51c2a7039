// Errors raised by the astronomy library. Every failure is an astro::Error
// whose message says in plain words what failed and with which value. A few
// failures also carry a kind, so that a caller can word them its own way.
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

namespace astro {

enum class ErrorKind {
  kGeneral,
  kLocatorTooShort,  // a locator of fewer than four characters (blanks trimmed)
};

struct Error : std::runtime_error {
  explicit Error(const std::string& message, ErrorKind kind = ErrorKind::kGeneral)
      : std::runtime_error(message), kind_(kind) {}
  ErrorKind kind() const { return kind_; }

 private:
  ErrorKind kind_;
};

// The length of the well-formed UTF-8 sequence at the start of `s` (1 to 4),
// or 0 when it does not start with one.
inline std::size_t utf8_sequence_length(std::string_view s) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = b(0);
  if (lead < 0x80) return 1;
  std::size_t n = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) n = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) n = 3, low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
  else if (lead >= 0xF0 && lead <= 0xF4) n = 4, low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
  else return 0;
  if (s.size() < n || b(1) < low || b(1) > high) return 0;
  for (std::size_t i = 2; i < n; ++i)
    if (b(i) < 0x80 || b(i) > 0xBF) return 0;
  return n;
}

// A value as an error message or a reply quotes it: every control character
// (below 0x20, and 0x7f) and every byte that is not part of well-formed UTF-8
// shown as "?". A NUL would otherwise end the message early (what() is a C
// string), a line break would split it, and a stray byte would make a reply
// labelled UTF-8 unreadable.
inline std::string visible_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = utf8_sequence_length(text.substr(i));
    const auto u = static_cast<unsigned char>(text[i]);
    if (n == 0 || u < 0x20 || u == 0x7f) {
      out += '?';
      ++i;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  return out;
}

}  // namespace astro
