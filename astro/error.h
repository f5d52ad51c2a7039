// Errors raised by the astronomy library. Every failure is an astro::Error
// whose message says in plain words what failed and with which value. A few
// failures also carry a kind, so that a caller can word them its own way.
#pragma once
#include <stdexcept>
#include <string>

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

}  // namespace astro
