// The command line of a service program: --help, --version, --port,
// --kernel, --data-dir and --earth-orientation.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

namespace orvane {

// Where a service listens and what it reads.
struct ServiceOptions {
  int port = 0;             // from --port, else the environment variable, else the fixed port
  std::string kernel_file;  // --kernel: this file; empty: de440s.bsp, else de405.bsp, in data_dir
  std::string earth_orientation_file;  // --earth-orientation: this IERS series; empty: the data folder's
  std::string data_dir;     // --data-dir: the kernel's and the sky map's folder; empty: the working folder
};

// What the command line asks for.
struct ServiceCommand {
  enum class Action { kRun, kHelp, kVersion } action = Action::kRun;
  ServiceOptions options;
};

// A command line the program cannot take; what() is the one-line reason.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads the arguments after the program name. Options take their value as
// the next argument or after "=" (--port=5555). The port is 1 to 65535; when
// --port is not given it is service_port(port_env, fixed_port). Throws
// UsageError for an unknown option, a missing or bad value, a stray argument.
ServiceCommand parse_service_command_line(const std::vector<std::string>& args, const char* port_env, int fixed_port);

// The text --help prints (also after a usage error, on stderr).
std::string service_usage(const char* name, const char* summary, const char* port_env, int fixed_port);

}  // namespace orvane
