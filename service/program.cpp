#include "program.h"

#include <malloc.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <vector>

#include "about_route.h"
#include "astro/error.h"
#include "command_line.h"
#include "loopback_service.h"
#include "orvane_version.h"
#include "sky_map_loading.h"
#include "stop_signal.h"

namespace orvane {

std::shared_ptr<const astro::MoonEphemeris> load_ephemeris(const std::string& folder, std::string* chosen,
                                                           const std::string& kernel_file,
                                                           std::shared_ptr<const astro::EarthOrientation> earth) {
  // Without a named file the folder lookup fills in `chosen` itself; the branch below has to do it
  // here.
  if (kernel_file.empty())
    return std::make_shared<const astro::MoonEphemeris>(astro::load_station_kernel(folder, chosen), std::move(earth));
  // With an error_code, is_regular_file returns false instead of throwing, so a path that cannot
  // be examined gets the same message as a missing one.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(kernel_file, ec))
    throw astro::Error("no ephemeris file: " + kernel_file + " (given with --kernel) is missing or not a file");
  auto eph = std::make_shared<const astro::MoonEphemeris>(astro::SpkFile::open(kernel_file), std::move(earth));
  // Written only once the file has opened, so a failed load leaves the caller's string alone.
  // `chosen` may be null here.
  if (chosen) *chosen = kernel_file;
  return eph;
}

namespace {

// The path as the About box shows it: absolute, so that it says which file.
std::string absolute_path(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(path, ec);
  return ec ? path : full.lexically_normal().string();
}

// Rounds to the nearest whole day rather than cutting: 60000.7 gives "60001".
std::string mjd_text(double mjd) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", mjd);
  return text;
}

}  // namespace

std::shared_ptr<const astro::EarthOrientation> load_earth_orientation(const std::string& folder,
                                                                      const char* service_name, std::string* said,
                                                                      const std::string& file, std::string* used) {
  namespace fs = std::filesystem;
  const fs::path dir = folder.empty() ? fs::path(".") : fs::path(folder);
  std::vector<fs::path> candidates;
  if (!file.empty()) candidates.push_back(file);
  else
    for (const char* name : kEarthOrientationFiles) candidates.push_back(dir / name);
  for (const fs::path& p : candidates) {
    std::error_code ec;
    if (!fs::exists(p, ec) && file.empty()) continue;
    try {
      auto table = std::make_shared<astro::EarthOrientation>(astro::EarthOrientation::load(p.string()));
      const std::string span = "MJD " + mjd_text(table->first_mjd()) + " to " + mjd_text(table->last_mjd());
      *said = "UT1-UTC from " + p.string() + ", " + span + " (observed to MJD " +
              mjd_text(table->last_observed_mjd()) + "); UT1 = UTC outside it";
      table->on_first_outside([service_name, span](astro::Instant t) {
        std::fprintf(stderr, "%s: %s is outside the Earth-orientation data (%s): UT1 = UTC there\n", service_name,
                     astro::format_instant(t).c_str(), span.c_str());
      });
      if (used) *used = p.string();
      return table;
    } catch (const std::exception& e) {
      *said = std::string(e.what()) + ": not used, UT1 = UTC";
      return nullptr;
    }
  }
  *said = "no finals2000A.all or finals.all in " + dir.string() + ": UT1 = UTC (scripts/get-iers downloads it)";
  return nullptr;
}

std::string coverage_text(const astro::MoonEphemeris& eph) {
  return astro::format_instant(eph.first_instant()) + " to " + astro::format_instant(eph.last_instant()) + " UTC";
}

int run_service_program(const ServiceProgram& program, int argc, char** argv) {
  const char* name = program.name;
  ServiceCommand cmd;
  try {
    cmd = parse_service_command_line(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc),
                                     program.port_env, program.fixed_port);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "%s: %s\n%s", name, e.what(),
                 service_usage(name, program.summary, program.port_env, program.fixed_port).c_str());
    return 2;
  } catch (const std::exception& e) {  // a bad port variable: a start failure, as before the options
    std::fprintf(stderr, "%s: %s\n", name, e.what());
    return 1;
  }
  if (cmd.action == ServiceCommand::Action::kHelp) {
    std::fputs(service_usage(name, program.summary, program.port_env, program.fixed_port).c_str(), stdout);
    return 0;
  }
  if (cmd.action == ServiceCommand::Action::kVersion) {
    std::printf("%s %s\n", name, ORVANE_VERSION);
    return 0;
  }

  block_stop_signals();
  // A long window's reply runs to hundreds of megabytes. By default glibc
  // raises its mmap and trim thresholds after the first large block is freed
  // (up to 32 and 64 MiB), and each worker thread's arena then keeps that much
  // of the freed replies for good, where malloc_trim cannot reach it: twenty
  // parallel ten-year windows left 316 MiB resident. Fixed thresholds give
  // every block of 256 KiB or more its own mapping, returned when it is freed.
  // A thread's arena gives back the free top of its heap only on a free, and
  // malloc_trim does not reach it: with the default 128 KiB pad kept above
  // every top and up to 1 MiB of top kept untrimmed, the threads a large
  // station list is shared among left about 3 MiB resident for good. No pad
  // and a 128 KiB threshold leave a fraction of that.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  mallopt(M_TRIM_THRESHOLD, 128 * 1024);
  mallopt(M_TOP_PAD, 0);
  try {
    const std::string data_dir =
        cmd.options.data_dir.empty() ? std::filesystem::current_path().string() : cmd.options.data_dir;
    std::string kernel_path, earth_said, earth_path;
    auto earth =
        load_earth_orientation(data_dir, name, &earth_said, cmd.options.earth_orientation_file, &earth_path);
    const auto eph = load_ephemeris(data_dir, &kernel_path, cmd.options.kernel_file, std::move(earth));
    std::string sky_map_path;
    auto map = load_sky_map_or_say_why(data_dir, name, program.without_sky_map, &sky_map_path);
    LoopbackService service;
    program.install(service.server(), *eph, std::move(map));
    install_about_route(service.server(), {name, absolute_path(kernel_path), earth_path.empty() ? earth_path : absolute_path(earth_path), earth_said}, *eph);
    if (program.long_work) service.set_cost_rule(program.long_work);
    service.set_body_routes(program.body_routes);
    const int port = service.bind("127.0.0.1", cmd.options.port);
    std::fprintf(stderr, "%s listening on 127.0.0.1:%d, kernel %s, covering %s\n", name, port, kernel_path.c_str(),
                 coverage_text(*eph).c_str());
    if (!sky_map_path.empty()) std::fprintf(stderr, "%s: sky map %s\n", name, sky_map_path.c_str());
    std::fprintf(stderr, "%s: %s\n", name, earth_said.c_str());
    const int sig = run_until_stop_signal(service);
    std::fprintf(stderr, "%s stopped (signal %d)\n", name, sig);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", name, e.what());
    return 1;
  }
}

}  // namespace orvane
