// Every window and dialog shows its texts whole, in Spanish and in English,
// at the size it opens with (96 dpi, the default font): no label, button,
// title or header cut, none hidden under another control, no window taller
// than the screen.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QChart>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUdpSocket>
#include <QTest>
#include <QTextEdit>
#include <cmath>
#include <functional>
#include <numbers>
#include <memory>


#include "charts/sky_plot.h"
#include "passes/pass_chart_window.h"
#include "passes/pass_list_window.h"
#include "planner/planner_window.h"
#include "rig/rig_settings_dialog.h"
#include "rotator/rotator_settings_dialog.h"
#include "shared/program_language.h"
#include "shared/seams.h"
#include "rig/rig_link.h"
#include "rotator/rotator_link.h"
#include "emelog/eme_log_record.h"
#include "emelog/eme_log_window.h"
#include "shared/station_folders.h"
#include "stations/station_edit_dialog.h"
#include "stations/stations_window.h"
#include "sun/calibration_window.h"
#include "sun/sun_noise_window.h"
#include "sun/sun_station_dialog.h"
#include <QDialog>

#include "support/clipped_texts.h"
#include "tracking/target_frame.h"
#include "support/fake_http_server.h"
#include "support/qt_test_helpers.h"
#include "hub/hub_settings_dialog.h"
#include "tracking/tracking_window.h"
#include "visibility/visibility_chart_window.h"
#include "visibility/visibility_window.h"
// The tracking window's own dialogs and its states.
#include "rig/rig_link.h"
#include "rotator/pointing_table_editor.h"
#include "rotator/rotator_link.h"
#include "tracking/station_position_frame.h"
#include "rotator/rotctld_peer.h"
#include "support/fake_http_server.h"
#include "tracking/splash_window.h"
#include "tracking/station_position_dialog.h"
#include "tracking/wsjtx_frame.h"
#include "wsjtx/datagram_builder.h"
#include "wsjtx/wsjtx_listener.h"
#include "wsjtx/wsjtx_settings_dialog.h"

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

// The EME log window with records of long calls and every Moon field, the
// call filter typed and a column sorted.
std::unique_ptr<QWidget> filledEmeLog(TrackingWindow& w, Seams& s) {
  QList<EmeLogRecord> records;
  const QStringList calls = {"VK7MO/P", "DL7YC/MM", "W5UN/KH6", "LU8DQ/W9"};
  for (int i = 0; i < calls.size(); ++i) {
    EmeLogRecord r;
    r.set("CALL", calls[i]);
    r.set("GRIDSQUARE", QStringLiteral("QE37PC"));
    r.set("QSO_DATE", QStringLiteral("20251231"));
    r.set("TIME_ON", QStringLiteral("235958"));
    r.set("TIME_OFF", QStringLiteral("235959"));
    r.set("BAND", i % 2 ? QStringLiteral("1.25cm") : QStringLiteral("23cm"));
    r.set("FREQ", i % 2 ? QStringLiteral("24048.100000") : QStringLiteral("1296.065000"));
    r.set("MODE", QStringLiteral("MFSK"));
    r.set("RST_SENT", QStringLiteral("-24"));
    r.set("RST_RCVD", QStringLiteral("-27"));
    EmeFigures f;
    f.moonElDeg = -12.34;
    f.dgrdDb = -12.34;
    f.tskyK = 12345;
    f.dx = EmeFigures::Dx{};
    f.dx->elDeg = -12.34;
    f.dx->dopplerHz = -123456.7;
    f.dx->dpolDeg = -178.9;
    f.dx->spreadHz = 1234.56;
    f.dx->dpolLossDb = 29.99;
    addMoonFields(&r, f);
    records << r;
  }
  QFile file(StationFolders::configFolder(s) + QStringLiteral("/eme_log.adi"));
  if (!file.open(QIODevice::WriteOnly)) qWarning("no log file");
  file.write(emeLogText(records, kFilledAt).toUtf8());
  file.close();
  auto window = std::make_unique<EmeLogWindow>(s, w.emeLog(), &w);
  window->show();
  part<QTableView>(window.get(), "emeLogTable")->sortByColumn(EmeLogWindow::Doppler, Qt::DescendingOrder);
  part<QTableView>(window.get(), "emeLogTable")->selectRow(0);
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
      {"eme_log", filledEmeLog},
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
      // The pointing hub's settings, every part on and its problem line shown.
      {"hub_settings", [](TrackingWindow& w, Seams&) -> std::unique_ptr<QWidget> {
         HubSettings s;
         s.rotctldEnabled = s.allowCommands = s.n1mmEnabled = s.pstEnabled = s.jsonEnabled = true;
         s.pstPort = s.n1mmPort;  // a port used twice: the reason under the fields
         auto d = std::make_unique<HubSettingsDialog>(s, &w);
         d->accept();
         return d;
       }},
      // The tracking window's dialogs (its states: trackingStatesFit below).
      {"station_position", [](TrackingWindow& w, Seams&) -> std::unique_ptr<QWidget> {
         StationPosition p;
         p.latText = QStringLiteral("-45.0671234");
         p.lonText = QStringLiteral("-170.6861123");
         p.rotatorApparent = p.riseSetRefraction = true;
         return std::make_unique<StationPositionDialog>(p, &w);
       }},
      {"wsjtx_settings", [](TrackingWindow& w, Seams&) -> std::unique_ptr<QWidget> {
         WsjtxSettings s;
         s.enabled = true;
         s.multicast = true;
         s.address = QStringLiteral("239.255.0.1");
         s.senderId = QStringLiteral("WSJT-X - 2m EME");
         QList<WsjtxListener::Sender> heard;
         WsjtxListener::Sender one;
         one.id = QStringLiteral("WSJT-X - 2m EME");
         one.version = QStringLiteral("2.6.1");
         heard << one;
         return std::make_unique<WsjtxSettingsDialog>(s, heard, &w);
       }},
      {"rotator_settings_hamlib", [](TrackingWindow& w, Seams&) -> std::unique_ptr<QWidget> {
         RotatorSettings s;
         s.startDaemon = true;
         s.daemonDevice = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R-if00-port0");
         s.hamlibHost = QStringLiteral("192.168.100.200");
         s.hamlibPort = QStringLiteral("45330");
         s.flip = true;
         s.maskInVisibility = true;
         s.parkAzDeg = -179.5;
         s.parkElDeg = 89.5;
         return std::make_unique<RotatorSettingsDialog>(s, QStringLiteral("/nonexistent/rotctl"), &w);
       }},
      {"correction_table", [](TrackingWindow& w, Seams&) -> std::unique_ptr<QWidget> {
         return std::make_unique<PointingTableEditor>(PointingTableEditor::Kind::Correction,
                                                      QByteArray("kind,angle,daz,del\naz,0,-1.25,0.5\naz,359.9,-9.75,-3.75\nel,89.9,,-3.75\n"), &w);
       }},
      {"horizon_mask", [](TrackingWindow& w, Seams&) -> std::unique_ptr<QWidget> {
         return std::make_unique<PointingTableEditor>(PointingTableEditor::Kind::Mask,
                                                      QByteArray("0,5.5\n180,12.25\n359.9,3\n"), &w);
       }},
      {"splash", [](TrackingWindow& w, Seams&) -> std::unique_ptr<QWidget> {
         auto splash = std::make_unique<SplashWindow>(&w);
         splash->setProduct(QStringLiteral("Orvane 10.10.10"));
         splash->setStatus(QCoreApplication::translate("TrackingWindow", "cargando servers ..."));
         return splash;
       }},
  };
  return all;
}

