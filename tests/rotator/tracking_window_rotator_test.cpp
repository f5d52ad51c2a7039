// The frame "Rotores" of the tracking window: the keys F5, F6 and F7 from any
// control, the state shown by the controls, the frames of the tick reaching a
// pseudo-terminal controller and a loopback TCP controller, and the rotator
// settings through Config.txt.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>
#include <memory>

#include "pty.h"
#include "shared/seams.h"
#include "support/fake_http_server.h"
#include "support/qt_test_helpers.h"
#include "tracking/tracking_window.h"
#include "rotator/rotator_link.h"
#include "rotator/serial_port_list.h"

namespace {

const QString kClock = QStringLiteral("2026-05-06 07:08:09");
const QString kDevice = QStringLiteral("ptyrot");

QString lastLog(QWidget& w) {
  auto* list = part<QListWidget>(w, "logList");
  return list->count() ? list->item(list->count() - 1)->text() : QString();
}

}  // namespace

class TrackingWindowRotatorTest : public QObject {
  Q_OBJECT

  Seams seams_;

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<PtyPair> pty_;
  std::unique_ptr<MessageLog> messages_;
  std::unique_ptr<FakeHttpServer> trackd_;

  // The Moon at (az, el) as trackd reports it, shown in the window: the
  // position the next tick's rotator step takes.
  void moonAt(TrackingWindow& w, const char* az, const char* el) {
    trackd_->reply(200, QByteArray(az) + ',' + el + ",384400,1,2");
    QTRY_VERIFY_WITH_TIMEOUT(!w.session()->positionRequestPending(), 3000);
    w.session()->refreshPosition();
    QTRY_COMPARE_WITH_TIMEOUT(part<QLineEdit>(w, "azimuthEdit")->text(), QString::fromLatin1(az), 3000);
    QTRY_COMPARE_WITH_TIMEOUT(part<QLineEdit>(w, "elevationEdit")->text(), QString::fromLatin1(el), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(!w.session()->positionRequestPending(), 3000);
  }
  SerialPortList ports_;  // with the pseudo-terminal controller

  // The window shown and active, its tick stopped so the test drives it.
  void showActive(TrackingWindow& w) {
    w.endProgram = [] {};
    w.serviceImages.clear();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.session()->stopTicking();
  }

  // Presses a key where the focus is, as a user would.
  static void press(TrackingWindow& w, QWidget* focus, Qt::Key key) {
    focus->setFocus();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, key);
  }

  // Caption of the connect button and whether the mode controls are enabled.
  static void expectShown(TrackingWindow& w, const QString& caption, bool controls) {
    QCOMPARE(part<QPushButton>(w, "connectButton")->text(), caption);
    for (const char* name : {"tcpOption", "serialOption", "serialPortCombo", "tcpAddressEdit", "tcpPortEdit"})
      QVERIFY2(part<QWidget>(w, name)->isEnabled() == controls, name);
  }

