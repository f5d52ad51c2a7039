// The rotator link against a real pseudo-terminal (serial controller) and a
// real loopback TCP server (network controller).
#include <QLocale>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <memory>

#include "pty.h"
#include "rotator/gs232_driver.h"
#include "rotator/network_controller_driver.h"
#include "rotator/rotator_link.h"
#include "rotator/serial_port_list.h"
#include "shared/seams.h"
#include "tracking/rotator_texts.h"

namespace {

// Both recorders put this fixed time before each log line they store, and the expected lines are
// built from the same constant, so the comparisons don't depend on the wall clock.
const QString kClock = QStringLiteral("2026-03-04 05:06:07");

// One message box as the operator would see it. Entries come from two places, the failed signal
// connected in makeLink() and the messageBox hook set in init(), so a size check on the list
// covers both routes.
struct Message {
  QMessageBox::Icon icon;
  QString title, text;
};

}  // namespace

// Each test builds a link with makeLink(), drives it with command() and step(), and then compares
// four views of the result: the link's state, the frames it reports, the bytes at the far end, and
// the recorded log and messages. command() works as a toggle: it opens from Idle, and the same
// call on an open link closes it. Extra devices go into ports_ before makeLink(), which hands the
// list to the link. Much of the link's work needs the event loop, so the tests wait with the QTRY
// macros or qWait() and don't sleep.
class RotatorLinkTest : public QObject {
  Q_OBJECT

  Seams seams_;

 private:
  QList<Message> messages_;
  QStringList log_;
  SerialPortList ports_;

  // A link on ports_ whose log and message boxes are recorded, worded as the
  // window words them.
  std::unique_ptr<RotatorLink> makeLink() {
    auto link = std::make_unique<RotatorLink>();
    link->setSerialPorts(ports_);
    // The test object is the context of both connections, so Qt drops them when either the link or
    // the test object is destroyed. The lambdas write into members, which outlive the link
    // returned here.
    connect(link.get(), &RotatorLink::logged, this,
            [this](const RotatorEvent& e) { log_ << kClock + " " + rotatorEventText(e); });
    connect(link.get(), &RotatorLink::failed, this, [this](const RotatorFailure& f) {
      // The link reports only a RotatorFailure; the icon is added here and the words come from the
      // shared text functions.
      messages_ << Message{QMessageBox::Critical, rotatorFailureTitle(f), rotatorFailureText(f)};
      // An empty log text means that the failure gets a message box but no log line. A serial
      // failure logs "ErrorDePuerto", while a refused TCP connection leaves the log empty.
      if (const QString line = rotatorFailureLogText(f); !line.isEmpty()) log_ << kClock + " " + line;
    });
    return link;
  }

  // Waits a little and returns what arrived, to show that nothing more came.
  static QByteArray settle(PtyPair& pty) {
    // qWait() keeps the event loop running, so a write the link still has pending goes out during
    // these 300 ms. take() returns only bytes not read before, so anything a previous received()
    // has drained doesn't count as new.
    QTest::qWait(300);
    return pty.take();
  }

 private slots:
  // Qt Test runs this before every test function and again before every data row, so no row sees
  // the log, messages or devices of the one before.
  void init() {
    messages_.clear();
    log_.clear();
    ports_ = SerialPortList();
    seams_ = Seams();
    // A box opened through this hook is recorded and answered with Ok at once. A modal box would
    // stop the test until somebody pressed a button.
    seams_.messageBox = [this](QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text,
                               QMessageBox::StandardButtons) {
      messages_ << Message{icon, title, text};
      return QMessageBox::Ok;
    };
    // The expected texts use a decimal point, as in "-3.2°", so the default locale is pinned and
    // the machine's own setting can't turn it into a comma.
    QLocale::setDefault(QLocale::c());
  }
  // Qt Test calls this after a failed test too, so the hook that captures this object doesn't stay
  // installed.
  void cleanup() {
    seams_ = Seams();
    QLocale::setDefault(QLocale::c());
  }

  // --- Frames ------------------------------------------------------------------