// --- Filled with what an operator sees: the pass search ("Próximos") with a
// listing, searching and its messages; its chart; the sky plot; the
// common-visibility window ("Ventanas") with a report, searching, its DX
// presets and its message; its chart; the Sun-noise window measuring,
// scanning and finished, and its station dialog. ---------------------------

using Action = FakeHttpServer::Action;

// What a filled window is made from, for one row.
struct Filling {
  Filling(Seams& s, FakeTracking& t, FakeHttpServer& h) : seams(s), source(t), stub(h) {}
  Seams& seams;
  FakeTracking& source;
  FakeHttpServer& stub;
  TrackingWindow* tracking = nullptr;  // for the rows over the tracking window
  RotatorLink rotator;
  RigLink rig;
  std::vector<std::unique_ptr<QWidget>> keep;  // the windows, destroyed first

  template <class T>
  T* kept(std::unique_ptr<T> w) {
    T* raw = w.get();
    keep.push_back(std::move(w));
    return raw;
  }
};

// Makes a window and brings it to the state to check; null (with the test
// failed) when that state is not reached.
using Fill = std::function<QWidget*(Filling&)>;

struct FilledState {
  const char* name;
  Fill fill;
  bool messageBox = false;  // the state shows a message box, checked too
  bool overTracking = false;  // a part of the tracking window, or a window it opens
};

// A passd reply over three days at 1296 MHz: three passes, azimuths all
// round, elevations below and above the horizon, the Moon far.
QByteArray passReply() {
  QByteArray r =
      "OK\nGRID|JO59JW\nLAT|59.937500\nLON|10.791667\nALT|10.0\nBANDA|1296.000\n"
      "START|2026-08-07 11:50:30\nEND|2026-08-10 11:50:30\n";
  const QDateTime start(QDate(2026, 8, 7), QTime(11, 50, 30), Qt::UTC);
  for (int pass = 0; pass < 3; ++pass) {
    const QDateTime aos = start.addSecs(3600 * (2 + 24 * pass) + 50 * 60 * pass);
    r += "PASS|" + QByteArray::number(pass + 1) + "\nAOS|" + aos.toString("yyyy-MM-dd HH:mm:ss").toLatin1() + '\n';
    for (int i = 0; i <= 26; ++i) {
      const double el = -0.9 + 63.2 * std::sin(M_PI * i / 26.0);
      const double az = std::fmod(20.0 + 13.8 * i + 359.9, 360.0);
      r += "DATA|" + aos.addSecs(1800 * i).toString("yyyy-MM-dd HH:mm:ss").toLatin1() + '|' +
           QByteArray::number(az, 'f', 1) + '|' + QByteArray::number(el, 'f', 1) + '|' +
           QByteArray::number(406712.345 - 91.7 * i, 'f', 3) + "|495.4|12.345678|-160.123456\n";
    }
    r += "LOS|" + aos.addSecs(1800 * 26).toString("yyyy-MM-dd HH:mm:ss").toLatin1() + '\n';
  }
  return r;
}

// The pass window shown, with the worst case chosen: 1296 MHz, three days,
// refraction on (the longer first heading line).
PassListWindow* openPasses(Filling& f) {
  f.source.station.position.riseSetRefraction = true;
  auto* w = f.kept(std::make_unique<PassListWindow>(&f.source, &f.source.stops));
  w->show();
  if (!QTest::qWaitForWindowExposed(w)) return nullptr;
  part<QComboBox>(w, "bandCombo")->setCurrentText(QStringLiteral("1296"));
  part<QComboBox>(w, "daysCombo")->setCurrentText(QStringLiteral("3"));
  return w;
}

PassListWindow* passListing(Filling& f) {
  f.stub.reply(200, passReply());
  f.seams.passdBase = f.stub.base();
  PassListWindow* w = openPasses(f);
  if (!w || !runPassSearch(w, 30000)) return nullptr;
  return w;
}