 private slots:
  void init() {
    seams_ = Seams();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    seams_.programFolderOverride = dir_->path();
    trackd_ = std::make_unique<FakeHttpServer>();
    QVERIFY(trackd_->listening());
    trackd_->reply(404, "");  // no position until a test gives one
    seams_.trackdBase = trackd_->base();
    seams_.clock = [] {
      QDateTime t = QDateTime::fromString(kClock, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
      t.setTimeZone(QTimeZone::utc());
      return t;
    };
    messages_ = std::make_unique<MessageLog>(seams_);
    pty_ = std::make_unique<PtyPair>();
    QVERIFY(pty_->ok());
    ports_ = SerialPortList();
    ports_.addDevice(kDevice, pty_->slavePath());
  }
  void cleanup() {
    trackd_.reset();
    pty_.reset();
    dir_.reset();
    messages_.reset();
    seams_ = Seams();
  }

  // Activation: the tick runs, the stop requests' escapePressed is cleared, the connect button has the focus.
  void activate() {
    TrackingWindow w(&seams_);
    w.setSerialPorts(ports_);
    w.stopRequests().escapePressed = true;
    showActive(w);
    QVERIFY(!w.stopRequests().escapePressed);
    QCOMPARE(QApplication::focusWidget(), part<QWidget>(w, "connectButton"));
    QVERIFY(part<QComboBox>(w, "serialPortCombo")->findText(kDevice) >= 20);
    QCOMPARE(part<QComboBox>(w, "serialPortCombo")->itemText(6), QStringLiteral("COM7"));
    expectShown(w, QStringLiteral("Conectar"), true);
    QVERIFY(!part<QLabel>(w, "nextFrameLabel")->isVisible());
    QVERIFY(part<QLabel>(w, "sentFrameLabel")->isVisible());
  }

  // The option keys act from whichever control holds the focus.
  void optionKeysFromAnyControl_data() {
    QTest::addColumn<QString>("focus");
    for (const char* name : {"connectButton", "tcpAddressEdit", "tcpPortEdit", "myLocatorEdit", "logList", "serialPortCombo", "azimuthEdit"})
      QTest::newRow(name) << QString::fromLatin1(name);
  }
  void optionKeysFromAnyControl() {
    QFETCH(QString, focus);
    TrackingWindow w(&seams_);
    w.setSerialPorts(ports_);
    showActive(w);
    QWidget* target = part<QWidget>(w, focus.toLatin1().constData());
    auto* com = part<QRadioButton>(w, "serialOption");
    auto* tcp = part<QRadioButton>(w, "tcpOption");
    const QString typed = w.findChild<QLineEdit*>(focus) ? w.findChild<QLineEdit*>(focus)->text() : QString();
    press(w, target, Qt::Key_F7);
    QVERIFY(tcp->isChecked() && !com->isChecked());
    press(w, target, Qt::Key_F6);
    QVERIFY(com->isChecked() && !tcp->isChecked());
    if (auto* edit = w.findChild<QLineEdit*>(focus)) QCOMPARE(edit->text(), typed);  // nothing typed
  }

  // F5 drives the serial link; the tick's frames reach the controller and the
  // log; F6 and F7 do nothing while the link is open.
  void serialThroughTheWindow() {
    TrackingWindow w(&seams_);
    w.setSerialPorts(ports_);
    showActive(w);
    auto* portCombo = part<QComboBox>(w, "serialPortCombo");
    auto* list = part<QListWidget>(w, "logList");
    press(w, list, Qt::Key_F6);
    portCombo->setCurrentIndex(portCombo->findText(kDevice));

    press(w, part<QWidget>(w, "tcpAddressEdit"), Qt::Key_F5);
    expectShown(w, QStringLiteral("Desconectar"), false);
    QCOMPARE(lastLog(w), kClock + " Conectado a " + kDevice);
    press(w, list, Qt::Key_F7);
    QVERIFY(part<QRadioButton>(w, "serialOption")->isChecked());
    QVERIFY(!part<QRadioButton>(w, "tcpOption")->isChecked());

    const struct {
      const char* az;
      const char* el;
      const char* sentFrame;
      const char* sent;
    } ticks[] = {
        {"123.4", "45.6", "W123 045", "W123 045\r"},
        {"123.8", "45.9", "W123 045", ""},
        {"124", "0.4", "W124 000", "W124 000\r"},
    };
    for (const auto& t : ticks) {
      moonAt(w, t.az, t.el);
      const int logBefore = list->count();
      w.session()->tick();
      QCOMPARE(part<QLabel>(w, "sentFrameLabel")->text(), QString::fromLatin1(t.sentFrame));
      QCOMPARE(part<QLabel>(w, "nextFrameLabel")->text(), QString::fromLatin1(t.sentFrame));
      if (*t.sent) {
        QTRY_VERIFY_WITH_TIMEOUT(pty_->received().endsWith(t.sent), 3000);
        QCOMPARE(list->count(), logBefore + 1);
        QCOMPARE(lastLog(w), kClock + " " + QString::fromLatin1(t.sentFrame));
      } else {
        QCOMPARE(list->count(), logBefore);
      }
    }
    QTest::qWait(200);
    QCOMPARE(pty_->received(), QByteArray("W123 045\rW124 000\r"));

    press(w, part<QWidget>(w, "connectButton"), Qt::Key_F5);
    expectShown(w, QStringLiteral("Conectar"), true);
    QVERIFY(part<QLabel>(w, "sentFrameLabel")->text().isEmpty());
    QCOMPARE(lastLog(w), kClock + " Desconectado de " + kDevice);
    QVERIFY(messages_->entries.isEmpty());

    // Reconnected by the button: the same frame goes out again.
    QTest::mouseClick(part<QPushButton>(w, "connectButton"), Qt::LeftButton);
    expectShown(w, QStringLiteral("Desconectar"), false);
    w.session()->tick();
    QTRY_COMPARE_WITH_TIMEOUT(pty_->received(), QByteArray("W123 045\rW124 000\rW124 000\r"), 3000);

    // The controller vanishes: the operator is told and the frame is idle.
    pty_->close();
    QTRY_COMPARE_WITH_TIMEOUT(part<QPushButton>(w, "connectButton")->text(), QStringLiteral("Conectar"), 5000);
    expectShown(w, QStringLiteral("Conectar"), true);
    QCOMPARE(messages_->entries.size(), 1);
    QCOMPARE(messages_->entries[0].title, QStringLiteral("MSComm Error"));
    QCOMPARE(lastLog(w), kClock + " ErrorDePuerto");
    QVERIFY(part<QLabel>(w, "sentFrameLabel")->text().isEmpty());
  }

  // F5 in TCP mode: connecting, connected, disconnected, and a refused one.
  void tcpThroughTheWindow() {
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    TrackingWindow w(&seams_);
    w.setSerialPorts(ports_);
    showActive(w);
    press(w, part<QWidget>(w, "connectButton"), Qt::Key_F7);
    part<QLineEdit>(w, "tcpAddressEdit")->setText(QStringLiteral("127.0.0.1"));
    part<QLineEdit>(w, "tcpPortEdit")->setText(QString::number(server.serverPort()));

    press(w, part<QWidget>(w, "connectButton"), Qt::Key_F5);
    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 3000);
    std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
    QTRY_COMPARE_WITH_TIMEOUT(part<QPushButton>(w, "connectButton")->text(), QStringLiteral("Desconectar"), 3000);
    expectShown(w, QStringLiteral("Desconectar"), false);
    QCOMPARE(lastLog(w), kClock + " Conectado a 127.0.0.1:" + QString::number(server.serverPort()));
    press(w, part<QWidget>(w, "logList"), Qt::Key_F6);
    QVERIFY(part<QRadioButton>(w, "tcpOption")->isChecked());

    moonAt(w, "200.5", "3.2");
    w.session()->tick();
    QByteArray got;
    QTRY_COMPARE_WITH_TIMEOUT(got += peer->readAll(), QByteArray("set_pos 200.500 003.200\r\n"), 3000);
    QCOMPARE(part<QLabel>(w, "sentFrameLabel")->text(), QStringLiteral("set_pos 200.500 003.200"));
    QCOMPARE(lastLog(w), kClock + " set_pos 200.500 003.200");

    press(w, part<QWidget>(w, "myLocatorEdit"), Qt::Key_F5);
    expectShown(w, QStringLiteral("Conectar"), true);
    QVERIFY(part<QLabel>(w, "sentFrameLabel")->text().isEmpty());
    QCOMPARE(lastLog(w), kClock + " Desconectado de 127.0.0.1:" + QString::number(server.serverPort()));

    // Nobody listening: connecting shows "Conectar" with the controls off,
    // then the message and everything back on.
    part<QLineEdit>(w, "tcpPortEdit")->setText(QString::number(closedPort()));
    press(w, part<QWidget>(w, "connectButton"), Qt::Key_F5);
    expectShown(w, QStringLiteral("Conectar"), false);
    QTRY_COMPARE_WITH_TIMEOUT(messages_->entries.size(), 1, 5000);
    QCOMPARE(messages_->entries[0].title, QStringLiteral("KTR TCP/IP"));
    QVERIFY(messages_->entries[0].text.startsWith(QStringLiteral("No se pudo conectar al controlador KTR.\r\n")));
    expectShown(w, QStringLiteral("Conectar"), true);
  }

