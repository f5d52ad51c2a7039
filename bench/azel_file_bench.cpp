// azel.dat is rewritten on the window's thread once a second: its text, and
// the whole write (a temporary file in the same folder, then a rename).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "tracking/azel_file.h"

namespace {

AzelFigures figures() {
  AzelFigures f;
  f.utc = QDateTime(QDate(2026, 12, 18), QTime(7, 4, 9), Qt::UTC);
  f.moonAzDeg = 123.44;
  f.moonElDeg = 34.56;
  f.sunAzDeg = 250.06;
  f.sunElDeg = -12.34;
  f.mhz = 1296.05;
  f.dxDopplerHz = 1234.6;
  f.dxRateHzMin = -12.345;
  f.selfDopplerHz = -2500.4;
  f.selfRateHzMin = 30.0;
  f.correctionHz = -2500.4;
  f.dpolDeg = -28.04;
  f.mnrDb = 12.46;
  return f;
}

void BM_AzelText(benchmark::State& state) {
  const AzelFigures f = figures();
  for (auto _ : state) benchmark::DoNotOptimize(azelText(f, true));
}
BENCHMARK(BM_AzelText);

void BM_AzelWholeWrite(benchmark::State& state) {
  QTemporaryDir dir;
  AzelFile file;
  file.setPath(dir.filePath(QStringLiteral("azel.dat")));
  const AzelFigures f = figures();
  for (auto _ : state) benchmark::DoNotOptimize(file.write(f, true));
}
BENCHMARK(BM_AzelWholeWrite)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
