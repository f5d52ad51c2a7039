// The tracking window's Radio panel with the real rigctld -m 1 and a fake
// trackd at a fixed instant: /eme asked at the sked frequency, the radio set
// to what the reply implies, the figures shown, the band message, and the
// settings kept in Config.txt.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "rotator/rotctld_peer.h"
#include "shared/seams.h"
#include "support/fake_http_server.h"
#include "support/qt_test_helpers.h"
#include "tracking/rig_link.h"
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

}  // namespace

class TrackingWindowRigTest : public QObject {
  Q_OBJECT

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

 private slots:
  void init() {
    Seams::reset();
    dir_ = std::make_unique<QTemporaryDir>();
    Seams::programFolderOverride = dir_->path();
    service_ = std::make_unique<FakeHttpServer>();
    service_->setBehaviour([](const FakeHttpServer::Request& r) {
      if (r.path == QLatin1String("/eme")) return Action::reply(200, kEmeReply);
      return Action::reply(200, "180.04,20,384400.5,12.3,-45.6");
    });
    Seams::trackdBase = service_->base();
    Seams::clock = [] { return QDateTime(QDate(2025, 1, 31), QTime(23, 5, 0), Qt::UTC); };
    messages_ = std::make_unique<MessageLog>();
  }
  void cleanup() {
    messages_.reset();
    Seams::reset();
  }

  // The sked frequency is checked against the band whichever of the two the
  // operator changes last: a 432 MHz sked on 144 is said, choosing 432 takes
  // it back, and going back to 144 says it again.
  void skedCheckedAgainstTheBandChosen() {
    TrackingWindow w;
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
  }
  void modesThroughTheWindow() {
    QFETCH(int, mode);
    QFETCH(qint64, rx);
    QFETCH(qint64, tx);
    RotctldPeer peer(QStringLiteral("rigctld"), {"-P", "RIG"});
    QVERIFY(peer.start());
    TrackingWindow w;
    prepare(w);
    edit(w, "dxLocatorEdit")->setText(QStringLiteral("PK23CF"));
    type(edit(w, "rigSkedEdit"), QStringLiteral("10368100000"));
    type(edit(w, "rigAddressEdit"), QStringLiteral("127.0.0.1:") + peer.portText());
    part<QComboBox>(&w, "rigModeCombo")->setCurrentIndex(mode);
    part<QPushButton>(&w, "rigConnectButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(w.rigLink()->linked(), 10000);
    w.tick();
    QTRY_VERIFY_WITH_TIMEOUT(w.rigLink()->lastSet().has_value(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(w.rigLink()->client().pendingCount(), 0, 5000);
    const QStringList asked = service_->targets(QStringLiteral("/eme"));
    QVERIFY(asked.contains(
        QStringLiteral("/eme?grid=JJ00AA&utc=2025-01-31%2023:05:00&alt=10&mhz=10368.1&dx=PK23CF")));
    QCOMPARE(dial(peer, "+f", QStringLiteral("Frequency")), rx);
    QCOMPARE(dial(peer, "+i", QStringLiteral("TX Frequency")), tx);
    QCOMPARE(edit(w, "rigRxEdit")->text(), QString::number(rx));
    QCOMPARE(edit(w, "rigTxEdit")->text(), QString::number(tx));
    QCOMPARE(part<QLabel>(&w, "rigStateLabel")->text(), QStringLiteral("Radio: conectada"));
    // 10368 MHz is in none of the window's bands: said in the red line.
    QVERIFY(part<QLabel>(&w, "rigProblemLabel")->text().contains(QStringLiteral("no está en la banda elegida")));

    // The daemon gone: the red line and the state say so.
    peer.stop();
    w.tick();
    QTRY_COMPARE_WITH_TIMEOUT(part<QLabel>(&w, "rigStateLabel")->text(), QStringLiteral("Radio: desconectada"), 10000);
    QVERIFY(part<QLabel>(&w, "rigProblemLabel")->text().startsWith(QStringLiteral("rigctld 127.0.0.1:")));
  }

  // The sked in the chosen band: no message.
  void skedInBandNoMessage() {
    TrackingWindow w;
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
      TrackingWindow w;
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
    QVERIFY(f.readAll().endsWith("RIGMODE=3\r\nRIGSKED=144120000\r\nRIGSTEP=25\r\nRIGHOST=192.168.1.9\r\nRIGPORT=4600\r\n"
                                 "RIGDSTART=0\r\nRIGDMODEL=1\r\nRIGDDEV=\r\nRIGDSPEED=9600\r\nRIGAUTOCON=0\r\n"));
    TrackingWindow w;
    prepare(w);
    w.loadSettings();
    QCOMPARE(edit(w, "rigSkedEdit")->text(), QStringLiteral("144120000"));
    QCOMPARE(part<QComboBox>(&w, "rigModeCombo")->currentIndex(), 3);
    QCOMPARE(edit(w, "rigStepEdit")->text(), QStringLiteral("25"));
    QCOMPARE(edit(w, "rigAddressEdit")->text(), QStringLiteral("192.168.1.9:4600"));
    QCOMPARE(w.rigLink()->settings().effectiveStepHz(), 25);
    QCOMPARE(w.rigLink()->settings().mode, DopplerMode::MoonFixed);
  }
};

QTEST_MAIN(TrackingWindowRigTest)
#include "tracking_window_rig_test.moc"
