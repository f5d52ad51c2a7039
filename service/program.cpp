#include "program.h"

#include <malloc.h>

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
  // A long window's reply runs to hundreds of megabytes. By default glibc
  // raises its mmap and trim thresholds after the first large block is freed
  // (up to 32 and 64 MiB), and each worker thread's arena then keeps that much
  // of the freed replies for good, where malloc_trim cannot reach it: twenty
  // parallel ten-year windows left 316 MiB resident. Fixed thresholds give
  // every block of 256 KiB or more its own mapping, returned when it is freed.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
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
