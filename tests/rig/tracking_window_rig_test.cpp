// The tracking window's Radio panel with the real rigctld -m 1 and a fake
// trackd at a fixed instant: the Doppler of the tick's one /eme request scaled to the sked frequency, the radio set
// to what the reply implies, the figures shown, the band message, and the
// settings kept in Config.txt; the settings dialog from the frame's
// "Radio…" button, and the local rigctld it starts; with the real rotctld
// as well, a stale Moon position moving neither until positions come back.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QPalette>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "rotator/rotctld_peer.h"
#include "shared/seams.h"
#include "support/fake_http_server.h"
#include "support/qt_test_helpers.h"
#include "rig/rig_link.h"
#include "rotator/rotator_link.h"
#include "tracking/rig_panel.h"
#include "rig/rig_settings_dialog.h"
#include "tracking/tracking_window.h"

using Action = FakeHttpServer::Action;

namespace {

// The own Doppler -12345.4 Hz, the DX one +321.7 Hz.
const QByteArray kEmeReply = R"({"utc": "2025-01-31 23:05:00", "mhz": 10368.1, "beam_deg": 0.3, "trx_k": 80,
  "home": {"az_deg": 180.0, "el_deg": 20.0, "dist_km": 384400.5, "ra_deg": 10.0, "dec_deg": -18.26,
           "range_rate_km_s": 0.178, "doppler_hz": -12345.4, "doppler_rate_hz_min": -3.44,
           "echo_delay_s": 2.56443, "spread_hz": 7.25, "pol_angle_deg": 12.0, "sun_az_deg": 150.04,
           "sun_el_deg": -3.25, "sun_moon_deg": 80.5, "tsky_k": 12.6, "tsky_min_k": 10.0, "dgrd_db": 0.4,
           "path_loss_db": 289.6},
  "dx": {"grid": "PK23CF", "az_deg": 270.0, "el_deg": 30.0, "range_rate_km_s": 0.1, "pol_angle_deg": 40.0,
         "doppler_hz": 321.7, "doppler_rate_hz_min": 12.04, "spread_hz": 9.1, "dpol_deg": 28.0,
         "dpol_loss_db": 4.87}})";

qint64 dial(const RotctldPeer& peer, const QByteArray& command, const QString& key) {
  for (const QString& line : peer.ask(command))
    if (line.startsWith(key + u':')) return line.mid(key.size() + 1).trimmed().toLongLong();
  return -1;
}

// The command line of a running process, its arguments apart by spaces.
QString commandLine(qint64 pid) {
  QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return QString();
  QByteArray bytes = f.readAll();
  bytes.replace('\0', ' ');
  return QString::fromLocal8Bit(bytes).trimmed();
}

}  // namespace

class TrackingWindowRigTest : public QObject {
  Q_OBJECT

  Seams seams_;

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<FakeHttpServer> service_;
  std::unique_ptr<MessageLog> messages_;