  void frameFromNumbers_data() {
    QTest::addColumn<double>("az");  // NaN: no number (the box held none)
    QTest::addColumn<double>("el");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("setPos");  // empty: no set_pos line
    const double none = std::numeric_limits<double>::quiet_NaN();
    // The serial frame cuts to whole degrees and pads to three digits, so 45.6 becomes 045. The
    // network line keeps three decimals, with three digits before the point.
    QTest::newRow("plain") << 123.4 << 45.6 << "W123 045" << "set_pos 123.400 045.600";
    QTest::newRow("small whole") << 5.0 << 0.0 << "W005 000" << "set_pos 005.000 000.000";
    QTest::newRow("full circle") << 360.0 << 90.0 << "W360 090" << "set_pos 360.000 090.000";
    // A negative elevation becomes 000 in the serial frame but keeps its sign in set_pos, where
    // the minus comes before the padded digits: -3.2 gives -003.200.
    QTest::newRow("below horizon") << 180.04 << -3.2 << "W180 000" << "set_pos 180.040 -003.200";
    QTest::newRow("just below") << 10.0 << -0.1 << "W010 000" << "set_pos 010.000 -000.100";
    // Cutting and rounding differ here: 99.9 has to give 099, not 100, and 0.9 has to give 000.
    QTest::newRow("just under a degree") << 99.9 << 0.9 << "W099 000" << "set_pos 099.900 000.900";
    // A missing azimuth leaves nothing between the W and the space, while a missing elevation
    // reads as 000. set_pos needs both numbers, so one missing value is enough to drop the whole
    // line.
    QTest::newRow("no position yet") << none << none << "W 000" << "";
    QTest::newRow("no azimuth") << none << 12.0 << "W 012" << "";
    QTest::newRow("no elevation") << 12.0 << none << "W012 000" << "";
    QTest::newRow("half below horizon") << 7.5 << -0.5 << "W007 000" << "set_pos 007.500 -000.500";
    QTest::newRow("three decimals") << 1.234 << 2.0 << "W001 002" << "set_pos 001.234 002.000";
  }
  void frameFromNumbers() {
    QFETCH(double, az);
    QFETCH(double, el);
    QFETCH(QString, frame);
    QFETCH(QString, setPos);
    // NaN compares unequal even to itself, so isnan() is what turns the table's marker into an
    // empty optional.
    const auto number = [](double v) { return std::isnan(v) ? std::nullopt : std::optional<double>(v); };
    QCOMPARE(Gs232Driver::frame(number(az), number(el)), frame);
    const std::optional<QString> line = NetworkControllerDriver::setPosLine(number(az), number(el));
    // A missing line is folded into an empty string here, to match the empty setPos column of the
    // rows that lack a number.
    QCOMPARE(line.value_or(QString()), setPos);
  }

  // --- Port list ------------------------------------------------------------------

  void portList() {
    SerialPortList ports;
    const QStringList items = ports.items();
    // Checked first because the loop below reads indexes 0 to 19 with at(), which must stay within
    // the list.
    QVERIFY(items.size() >= 20);
    for (int n = 1; n <= 20; ++n) QCOMPARE(items.at(n - 1), QStringLiteral("COM%1").arg(n));
    // The entries after the twenty COM names are checked for form only: they are names to show,
    // not paths.
    for (int i = 20; i < items.size(); ++i) QVERIFY2(!items.at(i).startsWith(u'/'), qPrintable(items.at(i)));

    ports.addDevice(QStringLiteral("pty0"), QStringLiteral("/dev/pts/99"));
    QCOMPARE(ports.items().last(), QStringLiteral("pty0"));
    QCOMPARE(SerialPortList().items(), items);  // another list has no such device

    // COM numbers start at 1 and ttyS numbers at 0, so COM7 maps to ttyS6, and COM0 has no device.
    // The COM prefix matches in lower case too. A name that contains a slash or is ".." gives an
    // empty path, so an item can't lead out of the device directory, whereas pty0 resolves through
    // the addDevice() call above.
    const struct {
      const char* item;
      const char* path;
    } cases[] = {
        {"COM1", "/dev/ttyS0"},       {"COM7", "/dev/ttyS6"},       {"com20", "/dev/ttyS19"},
        {"ttyUSB0", "/dev/ttyUSB0"},  {"ttyACM1", "/dev/ttyACM1"},  {"pty0", "/dev/pts/99"},
        {"COM0", ""},                 {"", ""},                     {"../etc/passwd", ""},
        {"usb/ttyUSB0", ""},          {"..", ""},
    };
    for (const auto& c : cases) QCOMPARE(ports.devicePath(QString::fromLatin1(c.item)), QString::fromLatin1(c.path));
  }