// A step of the common-visibility search in the stub's answers: the
// operator's Moon and the DX Moon rise and set out of step, so that the two
// days hold common windows long and short; azimuths and distances wide.
Action moonAnswer(bool mine, int step) {
  const double el = mine ? 70.0 * std::sin(step * 2 * M_PI / 290.0) - 10.0 : 65.0 * std::sin(step * 2 * M_PI / 300.0 + 1.9);
  const double az = std::fmod(step * 1.25 + (mine ? 0.0 : 180.0), 360.0);
  const QString text = QString::number(az, 'f', 1) + u',' + QString::number(el, 'f', 2) + u',' +
                       QString::number(mine ? 406712.3 : 356500.9, 'f', 1) + QStringLiteral(",12.5,-40.25\r\n");
  return Action::reply(200, text.toUtf8());
}

void useMoonModel(Filling& f, int hangFromStep = -1) {
  const QString start = f.source.clock, mine = f.source.grid;
  f.stub.setBehaviour([start, mine, hangFromStep](const FakeHttpServer::Request& r) {
    if (r.path != QLatin1String("/moon")) return Action::reply(404, "no answer");
    const int step = stepOf(start, r.query.value(QStringLiteral("utc")));
    if (hangFromStep >= 0 && step >= hangFromStep) return Action::hang();
    return moonAnswer(r.query.value(QStringLiteral("grid")) == mine, step);
  });
  f.seams.trackdBase = f.stub.base();
}

// The visibility window shown, the DX preset with the widest name chosen.
VisibilityWindow* openWindows(Filling& f) {
  f.source.band = QStringLiteral("10368");
  f.source.station.position.riseSetRefraction = true;
  auto* w = f.kept(std::make_unique<VisibilityWindow>(&f.source, &f.source.stops));
  w->show();
  if (!QTest::qWaitForWindowExposed(w)) return nullptr;
  auto* regions = part<QComboBox>(w, "regionCombo");
  int widest = 0;
  for (int i = 1; i < regions->count(); ++i)
    if (regions->fontMetrics().horizontalAdvance(regions->itemText(i)) >
        regions->fontMetrics().horizontalAdvance(regions->itemText(widest)))
      widest = i;
  regions->setCurrentIndex(widest);
  emit regions->activated(widest);
  return w;
}

VisibilityWindow* windowsReport(Filling& f) {
  useMoonModel(f);
  VisibilityWindow* w = openWindows(f);
  if (!w) return nullptr;
  QSignalSpy ended(w, &VisibilityWindow::searchEnded);
  QTest::mouseClick(part<QPushButton>(w, "searchButton"), Qt::LeftButton);
  if (!ended.wait(120000)) return nullptr;
  return w;
}

// trackd's /sun for a 3 m dish at 10368 MHz, the Sun high in the south-west.
const QByteArray kSunReply =
    R"({"mhz":10368,"gain_dbi":48.7,"beam_deg":0.67,"tsys_k":125,)"
    R"("sun":{"az_deg":236.4,"el_deg":-12.3,"size_deg":0.53,"flux_sfu":345.6,"bwcf":0.723,"y":123.4,"y_db":20.91},)"
    R"("moon":{"az_deg":101.2,"el_deg":33.3,"brightness_k":213,"fill":0.382,"y":1.95,"y_db":2.91}})";

// A Sun and cold-sky measurement as the scanning and finished states show it.
const SunCheck::Measurement kSunMeasured = [] {
  SunCheck::Measurement m;
  m.sunDb = -28.4;
  m.coldDb = -49.3;
  m.yDb = 20.88;
  return m;
}();

SunNoiseWindow* sunWindow(Filling& f) {
  f.stub.setBehaviour([](const FakeHttpServer::Request& r) {
    return r.path == QLatin1String("/sun") ? Action::reply(200, kSunReply) : Action::reply(404, "no answer");
  });
  f.seams.trackdBase = f.stub.base();
  f.source.band = QStringLiteral("10368");
  auto* w = f.kept(std::make_unique<SunNoiseWindow>(f.source, &f.rotator, &f.rig, [](const RotatorSettings&) {}));
  SunStation s;
  s.dishM = 3;
  s.flux = {{10700, 345.6}, {2800, 120}};
  s.averageSecs = 120;
  w->setStation(s);
  QSignalSpy figures(w, &SunNoiseWindow::figuresChanged);
  w->open();
  if (!QTest::qWaitForWindowExposed(w) || !(figures.count() > 0 || figures.wait(10000)) || !w->figures())
    return nullptr;
  return w;
}

// The same window on a typed J2000 position (its fields shown), the
// source's figures and a G/T measured on it.
const QByteArray kSourceSunReply =
    R"({"mhz":10368,"gain_dbi":48.7,"beam_deg":0.67,"tsys_k":125,)"
    R"("sun":{"az_deg":236.4,"el_deg":-12.3,"size_deg":0.53,"flux_sfu":345.6,"bwcf":0.723,"y":123.4,"y_db":20.91},)"
    R"("moon":{"az_deg":101.2,"el_deg":33.3,"brightness_k":213,"fill":0.382,"y":1.95,"y_db":2.91},)"
    R"("source":{"name":null,"az_deg":318.5,"el_deg":-80.4,"size_deg":null,"flux_jy":123456,"bwcf":1.0,"y":1.52,"y_db":-1.83}})";

SunNoiseWindow* sourceWindow(Filling& f) {
  SunNoiseWindow* w = sunWindow(f);
  if (!w) return nullptr;
  f.stub.setBehaviour([](const FakeHttpServer::Request& r) {
    if (r.path == QLatin1String("/sun")) return Action::reply(200, r.query.contains("ra") ? kSourceSunReply : kSunReply);
    return Action::reply(404, "no answer");
  });
  QSignalSpy figures(w, &SunNoiseWindow::figuresChanged);
  SunTarget t;
  t.kind = SunTarget::Kind::RaDec;
  t.raDeg = 359.9999;
  t.decDeg = -89.9999;
  t.fluxJy = 123456;
  w->setTarget(t);
  if (!(figures.count() > 0 || figures.wait(10000)) || !w->figures() || !w->figures()->source) return nullptr;
  SunCheck::Measurement m;
  m.sunDb = -108.4;
  m.coldDb = -109.3;
  m.yDb = -10.88;
  emit w->check()->measured(m);
  emit w->check()->progressed(1, 3, SunCheck::Step::OnSun);
  return w;
}

