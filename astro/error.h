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

// A value as an error message quotes it: every control character (below 0x20,
// and 0x7f) shown as "?". A NUL would otherwise end the message early (what()
// is a C string) and a line break would split it.
inline std::string visible_text(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) c = '?';
  }
  return out;
}

}  // namespace astro