  // Every rotator control goes through Config.txt and comes back.
  void settingsRoundTrip_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("tcp");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QByteArray>("saved");
    // A file from before the EME panel loads; the panel's settings are
    // written after the rotator's, with their defaults.
    // The rotator's further settings follow, with their defaults.
    const QByteArray kEmeDefaults = "DXGRID=\r\nEMEBEAM=\r\nEMETRX=80\r\n" + kRotatorConfigDefaults;
    // Every rotator key set; a pair of limits that makes no range keeps the defaults.
    const QByteArray kRotor =
        "ROTTOL=0.5\r\nROTAZMIN=-180\r\nROTAZMAX=450\r\nROTELMIN=5\r\nROTELMAX=80\r\nROTPARKAZ=180\r\n"
        "ROTPARKEL=10\r\nROTPARKSET=1\r\nROTPREPOINT=1\r\nROTTRSEC=30\r\nROTAUTOCON=1\r\nROTC2=1\r\n"
        "ROTHLA=192.168.1.9\r\nROTHLP=4534\r\nROTDSTART=1\r\nROTDMODEL=202\r\nROTDDEV=/dev/ttyUSB1\r\n"
        "ROTDSPEED=19200\r\n";
    QTest::newRow("hamlib, every rotator key")
        << QByteArray("GRIDLOC=KP20AB\r\nROTORES=3\r\nROTCOM=COM2\r\nROTTCPA=h\r\nROTTCPP=1\r\n" + kRotor) << true
        << "COM2"
        << QByteArray("GRIDLOC=KP20AB\r\nROTORES=3\r\nROTCOM=COM2\r\nROTTCPA=h\r\nROTTCPP=1\r\n"
                      "DXGRID=\r\nEMEBEAM=\r\nEMETRX=80\r\n" + kRotor + kRigConfigDefaults + kWindowConfigDefaults);
    QTest::newRow("unreadable rotator values keep defaults")
        << QByteArray("GRIDLOC=JJ00AA\r\nROTORES=1\r\nROTCOM=COM1\r\nROTTCPA=127.0.0.1\r\nROTTCPP=3000\r\n"
                      "ROTTOL=x\r\nROTAZMIN=300\r\nROTAZMAX=100\r\nROTTRSEC=75\r\nROTPARKSET=yes\r\nROTDMODEL=-3\r\n")
        << false << "COM1"
        << QByteArray("GRIDLOC=JJ00AA\r\nROTORES=1\r\nROTCOM=COM1\r\nROTTCPA=127.0.0.1\r\nROTTCPP=3000\r\n" + kEmeDefaults);
    QTest::newRow("tcp, device port")
        << QByteArray("GRIDLOC=KP20AB\r\nROTORES=2\r\nROTCOM=ptyrot\r\nROTTCPA=localhost\r\nROTTCPP=4533\r\n") << true
        << "ptyrot"
        << QByteArray("GRIDLOC=KP20AB\r\nROTORES=2\r\nROTCOM=ptyrot\r\nROTTCPA=localhost\r\nROTTCPP=4533\r\n" + kEmeDefaults);
    QTest::newRow("com, COM7")
        << QByteArray("GRIDLOC=JO59JW\r\nROTORES=1\r\nROTCOM=COM7\r\nROTTCPA=127.0.0.1\r\nROTTCPP=3000\r\n") << false
        << "COM7" << QByteArray("GRIDLOC=JO59JW\r\nROTORES=1\r\nROTCOM=COM7\r\nROTTCPA=127.0.0.1\r\nROTTCPP=3000\r\n" + kEmeDefaults);
    QTest::newRow("device gone: first item kept")
        << QByteArray("GRIDLOC=JJ00AA\r\nROTORES=1\r\nROTCOM=ttyUSB97\r\nROTTCPA=127.0.0.1\r\nROTTCPP=3000\r\n")
        << false << "COM1"
        << QByteArray("GRIDLOC=JJ00AA\r\nROTORES=1\r\nROTCOM=COM1\r\nROTTCPA=127.0.0.1\r\nROTTCPP=3000\r\n" + kEmeDefaults);
  }
  void settingsRoundTrip() {
    QFETCH(QByteArray, file);
    QFETCH(bool, tcp);
    QFETCH(QString, port);
    QFETCH(QByteArray, saved);
    const QString path = dir_->path() + QStringLiteral("/Config.txt");
    {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(file);
    }
    TrackingWindow w(&seams_);
    w.setSerialPorts(ports_);
    w.loadSettings();
    const bool hamlib = file.contains("ROTORES=3");
    QCOMPARE(part<QRadioButton>(w, "hamlibOption")->isChecked(), hamlib);
    QCOMPARE(part<QRadioButton>(w, "tcpOption")->isChecked(), tcp && !hamlib);
    QCOMPARE(part<QRadioButton>(w, "serialOption")->isChecked(), !tcp);
    QCOMPARE(part<QComboBox>(w, "serialPortCombo")->currentText(), port);
    QVERIFY(QFile::remove(path));
    QString error;
    QVERIFY2(w.saveSettings(&error), qPrintable(error));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), saved);
  }
};

QTEST_MAIN(TrackingWindowRotatorTest)
#include "tracking_window_rotator_test.moc"