  static void prepare(TrackingWindow& w) {
    w.endProgram = [] {};
    w.serviceImages.clear();
  }
  static QLineEdit* edit(TrackingWindow& w, const char* name) { return part<QLineEdit>(&w, name); }
  static void type(QLineEdit* e, const QString& text) {
    e->setText(text);
    emit e->editingFinished();
  }
  // Presses the frame's "Radio…" button; once the dialog is up and its
  // models listed, `fill` sets its fields and OK or Cancel closes it.
  static void throughDialog(TrackingWindow& w, const std::function<void(RigSettingsDialog*)>& fill, bool ok) {
    bool filled = false;
    QTimer::singleShot(0, &w, [&] {
      RigSettingsDialog* d = nullptr;
      if (!QTest::qWaitFor([&] { return (d = w.findChild<RigSettingsDialog*>()) && d->isVisible(); }, 5000)) return;
      auto* note = part<QLabel>(d, "daemonModelNote");
      (void)QTest::qWaitFor([note] { return !note->text().startsWith(QStringLiteral("leyendo")); }, 10000);
      fill(d);
      filled = true;
      part<QDialogButtonBox>(d, "buttons")->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
    part<QPushButton>(&w, "rigSettingsButton")->click();
    QVERIFY(filled);
    QVERIFY(!w.findChild<RigSettingsDialog*>());
  }

 private slots:
  void init() {
    seams_ = Seams();
    dir_ = std::make_unique<QTemporaryDir>();
    seams_.programFolderOverride = dir_->path();
    service_ = std::make_unique<FakeHttpServer>();
    service_->setBehaviour([](const FakeHttpServer::Request& r) {
      if (r.path == QLatin1String("/eme")) return Action::reply(200, kEmeReply);
      return Action::reply(200, "180.04,20,384400.5,12.3,-45.6");
    });
    seams_.trackdBase = service_->base();
    seams_.clock = [] { return QDateTime(QDate(2025, 1, 31), QTime(23, 5, 0), Qt::UTC); };
    messages_ = std::make_unique<MessageLog>(seams_);
  }
  void cleanup() {
    messages_.reset();
    seams_ = Seams();
  }

  // The sked frequency is checked against the band whichever of the two the
  // operator changes last: a 432 MHz sked on 144 is said, choosing 432 takes
  // it back, and going back to 144 says it again.
  void skedCheckedAgainstTheBandChosen() {
    TrackingWindow w(&seams_);
    prepare(w);
    auto* band = part<QComboBox>(&w, "bandCombo");
    auto* problem = part<QLabel>(&w, "rigProblemLabel");
    const QString outOfBand = QStringLiteral("no está en la banda elegida");
    band->setCurrentText(QStringLiteral("144"));
    part<QComboBox>(&w, "rigModeCombo")->setCurrentIndex(1);
    type(edit(w, "rigSkedEdit"), QStringLiteral("432100000"));
    QVERIFY(problem->text().contains(outOfBand));
    band->setCurrentText(QStringLiteral("432"));
    QCOMPARE(problem->text(), QString());
    band->setCurrentText(QStringLiteral("144"));
    QVERIFY(problem->text().contains(outOfBand));
    QVERIFY(problem->text().contains(QStringLiteral("(144 MHz)")));
  }

  // Each mode, chosen in the panel: /eme at the sked frequency, the radio set
  // to what the reply implies, the figures in the panel.
  void modesThroughTheWindow_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<qint64>("rx");
    QTest::addColumn<qint64>("tx");
    QTest::newRow("own echo") << 1 << qint64(10368087655) << qint64(10368100000);
    QTest::newRow("dx") << 2 << qint64(10368100322) << qint64(10368100000);
    QTest::newRow("moon fixed") << 3 << qint64(10368093827) << qint64(10368106173);
    QTest::newRow("full dx") << 4 << qint64(10368100322) << qint64(10368099678);
    QTest::newRow("on dx echo") << 5 << qint64(10368100322) << qint64(10368112667);
    // -1: RX left as it was: the dummy's dial, 145 MHz, in the band chosen
    // (144); TX = dial - D_self at the dial, 145000000 + 12345.4 x 145 / 10368.1.
    QTest::newRow("call dx") << 6 << qint64(-1) << qint64(145000173);
  }
  void modesThroughTheWindow() {
    QFETCH(int, mode);
    QFETCH(qint64, rx);
    QFETCH(qint64, tx);
    RotctldPeer peer(QStringLiteral("rigctld"), {"-P", "RIG"});
    QVERIFY(peer.start());
    const qint64 rxBefore = dial(peer, "+f", QStringLiteral("Frequency"));
    TrackingWindow w(&seams_);
    prepare(w);
    edit(w, "dxLocatorEdit")->setText(QStringLiteral("PK23CF"));
    type(edit(w, "rigSkedEdit"), QStringLiteral("10368100000"));
    type(edit(w, "rigAddressEdit"), QStringLiteral("127.0.0.1:") + peer.portText());
    part<QComboBox>(&w, "rigModeCombo")->setCurrentIndex(mode);
    part<QPushButton>(&w, "rigConnectButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(w.rigLink()->linked(), 10000);
    w.session()->tick();
    QTRY_VERIFY_WITH_TIMEOUT(w.rigLink()->lastSet().has_value(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(w.rigLink()->client().pendingCount(), 0, 5000);
    // One EME request a tick, at the band: the panel's, whose Doppler the
    // radio scales from the reply's frequency to the sked's.
    const QStringList asked = service_->targets(QStringLiteral("/eme"));
    QVERIFY(!asked.isEmpty());
    for (const QString& target : asked)
      QCOMPARE(target, QStringLiteral("/eme?grid=JJ00AA&utc=2025-01-31%2023:05:00&alt=10&mhz=144&dx=PK23CF&trx=80&uncertainty=1&refraction=1"));
    QCOMPARE(dial(peer, "+f", QStringLiteral("Frequency")), rx < 0 ? rxBefore : rx);
    QCOMPARE(dial(peer, "+i", QStringLiteral("TX Frequency")), tx);
    QCOMPARE(edit(w, "rigRxEdit")->text(), rx < 0 ? QStringLiteral("a mano") : QString::number(rx));
    if (rx < 0) saveScreenshot(part<QWidget>(&w, "rigPanel"), QStringLiteral("rig_frame_call_dx"));
    QCOMPARE(edit(w, "rigTxEdit")->text(), QString::number(tx));
    QCOMPARE(part<QLabel>(&w, "rigStateLabel")->text(), QStringLiteral("Radio: conectada"));
    // 10368 MHz is not in the band chosen (144): said in the red line.
    QVERIFY(part<QLabel>(&w, "rigProblemLabel")->text().contains(QStringLiteral("no está en la banda elegida")));

    // The daemon gone: the red line and the state say so while the link reconnects by itself.
    peer.stop();
    w.session()->tick();
    QTRY_COMPARE_WITH_TIMEOUT(part<QLabel>(&w, "rigStateLabel")->text(), QStringLiteral("Radio: reconectando…"), 10000);
    QVERIFY(part<QLabel>(&w, "rigProblemLabel")->text().startsWith(QStringLiteral("rigctld 127.0.0.1:")));
  }

  // TX following while transmitting, chosen in the dialog and kept in
  // Config.txt; a radio that refuses TX while it transmits turns it off: the
  // red line and one log line say so, the dialog and Config.txt show it off,
  // and the rest of the transmission nothing more goes to the radio.
  void txFollowingRefusedByTheRadio() {
    bool ptt = false;
    QList<QByteArray> sets;
    QTcpServer rig;
    QVERIFY(rig.listen(QHostAddress::LocalHost));
    connect(&rig, &QTcpServer::newConnection, &rig, [&] {
      QTcpSocket* s = rig.nextPendingConnection();
      connect(s, &QTcpSocket::readyRead, s, [&, s] {
        while (s->canReadLine()) {
          const QByteArray line = s->readLine().trimmed();
          const QByteArray refused = ptt ? "-9" : "0";
          if (line == "+S 1 VFOB") s->write("set_split_vfo: 1 VFOB\nRPRT 0\n");
          else if (line == "+t") s->write(QByteArray("get_ptt:\nPTT: ") + (ptt ? "1" : "0") + "\nRPRT 0\n");
          else if (line == "+f") s->write("get_freq:\nFrequency: 10368100000\nRPRT 0\n");
          else if (line.startsWith("+F ") || line.startsWith("+I ")) {
            sets << line;
            s->write((line.startsWith("+F") ? "set_freq: " : "set_split_freq: ") + line.mid(3) + "\nRPRT " + refused + "\n");
          } else s->write("RPRT -1\n");
        }
      });
    });
    QByteArray eme = kEmeReply;
    service_->setBehaviour([&eme](const FakeHttpServer::Request& r) {
      if (r.path == QLatin1String("/eme")) return Action::reply(200, eme);
      return Action::reply(200, "180.04,20,384400.5,12.3,-45.6");
    });
    TrackingWindow w(&seams_);
    prepare(w);
    w.loadSettings();
    part<QComboBox>(&w, "bandCombo")->setCurrentText(QStringLiteral("10368"));
    type(edit(w, "rigSkedEdit"), QStringLiteral("10368100000"));
    type(edit(w, "rigStepEdit"), QStringLiteral("1"));
    type(edit(w, "rigAddressEdit"), QStringLiteral("127.0.0.1:%1").arg(rig.serverPort()));
    part<QComboBox>(&w, "rigModeCombo")->setCurrentIndex(3);  // constant on the Moon
    throughDialog(w, [](RigSettingsDialog* d) { part<QCheckBox>(d, "rigTxFollowCheck")->setChecked(true); }, true);
    QVERIFY(w.rigLink()->settings().txFollowWhileTransmitting);
    QString error;
    QVERIFY2(w.saveSettings(&error), qPrintable(error));
    const auto config = [this] {
      QFile f(dir_->filePath(QStringLiteral("Config.txt")));
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QVERIFY(config().contains("\r\nRIGTXFOLLOW=1\r\n"));

    part<QPushButton>(&w, "rigConnectButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(w.rigLink()->linked(), 10000);
    const auto tick = [&] {
      w.session()->tick();
      QTRY_VERIFY_WITH_TIMEOUT(w.rigLink()->lastSet().has_value(), 5000);
      QTRY_COMPARE_WITH_TIMEOUT(w.rigLink()->client().pendingCount(), 0, 5000);
    };
    tick();  // -12345.4 / 2: RX sked - 6173, TX sked + 6173
    QCOMPARE(sets, (QList<QByteArray>{"+F 10368093827", "+I 10368106173"}));
    ptt = true;
    eme.replace("\"doppler_hz\": -12345.4", "\"doppler_hz\": -12445.4");
    tick();
    QTRY_COMPARE_WITH_TIMEOUT(sets.size(), 3, 5000);
    QCOMPARE(sets.last(), QByteArray("+I 10368106223"));
    auto* problem = part<QLabel>(&w, "rigProblemLabel");
    QTRY_COMPARE_WITH_TIMEOUT(problem->text(),
                              QStringLiteral("La radio no acepta cambios al transmitir (RPRT -9): \"TX sigue el "
                                             "Doppler\" desactivado"),
                              5000);
    QVERIFY(w.rigLink()->linked());
    auto* log = part<QListWidget>(&w, "logList");
    int refusals = 0;
    for (int i = 0; i < log->count(); ++i)
      if (log->item(i)->text().contains(QStringLiteral("La radio rechazó \"I 10368106223\" durante la transmisión")))
        ++refusals;
    QCOMPARE(refusals, 1);
    eme.replace("\"doppler_hz\": -12445.4", "\"doppler_hz\": -12545.4");
    tick();
    QCOMPARE(sets.size(), 3);  // one correction a transmission from now on
    QCOMPARE(part<QLabel>(&w, "rigStateLabel")->text(), QStringLiteral("Radio: PTT de la radio, corrección congelada"));
    throughDialog(w, [](RigSettingsDialog* d) { QVERIFY(!part<QCheckBox>(d, "rigTxFollowCheck")->isChecked()); }, false);
    QVERIFY2(w.saveSettings(&error), qPrintable(error));
    QVERIFY(!config().contains("RIGTXFOLLOW"));
    // Chosen again: the red line goes.
    throughDialog(w, [](RigSettingsDialog* d) { part<QCheckBox>(d, "rigTxFollowCheck")->setChecked(true); }, true);
    QCOMPARE(problem->text(), QString());
  }

  // The state line names what holds the correction (the radio's PTT or
  // WSJT-X transmitting); RX, TX and the correction empty when the link is
  // dropped or lost, rather than keep figures the radio no longer has.
  void panelSaysWhoHoldsAndEmptiesWhenDown() {
    RotctldPeer peer(QStringLiteral("rigctld"), {"-P", "RIG"});
    QVERIFY(peer.start());
    TrackingWindow w(&seams_);
    prepare(w);
    type(edit(w, "rigSkedEdit"), QStringLiteral("10368100000"));
    type(edit(w, "rigAddressEdit"), QStringLiteral("127.0.0.1:") + peer.portText());
    part<QComboBox>(&w, "rigModeCombo")->setCurrentIndex(1);
    auto* state = part<QLabel>(&w, "rigStateLabel");
    auto* connectButton = part<QPushButton>(&w, "rigConnectButton");
    const QStringList boxes{QStringLiteral("rigRxEdit"), QStringLiteral("rigTxEdit"), QStringLiteral("rigCorrectionEdit")};
    auto shown = [&] {
      QStringList texts;
      for (const QString& name : boxes) texts << part<QLineEdit>(&w, qPrintable(name))->text();
      return texts;
    };
    const QStringList set{QStringLiteral("10368087655"), QStringLiteral("10368100000"), QStringLiteral("-12345")};
    const QStringList empty{QString(), QString(), QString()};
    auto linkUpAndSet = [&] {
      connectButton->click();
      QTRY_VERIFY_WITH_TIMEOUT(w.rigLink()->linked(), 10000);
      w.session()->tick();
      QTRY_VERIFY_WITH_TIMEOUT(w.rigLink()->lastSet().has_value(), 5000);
      QTRY_COMPARE_WITH_TIMEOUT(w.rigLink()->client().pendingCount(), 0, 5000);
      QCOMPARE(shown(), set);
    };
    linkUpAndSet();
    QCOMPARE(state->text(), QStringLiteral("Radio: conectada"));

    // Each text fits the line (the panel's fixed size).
    auto fits = [state] { return state->fontMetrics().horizontalAdvance(state->text()) <= state->contentsRect().width(); };
    w.session()->setDigitalModeState(true, true, 60);
    QCOMPARE(state->text(), QStringLiteral("Radio: WSJT-X transmite, corrección congelada"));
    QVERIFY(fits());
    w.session()->setDigitalModeState(true, false, 60);
    QCOMPARE(state->text(), QStringLiteral("Radio: conectada"));
    QVERIFY(peer.ask("+T 1").contains(QStringLiteral("RPRT 0")));
    w.session()->tick();
    QTRY_COMPARE_WITH_TIMEOUT(state->text(), QStringLiteral("Radio: PTT de la radio, corrección congelada"),
                              5000);
    QVERIFY(fits());
    w.session()->setDigitalModeState(true, true, 60);  // both: the radio's PTT is named
    QCOMPARE(state->text(), QStringLiteral("Radio: PTT de la radio, corrección congelada"));
    w.session()->setDigitalModeState(false, false, 0);
    peer.ask("+T 0");
    w.session()->tick();
    QTRY_COMPARE_WITH_TIMEOUT(state->text(), QStringLiteral("Radio: conectada"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(w.rigLink()->client().pendingCount(), 0, 5000);

    // Disconnected: empty.
    QCOMPARE(connectButton->text(), QStringLiteral("Desconectar"));
    connectButton->click();
    QCOMPARE(state->text(), QStringLiteral("Radio: desconectada"));
    QCOMPARE(shown(), empty);
    QVERIFY(!w.rigLink()->lastComputed());

    // Back, then lost: empty while it reconnects.
    linkUpAndSet();
    peer.stop();
    w.session()->tick();
    QTRY_COMPARE_WITH_TIMEOUT(state->text(), QStringLiteral("Radio: reconectando…"), 10000);
    QCOMPARE(shown(), empty);
  }

  // trackd stops giving positions: once the rotator's is more than 3 s old,
  // neither rotctld nor rigctld gets anything, the rotator frame's line and
  // the radio panel's red line say why; the next position resumes both.
  void stalePositionMovesNothing() {
    RotctldPeer rotctld;
    QVERIFY(rotctld.start());
    RotctldPeer rigctld(QStringLiteral("rigctld"), {"-P", "RIG"});
    QVERIFY(rigctld.start());
    QDateTime now(QDate(2025, 1, 31), QTime(23, 5, 0), Qt::UTC);
    seams_.clock = [&now] { return now; };
    bool moonAnswers = true;
    QByteArray eme = kEmeReply;
    service_->setBehaviour([&](const FakeHttpServer::Request& r) {
      if (r.path == QLatin1String("/eme")) return Action::reply(200, eme);
      return moonAnswers ? Action::reply(200, "180.04,20,384400.5,12.3,-45.6") : Action::reply(503, "busy");
    });
    TrackingWindow w(&seams_);
    prepare(w);
    // The rotator on rotctld, its port typed in the Hamlib option's port box.
    part<QRadioButton>(&w, "hamlibOption")->setChecked(true);
    auto* port = edit(w, "tcpPortEdit");
    port->selectAll();
    QTest::keyClicks(port, rotctld.portText());
    part<QPushButton>(&w, "connectButton")->click();
    QTRY_COMPARE_WITH_TIMEOUT(w.rotatorLink()->state(), RotatorLink::State::Up, 10000);
    // The radio on rigctld, own echo mode.
    type(edit(w, "rigSkedEdit"), QStringLiteral("10368100000"));
    type(edit(w, "rigAddressEdit"), QStringLiteral("127.0.0.1:") + rigctld.portText());
    part<QComboBox>(&w, "rigModeCombo")->setCurrentIndex(1);
    part<QPushButton>(&w, "rigConnectButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(w.rigLink()->linked(), 10000);
    const auto tickUntil = [&](const std::function<bool()>& done) {
      return QTest::qWaitFor([&] {
        w.session()->tick();
        QTest::qWait(50);
        return done();
      }, 10000);
    };
    QVERIFY(tickUntil([&] { return w.rotatorLink()->sentFrame() == QLatin1String("P 180.00 20.00"); }));
    QVERIFY(tickUntil([&] { return dial(rigctld, "+f", QStringLiteral("Frequency")) == 10368087655; }));
    auto* readBack = part<QLabel>(&w, "readBackLabel");
    auto* problem = part<QLabel>(&w, "rigProblemLabel");

    // No position for 5 s; the EME figures now imply another frequency.
    moonAnswers = false;
    eme.replace("-12345.4", "-12000.0");
    now = now.addSecs(5);
    QVERIFY(tickUntil([&] { return readBack->text().startsWith(QStringLiteral("Posición de la Luna de hace 5 s")); }));
    QVERIFY(tickUntil([&] { return problem->text().startsWith(QStringLiteral("Radio: la posición de la Luna tiene más de 3 s")); }));
    QCOMPARE(readBack->palette().color(QPalette::WindowText), QColor(Qt::red));
    QTRY_COMPARE_WITH_TIMEOUT(w.rigLink()->client().pendingCount(), 0, 5000);
    QCOMPARE(dial(rigctld, "+f", QStringLiteral("Frequency")), qint64(10368087655));

    // Positions again: both resume by themselves.
    moonAnswers = true;
    now = now.addSecs(1);
    QVERIFY(tickUntil([&] { return dial(rigctld, "+f", QStringLiteral("Frequency")) == 10368088000; }));
    QVERIFY(tickUntil([&] { return !readBack->text().startsWith(QStringLiteral("Posición")); }));
    QVERIFY(!problem->text().startsWith(QStringLiteral("Radio: la posición")));
    QCOMPARE(w.rotatorLink()->state(), RotatorLink::State::Up);
  }

  // The sked in the chosen band: no message.
  void skedInBandNoMessage() {
    TrackingWindow w(&seams_);
    prepare(w);
    part<QComboBox>(&w, "bandCombo")->setCurrentIndex(2);  // 1296
    part<QComboBox>(&w, "rigModeCombo")->setCurrentIndex(1);
    type(edit(w, "rigSkedEdit"), QStringLiteral("1296050000"));
    QVERIFY(part<QLabel>(&w, "rigProblemLabel")->text().isEmpty());
    type(edit(w, "rigSkedEdit"), QStringLiteral("432050000"));
    QVERIFY(part<QLabel>(&w, "rigProblemLabel")->text().contains(QStringLiteral("432.050 MHz")));
  }

  // The panel's settings are kept in Config.txt and come back.
  void settingsInConfig() {
    {
      TrackingWindow w(&seams_);
      prepare(w);
      w.loadSettings();
      type(edit(w, "rigSkedEdit"), QStringLiteral("144120000"));
      part<QComboBox>(&w, "rigModeCombo")->setCurrentIndex(3);
      type(edit(w, "rigStepEdit"), QStringLiteral("25"));
      type(edit(w, "rigAddressEdit"), QStringLiteral("192.168.1.9:4600"));
      QString error;
      QVERIFY2(w.saveSettings(&error), qPrintable(error));
    }
    QFile f(dir_->filePath(QStringLiteral("Config.txt")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().endsWith(QByteArray("RIGMODE=3\r\nRIGSKED=144120000\r\nRIGSTEP=25\r\nRIGHOST=192.168.1.9\r\nRIGPORT=4600\r\n"
                                            "RIGDSTART=0\r\nRIGDMODEL=1\r\nRIGDDEV=\r\nRIGDSPEED=9600\r\nRIGAUTOCON=0\r\n") +
                                 kWindowConfigDefaults));
    TrackingWindow w(&seams_);
    prepare(w);
    w.loadSettings();
    QCOMPARE(edit(w, "rigSkedEdit")->text(), QStringLiteral("144120000"));
    QCOMPARE(part<QComboBox>(&w, "rigModeCombo")->currentIndex(), 3);
    QCOMPARE(edit(w, "rigStepEdit")->text(), QStringLiteral("25"));
    QCOMPARE(edit(w, "rigAddressEdit")->text(), QStringLiteral("192.168.1.9:4600"));
    QCOMPARE(w.rigLink()->settings().effectiveStepHz(), 25);
    QCOMPARE(w.rigLink()->settings().mode, DopplerMode::MoonFixed);
  }

  // The frame's controls where they were, and the settings button in the
  // caption row over "Conectar", inside the frame and over no other control.
  void frameLayout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::newRow("rigSkedEdit") << "rigSkedEdit" << QRect(8, 34, 110, 25);
    QTest::newRow("rigModeCombo") << "rigModeCombo" << QRect(124, 34, 150, 25);
    QTest::newRow("rigStepEdit") << "rigStepEdit" << QRect(280, 34, 56, 25);
    QTest::newRow("rigAddressEdit") << "rigAddressEdit" << QRect(342, 34, 116, 25);
    QTest::newRow("rigConnectButton") << "rigConnectButton" << QRect(464, 33, 84, 27);
    QTest::newRow("rigRxEdit") << "rigRxEdit" << QRect(554, 34, 104, 25);
    QTest::newRow("rigTxEdit") << "rigTxEdit" << QRect(662, 34, 104, 25);
    QTest::newRow("rigCorrectionEdit") << "rigCorrectionEdit" << QRect(770, 34, 72, 25);
    QTest::newRow("rigStateLabel") << "rigStateLabel" << QRect(8, 64, 240, 18);
    QTest::newRow("rigProblemLabel") << "rigProblemLabel" << QRect(250, 64, 592, 18);
    QTest::newRow("rigSettingsButton") << "rigSettingsButton" << QRect(464, 14, 84, 18);
  }
  void frameLayout() {
    QFETCH(QString, name);
    QFETCH(QRect, place);
    TrackingWindow w(&seams_);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* panel = part<RigPanel>(&w, "rigPanel");
    QCOMPARE(panel->geometry(), QRect(16, TrackingWindow::kRigPanelTop, RigPanel::kWidth, RigPanel::kHeight));
    QWidget* c = part<QWidget>(panel, name.toLatin1().constData());
    QCOMPARE(c->geometry(), place);
    QVERIFY(panel->rect().contains(c->geometry()));
    if (name != QLatin1String("rigSettingsButton")) return;
    saveScreenshot(panel, QStringLiteral("rig_frame"));
    QCOMPARE(part<QPushButton>(panel, "rigSettingsButton")->text(), QStringLiteral("Radio…"));
    for (QWidget* other : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (other != c && other->isVisible())
        QVERIFY2(!other->geometry().intersects(c->geometry()), qPrintable(other->objectName()));
  }

  // OK gives the link what the dialog holds and the exit writes it to
  // Config.txt; Cancel leaves the link and the file as they were.
  void dialogOkOrCancel_data() {
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("keys");
    QTest::newRow("ok") << true
                        << QByteArray("RIGHOST=127.0.0.1\r\nRIGPORT=4999\r\nRIGDSTART=1\r\nRIGDMODEL=2\r\n"
                                      "RIGDDEV=/dev/ttyUSB1\r\nRIGDSPEED=4800\r\nRIGAUTOCON=1\r\n") + kWindowConfigDefaults;
    QTest::newRow("cancel") << false
                            << QByteArray("RIGHOST=127.0.0.1\r\nRIGPORT=4999\r\nRIGDSTART=0\r\nRIGDMODEL=1\r\n"
                                          "RIGDDEV=\r\nRIGDSPEED=9600\r\nRIGAUTOCON=0\r\n") + kWindowConfigDefaults;
  }
  void dialogOkOrCancel() {
    QFETCH(bool, ok);
    QFETCH(QByteArray, keys);
    TrackingWindow w(&seams_);
    prepare(w);
    w.loadSettings();
    type(edit(w, "rigAddressEdit"), QStringLiteral("127.0.0.1:4999"));
    type(edit(w, "rigSkedEdit"), QStringLiteral("144120000"));
    const QMap<QString, QString> before = rigSettingsToConfig(w.rigLink()->settings());
    QString portNote;
    throughDialog(
        w,
        [&](RigSettingsDialog* d) {
          portNote = part<QLabel>(d, "daemonPortNote")->text();
          part<QCheckBox>(d, "startDaemonCheck")->setChecked(true);
          auto* models = part<QComboBox>(d, "daemonModelCombo");
          models->setCurrentIndex(models->findData(2));
          part<QLineEdit>(d, "daemonDeviceEdit")->setText(QStringLiteral("/dev/ttyUSB1"));
          part<QSpinBox>(d, "daemonSpeedSpin")->setValue(4800);
          part<QCheckBox>(d, "rigAutoConnectCheck")->setChecked(true);
        },
        ok);
    QVERIFY(portNote.contains(QStringLiteral("127.0.0.1:4999")));  // opened on the frame's address
    const RigSettings& s = w.rigLink()->settings();
    if (ok) {
      QVERIFY(s.startDaemon);
      QCOMPARE(s.daemonModel, 2);
      QCOMPARE(s.daemonDevice, QStringLiteral("/dev/ttyUSB1"));
      QCOMPARE(s.daemonSpeed, 4800);
      QVERIFY(s.autoConnect);
      QCOMPARE(s.skedHz, qint64(144120000));  // the frame's keys kept
    } else {
      QCOMPARE(rigSettingsToConfig(s), before);
    }
    QCOMPARE(w.rigLink()->state(), RigLink::State::Idle);  // nothing started
    QVERIFY(!w.rigLink()->daemon().running());
    w.exitWithoutQuestion();
    const QByteArray config = fileBytes(dir_->filePath(QStringLiteral("Config.txt")));
    QVERIFY2(config.endsWith(keys), config.constData());
  }

  // The local rigctld the dialog asks for: "Conectar" starts the real
  // rigctld -m 1 with the dialog's device and speed on the frame's port, and
  // the link comes up through it.
  void localDaemonFromDialog_data() {
    QTest::addColumn<int>("speed");
    QTest::addColumn<QString>("arguments");
    QTest::newRow("daemon's own speed") << 0 << "-m 1 -T 127.0.0.1 -t %1";
    QTest::newRow("speed given") << 19200 << "-m 1 -s 19200 -T 127.0.0.1 -t %1";
  }
  void localDaemonFromDialog() {
    QFETCH(int, speed);
    QFETCH(QString, arguments);
    const quint16 port = closedPort();
    TrackingWindow w(&seams_);
    prepare(w);
    type(edit(w, "rigAddressEdit"), QStringLiteral("127.0.0.1:%1").arg(port));
    throughDialog(
        w,
        [&](RigSettingsDialog* d) {
          part<QCheckBox>(d, "startDaemonCheck")->setChecked(true);
          auto* models = part<QComboBox>(d, "daemonModelCombo");
          models->setCurrentIndex(models->findData(1));
          part<QLineEdit>(d, "daemonDeviceEdit")->clear();
          part<QSpinBox>(d, "daemonSpeedSpin")->setValue(speed);
        },
        true);
    part<QPushButton>(&w, "rigConnectButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(w.rigLink()->linked(), 15000);
    QCOMPARE(part<QLabel>(&w, "rigStateLabel")->text(), QStringLiteral("Radio: conectada"));
    QVERIFY(w.rigLink()->daemon().running());
    const QString line = commandLine(w.rigLink()->daemon().pid());
    QVERIFY2(line.endsWith(arguments.arg(port)), qPrintable(line));
    QVERIFY(line.section(u' ', 0, 0).endsWith(QStringLiteral("rigctld")));
  }

  // azel.dat from the window's ticks (the radio need not be linked): written
  // each tick; once its folder is gone the log says so once, however many
  // ticks fail, and the file is written again when the folder is back.
  void azelDatFromTheTicks() {
    QDateTime now(QDate(2025, 1, 31), QTime(23, 5, 0), Qt::UTC);
    seams_.clock = [&now] { return now; };
    TrackingWindow w(&seams_);
    prepare(w);
    const QString folder = dir_->filePath(QStringLiteral("rotor"));
    QVERIFY(QDir().mkdir(folder));
    const QString azel = folder + QStringLiteral("/azel.dat");
    RigSettings s = w.rigLink()->settings();
    s.azelPath = azel;
    s.azelExtraLine = true;
    w.rigLink()->setSettings(s);
    const auto tickTo = [&](int secs) {
      now = QDateTime(QDate(2025, 1, 31), QTime(23, 5, 0), Qt::UTC).addSecs(secs);
      const int before = service_->requestCount(QStringLiteral("/eme"));
      w.session()->tick();
      QTRY_VERIFY_WITH_TIMEOUT(service_->requestCount(QStringLiteral("/eme")) > before, 3000);
      QTest::qWait(50);
    };
    const auto fileText = [&azel] {
      QFile f(azel);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    tickTo(0);
    QTRY_VERIFY_WITH_TIMEOUT(fileText().startsWith("23:05:00,180.0, 20.0,Moon\n23:05:00,150.0, -3.3,Sun\n"), 3000);
    QVERIFY2(fileText().contains(",Doppler, R\n"), fileText().constData());
    QVERIFY2(fileText().endsWith(",0\n"), fileText().constData());  // no correction while the radio is off
    QVERIFY(QDir(folder).removeRecursively());
    for (int i = 1; i <= 3; ++i) tickTo(i);
    const auto failures = [&w] {
      QStringList lines;
      auto* log = part<QListWidget>(&w, "logList");
      for (int i = 0; i < log->count(); ++i)
        if (log->item(i)->text().contains(QStringLiteral("No se pudo escribir azel.dat"))) lines << log->item(i)->text();
      return lines;
    };
    QTRY_COMPARE_WITH_TIMEOUT(failures().size(), 1, 3000);
    QVERIFY2(failures()[0].contains(azel), qPrintable(failures()[0]));
    QVERIFY(QDir().mkdir(folder));
    tickTo(4);
    QTRY_VERIFY_WITH_TIMEOUT(fileText().startsWith("23:05:04,"), 3000);
    QCOMPARE(failures().size(), 1);
  }
};

QTEST_MAIN(TrackingWindowRigTest)
#include "tracking_window_rig_test.moc"
