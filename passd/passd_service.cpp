/*
 * Runs a service program from start to stop and supplies the pieces its routes share.
 * run_service_program loads the ephemeris, lets the installer register its handlers, binds a
 * loopback port and then blocks until a stop signal. The handlers keep a reference to the
 * ephemeris and hand the request's keys on as a lookup function, so the code that builds a reply
 * needs no HTTP types.
 */
#include "passd_service.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "astro/error.h"
#include "astro/records.h"

namespace orvane {

astro::QueryLookup query_of(const httplib::Request& req) {
  return [&req](std::string_view key) -> std::optional<std::string> {
    const std::string k(key);
    // An absent key gives nothing, while a key present without a value gives an empty string, so
    // the reader can tell the two apart.
    if (!req.has_param(k.c_str())) return std::nullopt;
    return req.get_param_value(k.c_str(), 0);
  };
}

void install_method_not_allowed(httplib::Server& svr, const std::string& path) {
  auto not_allowed = [](const httplib::Request&, httplib::Response& res) {
    res.status = 405;
    res.set_header("Allow", "GET, HEAD");
    res.set_content("405 Method Not Allowed\n", kTextPlainUtf8);
  };
  // HEAD is not in this list because httplib answers it through the Get handler.
  svr.Post(path, not_allowed);
  svr.Put(path, not_allowed);
  svr.Patch(path, not_allowed);
  svr.Delete(path, not_allowed);
  svr.Options(path, not_allowed);
}

void install_moonpasses_route(httplib::Server& svr, const astro::MoonEphemeris& eph) {
  svr.Get("/moonpasses", [&eph](const httplib::Request& req, httplib::Response& res) {
    res.status = 200;
    // Moved in rather than copied by set_content: a long window's reply is large.
    res.body = astro::moonpasses(astro::sky_of(eph), query_of(req));
    res.set_header("Content-Type", kTextPlainUtf8);
  });
  install_method_not_allowed(svr, "/moonpasses");
}

std::shared_ptr<const astro::MoonEphemeris> load_ephemeris(const std::string& folder, std::string* chosen) {
  return std::make_shared<const astro::MoonEphemeris>(astro::load_station_kernel(folder, chosen));
}

std::string coverage_text(const astro::MoonEphemeris& eph) {
  return astro::format_instant(eph.first_instant()) + " to " + astro::format_instant(eph.last_instant()) + " UTC";
}

int service_port(const char* env_name, int fixed_port) {
  const char* v = std::getenv(env_name);
  // Set but empty counts as unset.
  if (v == nullptr || *v == '\0') return fixed_port;
  const std::int64_t port = astro::read_whole_number(env_name, v);
  // Tested before narrowing to int, so that an oversized number cannot turn into a plausible port.
  if (port < 0 || port > 65535) throw astro::Error(std::string(env_name) + " is not a port number");
  return static_cast<int>(port);
}

int run_service_program(const char* name, RouteInstaller install, const char* port_env, int fixed_port) {
  block_stop_signals();
  try {
    std::string kernel_path;
    // Declared before the service and so destroyed after it, since the installed handlers refer to
    // this ephemeris.
    const auto eph = load_ephemeris(std::filesystem::current_path().string(), &kernel_path);
    LoopbackService service;
    install(service.server(), *eph);
    // The port logged is the one bind returns: when 0 is asked for, the number is not known until
    // then.
    const int port = service.bind("127.0.0.1", service_port(port_env, fixed_port));
    std::fprintf(stderr, "%s listening on 127.0.0.1:%d, kernel %s, covering %s\n", name, port, kernel_path.c_str(),
                 coverage_text(*eph).c_str());
    const int sig = run_until_stop_signal(service);
    std::fprintf(stderr, "%s stopped (signal %d)\n", name, sig);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", name, e.what());
    return 1;
  }
}

}  // namespace orvane