  // --- Serial link -----------------------------------------------------------------

  void serialFramesAsReceived() {
    PtyPair pty;
    QVERIFY(pty.ok());
    ports_.addDevice(QStringLiteral("pty0"), pty.slavePath());
    auto link = makeLink();
    // The spy is created before command(), or it would miss the change to Up that happens inside
    // that call.
    QSignalSpy states(link.get(), &RotatorLink::stateChanged);

    link->step(123.4, 45.6);  // idle: built, not sent
    QCOMPARE(link->nextFrame(), QStringLiteral("W123 045"));
    QVERIFY(link->sentFrame().isEmpty());

    link->command(RotatorLink::Mode::Com, QStringLiteral("pty0"), QString(), QString());
    // No waiting here: a serial port is opened within command() itself, so the state goes from
    // Idle to Up in one change, with no Connecting between.
    QCOMPARE(link->state(), RotatorLink::State::Up);
    QCOMPARE(rotatorButtonCaption(link->state()), QStringLiteral("Desconectar"));
    QVERIFY(!link->modeControlsEnabled());
    QCOMPARE(states.count(), 1);
    // This is the whole log, so it also shows that the idle step() above wrote no line.
    QCOMPARE(log_, QStringList{kClock + " Conectado a pty0"});

    // Each row is one call of step(), and the rows depend on their order, since a frame goes out
    // only when its whole degrees differ from the last one sent. 123.9/45.1 still gives W123 045
    // and is skipped. The text about waiting comes once, on the first tick below the horizon, and
    // names the last position sent, 5.0/0.0.
    const struct {
      double az, el;
      const char* sent;  // what the controller receives on this tick
      const char* said;  // the log line of a wait or a moonrise
    } ticks[] = {
        {123.4, 45.6, "W123 045\r", ""},
        {123.9, 45.1, "", ""},  // same whole degrees: nothing
        {5, 0, "W005 000\r", ""},
        {5.5, 0.7, "", ""},
        // Below the horizon the antenna waits where it is.
        {200.5, -3.2, "", "Rotor: Luna bajo el horizonte (el -3.2°); la antena se queda en az 5.0° el 0.0° hasta que salga"},
        {200.1, -0.1, "", ""},
        {200.1, 1, "W200 001\r", "Rotor: la Luna sale (el 1.0°); siguiendo la Luna"},
    };
    QStringList expectedLog = log_;
    for (const auto& t : ticks) {
      link->step(t.az, t.el);
      const QByteArray want(t.sent);
      // The spoken line is expected before the frame's own line, so on the moonrise tick the log
      // shows the text first and W200 001 second.
      if (*t.said) expectedLog << kClock + " " + QString::fromUtf8(t.said);
      if (want.isEmpty()) {
        QCOMPARE(settle(pty), QByteArray());
      } else {
        // received() grows over the whole test, so only its tail is compared with this tick's
        // frame. That call also drains the terminal, which is why settle() on the next line must
        // come back empty.
        QTRY_COMPARE_WITH_TIMEOUT(pty.received().right(want.size()), want, 3000);
        QCOMPARE(settle(pty), QByteArray());
        // The closing carriage return is part of what goes over the wire but not of the log line
        // or of sentFrame(), so it is cut off for both.
        expectedLog << kClock + " " + QString::fromLatin1(want.chopped(1));
        QCOMPARE(link->sentFrame(), QString::fromLatin1(want.chopped(1)));
      }
      // The frame is built on every tick, sent or not.
      QCOMPARE(link->nextFrame(), Gs232Driver::frame(t.az, t.el));
      // lastFrame() is compared only on ticks at or above the horizon, as the waiting ticks build
      // a frame without sending it.
      if (t.el >= 0) QCOMPARE(link->lastFrame(), link->nextFrame());
    }
    // Seven ticks and one idle step leave exactly three frames on the wire.
    QCOMPARE(pty.received(), QByteArray("W123 045\rW005 000\rW200 001\r"));
    QCOMPARE(log_, expectedLog);
    QVERIFY(messages_.isEmpty());
  }

