// The port a service listens on.
#pragma once

namespace orvane {

// The service's fixed port, or for tests the value of the environment
// variable `env_name` when set and not empty (0 for any free port). Throws
// QueryError for a value that is not a whole number and ServiceError for one
// outside 0..65535, naming the variable.
int service_port(const char* env_name, int fixed_port);

}  // namespace orvane
