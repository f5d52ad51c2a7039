// The rotator link against a real pseudo-terminal (serial controller) and a
// real loopback TCP server (network controller).
#include <QLocale>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <memory>

#include "pty.h"
#include "rotator/rotator_link.h"
#include "shared/seams.h"

namespace {

const QString kClock = QStringLiteral("2026-03-04 05:06:07");

struct Message {
  QMessageBox::Icon icon;
  QString title, text;
};

}  // namespace

class RotatorLinkTest : public QObject {
  Q_OBJECT

 private:
  QList<Message> messages_;
  QStringList log_;

  // A link whose log and message boxes are recorded.
  std::unique_ptr<RotatorLink> makeLink() {
    auto link = std::make_unique<RotatorLink>();
    link->setClockText([] { return kClock; });
    connect(link.get(), &RotatorLink::logLine, this, [this](const QString& t) { log_ << t; });
    connect(link.get(), &RotatorLink::failed, this, [this](const QString& title, const QString& text) {
      messages_ << Message{QMessageBox::Critical, title, text};
    });
    return link;
  }

  // Waits a little and returns what arrived, to show that nothing more came.
  static QByteArray settle(PtyPair& pty) {
    QTest::qWait(300);
    return pty.take();
  }

 private slots:
  void init() {
    messages_.clear();
    log_.clear();
    Seams::reset();
    Seams::messageBox = [this](QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text,
                               QMessageBox::StandardButtons) {
      messages_ << Message{icon, title, text};
      return QMessageBox::Ok;
    };
    QLocale::setDefault(QLocale::c());
  }
  void cleanup() {
    RotatorLink::clearExtraDevices();
    Seams::reset();
    QLocale::setDefault(QLocale::c());
  }

  // --- Frames ------------------------------------------------------------------