void fillSkyPlot(SkyPlot* plot, const QDateTime& now);

const QList<FilledState>& filledStates() {
  static const QList<FilledState> all{
      {"passes_listing", [](Filling& f) -> QWidget* { return passListing(f); }},
      {"passes_searching",
       [](Filling& f) -> QWidget* {
         f.stub.setAction(Action::hang());
         f.seams.passdBase = f.stub.base();
         PassListWindow* w = openPasses(f);
         if (!w) return nullptr;
         QTest::mouseClick(part<QPushButton>(w, "searchButton"), Qt::LeftButton);
         if (!QTest::qWaitFor([&] { return f.stub.requestCount() > 0; }, 10000)) return nullptr;
         for (int i = 0; i < 3 * 10000 && w->isSearching(); ++i) w->pollOnce();  // a long wait: lap 4
         return w;
       }},
      {"passes_no_answer",
       [](Filling& f) -> QWidget* {
         f.seams.passdBase = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
         PassListWindow* w = openPasses(f);
         return w && runPassSearch(w, 30000) ? w : nullptr;
       },
       true},
      {"passes_http_error",
       [](Filling& f) -> QWidget* {
         f.stub.reply(503, "busy");
         f.seams.passdBase = f.stub.base();
         PassListWindow* w = openPasses(f);
         return w && runPassSearch(w, 30000) ? w : nullptr;
       },
       true},
      {"pass_chart_listing",
       [](Filling& f) -> QWidget* {
         PassListWindow* list = passListing(f);
         if (!list) return nullptr;
         list->showChart();
         PassChartWindow* chart = list->chartWindow();
         waitForChart(chart);
         // Under the mouse: the lowest point of the first pass.
         const PassCurve& first = list->chartData().passes().first();
         hoverChart(chart, first.points.first());
         return chart;
       }},
      {"sky_plot",
       [](Filling& f) -> QWidget* {
         fillSkyPlot(f.tracking->skyPlot(), f.seams.utcNow());
         return f.tracking->skyPlot();
       },
       false, true},
      {"sun_from_menu",
       [](Filling& f) -> QWidget* {
         auto* w = f.tracking->findChild<SunNoiseWindow*>();
         if (!w) return nullptr;
         w->open();
         return QTest::qWaitForWindowExposed(w) ? w : nullptr;
       },
       false, true},
      {"windows_report", [](Filling& f) -> QWidget* { return windowsReport(f); }},
      {"windows_searching",
       [](Filling& f) -> QWidget* {
         useMoonModel(f);
         f.stub.setDelayMs(20);
         VisibilityWindow* w = openWindows(f);
         if (!w) return nullptr;
         QTest::mouseClick(part<QPushButton>(w, "searchButton"), Qt::LeftButton);
         auto* busy = part<QLabel>(w, "busyLabel");
         // Into the second day: the longest caption.
         if (!QTest::qWaitFor([&] { return busy->text().contains(QStringLiteral("-08 1")); }, 120000)) return nullptr;
         return busy->isVisible() ? w : nullptr;
       }},
      {"windows_unreachable",
       [](Filling& f) -> QWidget* {
         f.seams.trackdBase = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
         VisibilityWindow* w = openWindows(f);
         if (!w) return nullptr;
         QSignalSpy ended(w, &VisibilityWindow::searchEnded);
         QTest::mouseClick(part<QPushButton>(w, "searchButton"), Qt::LeftButton);
         return ended.wait(60000) ? w : nullptr;
       },
       true},
      {"windows_chart_report",
       [](Filling& f) -> QWidget* {
         VisibilityWindow* w = windowsReport(f);
         if (!w) return nullptr;
         w->showChart();
         VisibilityChartWindow* chart = w->chartWindow();
         waitForChart(chart);
         // Under the mouse: a step inside the first common window.
         const QList<UtcSpan> spans = w->track().shadedWindows();
         if (spans.isEmpty()) return nullptr;
         hoverChart(chart, QPointF(double(spans.first().startMs + 5 * 60 * 1000), 0));
         return chart;
       }},
      {"sun_calibration",
       [](Filling& f) -> QWidget* {
         SunNoiseWindow* w = sunWindow(f);
         if (!w) return nullptr;
         CalibrationWindow* c = w->calibrationWindow();
         // A morning's scans of a mount with offsets, a tilt and sag.
         for (int i = 0; i < 9; ++i) {
           CalibrationFit fit;
           fit.utc = f.seams.utcNow().addSecs(i * 1800);
           fit.azDeg = 80 + 17.5 * i;
           fit.elDeg = 8 + 6 * i;
           const double a = fit.azDeg * std::numbers::pi / 180, e = fit.elDeg * std::numbers::pi / 180;
           fit.dAzDeg = 0.3 + 0.15 / std::cos(e) + std::tan(e) * (0.12 * std::sin(a) + 0.08 * std::cos(a));
           fit.dElDeg = -0.2 + 0.25 * std::cos(e) + 0.12 * std::cos(a) - 0.08 * std::sin(a);
           fit.beamXDeg = 2.04 - 0.01 * i;
           fit.beamElDeg = 1.97 + 0.01 * i;
           fit.peakYDb = 14.2 + 0.1 * i;
           c->addFit(fit);
         }
         c->open();
         return QTest::qWaitForWindowExposed(c) ? c : nullptr;
       }},
      {"sun_calibration_few",
       [](Filling& f) -> QWidget* {
         SunNoiseWindow* w = sunWindow(f);
         if (!w) return nullptr;
         CalibrationWindow* c = w->calibrationWindow();
         for (int i = 0; i < 2; ++i) {
           CalibrationFit fit;
           fit.utc = f.seams.utcNow().addSecs(i * 1800);
           fit.azDeg = 100 + 20 * i;
           fit.elDeg = 20 + 10 * i;
           fit.dAzDeg = 0.41;
           fit.dElDeg = -0.12;
           fit.beamXDeg = fit.beamElDeg = 2;
           fit.peakYDb = 14;
           c->addFit(fit);
         }
         c->open();
         return QTest::qWaitForWindowExposed(c) ? c : nullptr;
       }},
      {"sun_measuring",
       [](Filling& f) -> QWidget* {
         SunNoiseWindow* w = sunWindow(f);
         if (!w) return nullptr;
         emit w->check()->progressed(2, 4, SunCheck::Step::ToCold);
         return w;
       }},
      {"sun_scanning",
       [](Filling& f) -> QWidget* {
         SunNoiseWindow* w = sunWindow(f);
         if (!w) return nullptr;
         emit w->check()->measured(kSunMeasured);
         emit w->check()->progressed(47, 50, SunCheck::Step::ScanAverage);
         return w;
       }},
      {"sun_finished",
       [](Filling& f) -> QWidget* {
         SunNoiseWindow* w = sunWindow(f);
         if (!w) return nullptr;
         emit w->check()->measured(kSunMeasured);
         SunScanFit fit;
         fit.xDeg = -0.25;
         fit.yDeg = 0.13;
         fit.azOffsetDeg = -0.47;
         fit.elOffsetDeg = 0.13;
         fit.pointsUsed = 17;
         emit w->check()->scanned(fit, -49.3);
         emit w->check()->stopped();  // the longest status line
         return w;
       }},
      {"sun_refused",
       [](Filling& f) -> QWidget* {
         SunNoiseWindow* w = sunWindow(f);
         if (!w) return nullptr;
         SunCheck::Failure failure{SunCheck::Failure::Kind::RotatorTimeout};
         failure.seconds = 120;
         emit w->check()->failed(failure);
         emit w->check()->scanned(std::nullopt, -49.3);
         return w;
       }},
      {"sun_source",
       [](Filling& f) -> QWidget* {
         SunNoiseWindow* w = sourceWindow(f);
         if (!w) return nullptr;
         return w;
       }},
      {"sun_source_measured",
       [](Filling& f) -> QWidget* {
         SunNoiseWindow* w = sourceWindow(f);
         if (!w) return nullptr;
         SunCheck::Measurement m;
         m.sunDb = -28.4;
         m.coldDb = -49.3;
         m.yDb = 20.88;
         emit w->check()->measured(m);  // a G/T to show
         return w;
       }},
      {"sun_station",
       [](Filling& f) -> QWidget* {
         SunStation s;  // every figure at its "worked out" setting: the special texts show
         s.dishM = 0;
         s.gainDbi = 2;
         s.beamDeg = 0;
         s.tsysK = 0;
         s.coldAzOffsetDeg = 0;
         auto* d = f.kept(std::make_unique<SunStationDialog>(s));
         d->show();
         if (!QTest::qWaitForWindowExposed(d)) return nullptr;
         d->station();  // 12 dBi gives a beam too wide: the longest refusal shows
         return d;
       }},
  };
  return all;
}

