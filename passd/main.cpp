// passd: the Moon pass service on 127.0.0.1:5555.
#include <cstdio>
#include <filesystem>
#include <exception>
#include <string>

#include "passd_service.h"

int main() {
  orvane::block_stop_signals();
  try {
    std::string kernel_path;
    const auto eph = orvane::load_ephemeris(std::filesystem::current_path().string(), &kernel_path);
    orvane::LoopbackService service;
    orvane::install_moonpasses_route(service.server(), *eph);
    const int port = service.bind("127.0.0.1", orvane::service_port("ORVANE_PASSD_PORT", orvane::kPassdPort));
    std::fprintf(stderr, "passd listening on 127.0.0.1:%d, kernel %s, covering %s\n", port, kernel_path.c_str(),
                 orvane::coverage_text(*eph).c_str());
    const int sig = orvane::run_until_stop_signal(service);
    std::fprintf(stderr, "passd stopped (signal %d)\n", sig);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "passd: %s\n", e.what());
    return 1;
  }
}
