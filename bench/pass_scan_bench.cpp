// The pass loop in the process, on the real ephemeris: a 365-day window walked
// minute by minute against the skipping scan, with the number of Moon
// positions each needs.
#include <benchmark/benchmark.h>

#include "astro/locator.h"
#include "astro/passes.h"
#include "astro/spk.h"

namespace {

const astro::MoonEphemeris& ephemeris() {
  static const astro::MoonEphemeris eph(astro::SpkFile::open(ORVANE_BENCH_KERNEL));
  return eph;
}

void BM_FindPasses(benchmark::State& state) {
  const auto scan = state.range(0) == 0 ? astro::Scan::kEveryMinute : astro::Scan::kSkip;
  const std::int64_t days = state.range(1);
  const astro::LatLon ll = astro::grid_to_latlon("JJ00AA");
  const astro::Observer obs{ll.lat_deg, ll.lon_deg, 10};
  long evaluations = 0;
  const astro::PositionFn base = astro::moon_at(ephemeris(), obs);
  const astro::PositionFn counted = [&](astro::Instant t) {
    ++evaluations;
    return base(t);
  };
  const astro::Instant start = astro::parse_instant("2026-01-01 00:00:00");
  const astro::Instant end{start.us + days * astro::kMicrosPerDay};
  std::size_t passes = 0;
  for (auto _ : state) passes = astro::find_passes(counted, start, end, 144.0, scan).size();
  state.counters["passes"] = double(passes);
  state.counters["positions_per_request"] = double(evaluations) / double(state.iterations());
  state.SetItemsProcessed(evaluations);
}
BENCHMARK(BM_FindPasses)->ArgNames({"skip", "dias"})->Args({0, 30})->Args({1, 30})->Args({0, 365})->Args({1, 365})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