// A spin box whose shown text (its value, or the special text at its
// minimum) is wider than its edit field.
QStringList spinBoxFaults(QWidget* window) {
  QStringList faults;
  for (QAbstractSpinBox* spin : window->findChildren<QAbstractSpinBox*>()) {
    if (!spin->isVisible()) continue;
    const QLineEdit* edit = spin->findChild<QLineEdit*>();
    if (!edit) continue;
    const QMargins m = edit->textMargins();
    // QLineEdit keeps two pixels each side of its text and one for the
    // cursor; a wider text scrolls, its end out of sight.
    const int need = edit->fontMetrics().horizontalAdvance(spin->text()) + m.left() + m.right() + 5;
    const int has = edit->contentsRect().width();
    if (need > has)
      faults << QStringLiteral("%1 \"%2\": needs %3 px, has %4").arg(spin->objectName(), spin->text()).arg(need).arg(has);
  }
  return faults;
}

// A listing or report wider than its view: its lines' ends scroll out of
// sight.
QStringList textViewFaults(QWidget* window) {
  QStringList faults;
  for (QTextEdit* view : window->findChildren<QTextEdit*>()) {
    if (!view->isVisible() || view->lineWrapMode() != QTextEdit::NoWrap) continue;
    if (const int over = view->horizontalScrollBar()->maximum(); over > 0)
      faults << QStringLiteral("%1: its widest line is %2 px wider than the view").arg(view->objectName()).arg(over);
  }
  return faults;
}

// A chart's texts cut short ("…"), out of the view, or its pinned labels
// over each other.
QStringList chartFaults(QWidget* window) {
  QStringList faults;
  auto* chartWindow = qobject_cast<ElevationChartWindow*>(window);
  if (!chartWindow) return faults;
  ElevationChartView* view = chartWindow->view();
  const QRectF shown = view->mapToScene(view->viewport()->rect()).boundingRect();
  QList<QRectF> pinned;
  QStringList pinnedTexts;
  for (QGraphicsItem* item : view->scene()->items()) {
    if (!item->isVisible()) continue;
    QString text;
    if (const auto* t = dynamic_cast<QGraphicsTextItem*>(item)) text = t->toPlainText();
    else if (const auto* t = dynamic_cast<QGraphicsSimpleTextItem*>(item)) text = t->text();
    else continue;
    if (text.isEmpty()) continue;
    const QRectF place = item->sceneBoundingRect();
    if (text.endsWith(QStringLiteral("...")) || text.endsWith(QChar(0x2026)))
      faults << QStringLiteral("chart text \"%1\": cut short").arg(text);
    else if (!shown.adjusted(-1, -1, 1, 1).contains(place))
      faults << QStringLiteral("chart text \"%1\": outside the view").arg(text);
    if (view->pinnedLabels().contains(text)) {
      for (int i = 0; i < pinned.size(); ++i)
        if (pinned[i].intersects(place))
          faults << QStringLiteral("chart labels \"%1\" and \"%2\" over each other").arg(pinnedTexts[i], text);
      pinned << place;
      pinnedTexts << text;
    }
  }
  return faults;
}

