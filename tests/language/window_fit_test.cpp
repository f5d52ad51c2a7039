// Every window and dialog shows its texts whole, in Spanish and in English,
// at the size it opens with (96 dpi, the default font): no label, button,
// title or header cut, none hidden under another control, no window taller
// than the screen.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimeZone>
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
#include "stations/station_edit_dialog.h"
#include "stations/stations_window.h"
#include "support/clipped_texts.h"
#include "support/fake_http_server.h"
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

// ---- the planner, the stations window and the station editor: filled with
// their longest texts (negative figures, a window under way, a long call).

// The instant the planner and the stations window are checked at: in the
// first day's window.
const QDateTime kFilledAt(QDate(2027, 1, 5), QTime(8, 0), QTimeZone::utc());

// A passd answering /plan with 30 days from 2027-01-05: windows running past
// 00:00, days without one, every grade, Dgrd down to -12.3 dB.
FakeHttpServer& planPassd() {
  static FakeHttpServer* passd = [] {
    auto* server = new FakeHttpServer;
    QByteArray days;
    const char* grades[] = {"excellent", "very good", "good", "poor", "very poor", "Sun"};
    for (int k = 0; k < 30; ++k) {
      const QString date = kFilledAt.date().addDays(k).toString(Qt::ISODate);
      const bool window = k % 7 != 3;
      const QString end = k % 3 == 0 ? kFilledAt.date().addDays(k + 1).toString(Qt::ISODate) + " 00:00:00"
                                     : date + " 13:58:21";
      days += (k ? "," : "") + QStringLiteral(
          R"({"date": "%1", "window_start": %2, "window_end": %3, "max_el_deg": %4, "mid_utc": "%1 10:50:50",)"
          R"( "dec_deg": -28.3627, "dist_km": 404251.77, "sun_moon_deg": 126.853, "tsky_k": 11540.4,)"
          R"( "dgrd_db": %5, "grade": %6})")
                  .arg(date, window ? '"' + date + " 06:43:20\"" : QStringLiteral("null"),
                       window ? '"' + end + '"' : QStringLiteral("null"), window ? QStringLiteral("89.25") : QStringLiteral("null"))
                  .arg(window ? QString::number(-12.3 + k * 0.4, 'f', 3) : QStringLiteral("null"),
                       window ? '"' + QLatin1String(grades[k % 6]) + '"' : QStringLiteral("null"))
                  .toUtf8();
    }
    server->reply(200, "{\"days\": [" + days + "]}");
    return server;
  }();
  return *passd;
}

std::unique_ptr<QWidget> filledPlanner(TrackingWindow& w, Seams& s) {
  s.clock = [] { return kFilledAt; };
  s.passdBase = planPassd().base();
  auto planner = std::make_unique<PlannerWindow>(&w, &w);
  part<QLineEdit>(planner.get(), "locatorEdit")->setText(QStringLiteral("JO22DI"));
  part<QLineEdit>(planner.get(), "dxLocatorEdit")->setText(QStringLiteral("PF95GA"));
  QSignalSpy shown(planner.get(), SIGNAL(planShown()));
  planner->computePlan();
  if (!shown.wait(10000)) qWarning("no plan shown");
  return planner;
}

// Stations with windows of every grade (and none), long calls, sorted by a
// column with a row selected (the headers in bold, one
// with the sort indicator); passd does not answer, so the failure line shows too.
std::unique_ptr<QWidget> filledStations(TrackingWindow& w, Seams& s, bool best, int sortedColumn) {
  s.clock = [] { return kFilledAt; };
  part<QLineEdit>(&w, "myLocatorEdit")->setText(QStringLiteral("JO22DI"));
  auto window = std::make_unique<StationsWindow>(&w, &w);
  const QStringList calls = {"VK7MO/P", "DL7YC/MM", "ZS6ZC", "3D2AG/P", "OH2AXH", "W5UN/KH6", "LU8DQ/W9"};
  const char* grades[] = {"excellent", "very good", "good", "poor", "very poor", "Sun", ""};
  WindowsReply reply;
  reply.from = kFilledAt;
  reply.to = kFilledAt.addSecs(24 * 3600);
  for (int i = 0; i < calls.size(); ++i) {
    Station st;
    st.call = calls[i];
    st.grid = QStringLiteral("QE37PC");
    st.bands = QStringLiteral("144 432 1296 2304 10368");
    st.notes = QStringLiteral("dish 3 m, 1 kW, CW and JT65C only");
    window->putStation(st);
    StationWindows sw;
    sw.call = st.call;
    sw.grid = st.grid;
    sw.distanceKm = 17088.0 - 1000 * i;
    sw.moonElDeg = -62.3 + 20 * i;
    if (i != 4) {
      for (int k = 0; k < 2; ++k) {
        CommonWindow cw;
        cw.start = kFilledAt.addSecs(i == 0 ? -3600 : 3600 * (i + 10 * k));
        cw.end = cw.start.addSecs(12 * 3600 + 59 * 60);
        cw.mid = cw.start.addSecs(6 * 3600);
        cw.minutes = 12 * 60 + 59;
        cw.peakElDeg = 88.5 - 10 * k;
        cw.dxDopplerHz = -12345;
        cw.dxDopplerUncertaintyHz = 123;
        cw.dpolDeg = -178;
        cw.dgrdDb = -12.3;
        cw.grade = QString::fromLatin1(grades[(i + k) % 7]);
        sw.windows << cw;
      }
    }
    reply.stations << sw;
  }
  window->showReply(reply);
  if (best) part<QComboBox>(window.get(), "shownWindowCombo")->setCurrentIndex(1);
  auto* table = part<QTableView>(window.get(), "stationsTable");
  table->sortByColumn(sortedColumn, Qt::DescendingOrder);
  table->selectRow(0);
  return window;
}

// A station to edit; `refused`: with a locator that is not one, after "OK"
// (the reason said in red under the boxes).
std::unique_ptr<QWidget> filledStationEditor(TrackingWindow& w, bool refused) {
  Station st;
  st.call = QStringLiteral("W5UN/KH6");
  st.grid = refused ? QStringLiteral("ZZ99ZZ") : QStringLiteral("EM13QC");
  st.minElDeg = -1.5;
  st.bands = QStringLiteral("144 432 1296");
  st.notes = QStringLiteral("dish 3 m, 1 kW");
  auto dialog = std::make_unique<StationEditDialog>(st, &w);
  if (refused) {
    dialog->show();
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  }
  return dialog;
}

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
      // The planner with a plan, the stations window with stations and their
      // windows (the next one, the best one), the station editor.
      {"planner_plan", filledPlanner},
      {"stations", [](TrackingWindow& w, Seams& s) { return filledStations(w, s, false, StationsWindow::DxElevation); }},
      {"stations_best", [](TrackingWindow& w, Seams& s) { return filledStations(w, s, true, StationsWindow::CommonNow); }},
      {"station_editor", [](TrackingWindow& w, Seams&) { return filledStationEditor(w, false); }},
      {"station_editor_refused", [](TrackingWindow& w, Seams&) { return filledStationEditor(w, true); }},
      {"station_editor_new", [](TrackingWindow& w, Seams&) -> std::unique_ptr<QWidget> {
         return std::make_unique<StationEditDialog>(std::nullopt, &w);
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
