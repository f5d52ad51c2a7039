#include "program.h"

#include <cstdio>
#include <exception>
#include <filesystem>

#include "loopback_service.h"
#include "service_port.h"
#include "stop_signal.h"

namespace orvane {

std::shared_ptr<const astro::MoonEphemeris> load_ephemeris(const std::string& folder, std::string* chosen) {
  return std::make_shared<const astro::MoonEphemeris>(astro::load_station_kernel(folder, chosen));
}

std::string coverage_text(const astro::MoonEphemeris& eph) {
  return astro::format_instant(eph.first_instant()) + " to " + astro::format_instant(eph.last_instant()) + " UTC";
}

int run_service_program(const char* name, RouteInstaller install, const char* port_env, int fixed_port) {
  block_stop_signals();
  try {
    std::string kernel_path;
    const auto eph = load_ephemeris(std::filesystem::current_path().string(), &kernel_path);
    LoopbackService service;
    install(service.server(), *eph);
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