// The sky plot's painted texts: each whole inside its box and the plot, none
// over another.
QStringList skyPlotFaults(const SkyPlot* plot) {
  QStringList faults;
  QList<QRectF> inks;
  QStringList texts;
  for (const SkyPlot::PaintedText& t : plot->paintedTexts()) {
    const QFontMetricsF fm(t.font);
    const QSizeF need(fm.horizontalAdvance(t.text), fm.height());
    if (need.width() > t.box.width() + 1)
      faults << QStringLiteral("sky plot text \"%1\": needs %2 px, has %3").arg(t.text).arg(need.width()).arg(t.box.width());
    const QRectF ink = QStyle::alignedRect(Qt::LeftToRight, Qt::Alignment(t.flags), need.toSize(), t.box.toRect());
    if (!QRectF(plot->rect()).contains(ink)) faults << QStringLiteral("sky plot text \"%1\": cut by the plot's edge").arg(t.text);
    for (int i = 0; i < inks.size(); ++i)
      if (inks[i].intersects(ink)) faults << QStringLiteral("sky plot texts \"%1\" and \"%2\" over each other").arg(texts[i], t.text);
    inks << ink;
    texts << t.text;
  }
  return faults;
}

// The tracking window's sky plot at its size, with the worst case in it: a
// track over the hours, and the Sun, the Moon and both antenna positions
// below the horizon, the note that trackd gave no track.
void fillSkyPlot(SkyPlot* plot, const QDateTime& now) {
  // The track's points on whole ten minutes, so that its hours are labelled.
  const QDateTime hour(now.date(), QTime(now.time().hour(), 0), Qt::UTC);
  QList<MoonTrackPoint> track;
  for (int i = 0; i <= 14 * 6; ++i)
    track.append({hour.addSecs(600 * i - 3600), std::fmod(75.0 + 2.4 * i, 360.0), 58.0 * std::sin(M_PI * i / 84.0) - 4.0});
  plot->model().setTrack(track);
  plot->model().setNow(now);
  plot->model().setSun(SkyPlotModel::AzEl{359.9, -10.1});
  plot->model().setMoon(SkyPlotModel::AzEl{359.9, -0.9});
  plot->model().setCommanded(SkyPlotModel::AzEl{359.9, -10.0});
  plot->model().setActual(SkyPlotModel::AzEl{359.9, -10.0});
  plot->setNote(QCoreApplication::translate("TrackingWindow", "sin trayectoria de trackd"));
  plot->update();
}

// The own Doppler and the DX's, for the EME panel and the radio.
// trackd's own replies for Cas A (2027-01-05 03:00 UTC at JO62QM, refracted).
const QByteArray kSourcesReply =
    R"({"sources":[{"name":"Cas A","aliases":["Cassiopeia A","3C 461"],"ra_deg":350.85,"dec_deg":58.815,"size_deg":0.0833,
    "flux_jy":1757.35,"ref":"Perley & Butler 2017"},{"name":"Cyg A","aliases":["3C 405"],"ra_deg":299.868,"dec_deg":40.734,
    "size_deg":0.0333,"flux_jy":1714.5,"ref":"Perley & Butler 2017"}]})";
const QByteArray kCasAReply =
    R"({"target":"source","name":"Cas A","az_deg":355.4138202793806,"el_deg":21.72589570577701,"ra_deg":351.15220742974304,
    "dec_deg":58.96868753986115,"dist_km":null,"size_deg":0.08333333333333333,"mhz":1296,"flux_jy":1757.3229245012433,
    "refraction":1})";
const QByteArray kEmeReply = R"({"utc": "2025-01-31 23:05:00", "mhz": 10368.1, "beam_deg": 0.3, "trx_k": 80,
  "home": {"az_deg": 359.9, "el_deg": -4.9, "dist_km": 406712.5, "ra_deg": 10.0, "dec_deg": -28.26,
           "range_rate_km_s": 0.178, "doppler_hz": -12345.4, "doppler_rate_hz_min": -33.44,
           "echo_delay_s": 2.56443, "spread_hz": 7.25, "pol_angle_deg": -112.0, "sun_az_deg": 359.94,
           "sun_el_deg": -83.25, "sun_moon_deg": 179.5, "tsky_k": 1012.6, "tsky_min_k": 10.0, "dgrd_db": 10.4,
           "path_loss_db": 289.6, "el_apparent_deg": -4.4},
  "dx": {"grid": "JO62QM", "az_deg": 270.0, "el_deg": -4.5, "range_rate_km_s": 0.1, "pol_angle_deg": 40.0,
         "doppler_hz": -32101.7, "doppler_rate_hz_min": -12.04, "spread_hz": 9.1, "dpol_deg": -88.0,
         "dpol_loss_db": 34.87}})";

// A UDP port nobody listens on just now.
quint16 freeUdpPort() {
  QUdpSocket probe;
  if (!probe.bind(QHostAddress::LocalHost, 0)) return 0;
  return probe.localPort();
}

}  // namespace

class WindowFitTest : public QObject {
  Q_OBJECT
  Seams seams_;
  std::unique_ptr<QTemporaryDir> dir_;

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    resetSeamsOffline(seams_, dir_->path());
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

