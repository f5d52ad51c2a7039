// POST /windows: the common windows of a home station with 100 and 2000
// stations spread over the world (78 S to 78 N, 4- and 6-character
// locators, minimum elevations 0 to 10 deg) over 24 hours.
//   - BM_Windows_Passd: the staged passd with its sky map, asked over
//     loopback HTTP (the JSON body out, the reply read whole);
//   - BM_Windows_Reply: the route's work in this process alone (no socket),
//     also with a horizon mask of 36 points at home, and 5000 stations over
//     168 hours.
// The period moves on an hour each time, so no two requests are the same.
// Run it quietly: -j1, nothing else building, --benchmark_repetitions as set.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "astro/sky_map.h"
#include "passd/windows_route.h"
#include "service_process.h"

namespace fs = std::filesystem;

namespace {

fs::path g_folder;
std::unique_ptr<ServiceProcess> g_passd;

// The Maidenhead locator of a point, 4 or 6 characters.
std::string locator(double lat, double lon, bool six) {
  lon += 180.0;
  lat += 90.0;
  std::string g;
  g += char('A' + int(lon / 20));
  g += char('A' + int(lat / 10));
  g += char('0' + int(std::fmod(lon, 20) / 2));
  g += char('0' + int(std::fmod(lat, 10)));
  if (six) {
    g += char('A' + int(std::fmod(lon, 2) * 12));
    g += char('A' + int(std::fmod(lat, 1) * 24));
  }
  return g;
}

// n stations spread over the world, the same list every time.
nlohmann::json stations(int n) {
  nlohmann::json list = nlohmann::json::array();
  for (int i = 0; i < n; ++i) {
    const double lat = -78.0 + 156.0 * ((i * 37) % n) / n;
    const double lon = -179.0 + std::fmod(i * 137.508, 358.0);
    nlohmann::json s = {{"call", std::string("S").append(std::to_string(i))}, {"grid", locator(lat, lon, i % 2 == 0)}};
    if (i % 3 == 0) s["min_el"] = (i % 11);
    if (i % 4 == 0) s["alt"] = 100 + i % 900;
    list.push_back(std::move(s));
  }
  return list;
}

std::string body(int n, int hour, bool mask = false, int hours = 24) {
  char utc[32];
  std::snprintf(utc, sizeof utc, "2027-01-%02d %02d:00:00", 10 + hour / 24, hour % 24);
  nlohmann::json j = {{"grid", "JO22DI"}, {"alt", 10}, {"utc", utc}, {"mhz", 1296}, {"min_el", 5}, {"hours", hours}};
  j["stations"] = stations(n);
  if (mask) {
    j["mask"] = nlohmann::json::array();
    for (int az = 0; az < 360; az += 10) j["mask"].push_back({az, 2.0 + 13.0 * (az % 70) / 70.0});
  }
  return j.dump();
}

void BM_Windows_Passd(benchmark::State& state) {
  httplib::Client cli("127.0.0.1", g_passd->port());
  cli.set_keep_alive(true);
  cli.set_read_timeout(120, 0);
  int hour = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string b = body(int(state.range(0)), hour++ % 200);
    state.ResumeTiming();
    auto res = cli.Post("/windows", b, "application/json");
    if (!res || res->status != 200) {
      state.SkipWithError("request failed");
      break;
    }
    benchmark::DoNotOptimize(res->body.size());
  }
}
BENCHMARK(BM_Windows_Passd)->ArgName("stations")->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Repetitions(7)->ReportAggregatesOnly(true);

const astro::MoonEphemeris& ephemeris() {
  static const astro::MoonEphemeris eph(astro::SpkFile::open(ORVANE_BENCH_KERNEL));
  return eph;
}

void BM_Windows_Reply(benchmark::State& state) {
  static const auto map = astro::SkyMap::open((fs::path(ORVANE_BENCH_KERNEL).parent_path() / "haslam408_radec.fits").string());
  int hour = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string b = body(int(state.range(0)), hour++ % 200, state.range(1) != 0, int(state.range(2)));
    state.ResumeTiming();
    const orvane::JsonReply r = orvane::windows_reply(ephemeris(), map.get(), b);
    if (r.status != 200) {
      state.SkipWithError(r.body.c_str());
      break;
    }
  }
}
BENCHMARK(BM_Windows_Reply)
    ->ArgNames({"stations", "mask", "hours"})
    ->Args({100, 0, 24})
    ->Args({2000, 0, 24})
    ->Args({2000, 1, 24})
    ->Args({5000, 0, 168})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  char tmpl[] = "/tmp/orvane-bench-XXXXXX";
  g_folder = mkdtemp(tmpl);
  fs::create_symlink(ORVANE_BENCH_KERNEL, g_folder / "de405.bsp");
  fs::create_symlink(fs::path(ORVANE_BENCH_KERNEL).parent_path() / "haslam408_radec.fits",
                     g_folder / "haslam408_radec.fits");
  g_passd = std::make_unique<ServiceProcess>("passd", g_folder);
  if (g_passd->start() == 0) {
    std::fprintf(stderr, "passd did not start: %s\n", g_passd->log().c_str());
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  kill(g_passd->pid(), SIGTERM);
  g_passd->wait_exit();
  fs::remove_all(g_folder);
  benchmark::Shutdown();
  return 0;
}
