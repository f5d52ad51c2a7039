// The pass service: its route, its start-up and its main loop.
#pragma once
#include <memory>
#include <string>

#include "astro/moon.h"
#include "astro/moonpasses.h"
#include "http_service.h"

namespace orvane {

inline constexpr int kPassdPort = 5555;

// Content type of every reply of the routes.
inline constexpr const char* kTextPlainUtf8 = "text/plain; charset=utf-8";

// GET /moonpasses on the server, answered from eph (which must outlive the
// server); other methods on that path are answered 405.
void install_moonpasses_route(httplib::Server& svr, const astro::MoonEphemeris& eph);

// The request's query keys; a key given more than once counts with its first
// occurrence. The lookup must not outlive req.
astro::QueryLookup query_of(const httplib::Request& req);

// Answers the methods other than GET and HEAD on `path` with 405 and an Allow header.
void install_method_not_allowed(httplib::Server& svr, const std::string& path);

// The folder's kernel, as the services load it at start (load_station_kernel),
// with the line each service logs about it: "<name> listening on ..., kernel
// <file>, covering <first> to <last> UTC".
std::shared_ptr<const astro::MoonEphemeris> load_ephemeris(const std::string& folder, std::string* chosen);
std::string coverage_text(const astro::MoonEphemeris& eph);

// The port a service listens on: its fixed port, or for tests the value of
// the environment variable `env_name` when set (0 for any free port).
int service_port(const char* env_name, int fixed_port);

// The whole life of a service program: loads the kernel from the working
// folder, installs its route, listens on 127.0.0.1, logs one line, serves
// until SIGTERM or SIGINT. Returns the exit code (1 with a message on stderr
// when it cannot start).
using RouteInstaller = void (*)(httplib::Server&, const astro::MoonEphemeris&);
int run_service_program(const char* name, RouteInstaller install, const char* port_env, int fixed_port);

}  // namespace orvane