  // Disconnecting must make the link forget what it sent. If the old frame were kept, the first
  // step() after reconnecting to the same position would look unchanged, and the controller would
  // get nothing.
  void reconnectResendsAndDisconnectEmpties() {
    PtyPair pty;
    QVERIFY(pty.ok());
    ports_.addDevice(QStringLiteral("pty0"), pty.slavePath());
    auto link = makeLink();

    link->command(RotatorLink::Mode::Com, QStringLiteral("pty0"), QString(), QString());
    link->step(90, 10);
    QTRY_COMPARE_WITH_TIMEOUT(pty.received(), QByteArray("W090 010\r"), 3000);

    link->command(RotatorLink::Mode::Com, QStringLiteral("pty0"), QString(), QString());  // disconnect
    QCOMPARE(link->state(), RotatorLink::State::Idle);
    QCOMPARE(rotatorButtonCaption(link->state()), QStringLiteral("Conectar"));
    QVERIFY(link->modeControlsEnabled());
    // The sent, next and last frames are emptied separately, so each is checked.
    QVERIFY(link->sentFrame().isEmpty());
    QVERIFY(link->nextFrame().isEmpty());
    QVERIFY(link->lastFrame().isEmpty());
    QCOMPARE(log_.last(), kClock + " Desconectado de pty0");

    link->step(90, 10);  // idle: nothing goes out
    QCOMPARE(link->nextFrame(), QStringLiteral("W090 010"));
    QVERIFY(link->sentFrame().isEmpty());

    link->command(RotatorLink::Mode::Com, QStringLiteral("pty0"), QString(), QString());
    QCOMPARE(link->state(), RotatorLink::State::Up);
    link->step(90, 10);  // same frame, sent again
    // The pseudo-terminal pair lives through the disconnect and received() keeps all bytes, so the
    // expected value holds the frame from before as well as the repeated one.
    QTRY_COMPARE_WITH_TIMEOUT(pty.received(), QByteArray("W090 010\rW090 010\r"), 3000);
    QCOMPARE(log_.count(kClock + " W090 010"), 2);
    QVERIFY(messages_.isEmpty());
  }

