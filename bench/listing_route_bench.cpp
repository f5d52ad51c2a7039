// The listings' route work in this process alone (no socket): the body of a
// /moonpasses of 2 and 30 days and of a 30-day /plan with a DX station, the
// start instant changing with the iteration.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "astro/moon.h"
#include "passd/moonpasses_reply.h"
#include "passd/plan_route.h"

namespace {

// The kernel is opened on the first call and kept for the life of the process, so later calls cost
// only a reference.
const astro::MoonEphemeris& ephemeris() {
  static const astro::MoonEphemeris eph(astro::SpkFile::open(ORVANE_BENCH_KERNEL));
  return eph;
}

// Days stop at 28 so that every month gives a valid date. i = 13 gives 2026-02-14 13:31:00; the
// sequence repeats after 840 steps, the least common multiple of 12, 28, 24 and 60.
std::string utc_of(std::int64_t i) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "2026-%02d-%02d %02d:%02d:00", int(1 + i % 12), int(1 + i % 28), int(i % 24),
                int((i * 7) % 60));
  return buf;
}

// The closure holds its own copy of the map, because callers pass a temporary that is gone before
// the route asks for a key. A key not in the map gives nullopt, not an empty string.
orvane::QueryLookup lookup(const std::map<std::string, std::string>& keys) {
  return [keys](std::string_view key) -> std::optional<std::string> {
    const auto it = keys.find(std::string(key));
    if (it == keys.end()) return std::nullopt;
    return it->second;
  };
}

void BM_Moonpasses_Route(benchmark::State& state) {
  // Made before the loop, so opening the kernel is not timed here.
  const orvane::Sky sky = orvane::sky_of(ephemeris());
  std::int64_t i = 0;
  for (auto _ : state) {
    const std::string body = orvane::moonpasses(
        sky, lookup({{"grid", "KP20LE"}, {"utc", utc_of(i++)}, {"dias", std::to_string(state.range(0))}}));
    // rfind from position 0 matches only at the start of the body; a reply without that prefix
    // ends the run with its own text as the error.
    if (body.rfind("OK", 0) != 0) {
      state.SkipWithError(body.c_str());
      break;
    }
    benchmark::DoNotOptimize(body.data());
  }
}
BENCHMARK(BM_Moonpasses_Route)->ArgName("days")->Arg(2)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_Plan_Route(benchmark::State& state) {
  std::int64_t i = 0;
  for (auto _ : state) {
    const orvane::JsonReply r = orvane::plan_reply(ephemeris(), nullptr,
                                                   lookup({{"grid", "JO22DI"},
                                                           {"utc", utc_of(i++)},
                                                           {"alt", "10"},
                                                           {"mhz", "1296"},
                                                           {"dx", "PF95GA"},
                                                           {"dxalt", "250"},
                                                           {"days", std::to_string(state.range(0))}}),
                                                   {});
    // Success is judged by the status here, not by a text prefix.
    if (r.status != 200) {
      state.SkipWithError(r.body.c_str());
      break;
    }
  }
}
BENCHMARK(BM_Plan_Route)->ArgName("days")->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
