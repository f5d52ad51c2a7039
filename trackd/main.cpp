// trackd: the Moon position service on 127.0.0.1:5002.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "passd/passd_service.h"
#include "trackd_service.h"

int main() {
  orvane::block_stop_signals();
  try {
    std::string kernel_path;
    const auto eph = orvane::load_ephemeris(std::filesystem::current_path().string(), &kernel_path);
    orvane::LoopbackService service;
    orvane::install_moon_route(service.server(), *eph);
    const int port = service.bind("127.0.0.1", orvane::service_port("ORVANE_TRACKD_PORT", orvane::kTrackdPort));
    std::fprintf(stderr, "trackd listening on 127.0.0.1:%d, kernel %s, covering %s\n", port, kernel_path.c_str(),
                 orvane::coverage_text(*eph).c_str());
    const int sig = orvane::run_until_stop_signal(service);
    std::fprintf(stderr, "trackd stopped (signal %d)\n", sig);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "trackd: %s\n", e.what());
    return 1;
  }
}
