// The port a service listens on, and the one rule for a port number.
#pragma once
#include <cstdint>

namespace orvane {

inline constexpr int kHighestPort = 65535;

// Whether v is a port number from `lowest` to 65535 (the variable allows 0,
// any free port; the --port option starts at 1).
constexpr bool in_port_range(std::int64_t v, int lowest) { return v >= lowest && v <= kHighestPort; }

// The service's fixed port, or for tests the value of the environment
// variable `env_name` when set and not empty (0 for any free port). Throws
// QueryError for a value that is not a whole number and ServiceError for one
// outside 0..65535, naming the variable.
int service_port(const char* env_name, int fixed_port);

}  // namespace orvane
