// The beam mean of the 408 MHz map, as one /eme request asks it, on the staged
// real map: beams of 0.6, 5, 12 and 30 deg over directions all round the sky
// (poles included), and the minimum over the Moon's sky once kept and when first asked.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "sky_map.h"

namespace {

const astro::SkyMap& sky_map() {
  const char* env = std::getenv("ORVANE_PROGRAM_FOLDER");
  static const auto map = astro::load_station_sky_map(env ? env : ORVANE_BENCH_PROGRAM_DIR);
  return *map;
}

struct Direction {
  double ra_deg, dec_deg;
};

// 1000 directions spread over the sphere (a golden-angle spiral, pole to pole).
std::vector<Direction> directions() {
  std::vector<Direction> d;
  const int n = 1000;
  for (int i = 0; i < n; ++i) {
    const double z = 1 - (2 * i + 1.0) / n;
    d.push_back({std::fmod(i * 137.50776405, 360.0), std::asin(z) * 180 / M_PI});
  }
  d.push_back({0, 90});
  d.push_back({0, -90});
  return d;
}

// range(0): the beamwidth in tenths of a degree; the radius is half of it.
void BM_MeanT408(benchmark::State& state) {
  const auto& map = sky_map();
  const double radius_deg = state.range(0) / 20.0;
  const auto dirs = directions();
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& d = dirs[i++ % dirs.size()];
    benchmark::DoNotOptimize(map.mean_t408_k(d.ra_deg, d.dec_deg, radius_deg));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MeanT408)->Arg(6)->Arg(50)->Arg(120)->Arg(300)->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_EclipticMinKept(benchmark::State& state) {
  const auto& map = sky_map();
  map.moon_sky_min_t408_k(5.0);
  for (auto _ : state) benchmark::DoNotOptimize(map.moon_sky_min_t408_k(5.0));
}
BENCHMARK(BM_EclipticMinKept)->Repetitions(9)->ReportAggregatesOnly(true);

// A beamwidth never asked before each time: 360 beam means.
void BM_EclipticMinFirst(benchmark::State& state) {
  const auto& map = sky_map();
  double beam_deg = state.range(0) / 10.0;
  for (auto _ : state) {
    beam_deg = std::nextafter(beam_deg, 360.0);
    benchmark::DoNotOptimize(map.moon_sky_min_t408_k(beam_deg));
  }
}
BENCHMARK(BM_EclipticMinFirst)->Arg(6)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
