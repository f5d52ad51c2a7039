// The services as the tracker meets them: the staged passd and trackd are
// started in a folder of their own and asked over loopback HTTP.
//   - one client: 2-, 30- and 365-day /moonpasses; /moon latency and rate;
//     /eme with and without a DX station, median time per request;
//     /plan for 30 days with a DX station, median time per request;
//   - 1 and 8 clients at once: throughput of both services;
//   - peak resident memory (VmHWM) of each service after all of that.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "service_process.h"

namespace fs = std::filesystem;

namespace {

fs::path g_folder;
std::unique_ptr<ServiceProcess> g_passd, g_trackd;

// Starts a staged program in the benchmark's folder on a free port.
std::unique_ptr<ServiceProcess> start(const char* name) {
  auto s = std::make_unique<ServiceProcess>(name, g_folder);
  if (s->start() == 0) {
    std::fprintf(stderr, "%s did not start: %s\n", name, s->log().c_str());
    std::exit(1);
  }
  return s;
}

void stop(ServiceProcess& s) {
  kill(s.pid(), SIGTERM);
  s.wait_exit();
}

std::string status_field(pid_t pid, const char* key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string l;
  while (std::getline(in, l))
    if (l.rfind(key, 0) == 0) return l.substr(std::strlen(key));
  return "?";
}

std::unique_ptr<httplib::Client> client(int port) {
  auto c = std::make_unique<httplib::Client>("127.0.0.1", port);
  c->set_keep_alive(true);
  c->set_tcp_nodelay(true);
  c->set_read_timeout(120, 0);
  return c;
}

// A start instant that changes with the iteration, so no two requests in a
// row ask the same thing.
std::string utc_of(std::int64_t i) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "2026-%02d-%02d%%20%02d:%02d:00", int(1 + i % 12), int(1 + i % 28), int(i % 24),
                int((i * 7) % 60));
  return buf;
}

void get_or_fail(benchmark::State& state, httplib::Client& cli, const std::string& target) {
  auto res = cli.Get(target.c_str());
  if (!res || res->status != 200 || res->body.rfind("ERROR", 0) == 0) {
    state.SkipWithError("request failed");
    return;
  }
  benchmark::DoNotOptimize(res->body.data());
}

void BM_Passd_OneClient(benchmark::State& state) {
  auto cli = client(g_passd->port());
  const std::string days = std::to_string(state.range(0));
  std::int64_t i = 0;
  for (auto _ : state)
    get_or_fail(state, *cli, "/moonpasses?grid=JJ00AA&utc=" + utc_of(i++) + "&dias=" + days + "&alt=10&banda=144");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Passd_OneClient)->ArgName("dias")->Arg(2)->Arg(30)->Arg(365)->Unit(benchmark::kMillisecond)
    ->UseRealTime()->MeasureProcessCPUTime()->Repetitions(5)->ReportAggregatesOnly(true);

// Throughput of 2-day requests, each benchmark thread a client of its own.
void BM_Passd_Clients(benchmark::State& state) {
  auto cli = client(g_passd->port());
  std::int64_t i = state.thread_index() * 1000;
  for (auto _ : state) get_or_fail(state, *cli, "/moonpasses?grid=KP20LE&utc=" + utc_of(i++) + "&dias=2");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Passd_Clients)->Threads(1)->Threads(8)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Trackd_Moon(benchmark::State& state) {
  auto cli = client(g_trackd->port());
  std::int64_t i = state.thread_index() * 100000;
  for (auto _ : state) get_or_fail(state, *cli, "/moon?grid=JJ00AA&utc=" + utc_of(i++) + "&alt=10");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Trackd_Moon)->Threads(1)->Threads(8)->Unit(benchmark::kMicrosecond)->UseRealTime()
    ->Repetitions(5)->ReportAggregatesOnly(true);

