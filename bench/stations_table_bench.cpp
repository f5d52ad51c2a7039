// The stations window with a full list (5,000 stations, two windows each):
// reading a CALL3 file of that size, the table and the timeline made from a
// reply, and the table worked out again as the clock moves on (the cells
// changed where they stand). Offscreen; no service is asked (the window's
// clock stands before the first tick).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "client/windows_reply.h"
#include "shared/seams.h"
#include "shared/tracking_source.h"
#include "stations/station_list.h"
#include "stations/stations_window.h"

namespace {

class Source : public TrackingSource {
 public:
  Source() {
    station.locator = QStringLiteral("JO22DI");
    station.bandMhz = 1296;
  }
  Seams* env = nullptr;
  StationInputs station;
  const StationInputs& inputs() const override { return station; }
  const Seams& seams() const override { return *env; }
  std::optional<MoonSighting> moonNow() const override { return MoonSighting{env->utcNow(), 150.0, 30.0, 390000.0}; }
};

QByteArray call3(int stations) {
  QByteArray out = "// generated\n";
  for (int i = 0; i < stations; ++i) {
    const char lon = char('A' + i % 18), lat = char('C' + (i / 18) % 14);
    out += "K" + QByteArray::number(i) + "EME," + lon + lat + QByteArray::number(i % 10) + QByteArray::number(i / 10 % 10) +
           "AB,EME,,,,\n";
  }
  return out + "ZZZZ\n";
}

WindowsReply replyFor(const StationList& list, const QDateTime& from) {
  WindowsReply r{from, from.addSecs(24 * 3600), {}};
  int i = 0;
  for (const Station& s : list.stations()) {
    StationWindows w{s.call, s.grid, false, {}};
    for (int k = 0; k < 2; ++k) {
      CommonWindow c;
      c.start = from.addSecs((i % 12 + 12 * k) * 3600);
      c.end = c.start.addSecs(3 * 3600);
      c.mid = c.start.addSecs(5400);
      c.minutes = 180;
      c.peakElDeg = 20 + i % 40;
      c.dxDopplerHz = -1000 + i % 2000;
      c.dxDopplerUncertaintyHz = 12;
      c.grade = QStringLiteral("good");
      w.windows << c;
    }
    r.stations << w;
    ++i;
  }
  return r;
}

void BM_ReadCall3_5000(benchmark::State& state) {
  const QByteArray file = call3(5000);
  for (auto _ : state) benchmark::DoNotOptimize(readCall3(file).stations.size());
}
BENCHMARK(BM_ReadCall3_5000)->Unit(benchmark::kMillisecond);

void BM_OpenWindow_5000(benchmark::State& state) {
  QTemporaryDir dir;
  Seams seams;
  seams.programFolderOverride = dir.path();
  seams.passdBase = QStringLiteral("http://127.0.0.1:1");
  StationList list;
  for (const Station& s : readCall3(call3(5000)).stations) list.put(s);
  saveStationList(stationListPath(seams), list, nullptr);
  Source source;
  source.env = &seams;
  for (auto _ : state) {
    StationsWindow window(&source);  // reads stations.csv and makes every row
    benchmark::DoNotOptimize(window.stationList().size());
  }
}
BENCHMARK(BM_OpenWindow_5000)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_TableFromReply_5000(benchmark::State& state) {
  QTemporaryDir dir;
  Seams seams;
  seams.programFolderOverride = dir.path();
  seams.clock = [] { return QDateTime(QDate(2026, 12, 18), QTime(21, 0), Qt::UTC); };
  seams.passdBase = QStringLiteral("http://127.0.0.1:1");
  StationList list;
  for (const Station& s : readCall3(call3(5000)).stations) list.put(s);
  saveStationList(stationListPath(seams), list, nullptr);
  Source source;
  source.env = &seams;
  StationsWindow window(&source);
  const WindowsReply reply = replyFor(list, seams.utcNow());
  // 0: every row's window cells change (no reply, then one); 1: the same
  // reply again (only the cells that move with the clock).
  const bool again = state.range(0) == 1;
  if (again) window.showReply(reply);
  for (auto _ : state) {
    if (!again) {
      state.PauseTiming();
      window.showReply(WindowsReply());
      state.ResumeTiming();
    }
    window.showReply(reply);
  }
}
BENCHMARK(BM_TableFromReply_5000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
