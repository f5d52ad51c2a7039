// Every window and dialog shows its texts whole, in Spanish and in English,
// at the size it opens with (96 dpi, the default font): no label, button,
// title or header cut, none hidden under another control, no window taller
// than the screen.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QUdpSocket>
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

// The own Doppler and the DX's, for the EME panel and the radio.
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

  // The tracking window with the texts it shows at run time, the longest
  // ones: a first start; following WSJT-X (a long call and grid,
  // transmitting) with the rotator (rotctld's dummy, read back, corrected
  // frame) and the radio (rigctld's dummy) linked and a long exact position;
  // everything failing (the red lines).
  void trackingStatesFit_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("state");
    for (const char* language : {"es", "en"})
      for (const char* state : {"first_start", "busy", "failing"})
        QTest::addRow("tracking_%s %s", state, language) << QString::fromLatin1(language) << QString::fromLatin1(state);
  }
  void trackingStatesFit() {
    QFETCH(QString, language);
    QFETCH(QString, state);
    FakeHttpServer trackd;
    trackd.setBehaviour([&state](const FakeHttpServer::Request& r) {
      if (state == QLatin1String("failing")) return FakeHttpServer::Action::reply(500, "ERROR|trackd no disponible");
      if (r.path == QLatin1String("/eme")) return FakeHttpServer::Action::reply(200, kEmeReply);
      return FakeHttpServer::Action::reply(200, "359.94,20.46,406712.5,-28.3,-170.61");
    });
    seams_.trackdBase = trackd.base();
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