// One client asking /eme, a new instant and one of three bands each time
// (their default beamwidths), with or without a DX station. Besides the mean,
// the median time of one request ("median_us").
void BM_Trackd_Eme(benchmark::State& state) {
  auto cli = client(g_trackd->port());
  const std::string dx = state.range(0) ? "&dx=PF95GA" : "";
  const char* bands[] = {"144", "1296", "10368"};
  std::vector<double> request_us;
  std::int64_t i = 0;
  for (auto _ : state) {
    const std::string target =
        "/eme?grid=JO22DI&utc=" + utc_of(i) + "&alt=10&mhz=" + bands[i % 3] + dx;
    ++i;
    const auto start = std::chrono::steady_clock::now();
    get_or_fail(state, *cli, target);
    request_us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  if (!request_us.empty()) {
    std::nth_element(request_us.begin(), request_us.begin() + request_us.size() / 2, request_us.end());
    state.counters["median_us"] = request_us[request_us.size() / 2];
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Trackd_Eme)->ArgName("dx")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime()
    ->Repetitions(5)->ReportAggregatesOnly(true);

// One client asking /sun (the window's request each second), a new instant
// and one of three bands each time; "median_us" the median time of one request.
void BM_Trackd_Sun(benchmark::State& state) {
  auto cli = client(g_trackd->port());
  const char* bands[] = {"144", "1296", "10368"};
  std::vector<double> request_us;
  std::int64_t i = 0;
  for (auto _ : state) {
    const std::string target = "/sun?grid=JO22DI&utc=" + utc_of(i) + "&alt=10&mhz=" + bands[i % 3] +
                               "&flux=245:30,410:45,610:60,1415:80,2695:100,2800:105,4995:140,8800:220,15400:500"
                               "&dish=3&eff=0.55&nf=0.5&loss=0.2";
    ++i;
    const auto start = std::chrono::steady_clock::now();
    get_or_fail(state, *cli, target);
    request_us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  if (!request_us.empty()) {
    std::nth_element(request_us.begin(), request_us.begin() + request_us.size() / 2, request_us.end());
    state.counters["median_us"] = request_us[request_us.size() / 2];
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Trackd_Sun)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// One client asking /plan for 30 days for a station and a DX station (the
// first day moved on each time); "median_ms" the median time of one request.
void BM_Passd_Plan(benchmark::State& state) {
  auto cli = client(g_passd->port());
  std::vector<double> request_ms;
  std::int64_t i = 0;
  for (auto _ : state) {
    const std::string target = "/plan?grid=JO22DI&utc=" + utc_of(i++) +
                               "&alt=10&mhz=1296&dx=PF95GA&dxalt=250&days=" + std::to_string(state.range(0));
    const auto start = std::chrono::steady_clock::now();
    get_or_fail(state, *cli, target);
    request_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  if (!request_ms.empty()) {
    std::nth_element(request_ms.begin(), request_ms.begin() + request_ms.size() / 2, request_ms.end());
    state.counters["median_ms"] = request_ms[request_ms.size() / 2];
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Passd_Plan)->ArgName("dias")->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  char tmpl[] = "/tmp/orvane-bench-XXXXXX";
  g_folder = mkdtemp(tmpl);
  fs::create_symlink(ORVANE_BENCH_KERNEL, g_folder / "de405.bsp");
  // The sky map the build stages beside the kernel, for /eme.
  fs::create_symlink(fs::path(ORVANE_BENCH_KERNEL).parent_path() / "haslam408_radec.fits",
                     g_folder / "haslam408_radec.fits");
  g_passd = start("passd");
  g_trackd = start("trackd");

  benchmark::RunSpecifiedBenchmarks();

  std::printf("\nPeak resident memory after the runs (VmHWM):\n  passd  %s\n  trackd %s\n",
              status_field(g_passd->pid(), "VmHWM:").c_str(), status_field(g_trackd->pid(), "VmHWM:").c_str());
  stop(*g_passd);
  stop(*g_trackd);
  fs::remove_all(g_folder);
  benchmark::Shutdown();
  return 0;
}
