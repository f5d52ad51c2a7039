// The rotator's commanding pipeline per tick and per track: the corrections
// and the mask on the largest tables the files may hold, a pass plan on the
// sky plot's 36-hour track, and reading a full table file.
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <cmath>

#include "tracker/rotator/cable_wrap.h"
#include "tracker/rotator/pointing_tables.h"

namespace {

PointingCorrection fullCorrection() {
  PointingCorrection c;
  c.azOffsetDeg = 0.3;
  c.elOffsetDeg = -0.1;
  for (int i = 0; i < 360; ++i) c.table.byAz.append({double(i), 0.01 * (i % 7), -0.01 * (i % 5)});
  for (int i = 0; i < 90; ++i) c.table.byEl.append({double(i), 0.002 * i});
  return c;
}

void BM_CorrectionApply(benchmark::State& state) {
  const PointingCorrection c = fullCorrection();
  double az = 0;
  for (auto _ : state) {
    az = std::fmod(az + 0.37, 360.0);
    benchmark::DoNotOptimize(c.apply(az, 30.0));
  }
}
BENCHMARK(BM_CorrectionApply);

void BM_CorrectionRemove(benchmark::State& state) {
  const PointingCorrection c = fullCorrection();
  double az = 0;
  for (auto _ : state) {
    az = std::fmod(az + 0.37, 360.0);
    benchmark::DoNotOptimize(c.remove(az, 30.0));
  }
}
BENCHMARK(BM_CorrectionRemove);

void BM_MaskLookup(benchmark::State& state) {
  HorizonMask m;
  for (int i = 0; i < kMaxTableRows; ++i) m.points.append({i * 0.5, 2.0 + (i % 11)});
  double az = 0;
  for (auto _ : state) {
    az = std::fmod(az + 0.37, 360.0);
    benchmark::DoNotOptimize(m.minElevationAt(az));
  }
}
BENCHMARK(BM_MaskLookup);

// The sky plot's track: 217 points, 10 minutes apart, two passes and a half.
void BM_PlanPasses(benchmark::State& state) {
  QList<WrapSample> track;
  const QDateTime t0(QDate(2026, 5, 1), QTime(0, 0), Qt::UTC);
  for (int i = 0; i < 217; ++i) {
    const double el = 40.0 - 2.0 * std::abs(i % 90 - 30);
    track.append({t0.addSecs(600 * i), std::fmod(300.0 + 3.0 * i, 360.0), el, el >= 0});
  }
  const WrapSettings s{0, 450, 180, true, 80};
  for (auto _ : state) benchmark::DoNotOptimize(planPasses(track, s, 10.0));
}
BENCHMARK(BM_PlanPasses);

void BM_ReadFullCorrectionFile(benchmark::State& state) {
  CorrectionTable t;
  for (int i = 0; i < 360; ++i) t.byAz.append({double(i), 0.01 * (i % 7), -0.01 * (i % 5)});
  for (int i = 0; i < 360; ++i) t.byEl.append({i * 0.25, 0.002 * i});
  const QByteArray text = writeCorrectionTable(t);
  TableProblem p;
  for (auto _ : state) benchmark::DoNotOptimize(readCorrectionTable(text, &p));
}
BENCHMARK(BM_ReadFullCorrectionFile);

}  // namespace

BENCHMARK_MAIN();
