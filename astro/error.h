// Errors raised by the astronomy library. Every failure is an astro::Error whose
// message is fit to show to a user or to put in a service's error reply.
#pragma once
#include <stdexcept>
#include <string>

namespace astro {

struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace astro
