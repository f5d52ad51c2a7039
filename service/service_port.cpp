/*
 * Picks a service's port from an environment variable, or the fixed one when that is unset or
 * empty.
 */
#include "service_port.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "loopback_service.h"
#include "query.h"

namespace orvane {

int service_port(const char* env_name, int fixed_port) {
  const char* v = std::getenv(env_name);
  if (v == nullptr || *v == '\0') return fixed_port;
  const std::int64_t port = read_whole_number(env_name, v);
  // Checked while still 64 bits wide: narrowed first, 4294967376 could pass as 80.
  if (!in_port_range(port, 0)) throw ServiceError(std::string(env_name) + " is not a port number");
  return static_cast<int>(port);
}

}  // namespace orvane