  // Three ways for an open to fail: a path that doesn't exist, a path below something that is no
  // directory, and an item that isn't added to the list and so has no device path.
  void portThatCannotOpen_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("device");  // extra device path, or empty
    QTest::newRow("missing device") << "ttyNOPE" << "/nonexistent/ttyNOPE";
    QTest::newRow("not a device") << "plainfile" << "/dev/null/x";
    QTest::newRow("no such item") << "../tty" << "";
  }
  // A failed open must leave the link as if it had never been pressed: one message, one log line,
  // Idle again and the mode controls free.
  void portThatCannotOpen() {
    QFETCH(QString, item);
    QFETCH(QString, device);
    if (!device.isEmpty()) ports_.addDevice(item, device);
    auto link = makeLink();
    QList<RotatorLink::State> seen;
    connect(link.get(), &RotatorLink::stateChanged, this, [&](RotatorLink::State s) { seen << s; });

    link->command(RotatorLink::Mode::Com, item, QString(), QString());

    // The count is checked directly after command(), so the failure has to be reported before that
    // call returns.
    QCOMPARE(messages_.size(), 1);
    QCOMPARE(messages_[0].icon, QMessageBox::Critical);
    QCOMPARE(messages_[0].title, QStringLiteral("MSComm Error"));
    const QString head = "Error abriendo puerto " + item + "\r\n";
    QVERIFY2(messages_[0].text.startsWith(head), qPrintable(messages_[0].text));
    // The error number and its description differ from row to row, so only their form is checked:
    // digits, a dash and some text straight after the fixed heading.
    QVERIFY2(QRegularExpression("^[0-9]+ - \\S").match(messages_[0].text.mid(head.size())).hasMatch(),
             qPrintable(messages_[0].text));
    QCOMPARE(log_, QStringList{kClock + " ErrorDePuerto"});
    QCOMPARE(link->state(), RotatorLink::State::Idle);
    QCOMPARE(rotatorButtonCaption(link->state()), QStringLiteral("Conectar"));
    QVERIFY(link->modeControlsEnabled());
    // The link passes through Up even though the port never opens. Code that listens to
    // stateChanged therefore has to expect an Up that is followed at once by Idle.
    QCOMPARE(seen, (QList<RotatorLink::State>{RotatorLink::State::Up, RotatorLink::State::Idle}));

    link->step(1, 2);
    QVERIFY(link->sentFrame().isEmpty());
  }

  // Losing the controller while the link is up must end it by itself, with one message and no
  // press of the button.
  void controllerGoneUnderOpenLink() {
    auto pty = std::make_unique<PtyPair>();
    QVERIFY(pty->ok());
    ports_.addDevice(QStringLiteral("pty0"), pty->slavePath());
    auto link = makeLink();
    link->command(RotatorLink::Mode::Com, QStringLiteral("pty0"), QString(), QString());
    link->step(10, 20);
    QTRY_COMPARE_WITH_TIMEOUT(pty->received(), QByteArray("W010 020\r"), 3000);

    pty->close();  // the adapter is pulled
    // The link learns of the hang-up through the event loop, so the state is polled for up to five
    // seconds. The message is there once Idle is seen.
    QTRY_COMPARE_WITH_TIMEOUT(link->state(), RotatorLink::State::Idle, 5000);
    QCOMPARE(messages_.size(), 1);
    QCOMPARE(messages_[0].icon, QMessageBox::Critical);
    QCOMPARE(messages_[0].title, QStringLiteral("MSComm Error"));
    QCOMPARE(messages_[0].text, "Error abriendo puerto pty0\r\n" + QString::number(QSerialPort::ResourceError) +
                                    " - Dispositivo desconectado o no disponible");
    QCOMPARE(log_.last(), kClock + " ErrorDePuerto");
    QCOMPARE(rotatorButtonCaption(link->state()), QStringLiteral("Conectar"));
    QVERIFY(link->modeControlsEnabled());
    QVERIFY(link->sentFrame().isEmpty());

    // Later ticks neither write nor report again.
    link->step(11, 20);
    // Gives a late second error time to arrive before the message count is checked again.
    QTest::qWait(300);
    QCOMPARE(messages_.size(), 1);
    QVERIFY(link->sentFrame().isEmpty());
  }

  // shutdown() has to close either kind of link without a log line or a message, unlike a
  // disconnect through command(), which logs "Desconectado de".
  void shutdownAtExitIsQuiet() {
    PtyPair pty;
    QVERIFY(pty.ok());
    ports_.addDevice(QStringLiteral("pty0"), pty.slavePath());
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    for (RotatorLink::Mode mode : {RotatorLink::Mode::Com, RotatorLink::Mode::Tcp}) {
      auto link = makeLink();
      // One argument list serves both modes: Com uses the port item, Tcp the host and port.
      link->command(mode, QStringLiteral("pty0"), QStringLiteral("127.0.0.1"), QString::number(server.serverPort()));
      // Com is already up here, while Tcp needs the event loop to finish connecting. Waiting for
      // the caption covers both cases.
      QTRY_VERIFY_WITH_TIMEOUT(rotatorButtonCaption(link->state()) == QStringLiteral("Desconectar"), 3000);
      // Drops the "Conectado a" line, so that an empty log further down means shutdown() wrote
      // nothing.
      log_.clear();
      link->shutdown();
      QCOMPARE(link->state(), RotatorLink::State::Idle);
      link->step(1, 2);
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
    // Unlike a serial port, a TCP link isn't up when command() returns. Until it is, the caption
    // stays "Conectar" but the mode controls are already locked.
    QCOMPARE(link->state(), RotatorLink::State::Connecting);
    QCOMPARE(rotatorButtonCaption(link->state()), QStringLiteral("Conectar"));
    QVERIFY(!link->modeControlsEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 3000);
    // The server is the Qt parent of this socket. The unique_ptr is declared after the server and
    // so deletes the socket first, which also takes it off the server's list of children.
    std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
    QTRY_COMPARE_WITH_TIMEOUT(link->state(), RotatorLink::State::Up, 3000);
    QCOMPARE(rotatorButtonCaption(link->state()), QStringLiteral("Desconectar"));
    QVERIFY(!link->modeControlsEnabled());
    QCOMPARE(log_, QStringList{kClock + " Conectado a 127.0.0.1:" + port});

    QByteArray got;
    // readAll() returns only new bytes and the QTRY macros evaluate their expression many times,
    // so the pieces are collected in got and the whole is compared.
    auto readPeer = [&] {
      got += peer->readAll();
      return got;
    };
    link->step(123.4, 45.6);
    QTRY_COMPARE_WITH_TIMEOUT(readPeer(), QByteArray("set_pos 123.400 045.600\r\n"), 3000);
    // The label and the log show the line that went out.
    QCOMPARE(link->sentFrame(), QStringLiteral("set_pos 123.400 045.600"));
    QCOMPARE(log_.last(), kClock + " set_pos 123.400 045.600");
    // The text would differ (123.900 against 123.400), but the choice to send goes by whole
    // degrees, so this tick must stay silent. The next one, 124.1/0.4, changes both and goes out.
    link->step(123.9, 45.1);  // same whole degrees
    link->step(124.1, 0.4);
    QTRY_COMPARE_WITH_TIMEOUT(readPeer(),
                              QByteArray("set_pos 123.400 045.600\r\nset_pos 124.100 000.400\r\n"), 3000);
    // Below the horizon the line is built (the elevation keeps its sign) but
    // the antenna waits.
    link->step(124.6, -3.2);
    QCOMPARE(link->nextFrame(), QStringLiteral("set_pos 124.600 -003.200"));
    QTest::qWait(200);
    // Two line ends mean two lines in total, so the tick below the horizon added none.
    QCOMPARE(readPeer().count('\n'), 2);
    QCOMPARE(link->sentFrame(), QStringLiteral("set_pos 124.100 000.400"));
    QCOMPARE(log_, (QStringList{kClock + " Conectado a 127.0.0.1:" + port, kClock + " set_pos 123.400 045.600",
                                kClock + " set_pos 124.100 000.400",
                                kClock + " Rotor: Luna bajo el horizonte (el -3.2°); la antena se queda en az 124.1° "
                                         "el 0.4° hasta que salga"}));

    // The controller talking back does no harm.
    peer->write("OK\r\n");
    QTest::qWait(100);
    QCOMPARE(link->state(), RotatorLink::State::Up);

    link->command(RotatorLink::Mode::Tcp, QString(), QStringLiteral("127.0.0.1"), port);  // Desconectar
    QCOMPARE(link->state(), RotatorLink::State::Idle);
    QCOMPARE(rotatorButtonCaption(link->state()), QStringLiteral("Conectar"));
    QVERIFY(link->modeControlsEnabled());
    QVERIFY(link->sentFrame().isEmpty());
    QVERIFY(link->nextFrame().isEmpty());
    QVERIFY(link->lastFrame().isEmpty());
    QCOMPARE(log_.last(), kClock + " Desconectado de 127.0.0.1:" + port);
    // The far end must see the connection close too, not just the link's own state change.
    QTRY_COMPARE_WITH_TIMEOUT(peer->state(), QAbstractSocket::UnconnectedState, 3000);
    QVERIFY(messages_.isEmpty());

    // Connecting again sends the current frame at once.
    link->command(RotatorLink::Mode::Tcp, QString(), QStringLiteral("127.0.0.1"), port);
    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 3000);
    peer.reset(server.nextPendingConnection());
    // Emptied so that the next comparison sees bytes of the new connection only.
    got.clear();
    QTRY_COMPARE_WITH_TIMEOUT(link->state(), RotatorLink::State::Up, 3000);
    // This is the position last sent before the disconnect, so the line goes out only if the link
    // forgot it on closing.
    link->step(124.1, 0.4);
    QTRY_COMPARE_WITH_TIMEOUT(readPeer(), QByteArray("set_pos 124.100 000.400\r\n"), 3000);
  }

  void tcpConnectFailures_data() {
    QTest::addColumn<QString>("port");   // "refused" takes a free port
    QTest::addColumn<QString>("expected");  // message text up to the description
    // The %1 is filled in by the test function, because the port number isn't known when the rows
    // are built.
    QTest::newRow("refused") << "refused"
                             << "No se pudo conectar al controlador KTR.\r\n\r\nIP: 127.0.0.1\r\nPuerto: %1\r\n\r\nError " +
                                    QString::number(QAbstractSocket::ConnectionRefusedError) + " - ";
    QTest::newRow("port not a number") << "abc" << "Error conectando al KTR\r\n22 - ";
    QTest::newRow("port out of range") << "70000" << "Error conectando al KTR\r\n22 - ";
    QTest::newRow("port empty") << "" << "Error conectando al KTR\r\n22 - ";
  }
  // A refused connection and an unusable port text must both end in one message, an idle link and
  // an empty log, though their wording differs.
  void tcpConnectFailures() {
    QFETCH(QString, port);
    QFETCH(QString, expected);
    if (port == "refused") {
      // The probe lets the system pick an unused port and then closes it, so that nothing listens
      // there when the link tries to connect.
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
    // startsWith() would also accept a text that ends right after the dash, hence the check on
    // length.
    QVERIFY(messages_[0].text.size() > expected.size());  // a description follows
    QCOMPARE(link->state(), RotatorLink::State::Idle);
    QCOMPARE(rotatorButtonCaption(link->state()), QStringLiteral("Conectar"));
    QVERIFY(link->modeControlsEnabled());
    QVERIFY(log_.isEmpty());
    // Leaves time for a second report of the same failure, which must not come.
    QTest::qWait(200);
    QCOMPARE(messages_.size(), 1);
  }

  // A controller that closes the connection is reported with the same words as a failed connect;
  // only the error number tells them apart.
  void tcpPeerCloses() {
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString port = QString::number(server.serverPort());
    auto link = makeLink();
    link->command(RotatorLink::Mode::Tcp, QString(), QStringLiteral("127.0.0.1"), port);
    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 3000);
    std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
    QTRY_COMPARE_WITH_TIMEOUT(link->state(), RotatorLink::State::Up, 3000);
    QByteArray got;
    link->step(1, 2);
    // The expression is evaluated again on each poll, and each time it appends whatever has
    // arrived since.
    QTRY_COMPARE_WITH_TIMEOUT(got += peer->readAll(), QByteArray("set_pos 001.000 002.000\r\n"), 3000);

    peer->close();
    QTRY_COMPARE_WITH_TIMEOUT(link->state(), RotatorLink::State::Idle, 5000);
    QCOMPARE(messages_.size(), 1);
    QCOMPARE(messages_[0].title, QStringLiteral("KTR TCP/IP"));
    const QString expected = "No se pudo conectar al controlador KTR.\r\n\r\nIP: 127.0.0.1\r\nPuerto: " + port +
                             "\r\n\r\nError " + QString::number(QAbstractSocket::RemoteHostClosedError) + " - ";
    QVERIFY2(messages_[0].text.startsWith(expected), qPrintable(messages_[0].text));
    QCOMPARE(rotatorButtonCaption(link->state()), QStringLiteral("Conectar"));
    QVERIFY(link->modeControlsEnabled());
    QVERIFY(link->sentFrame().isEmpty());
    QVERIFY(link->lastFrame().isEmpty());
  }

  // A press during Connecting starts the attempt again and doesn't cancel it. The given-up attempt
  // must leave no trace: no message, and just one "Conectado a" line.
  void tcpPressAgainWhileConnecting() {
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString port = QString::number(server.serverPort());
    auto link = makeLink();
    link->command(RotatorLink::Mode::Tcp, QString(), QStringLiteral("127.0.0.1"), port);
    link->command(RotatorLink::Mode::Tcp, QString(), QStringLiteral("127.0.0.1"), port);  // restart
    QTRY_COMPARE_WITH_TIMEOUT(link->state(), RotatorLink::State::Up, 3000);
    // Late signals from the first attempt would show up in this time as a message or a second log
    // line.
    QTest::qWait(200);
    QVERIFY(messages_.isEmpty());
    QCOMPARE(log_, QStringList{kClock + " Conectado a 127.0.0.1:" + port});
  }
};

// Supplies main(), which creates the application object and runs the private slots as tests. The
// .moc include after it is needed because a class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_MAIN(RotatorLinkTest)
#include "rotator_link_test.moc"
