// Moon positions per second on one core, and the SPK evaluation beneath them.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "moon.h"

namespace {

std::string kernel_path() {
  const char* env = std::getenv("ORVANE_KERNEL");
  return env ? env : ORVANE_BENCH_KERNEL;
}

const astro::MoonEphemeris& ephemeris() {
  static const astro::MoonEphemeris eph(astro::SpkFile::open(kernel_path()));
  return eph;
}

void BM_MoonPosition(benchmark::State& state) {
  const auto& eph = ephemeris();
  const astro::Observer obs{48.1, 11.6, 500.0};
  astro::Instant t = astro::parse_instant("2027-01-01 00:00:00");
  for (auto _ : state) {
    benchmark::DoNotOptimize(astro::moon_position(eph, obs, t));
    t.us += astro::kMicrosPerMinute;  // a new instant every call, as a minute scan does
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MoonPosition);

void BM_SpkMoonWrtEarth(benchmark::State& state) {
  const auto& k = ephemeris().kernel();
  double t = 8.5e8;
  for (auto _ : state) {
    benchmark::DoNotOptimize(k.state(astro::kMoon, astro::kEarth, t));
    t += 60.0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SpkMoonWrtEarth);

}  // namespace

BENCHMARK_MAIN();
