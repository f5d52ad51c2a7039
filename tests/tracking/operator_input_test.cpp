// What the operator does in the tracking window and what reaches the real
// rotctld -m 1 and rigctld -m 1 -P RIG behind it (a fake trackd): tracking
// goes on while the pass listing or the visibility window is open (unless
// turned off), the EME and radio panels' boxes keep their editing keys,
// locators and skeds that are not ones never reach the rotator or the radio,
// and the band list with its setting in Config.txt.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "rig/rig_link.h"
#include "rotator/rotator_link.h"
#include "rotator/rotctld_peer.h"
#include "shared/seams.h"
#include "support/fake_http_server.h"
#include "support/qt_test_helpers.h"
#include "tracking/tracking_window.h"

using Action = FakeHttpServer::Action;

namespace {

// The Moon at 200°/30° here, and for PK23CF (when asked) at 270°/30°.
const QByteArray kEmeReply = R"({"utc": "2025-01-31 23:05:00", "mhz": 1296, "beam_deg": 2.5, "trx_k": 80,
  "home": {"az_deg": 200.0, "el_deg": 30.0, "dist_km": 384400.5, "ra_deg": 10.0, "dec_deg": -18.26,
           "range_rate_km_s": -0.0123, "doppler_hz": 1000.0, "doppler_rate_hz_min": -3.44,
           "echo_delay_s": 2.56443, "spread_hz": 7.25, "pol_angle_deg": 12.0, "sun_az_deg": 150.04,
           "sun_el_deg": -3.25, "sun_moon_deg": 80.5, "tsky_k": 12.6, "tsky_min_k": 10.0, "dgrd_db": 0.4,
           "path_loss_db": 271.6}})";

QString logText(TrackingWindow& w) {
  auto* list = part<QListWidget>(&w, "logList");
  QStringList lines;
  for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
  return lines.join(u'\n');
}

// The dummy radio's frequency as another client reads it.
qint64 dialHz(const RotctldPeer& rig) {
  for (const QString& line : rig.ask("+f"))
    if (line.startsWith(QStringLiteral("Frequency:"))) return line.section(u':', 1).trimmed().toLongLong();
  return -1;
}

}  // namespace

class OperatorInputTest : public QObject {
  Q_OBJECT

  Seams seams_;

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<FakeHttpServer> trackd_;
  std::unique_ptr<MessageLog> messages_;
  QElapsedTimer sinceStart_;

  static void prepare(TrackingWindow& w) {
    w.endProgram = [] {};
    w.serviceImages.clear();
  }
  // The window's rotator on the Hamlib option, linked to the peer.
  static void linkRotator(TrackingWindow& w, const RotctldPeer& peer) {
    RotatorSettings s;
    s.hamlibPort = peer.portText();
    w.setRotatorSettings(s);
    part<QRadioButton>(&w, "hamlibOption")->setChecked(true);
    w.toggleRotatorLink();
    QTRY_COMPARE_WITH_TIMEOUT(w.rotatorLink()->state(), RotatorLink::State::Up, 10000);
  }
  static void type(QLineEdit* e, const QString& text) {
    e->setText(text);
    emit e->editingFinished();
  }
  // The Moon trackd reports from now on.
  void moonAt(const QByteArray& azEl) {
    trackd_->setBehaviour([azEl](const FakeHttpServer::Request& r) {
      if (r.path == QLatin1String("/eme")) return Action::reply(200, kEmeReply);
      if (r.path == QLatin1String("/moon")) return Action::reply(200, azEl + ",384400,1,2");
      return Action::reply(404, "");
    });
  }

