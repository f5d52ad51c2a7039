// Every window and dialog shows its texts whole, in Spanish and in English,
// at the size it opens with (96 dpi, the default font): no label, button,
// title or header cut, none hidden under another control, no window taller
// than the screen.
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "charts/sky_plot.h"
#include "passes/pass_chart_window.h"
#include "passes/pass_list_window.h"
#include "planner/planner_window.h"
#include "rig/rig_settings_dialog.h"
#include "rotator/rotator_settings_dialog.h"
#include "shared/program_language.h"
#include "shared/seams.h"
#include "support/clipped_texts.h"
#include "support/qt_test_helpers.h"
#include "tracking/tracking_window.h"
#include "visibility/visibility_chart_window.h"
#include "visibility/visibility_window.h"

namespace {

// A window to check, made over the tracking window.
using MakeWindow = std::function<std::unique_ptr<QWidget>(TrackingWindow&, Seams&)>;

struct Checked {
  const char* name;
  MakeWindow make;
};

const QList<Checked>& windows() {
  static const QList<Checked> all{
      {"tracking", nullptr},
      {"passes", [](TrackingWindow& w, Seams&) -> std::unique_ptr<QWidget> {
         return std::make_unique<PassListWindow>(&w, &w.stopRequests(), &w);
       }},
      {"pass_chart", [](TrackingWindow& w, Seams& s) -> std::unique_ptr<QWidget> {
         return std::make_unique<PassChartWindow>(s, &w);
       }},
      {"windows", [](TrackingWindow& w, Seams&) -> std::unique_ptr<QWidget> {
         return std::make_unique<VisibilityWindow>(&w, &w.stopRequests(), &w);
       }},
      {"windows_chart", [](TrackingWindow& w, Seams& s) -> std::unique_ptr<QWidget> {
         return std::make_unique<VisibilityChartWindow>(s, &w);
       }},
      {"planner", [](TrackingWindow& w, Seams&) -> std::unique_ptr<QWidget> {
         return std::make_unique<PlannerWindow>(&w, &w);
       }},
      {"rotator_settings", [](TrackingWindow& w, Seams&) -> std::unique_ptr<QWidget> {
         return std::make_unique<RotatorSettingsDialog>(RotatorSettings{}, QStringLiteral("/nonexistent/rotctl"), &w);
       }},
      {"rig_settings", [](TrackingWindow& w, Seams&) -> std::unique_ptr<QWidget> {
         return std::make_unique<RigSettingsDialog>(RigSettings{}, QStringLiteral("/nonexistent/rigctl"), &w);
       }},
  };
  return all;
}

}  // namespace

class WindowFitTest : public QObject {
  Q_OBJECT
  Seams seams_;
  std::unique_ptr<QTemporaryDir> dir_;

 private slots:
  void init() {
    seams_ = Seams();
    dir_ = std::make_unique<QTemporaryDir>();
    seams_.programFolderOverride = dir_->path();
    seams_.trackdBase = QStringLiteral("http://127.0.0.1:1");
    seams_.passdBase = QStringLiteral("http://127.0.0.1:1");
  }
  void cleanup() {
    applyLanguage(QStringLiteral("es"));
    dir_.reset();
    seams_ = Seams();
  }

  void textsFit_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("window");
    for (const char* language : {"es", "en"})
      for (int i = 0; i < windows().size(); ++i)
        QTest::addRow("%s %s", windows()[i].name, language) << QString::fromLatin1(language) << i;
  }
  void textsFit() {
    QFETCH(QString, language);
    QFETCH(int, window);
    MessageLog messages(seams_);
    TrackingWindow w(&seams_);
    w.chooseLanguage(language);
    QStringList faults;
    const Checked& checked = windows()[window];
    if (!checked.make) {
      faults = clippedTextsShown(&w);
      saveScreenshot(&w, QStringLiteral("%1_%2").arg(QLatin1String(checked.name), language));
    } else {
      std::unique_ptr<QWidget> child = checked.make(w, seams_);
      faults = clippedTextsShown(child.get());
      saveScreenshot(child.get(), QStringLiteral("%1_%2").arg(QLatin1String(checked.name), language));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n  "))));
  }
};

QTEST_MAIN(WindowFitTest)
#include "window_fit_test.moc"
