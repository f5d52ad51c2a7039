// The whole life of a service program, the same for passd and trackd: read
// the command line, load the kernel and the sky map, install the routes,
// listen on 127.0.0.1, log, serve until SIGTERM or SIGINT.
#pragma once
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <httplib.h>

#include "astro/moon.h"
#include "astro/sky_map.h"
#include "service/request_head.h"

namespace orvane {

// The kernel as the services load it at start: `kernel_file` when given,
// else the folder's (load_station_kernel); and its span for the line each
// service logs: "<name> listening on 127.0.0.1:<port>, kernel <file>,
// covering <first> to <last> UTC".
std::shared_ptr<const astro::MoonEphemeris> load_ephemeris(const std::string& folder, std::string* chosen,
                                                           const std::string& kernel_file = {},
                                                           std::shared_ptr<const astro::EarthOrientation> earth = nullptr);

// The Earth-orientation files the services read from their data folder, the
// first present taken.
inline constexpr const char* kEarthOrientationFiles[] = {"finals2000A.all", "finals.all"};

// The folder's Earth-orientation table, or null (UT1 = UTC) when it has none
// or the file cannot be read. `said` receives the one line the service logs
// about it (without the name and a line feed): "UT1-UTC from <file>, ..." or
// why UT1 = UTC. The table tells `service_name`'s log, once, of the first
// instant asked for outside it.
// `file`, when not empty, is read instead of the folder's. `used`, when given,
// receives the path of the series taken (empty when none is).
std::shared_ptr<const astro::EarthOrientation> load_earth_orientation(const std::string& folder,
                                                                      const char* service_name, std::string* said,
                                                                      const std::string& file = {},
                                                                      std::string* used = nullptr);
std::string coverage_text(const astro::MoonEphemeris& eph);

// Installs a service's routes, answered from eph (which outlives the server)
// and the sky map (null when there is none).
using RouteInstaller = void (*)(httplib::Server&, const astro::MoonEphemeris&, std::shared_ptr<const astro::SkyMap>);

struct ServiceProgram {
  const char* name;             // the word its log lines start with, and its --version
  const char* summary;          // one line of --help
  RouteInstaller install;
  const char* port_env;         // the variable that may name the port (tests)
  int fixed_port;
  const char* without_sky_map;  // what the routes answer without the sky map
  // Whether a request (its target, and its body on a body route) is long
  // work by its estimated cost (its own lane of workers); null: every
  // request is cheap.
  bool (*long_work)(std::string_view target, std::string_view body) = nullptr;
  // The routes that take a request body (none by default).
  std::span<const BodyRoute> body_routes = {};
};

// Runs the program with its command line. Returns the exit code: 0 after
// --help, --version or a stop signal; 2 with a reason and the usage on stderr
// for a command line it cannot take; 1 with "<name>: <reason>" on stderr when
// it cannot start (no kernel, a bad kernel, the port in use).
int run_service_program(const ServiceProgram& program, int argc, char** argv);

}  // namespace orvane
