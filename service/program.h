// The whole life of a service program, the same for passd and trackd: load
// the kernel from the working folder, install the route, listen on
// 127.0.0.1, log one line, serve until SIGTERM or SIGINT.
#pragma once
#include <memory>
#include <string>

#include <httplib.h>

#include "astro/moon.h"

namespace orvane {

// The folder's kernel, as the services load it at start (load_station_kernel),
// and its span for the line each service logs: "<name> listening on
// 127.0.0.1:<port>, kernel <file>, covering <first> to <last> UTC".
std::shared_ptr<const astro::MoonEphemeris> load_ephemeris(const std::string& folder, std::string* chosen);
std::string coverage_text(const astro::MoonEphemeris& eph);

// Installs a service's routes, answered from eph (which outlives the server).
using RouteInstaller = void (*)(httplib::Server&, const astro::MoonEphemeris&);

// Runs the program `name` (the word its log lines start with) on its fixed
// port, or on the one `port_env` names (service_port). Returns the exit code:
// 0 after a stop signal, 1 with "<name>: <reason>" on stderr when it cannot
// start (no kernel, a bad kernel, the port in use).
int run_service_program(const char* name, RouteInstaller install, const char* port_env, int fixed_port);

}  // namespace orvane