 private slots:
  void init() {
    seams_ = Seams();
    dir_ = std::make_unique<QTemporaryDir>();
    seams_.programFolderOverride = dir_->path();
    trackd_ = std::make_unique<FakeHttpServer>();
    QVERIFY(trackd_->listening());
    moonAt("200,30");
    seams_.trackdBase = trackd_->base();
    seams_.passdBase = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
    // A clock that runs, from a fixed instant.
    sinceStart_.start();
    seams_.clock = [this] {
      return QDateTime(QDate(2025, 1, 31), QTime(23, 5, 0), Qt::UTC).addMSecs(sinceStart_.elapsed());
    };
    messages_ = std::make_unique<MessageLog>(seams_);
  }
  void cleanup() {
    messages_.reset();
    trackd_.reset();
    seams_ = Seams();
  }

  // While the pass listing or the visibility window is open the session's
  // tick goes on: the Moon moves and the rotator follows it, while the
  // window's clock and position boxes stay at the instant of the opening
  // (what the listing reads). Closing the listing shows the newest. Turned
  // off from the menu, the tick stops while the listing is open.
  void trackingGoesOnBehindListings_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<bool>("trackWhileOpen");
    QTest::newRow("Buscar") << "passSearchAction" << false << true;
    QTest::newRow("Ventanas") << "visibilityAction" << false << true;
    QTest::newRow("Ctrl+V in the locator box") << "visibilityAction" << true << true;
    QTest::newRow("Buscar, turned off") << "passSearchAction" << false << false;
    QTest::newRow("Ventanas, turned off") << "visibilityAction" << false << false;
  }
  void trackingGoesOnBehindListings() {
    QFETCH(QString, action);
    QFETCH(bool, byKey);
    QFETCH(bool, trackWhileOpen);
    RotctldPeer peer;
    QVERIFY(peer.start());
    TrackingWindow w(&seams_);
    prepare(w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    linkRotator(w, peer);
    if (!trackWhileOpen) part<QAction>(&w, "trackWhileOpenAction")->trigger();
    QCOMPARE(w.tracksWhileListing(), trackWhileOpen);
    w.session()->startTicking();
    QTRY_VERIFY_WITH_TIMEOUT(w.rotatorLink()->sentFrame().contains(QStringLiteral("200.00")), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(part<QLineEdit>(&w, "azimuthEdit")->text(), QStringLiteral("200"), 5000);

    bool sawChild = false, tickOn = false, rotatorFollowed = false;
    QString clockAtOpening, clockLater, azimuthLater;
    QTimer::singleShot(0, this, [&] {
      QWidget* modal = nullptr;
      if (!QTest::qWaitFor([&] { return (modal = QApplication::activeModalWidget()) != nullptr; }, 5000)) return;
      sawChild = true;
      clockAtOpening = part<QLabel>(&w, "clockLabel")->text();
      moonAt("210,35");  // the Moon moves on
      tickOn = w.session()->ticking();
      if (trackWhileOpen)
        rotatorFollowed = QTest::qWaitFor(
            [&] { return w.rotatorLink()->sentFrame().contains(QStringLiteral("210.00")); }, 10000);
      clockLater = part<QLabel>(&w, "clockLabel")->text();
      azimuthLater = part<QLineEdit>(&w, "azimuthEdit")->text();
      w.stopRequests().escapePressed = true;
      if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
    });
    if (byKey) {
      auto* grid = part<QLineEdit>(&w, "myLocatorEdit");
      w.activateWindow();
      grid->setFocus();
      QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    } else {
      part<QAction>(&w, action.toLatin1().constData())->trigger();
    }
    QVERIFY(sawChild);
    QCOMPARE(tickOn, trackWhileOpen);
    QCOMPARE(rotatorFollowed, trackWhileOpen);
    // What the listing reads stood still.
    QCOMPARE(clockLater, clockAtOpening);
    QCOMPARE(azimuthLater, QStringLiteral("200"));
    // Back: the tick runs and the boxes follow again.
    QVERIFY(w.session()->ticking());
    QVERIFY(!w.displayHeld());
    QTRY_COMPARE_WITH_TIMEOUT(part<QLineEdit>(&w, "azimuthEdit")->text(), QStringLiteral("210"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(w.rotatorLink()->sentFrame().contains(QStringLiteral("210.00")), 10000);
    w.rotatorLink()->shutdown();
  }

  // The EME and radio panels' boxes keep Ctrl+V and the other editing keys;
  // no listing window opens from them.
  void panelBoxesKeepTheirEditingKeys_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("pasted");
    QTest::newRow("DX Grid") << "dxLocatorEdit" << "PK23CF";
    QTest::newRow("beam") << "beamEdit" << "2.5";
    QTest::newRow("Trx") << "trxEdit" << "45";
    QTest::newRow("sked") << "rigSkedEdit" << "1296.100";
    QTest::newRow("rigctld address") << "rigAddressEdit" << "10.0.0.2:4532";
  }
  void panelBoxesKeepTheirEditingKeys() {
    QFETCH(QString, box);
    QFETCH(QString, pasted);
    TrackingWindow w(&seams_);
    prepare(w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* edit = part<QLineEdit>(&w, box.toLatin1().constData());
    edit->clear();
    edit->setFocus();
    QApplication::clipboard()->setText(pasted);
    bool childOpened = false;
    QTimer::singleShot(200, this, [&] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        childOpened = true;
        if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
      }
    });
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::qWait(300);
    QVERIFY(!childOpened);
    QCOMPARE(edit->text(), pasted);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);  // select all
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);  // cut
    QCOMPARE(edit->text(), QString());
    QCOMPARE(QApplication::clipboard()->text(), pasted);
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);  // undo
    QCOMPARE(edit->text(), pasted);
  }

  // A station locator that is not one: nothing but the position boxes' own
  // request goes out, the rotator and the radio get nothing, and the log and
  // the EME panel say why. Corrected, tracking resumes.
  void invalidLocatorMovesNothing_data() {
    QTest::addColumn<QString>("locator");
    QTest::newRow("fields beyond R") << "ZZ99ZZ";
    QTest::newRow("subsquare beyond X") << "KP20LZ";
    QTest::newRow("five characters") << "KP20L";
    QTest::newRow("empty") << "";
  }
  void invalidLocatorMovesNothing() {
    QFETCH(QString, locator);
    RotctldPeer rotator;
    QVERIFY(rotator.start());
    RotctldPeer rig(QStringLiteral("rigctld"), {"-P", "RIG"});
    QVERIFY(rig.start());
    TrackingWindow w(&seams_);
    prepare(w);
    linkRotator(w, rotator);
    type(part<QLineEdit>(&w, "rigSkedEdit"), QStringLiteral("1296.100"));
    type(part<QLineEdit>(&w, "rigAddressEdit"), QStringLiteral("127.0.0.1:") + rig.portText());
    part<QComboBox>(&w, "rigModeCombo")->setCurrentIndex(1);  // own echo
    part<QComboBox>(&w, "bandCombo")->setCurrentIndex(2);      // 1296
    part<QPushButton>(&w, "rigConnectButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(w.rigLink()->linked(), 10000);
    const qint64 dialBefore = dialHz(rig);

    part<QLineEdit>(&w, "myLocatorEdit")->setText(locator);
    trackd_->clearRequests();
    for (int i = 0; i < 3; ++i) {
      w.session()->tick();
      QTRY_VERIFY_WITH_TIMEOUT(!w.session()->positionRequestPending(), 3000);
    }
    QTest::qWait(200);
    QCOMPARE(trackd_->requestCount(QStringLiteral("/eme")), 0);
    QCOMPARE(trackd_->requestCount(QStringLiteral("/moontrack")), 0);
    QCOMPARE(w.rotatorLink()->sentFrame(), QString());
    QVERIFY(!w.rigLink()->lastSet());
    QCOMPARE(dialHz(rig), dialBefore);
    const QString why = QStringLiteral("Mi Grid «%1» no es un locator válido").arg(locator);
    QVERIFY2(part<QLabel>(&w, "emeProblemLabel")->text().startsWith(why), qPrintable(part<QLabel>(&w, "emeProblemLabel")->text()));
    QCOMPARE(logText(w).count(why), 1);  // said once, not every second

    part<QLineEdit>(&w, "myLocatorEdit")->setText(QStringLiteral("JO65HA"));
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          w.session()->tick();
          return w.rotatorLink()->sentFrame().contains(QStringLiteral("200.00")) && w.rigLink()->lastSet().has_value();
        }(),
        10000);
    QTRY_COMPARE_WITH_TIMEOUT(dialHz(rig), qint64(1296101000), 5000);
    QCOMPARE(part<QLabel>(&w, "emeProblemLabel")->text(), QString());
    w.rotatorLink()->shutdown();
  }

  // A DX locator that is not one: no EME request carries it (the panel's own
  // figures go on without the DX's), the panel says so; the rotator keeps
  // tracking the station's Moon.
  void invalidDxLocatorIsRefused() {
    RotctldPeer rotator;
    QVERIFY(rotator.start());
    TrackingWindow w(&seams_);
    prepare(w);
    linkRotator(w, rotator);
    part<QLineEdit>(&w, "dxLocatorEdit")->setText(QStringLiteral("ZZ99ZZ"));
    // Each tick says it in the red line (an EME reply asked before the box
    // changed may land between two ticks: the next tick says it again).
    const auto refused = [&] {
      return part<QLabel>(&w, "emeProblemLabel")->text().startsWith(QStringLiteral("DX Grid «ZZ99ZZ» no es un locator válido"));
    };
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          w.session()->tick();
          return w.rotatorLink()->sentFrame().contains(QStringLiteral("200.00")) && refused();
        }(),
        10000);
    for (const QString& target : trackd_->targets(QStringLiteral("/eme")))
      QVERIFY2(!target.contains(QLatin1String("dx=")), qPrintable(target));
    w.rotatorLink()->shutdown();
  }

  // The sked as typed: MHz with decimals or whole hertz reach the radio;
  // anything else is refused in the red line and nothing is sent; emptied,
  // the correction is off, RX, TX and the correction are cleared and the
  // log says so.
  void skedReachesTheRadioOnlyWhenItIsOne() {
    RotctldPeer rig(QStringLiteral("rigctld"), {"-P", "RIG"});
    QVERIFY(rig.start());
    TrackingWindow w(&seams_);
    prepare(w);
    part<QComboBox>(&w, "bandCombo")->setCurrentIndex(2);  // 1296
    auto* sked = part<QLineEdit>(&w, "rigSkedEdit");
    auto* problem = part<QLabel>(&w, "rigProblemLabel");
    type(sked, QStringLiteral("1296.100"));
    type(part<QLineEdit>(&w, "rigAddressEdit"), QStringLiteral("127.0.0.1:") + rig.portText());
    part<QComboBox>(&w, "rigModeCombo")->setCurrentIndex(1);  // own echo
    part<QPushButton>(&w, "rigConnectButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(w.rigLink()->linked(), 10000);
    QCOMPARE(w.rigLink()->settings().skedHz, qint64(1296100000));
    w.session()->tick();
    QTRY_COMPARE_WITH_TIMEOUT(dialHz(rig), qint64(1296101000), 5000);  // + the 1000 Hz echo Doppler
    QCOMPARE(part<QLineEdit>(&w, "rigRxEdit")->text(), QStringLiteral("1296101000"));

    for (const QString& bad : {QStringLiteral("-5"), QStringLiteral("1e9"), QStringLiteral("99999999999999"),
                               QStringLiteral("1296 MHz"), QStringLiteral("0")}) {
      type(sked, bad);
      QVERIFY2(problem->text().startsWith(QStringLiteral("Sked: «") + bad + QStringLiteral("»")), qPrintable(problem->text()));
      QCOMPARE(w.rigLink()->settings().skedHz, qint64(0));
      w.session()->tick();
      QTest::qWait(300);
      QTRY_COMPARE_WITH_TIMEOUT(w.rigLink()->client().pendingCount(), 0, 5000);
      QCOMPARE(dialHz(rig), qint64(1296101000));  // nothing sent
      QCOMPARE(part<QLineEdit>(&w, "rigRxEdit")->text(), QString());
      QVERIFY2(part<QLineEdit>(&w, "rigCorrectionEdit")->text().isEmpty(), qPrintable(bad));
    }

    type(sked, QStringLiteral("10368.1"));
    part<QComboBox>(&w, "bandCombo")->setCurrentText(QStringLiteral("10368"));
    QCOMPARE(problem->text(), QString());
    w.session()->tick();
    QTRY_COMPARE_WITH_TIMEOUT(dialHz(rig), qint64(10368100000 + 1000 * 10368100000 / 1296000000), 5000);

    type(sked, QString());
    QCOMPARE(w.rigLink()->settings().skedHz, qint64(0));
    for (const char* box : {"rigRxEdit", "rigTxEdit", "rigCorrectionEdit"})
      QCOMPARE(part<QLineEdit>(&w, box)->text(), QString());
    QVERIFY(logText(w).contains(QStringLiteral("Sked vacío: corrección Doppler desactivada")));
    QCOMPARE(problem->text(), QString());
  }

  // The bands, the first three where they always were; the band chosen and
  // the tracking behind the listings kept in Config.txt; the EME request and
  // the radio's band check follow the band.
  void bandListAndSettings() {
    {
      TrackingWindow w(&seams_);
      prepare(w);
      w.loadSettings();
      auto* band = part<QComboBox>(&w, "bandCombo");
      QStringList items;
      for (int i = 0; i < band->count(); ++i) items << band->itemText(i);
      QCOMPARE(items, (QStringList{"144", "432", "1296", "50", "222", "902", "2304", "3400", "5760", "10368", "24048"}));
      QCOMPARE(band->currentText(), QStringLiteral("144"));
      band->setCurrentText(QStringLiteral("10368"));
      part<QAction>(&w, "trackWhileOpenAction")->trigger();
      QString error;
      QVERIFY2(w.saveSettings(&error), qPrintable(error));
    }
    QFile f(dir_->filePath(QStringLiteral("Config.txt")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().endsWith("RIGAUTOCON=0\r\nBAND=10368\r\nTRACKWHILEOPEN=0\r\n"));
    f.close();

    TrackingWindow w(&seams_);
    prepare(w);
    w.loadSettings();
    QCOMPARE(part<QComboBox>(&w, "bandCombo")->currentText(), QStringLiteral("10368"));
    QVERIFY(!w.tracksWhileListing());
    w.session()->tick();
    QTRY_VERIFY_WITH_TIMEOUT(trackd_->requestCount(QStringLiteral("/eme")) > 0, 3000);
    QVERIFY(trackd_->targets(QStringLiteral("/eme")).value(0).contains(QStringLiteral("&mhz=10368")));
    part<QComboBox>(&w, "rigModeCombo")->setCurrentIndex(1);
    type(part<QLineEdit>(&w, "rigSkedEdit"), QStringLiteral("10368.100"));
    QCOMPARE(part<QLabel>(&w, "rigProblemLabel")->text(), QString());

    // A band not in the list keeps the one shown and says so.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("BAND=999\r\n");
    f.close();
    TrackingWindow other(&seams_);
    prepare(other);
    other.loadSettings();
    QCOMPARE(part<QComboBox>(&other, "bandCombo")->currentText(), QStringLiteral("144"));
    QVERIFY(logText(other).contains(QStringLiteral("la banda «999» no está en la lista")));
  }
};

QTEST_MAIN(OperatorInputTest)
#include "operator_input_test.moc"