  // The windows of the block above, filled: every text whole, the listings
  // and reports as wide as their views, the charts' and the sky plot's
  // painted texts whole and apart, and each message box they show.
  void filledTextsFit_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("state");
    for (const char* language : {"es", "en"})
      for (int i = 0; i < filledStates().size(); ++i)
        QTest::addRow("%s %s", filledStates()[i].name, language) << QString::fromLatin1(language) << i;
  }
  void filledTextsFit() {
    QFETCH(QString, language);
    QFETCH(int, state);
    const FilledState& filled = filledStates()[state];
    const QString shot = QStringLiteral("%1_%2").arg(QLatin1String(filled.name), language);
    const QLocale before;
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    // The operator's locale speaks the program's language (dates, numbers).
    QLocale::setDefault(language == QLatin1String("es") ? QLocale(QLocale::Spanish, QLocale::Spain)
                                                        : QLocale(QLocale::English, QLocale::UnitedStates));
    QStringList faults;
    int boxes = 0;
    seams_.messageBox = [&](QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                            QMessageBox::StandardButtons buttons) {
      QMessageBox box(icon, title, text, buttons, parent);
      faults << clippedTextsShown(&box);
      saveScreenshot(&box, shot + QStringLiteral("_message%1").arg(++boxes));
      return QMessageBox::Ok;
    };
    QVERIFY(applyLanguage(language));
    FakeHttpServer stub;
    FakeTracking source;
    source.env = &seams_;
    source.grid = QStringLiteral("JO59JW");
    Filling f(seams_, source, stub);
    std::unique_ptr<TrackingWindow> tracking;
    if (filled.overTracking) {
      tracking = std::make_unique<TrackingWindow>(&seams_);
      tracking->chooseLanguage(language);
      tracking->show();
      QVERIFY(QTest::qWaitForWindowExposed(tracking.get()));
      f.tracking = tracking.get();
    }
    QWidget* w = filled.fill(f);
    QVERIFY2(w, "the window did not reach the state to check");
    faults << clippedTextsShown(w) << spinBoxFaults(w) << textViewFaults(w) << chartFaults(w);
    if (auto* plot = qobject_cast<SkyPlot*>(w)) faults << skyPlotFaults(plot);
    saveScreenshot(w, shot);
    if (filled.messageBox) QVERIFY2(boxes > 0, "no message shown");
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n  "))));
  }

  // The tracking window with the texts it shows at run time, the longest
  // ones: a first start; following WSJT-X (a long call and grid,
  // transmitting) with the rotator (rotctld's dummy, read back, corrected
  // frame) and the radio (rigctld's dummy) linked and a long exact position;
  // everything failing (the red lines).
  void trackingStatesFit_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("state");
    for (const QString& language : {QStringLiteral("es"), QStringLiteral("en")})
      for (const QString& state : {QStringLiteral("first_start"), QStringLiteral("busy"), QStringLiteral("failing"),
                                   QStringLiteral("cas_a"), QStringLiteral("manual")})
        QTest::addRow("tracking_%s %s", qPrintable(state), qPrintable(language)) << language << state;
  }
  void trackingStatesFit() {
    QFETCH(QString, language);
    QFETCH(QString, state);
    FakeHttpServer trackd;
    trackd.setBehaviour([&state](const FakeHttpServer::Request& r) {
      if (state == QLatin1String("failing")) return FakeHttpServer::Action::reply(500, "ERROR|trackd no disponible");
      if (r.path == QLatin1String("/eme")) return FakeHttpServer::Action::reply(200, kEmeReply);
      if (r.path == QLatin1String("/sources")) return FakeHttpServer::Action::reply(200, kSourcesReply);
      if (r.path == QLatin1String("/target")) return FakeHttpServer::Action::reply(200, kCasAReply);
      // The pass under way, for the moonset's count on the Moon's frame.
      if (r.path == QLatin1String("/moonpasses"))
        return FakeHttpServer::Action::reply(
            200, "OK\nSTART|2028-12-13 23:58:59\nEND|2028-12-30 23:58:59\nPASS|1\nAOS|2028-12-28 12:10:05\n"
                 "DATA|2028-12-28 12:10:05|80.1|0.0|406000.000|0.0|0.0|0.0\nLOS|2028-12-29 01:44:37\nEND\n");
      return FakeHttpServer::Action::reply(200, "359.94,20.46,406712.5,-28.3,-170.61");
    });
    seams_.trackdBase = trackd.base();
    if (state == QLatin1String("busy")) seams_.passdBase = trackd.base();
    seams_.clock = [] { return QDateTime(QDate(2028, 12, 28), QTime(23, 58, 59), Qt::UTC); };
    MessageLog messages(seams_);
    TrackingWindow w(&seams_);
    w.endProgram = [] {};
    w.serviceImages.clear();
    w.chooseLanguage(language);
    RotctldPeer rotctld, rigctld(QStringLiteral("rigctld"), {"-P", "RIG"});
    QUdpSocket sender;
    if (state == QLatin1String("first_start")) {
      w.loadSettings();  // the language of no Config.txt: the system's
      w.chooseLanguage(language);
      QVERIFY(w.stationNoteShown());
    } else if (state == QLatin1String("busy")) {
      QVERIFY(rotctld.start());
      QVERIFY(rigctld.start());
      StationPosition p;
      p.latText = QStringLiteral("-45.06712");
      p.lonText = QStringLiteral("-170.68611");
      p.rotatorApparent = true;
      w.findChild<StationPositionFrame*>()->setPosition(p);
      RotatorSettings r;
      r.hamlibPort = rotctld.portText();
      r.pointing.azMinDeg = -180;  // the antenna's own frame: the read-back says the sky's too
      w.setRotatorSettings(r);
      part<QRadioButton>(&w, "hamlibOption")->click();
      w.toggleRotatorLink();
      QTRY_VERIFY_WITH_TIMEOUT(w.rotatorLink()->state() == RotatorLink::State::Up, 10000);
      part<QComboBox>(&w, "bandCombo")->setCurrentText(QStringLiteral("10368"));
      part<QLineEdit>(&w, "rigSkedEdit")->setText(QStringLiteral("10368100000"));
      emit part<QLineEdit>(&w, "rigSkedEdit")->editingFinished();
      part<QLineEdit>(&w, "rigAddressEdit")->setText(QStringLiteral("127.0.0.1:") + rigctld.portText());
      emit part<QLineEdit>(&w, "rigAddressEdit")->editingFinished();
      part<QComboBox>(&w, "rigModeCombo")->setCurrentIndex(5);
      part<QPushButton>(&w, "rigConnectButton")->click();
      QTRY_VERIFY_WITH_TIMEOUT(w.rigLink()->linked(), 10000);
      // WSJT-X followed: the DX and its grid, transmitting.
      const quint16 port = freeUdpPort();
      WsjtxSettings ws;
      ws.enabled = true;
      ws.port = port;
      w.wsjtxFrame()->setSettings(ws);
      StatusFields f;
      f.dialHz = 10368100000;
      f.dxCall = QStringLiteral("DL7YC/P");
      f.dxGrid = QStringLiteral("JO62QM");
      f.transmitting = false;
      sender.writeDatagram(heartbeatDatagram(QStringLiteral("WSJT-X"), QStringLiteral("2.6.1")), QHostAddress::LocalHost, port);
      sender.writeDatagram(statusDatagram(QStringLiteral("WSJT-X"), f), QHostAddress::LocalHost, port);
      QTRY_VERIFY_WITH_TIMEOUT(w.wsjtxFrame()->listener()->state() == WsjtxListener::State::Following, 10000);
      const auto ticked = [&w](const std::function<bool()>& done) {
        for (int i = 0; i < 200 && !done(); ++i) {
          w.session()->tick();
          QTest::qWait(50);
        }
        return done();
      };
      QVERIFY(ticked([&w] { return w.rigLink()->lastSet().has_value(); }));
      QVERIFY(ticked([&w] { return w.rotatorLink()->readBack().has_value(); }));
      QVERIFY(ticked([&w] { return part<QLabel>(&w, "readBackLabel")->text().contains(u'\n'); }));
      // Then WSJT-X transmits: the radio's state line says it holds the correction.
      f.transmitting = true;
      sender.writeDatagram(statusDatagram(QStringLiteral("WSJT-X"), f), QHostAddress::LocalHost, port);
      QVERIFY(ticked([&w] { return w.rigLink()->transmitting(); }));
    } else if (state == QLatin1String("cas_a") || state == QLatin1String("manual")) {
      // The rotator on Cas A, or on a manual position typed in the small
      // window (shown too), read back from rotctld's dummy.
      QVERIFY(rotctld.start());
      RotatorSettings r;
      r.hamlibPort = rotctld.portText();
      w.setRotatorSettings(r);
      part<QRadioButton>(&w, "hamlibOption")->click();
      w.toggleRotatorLink();
      QTRY_VERIFY_WITH_TIMEOUT(w.rotatorLink()->state() == RotatorLink::State::Up, 10000);
      part<QComboBox>(&w, "bandCombo")->setCurrentText(QStringLiteral("1296"));
      const auto ticked = [&w](const std::function<bool()>& done) {
        for (int i = 0; i < 600 && !done(); ++i) {
          w.session()->tick();
          QTest::qWait(50);
        }
        return done();
      };
      QVERIFY(ticked([&w] { return !w.targetFrame()->sources().isEmpty(); }));
      if (state == QLatin1String("cas_a")) {
        QVERIFY(w.targetFrame()->chooseSource(QStringLiteral("Cas A")));
      } else {
        w.targetFrame()->azEdit()->setText(QStringLiteral("12.0"));
        w.targetFrame()->elEdit()->setText(QStringLiteral("5.0"));
        QVERIFY(w.targetFrame()->goManual(QStringLiteral("12.0"), QStringLiteral("5.0")));
        QVERIFY(w.targetFrame()->nudge(0, 0.1));
      }
      QVERIFY(ticked([&w] { return part<QLabel>(&w, "readBackLabel")->text().contains(u'Δ'); }));
      if (state == QLatin1String("manual")) {
        QDialog* d = w.targetFrame()->dialog();
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        const QStringList dialogFaults = clippedTextsShown(d);
        saveScreenshot(d, QStringLiteral("target_dialog_%1").arg(language));
        QVERIFY2(dialogFaults.isEmpty(), qPrintable(dialogFaults.join(QStringLiteral("\n  "))));
      }
    } else {
      // Nothing answers: trackd, rotctld, rigctld; a locator that is none.
      RotatorSettings r;
      r.hamlibPort = QString::number(freeUdpPort());
      w.setRotatorSettings(r);
      part<QRadioButton>(&w, "hamlibOption")->click();
      w.toggleRotatorLink();
      part<QLineEdit>(&w, "rigSkedEdit")->setText(QStringLiteral("432100000"));
      emit part<QLineEdit>(&w, "rigSkedEdit")->editingFinished();
      part<QLineEdit>(&w, "rigAddressEdit")->setText(QStringLiteral("127.0.0.1:1"));
      emit part<QLineEdit>(&w, "rigAddressEdit")->editingFinished();
      part<QComboBox>(&w, "rigModeCombo")->setCurrentIndex(2);
      part<QPushButton>(&w, "rigConnectButton")->click();
      part<QLineEdit>(&w, "myLocatorEdit")->setText(QStringLiteral("ZZ99ZZ"));
      part<QLineEdit>(&w, "heightEdit")->setText(QStringLiteral("12345"));
      emit part<QLineEdit>(&w, "heightEdit")->textEdited(QStringLiteral("12345"));
      for (int i = 0; i < 3; ++i) w.session()->tick();
      QTRY_VERIFY_WITH_TIMEOUT(!part<QLabel>(&w, "readBackLabel")->text().isEmpty(), 10000);
      QTRY_VERIFY_WITH_TIMEOUT(!part<QLabel>(&w, "rigProblemLabel")->text().isEmpty(), 10000);
      QTRY_VERIFY_WITH_TIMEOUT(!part<QLabel>(&w, "emeProblemLabel")->text().isEmpty(), 10000);
    }
    const QStringList faults = clippedTextsShown(&w);
    saveScreenshot(&w, QStringLiteral("tracking_%1_%2").arg(state, language));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n  "))));
  }
};

QTEST_MAIN(WindowFitTest)
#include "window_fit_test.moc"
