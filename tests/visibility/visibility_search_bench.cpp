// A full two-day search in the visibility window against the real position
// service on loopback: from "Buscar" to the idle window. Google Benchmark in
// a Qt program (the window needs a QApplication). Not run by ctest.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <cstdio>

#include "shared/seams.h"
#include "support/qt_test_helpers.h"
#include "visibility/visibility_window.h"

// The real trackd's address, given to the window as the tracking window would.
static Seams seams;

static void fullSearches(benchmark::State& state, bool chartOpen) {
  FakeTracking source;
  source.env = &seams;
  VisibilityWindow form(&source, &source.stops);
  form.show();
  if (chartOpen) part<QToolButton>(form, "chartButton")->click();
  part<QLineEdit>(form, "dxLocatorEdit")->setText(QStringLiteral("PK23CF"));
  auto* searchButton = part<QPushButton>(form, "searchButton");
  QSignalSpy ended(&form, &VisibilityWindow::searchEnded);
  for (auto _ : state) {
    searchButton->click();
    if (!ended.wait(120000) || form.searchState() != VisibilityWindow::SearchState::Idle) {
      state.SkipWithError("the search did not run through");
      break;
    }
  }
}

static void BM_FullSearchRealTrackd(benchmark::State& state) { fullSearches(state, false); }
BENCHMARK(BM_FullSearchRealTrackd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(7);

// The same with the chart window open, following the search as it goes.
static void BM_FullSearchRealTrackdChartOpen(benchmark::State& state) { fullSearches(state, true); }
BENCHMARK(BM_FullSearchRealTrackdChartOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(7);

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ServiceProcess trackd("trackd");
  const QString why = startStaged(trackd);
  if (!why.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(why));
    return 1;
  }
  seams.trackdBase = baseOf(trackd);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