  void frameFromBoxes_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("az");
    QTest::addColumn<QString>("el");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("setPos");  // empty: no set_pos line
    QTest::newRow("plain") << "C" << "123.4" << "45.6" << "W123 045" << "set_pos 123.400 045.600";
    QTest::newRow("small whole") << "C" << "5" << "0" << "W005 000" << "set_pos 005.000 000.000";
    QTest::newRow("full circle") << "C" << "360" << "90" << "W360 090" << "set_pos 360.000 090.000";
    QTest::newRow("below horizon") << "C" << "180.04" << "-3.2" << "W180 000" << "set_pos 180.040 -003.200";
    QTest::newRow("just below") << "C" << "10" << "-0.1" << "W010 000" << "set_pos 010.000 -000.100";
    QTest::newRow("just under a degree") << "C" << "99.9" << "0.9" << "W099 000" << "set_pos 099.900 000.900";
    QTest::newRow("no position yet") << "C" << "" << "" << "W 000" << "";
    QTest::newRow("not a number") << "C" << "abc" << "12" << "W 012" << "";
    QTest::newRow("elevation not a number") << "C" << "12" << "x" << "W012 000" << "";
    QTest::newRow("decimal comma") << "de_DE" << "123,4" << "45,6" << "W123 045" << "set_pos 123.400 045.600";
    QTest::newRow("comma below horizon") << "de_DE" << "7,5" << "-0,5" << "W007 000" << "set_pos 007.500 -000.500";
    QTest::newRow("point typed in comma locale") << "de_DE" << "1.234" << "2" << "W001 002"
                                                 << "set_pos 001.234 002.000";
  }
  void frameFromBoxes() {
    QFETCH(QString, locale);
    QFETCH(QString, az);
    QFETCH(QString, el);
    QFETCH(QString, frame);
    QFETCH(QString, setPos);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(RotatorLink::buildFrame(az, el), frame);
    const std::optional<QString> line = RotatorLink::buildSetPos(az, el);
    QCOMPARE(line.value_or(QString()), setPos);
  }

  // --- Port list ------------------------------------------------------------------

  void portList() {
    const QStringList items = RotatorLink::portItems();
    QVERIFY(items.size() >= 20);
    for (int n = 1; n <= 20; ++n) QCOMPARE(items.at(n - 1), QStringLiteral("COM%1").arg(n));
    for (int i = 20; i < items.size(); ++i) QVERIFY2(!items.at(i).startsWith(u'/'), qPrintable(items.at(i)));

    RotatorLink::addExtraDevice(QStringLiteral("pty0"), QStringLiteral("/dev/pts/99"));
    QCOMPARE(RotatorLink::portItems().last(), QStringLiteral("pty0"));

    const struct {
      const char* item;
      const char* path;
    } cases[] = {
        {"COM1", "/dev/ttyS0"},       {"COM7", "/dev/ttyS6"},       {"com20", "/dev/ttyS19"},
        {"ttyUSB0", "/dev/ttyUSB0"},  {"ttyACM1", "/dev/ttyACM1"},  {"pty0", "/dev/pts/99"},
        {"COM0", ""},                 {"", ""},                     {"../etc/passwd", ""},
        {"usb/ttyUSB0", ""},          {"..", ""},
    };
    for (const auto& c : cases) QCOMPARE(RotatorLink::devicePath(QString::fromLatin1(c.item)), QString::fromLatin1(c.path));
  }

  // --- Serial link -----------------------------------------------------------------

  void serialFramesAsReceived() {
    PtyPair pty;
    QVERIFY(pty.ok());
    RotatorLink::addExtraDevice(QStringLiteral("pty0"), pty.slavePath());
    auto link = makeLink();
    QSignalSpy states(link.get(), &RotatorLink::stateChanged);

    link->step(QStringLiteral("123.4"), QStringLiteral("45.6"));  // idle: built, not sent
    QCOMPARE(link->nextFrame(), QStringLiteral("W123 045"));
    QVERIFY(link->sentFrame().isEmpty());

    link->command(RotatorLink::Mode::Com, QStringLiteral("pty0"), QString(), QString());
    QCOMPARE(link->state(), RotatorLink::State::SerialOpen);
    QCOMPARE(link->caption(), QStringLiteral("Desconectar"));
    QVERIFY(!link->modeControlsEnabled());
    QCOMPARE(states.count(), 1);
    QCOMPARE(log_, QStringList{kClock + " Conectado a pty0"});

    const struct {
      const char* az;
      const char* el;
      const char* sent;  // what the controller receives on this tick
    } ticks[] = {
        {"123.4", "45.6", "W123 045\r"},
        {"123.9", "45.1", ""},  // same whole degrees: nothing
        {"5", "0", "W005 000\r"},
        {"5.5", "0.7", ""},
        {"200.5", "-3.2", "W200 000\r"},
        {"200.1", "-0.1", ""},
        {"200.1", "1", "W200 001\r"},
    };
    QStringList expectedLog = log_;
    for (const auto& t : ticks) {
      link->step(QString::fromLatin1(t.az), QString::fromLatin1(t.el));
      const QByteArray want(t.sent);
      if (want.isEmpty()) {
        QCOMPARE(settle(pty), QByteArray());
      } else {
        QTRY_COMPARE_WITH_TIMEOUT(pty.received().right(want.size()), want, 3000);
        QCOMPARE(settle(pty), QByteArray());
        expectedLog << kClock + " " + QString::fromLatin1(want.chopped(1));
        QCOMPARE(link->sentFrame(), QString::fromLatin1(want.chopped(1)));
      }
      QCOMPARE(link->lastFrame(), link->nextFrame());
    }
    QCOMPARE(pty.received(), QByteArray("W123 045\rW005 000\rW200 000\rW200 001\r"));
    QCOMPARE(log_, expectedLog);
    QVERIFY(messages_.isEmpty());
  }

  void reconnectResendsAndDisconnectEmpties() {
    PtyPair pty;
    QVERIFY(pty.ok());
    RotatorLink::addExtraDevice(QStringLiteral("pty0"), pty.slavePath());
    auto link = makeLink();

    link->command(RotatorLink::Mode::Com, QStringLiteral("pty0"), QString(), QString());
    link->step(QStringLiteral("90"), QStringLiteral("10"));
    QTRY_COMPARE_WITH_TIMEOUT(pty.received(), QByteArray("W090 010\r"), 3000);

    link->command(RotatorLink::Mode::Com, QStringLiteral("pty0"), QString(), QString());  // disconnect
    QCOMPARE(link->state(), RotatorLink::State::Idle);
    QCOMPARE(link->caption(), QStringLiteral("Conectar"));
    QVERIFY(link->modeControlsEnabled());
    QVERIFY(link->sentFrame().isEmpty());
    QVERIFY(link->nextFrame().isEmpty());
    QVERIFY(link->lastFrame().isEmpty());
    QCOMPARE(log_.last(), kClock + " Desconectado de pty0");

    link->step(QStringLiteral("90"), QStringLiteral("10"));  // idle: nothing goes out
    QCOMPARE(link->nextFrame(), QStringLiteral("W090 010"));
    QVERIFY(link->sentFrame().isEmpty());

    link->command(RotatorLink::Mode::Com, QStringLiteral("pty0"), QString(), QString());
    QCOMPARE(link->state(), RotatorLink::State::SerialOpen);
    link->step(QStringLiteral("90"), QStringLiteral("10"));  // same frame, sent again
    QTRY_COMPARE_WITH_TIMEOUT(pty.received(), QByteArray("W090 010\rW090 010\r"), 3000);
    QCOMPARE(log_.count(kClock + " W090 010"), 2);
    QVERIFY(messages_.isEmpty());
  }

  void portThatCannotOpen_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("device");  // extra device path, or empty
    QTest::newRow("missing device") << "ttyNOPE" << "/nonexistent/ttyNOPE";
    QTest::newRow("not a device") << "plainfile" << "/dev/null/x";
    QTest::newRow("no such item") << "../tty" << "";
  }
  void portThatCannotOpen() {
    QFETCH(QString, item);
    QFETCH(QString, device);
    if (!device.isEmpty()) RotatorLink::addExtraDevice(item, device);
    auto link = makeLink();
    QList<RotatorLink::State> seen;
    connect(link.get(), &RotatorLink::stateChanged, this, [&](RotatorLink::State s) { seen << s; });

    link->command(RotatorLink::Mode::Com, item, QString(), QString());

    QCOMPARE(messages_.size(), 1);
    QCOMPARE(messages_[0].icon, QMessageBox::Critical);
    QCOMPARE(messages_[0].title, QStringLiteral("MSComm Error"));
    const QString head = "Error abriendo puerto " + item + "\r\n";
    QVERIFY2(messages_[0].text.startsWith(head), qPrintable(messages_[0].text));
    QVERIFY2(QRegularExpression("^[0-9]+ - \\S").match(messages_[0].text.mid(head.size())).hasMatch(),
             qPrintable(messages_[0].text));
    QCOMPARE(log_, QStringList{kClock + " ErrorDePuerto"});
    QCOMPARE(link->state(), RotatorLink::State::Idle);
    QCOMPARE(link->caption(), QStringLiteral("Conectar"));
    QVERIFY(link->modeControlsEnabled());
    QCOMPARE(seen, (QList<RotatorLink::State>{RotatorLink::State::SerialOpen, RotatorLink::State::Idle}));

    link->step(QStringLiteral("1"), QStringLiteral("2"));
    QVERIFY(link->sentFrame().isEmpty());
  }

  void controllerGoneUnderOpenLink() {
    auto pty = std::make_unique<PtyPair>();
    QVERIFY(pty->ok());
    RotatorLink::addExtraDevice(QStringLiteral("pty0"), pty->slavePath());
    auto link = makeLink();
    link->command(RotatorLink::Mode::Com, QStringLiteral("pty0"), QString(), QString());
    link->step(QStringLiteral("10"), QStringLiteral("20"));
    QTRY_COMPARE_WITH_TIMEOUT(pty->received(), QByteArray("W010 020\r"), 3000);

    pty->close();  // the adapter is pulled
    QTRY_COMPARE_WITH_TIMEOUT(link->state(), RotatorLink::State::Idle, 5000);
    QCOMPARE(messages_.size(), 1);
    QCOMPARE(messages_[0].icon, QMessageBox::Critical);
    QCOMPARE(messages_[0].title, QStringLiteral("MSComm Error"));
    QCOMPARE(messages_[0].text, "Error abriendo puerto pty0\r\n" + QString::number(QSerialPort::ResourceError) +
                                    " - Dispositivo desconectado o no disponible");
    QCOMPARE(log_.last(), kClock + " ErrorDePuerto");
    QCOMPARE(link->caption(), QStringLiteral("Conectar"));
    QVERIFY(link->modeControlsEnabled());
    QVERIFY(link->sentFrame().isEmpty());

    // Later ticks neither write nor report again.
    link->step(QStringLiteral("11"), QStringLiteral("20"));
    QTest::qWait(300);
    QCOMPARE(messages_.size(), 1);
    QVERIFY(link->sentFrame().isEmpty());
  }

  void shutdownAtExitIsQuiet() {
    PtyPair pty;
    QVERIFY(pty.ok());
    RotatorLink::addExtraDevice(QStringLiteral("pty0"), pty.slavePath());
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    for (RotatorLink::Mode mode : {RotatorLink::Mode::Com, RotatorLink::Mode::Tcp}) {
      auto link = makeLink();
      link->command(mode, QStringLiteral("pty0"), QStringLiteral("127.0.0.1"), QString::number(server.serverPort()));
      QTRY_VERIFY_WITH_TIMEOUT(link->caption() == QStringLiteral("Desconectar"), 3000);
      log_.clear();
      link->shutdown();
      QCOMPARE(link->state(), RotatorLink::State::Idle);
      link->step(QStringLiteral("1"), QStringLiteral("2"));
      QVERIFY(link->sentFrame().isEmpty());
      QTest::qWait(200);
      QVERIFY(log_.isEmpty());
      QVERIFY(messages_.isEmpty());
    }
  }

  // --- TCP link --------------------------------------------------------------------

  void tcpSendsSetPosLines() {
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString port = QString::number(server.serverPort());
    auto link = makeLink();

    link->command(RotatorLink::Mode::Tcp, QString(), QStringLiteral("127.0.0.1"), port);
    QCOMPARE(link->state(), RotatorLink::State::TcpConnecting);
    QCOMPARE(link->caption(), QStringLiteral("Conectar"));
    QVERIFY(!link->modeControlsEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 3000);
    std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
    QTRY_COMPARE_WITH_TIMEOUT(link->state(), RotatorLink::State::TcpConnected, 3000);
    QCOMPARE(link->caption(), QStringLiteral("Desconectar"));
    QVERIFY(!link->modeControlsEnabled());
    QCOMPARE(log_, QStringList{kClock + " Conectado a 127.0.0.1:" + port});

    QByteArray got;
    auto readPeer = [&] {
      got += peer->readAll();
      return got;
    };
    link->step(QStringLiteral("123.4"), QStringLiteral("45.6"));
    QTRY_COMPARE_WITH_TIMEOUT(readPeer(), QByteArray("set_pos 123.400 045.600\r\n"), 3000);
    // The label and the log show the line that went out.
    QCOMPARE(link->sentFrame(), QStringLiteral("set_pos 123.400 045.600"));
    QCOMPARE(log_.last(), kClock + " set_pos 123.400 045.600");
    link->step(QStringLiteral("123.9"), QStringLiteral("45.1"));  // same whole degrees
    link->step(QStringLiteral("124.1"), QStringLiteral("-3.2"));
    QTRY_COMPARE_WITH_TIMEOUT(readPeer(),
                              QByteArray("set_pos 123.400 045.600\r\nset_pos 124.100 -003.200\r\n"), 3000);
    QTest::qWait(200);
    QCOMPARE(readPeer().count('\n'), 2);
    QCOMPARE(link->sentFrame(), QStringLiteral("set_pos 124.100 -003.200"));
    QCOMPARE(log_, (QStringList{kClock + " Conectado a 127.0.0.1:" + port, kClock + " set_pos 123.400 045.600",
                                kClock + " set_pos 124.100 -003.200"}));

    // The controller talking back does no harm.
    peer->write("OK\r\n");
    QTest::qWait(100);
    QCOMPARE(link->state(), RotatorLink::State::TcpConnected);

    link->command(RotatorLink::Mode::Tcp, QString(), QStringLiteral("127.0.0.1"), port);  // Desconectar
    QCOMPARE(link->state(), RotatorLink::State::Idle);
    QCOMPARE(link->caption(), QStringLiteral("Conectar"));
    QVERIFY(link->modeControlsEnabled());
    QVERIFY(link->sentFrame().isEmpty());
    QVERIFY(link->nextFrame().isEmpty());
    QVERIFY(link->lastFrame().isEmpty());
    QCOMPARE(log_.last(), kClock + " Desconectado de 127.0.0.1:" + port);
    QTRY_COMPARE_WITH_TIMEOUT(peer->state(), QAbstractSocket::UnconnectedState, 3000);
    QVERIFY(messages_.isEmpty());

    // Connecting again sends the current frame at once.
    link->command(RotatorLink::Mode::Tcp, QString(), QStringLiteral("127.0.0.1"), port);
    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 3000);
    peer.reset(server.nextPendingConnection());
    got.clear();
    QTRY_COMPARE_WITH_TIMEOUT(link->state(), RotatorLink::State::TcpConnected, 3000);
    link->step(QStringLiteral("124.1"), QStringLiteral("-3.2"));
    QTRY_COMPARE_WITH_TIMEOUT(readPeer(), QByteArray("set_pos 124.100 -003.200\r\n"), 3000);
  }

  void tcpConnectFailures_data() {
    QTest::addColumn<QString>("port");   // "refused" takes a free port
    QTest::addColumn<QString>("expected");  // message text up to the description
    QTest::newRow("refused") << "refused"
                             << "No se pudo conectar al controlador KTR.\r\n\r\nIP: 127.0.0.1\r\nPuerto: %1\r\n\r\nError " +
                                    QString::number(QAbstractSocket::ConnectionRefusedError) + " - ";
    QTest::newRow("port not a number") << "abc" << "Error conectando al KTR\r\n22 - ";
    QTest::newRow("port out of range") << "70000" << "Error conectando al KTR\r\n22 - ";
    QTest::newRow("port empty") << "" << "Error conectando al KTR\r\n22 - ";
  }
  void tcpConnectFailures() {
    QFETCH(QString, port);
    QFETCH(QString, expected);
    if (port == "refused") {
      QTcpServer probe;  // a port that was free a moment ago
      QVERIFY(probe.listen(QHostAddress::LocalHost));
      port = QString::number(probe.serverPort());
      probe.close();
      expected = expected.arg(port);
    }
    auto link = makeLink();
    link->command(RotatorLink::Mode::Tcp, QString(), QStringLiteral("127.0.0.1"), port);
    QTRY_COMPARE_WITH_TIMEOUT(messages_.size(), 1, 5000);
    QCOMPARE(messages_[0].icon, QMessageBox::Critical);
    QCOMPARE(messages_[0].title, QStringLiteral("KTR TCP/IP"));
    QVERIFY2(messages_[0].text.startsWith(expected), qPrintable(messages_[0].text));
    QVERIFY(messages_[0].text.size() > expected.size());  // a description follows
    QCOMPARE(link->state(), RotatorLink::State::Idle);
    QCOMPARE(link->caption(), QStringLiteral("Conectar"));
    QVERIFY(link->modeControlsEnabled());
    QVERIFY(log_.isEmpty());
    QTest::qWait(200);
    QCOMPARE(messages_.size(), 1);
  }

  void tcpPeerCloses() {
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString port = QString::number(server.serverPort());
    auto link = makeLink();
    link->command(RotatorLink::Mode::Tcp, QString(), QStringLiteral("127.0.0.1"), port);
    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 3000);
    std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
    QTRY_COMPARE_WITH_TIMEOUT(link->state(), RotatorLink::State::TcpConnected, 3000);
    QByteArray got;
    link->step(QStringLiteral("1"), QStringLiteral("2"));
    QTRY_COMPARE_WITH_TIMEOUT(got += peer->readAll(), QByteArray("set_pos 001.000 002.000\r\n"), 3000);

    peer->close();
    QTRY_COMPARE_WITH_TIMEOUT(link->state(), RotatorLink::State::Idle, 5000);
    QCOMPARE(messages_.size(), 1);
    QCOMPARE(messages_[0].title, QStringLiteral("KTR TCP/IP"));
    const QString expected = "No se pudo conectar al controlador KTR.\r\n\r\nIP: 127.0.0.1\r\nPuerto: " + port +
                             "\r\n\r\nError " + QString::number(QAbstractSocket::RemoteHostClosedError) + " - ";
    QVERIFY2(messages_[0].text.startsWith(expected), qPrintable(messages_[0].text));
    QCOMPARE(link->caption(), QStringLiteral("Conectar"));
    QVERIFY(link->modeControlsEnabled());
    QVERIFY(link->sentFrame().isEmpty());
    QVERIFY(link->lastFrame().isEmpty());
  }

  void tcpPressAgainWhileConnecting() {
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString port = QString::number(server.serverPort());
    auto link = makeLink();
    link->command(RotatorLink::Mode::Tcp, QString(), QStringLiteral("127.0.0.1"), port);
    link->command(RotatorLink::Mode::Tcp, QString(), QStringLiteral("127.0.0.1"), port);  // restart
    QTRY_COMPARE_WITH_TIMEOUT(link->state(), RotatorLink::State::TcpConnected, 3000);
    QTest::qWait(200);
    QVERIFY(messages_.isEmpty());
    QCOMPARE(log_, QStringList{kClock + " Conectado a 127.0.0.1:" + port});
  }
};

QTEST_MAIN(RotatorLinkTest)
#include "rotator_link_test.moc"
