/*
 * Turns a service's arguments into a ServiceCommand in one pass from left to right, and words the
 * help text. An option's name is checked before its value is fetched, so an unknown option is
 * reported as such even when nothing follows it. A repeated option keeps its last value. The port
 * is settled after the loop, once it is known whether --port was given.
 */
#include "command_line.h"

#include <optional>

#include "query.h"
#include "service_port.h"

namespace orvane {

namespace {

int read_port_option(const std::string& text) {
  std::int64_t port = 0;
  try {
    port = read_whole_number("--port", text);
  } catch (const QueryError&) {
    throw UsageError("--port needs a whole number from 1 to 65535, not \"" + text + "\"");
  }
  // Checked while still 64 bits wide: narrowed first, 4294967297 would become port 1.
  if (!in_port_range(port, 1)) throw UsageError("--port must be from 1 to 65535, not " + text);
  return static_cast<int>(port);
}

}  // namespace

ServiceCommand parse_service_command_line(const std::vector<std::string>& args, const char* port_env, int fixed_port) {
  ServiceCommand cmd;
  std::optional<int> port;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      // Returns at once, so arguments after --help are not checked, though a bad one before it has
      // already thrown.
      cmd.action = ServiceCommand::Action::kHelp;
      return cmd;
    }
    if (arg == "--version") {
      cmd.action = ServiceCommand::Action::kVersion;
      return cmd;
    }
    const std::size_t eq = arg.find('=');
    // Without "=", eq is npos and substr takes the whole argument. The first "=" splits, so
    // --kernel=a=b gives the value a=b.
    const std::string name = arg.substr(0, eq);
    if (name != "--port" && name != "--kernel" && name != "--data-dir" && name != "--earth-orientation") {
      if (!arg.empty() && arg[0] == '-') throw UsageError("unknown option " + arg);
      throw UsageError("unexpected argument \"" + arg + "\"");
    }
    std::string value;
    if (eq != std::string::npos) {
      value = arg.substr(eq + 1);
    } else {
      if (i + 1 >= args.size()) throw UsageError(name + " needs a value");
      // Moves the loop's own index, so the value is not read again as an argument.
      value = args[++i];
    }
    // Covers both --kernel= and an empty next argument; stored, an empty value would look like an
    // option not given.
    if (value.empty()) throw UsageError(name + " needs a value");
    if (name == "--port")
      port = read_port_option(value);
    else if (name == "--kernel")
      cmd.options.kernel_file = value;
    else if (name == "--earth-orientation")
      cmd.options.earth_orientation_file = value;
    else
      cmd.options.data_dir = value;
  }
  // The option wins over the variable; a bad variable is only an error when
  // it is the one used.
  cmd.options.port = port ? *port : service_port(port_env, fixed_port);
  return cmd;
}

std::string service_usage(const char* name, const char* summary, const char* port_env, int fixed_port) {
  const std::string n = name;
  return "usage: " + n + " [--port N] [--kernel FILE] [--data-dir DIR] [--earth-orientation FILE]\n" + summary +
         "\n\n"
         "  --port N        listen on 127.0.0.1 port N (1 to 65535); default: the value of\n"
         "                  " + port_env + " when set, else " + std::to_string(fixed_port) +
         "\n"
         "  --kernel FILE   load this SPK ephemeris file\n"
         "  --data-dir DIR  folder holding the ephemeris (de440s.bsp, else de405.bsp) and the\n"
         "                  408 MHz sky map haslam408_radec.fits; default: the working folder\n"
         "  --earth-orientation FILE\n"
         "                  read UT1-UTC from this IERS series (finals2000A.all form) instead of\n"
         "                  the data folder's finals2000A.all or finals.all\n"
         "  --help          show this text and exit\n"
         "  --version       show the version and exit\n";
}

}  // namespace orvane
