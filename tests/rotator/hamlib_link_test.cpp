// The rotator link in Hamlib mode against Hamlib's real rotctld (dummy
// rotator) on loopback: positions reach it, read-back follows, stop and park
// work; a daemon gone or silent under an open link is retried by the link
// itself, and errors (RPRT -n, a peer that is not rotctld) give one clear
// message and leave the link idle and usable.

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <memory>

#include "rotctld_peer.h"
#include "shared/seams.h"
#include "rotator/rotator_link.h"
#include "tracking/rotator_texts.h"

namespace {

const QString kClock = QStringLiteral("2026-03-04 05:06:07");

// rotctld's reply to "+\dump_state" (Hamlib 4.5's dummy rotator).
const QByteArray kDumpState =
    "dump_state:\nrotctld Protocol Ver: 1\nRotor Model: 1\nMinimum Azimuth: -180.000000\n"
    "Maximum Azimuth: 450.000000\nMinimum Elevation: 0.000000\nMaximum Elevation: 90.000000\nSouth Zero: 0\n"
    "rot_type=AzEl\ndone\nRPRT 0\n";

struct Failure {
  QString title, text;
};

}  // namespace

class HamlibLinkTest : public QObject {
  Q_OBJECT

  Seams seams_;

  QList<Failure> failures_;
  QStringList log_;

  std::unique_ptr<RotatorLink> makeLink(quint16 port) {
    auto link = std::make_unique<RotatorLink>();
    RotatorSettings s;
    s.hamlibPort = QString::number(port);
    link->setSettings(s);
    // Worded as the window words them.
    connect(link.get(), &RotatorLink::logged, this,
            [this](const RotatorEvent& e) { log_ << kClock + " " + rotatorEventText(e); });
    connect(link.get(), &RotatorLink::failed, this, [this](const RotatorFailure& f) {
      failures_ << Failure{rotatorFailureTitle(f), rotatorFailureText(f)};
      log_ << kClock + " " + rotatorFailureLogText(f);
    });
    return link;
  }

  static void connectLink(RotatorLink& link) {
    link.command(RotatorLink::Mode::Hamlib, QString(), QString(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(link.state(), RotatorLink::State::Up, 10000);
  }

 private slots:
  void init() {
    failures_.clear();
    log_.clear();
    seams_ = Seams();
  }
  void cleanup() { seams_ = Seams(); }

  // A halt (the Sun-noise check's Escape) stops the rotator where it stands
  // and holds it as pointAt() does: the Moon's steps move nothing until
  // tracking resumes.
  void haltStopsAndHoldsTheRotator() {
    RotctldPeer peer;
    QVERIFY(peer.start());
    auto link = makeLink(peer.port());
    connectLink(*link);
    link->step(40.0, 20.0);
    QCOMPARE(link->sentFrame(), QStringLiteral("P 40.00 20.00"));
    QTRY_VERIFY_WITH_TIMEOUT(peer.position().first > 3.0, 10000);  // under way at 6 deg/s
    link->halt();
    QVERIFY(link->heldByTarget());
    QTest::qWait(300);
    const double stoppedAz = peer.position().first;
    QVERIFY(stoppedAz < 39.0);
    QTest::qWait(500);
    QCOMPARE(peer.position().first, stoppedAz);
    link->step(80.0, 30.0);
    QCOMPARE(link->sentFrame(), QStringLiteral("P 40.00 20.00"));
    // The read-back is asked for on demand as well as on the tick.
    QSignalSpy readBack(link.get(), &RotatorLink::readBackChanged);
    link->refreshReadBack();
    QTRY_VERIFY_WITH_TIMEOUT(!readBack.isEmpty(), 5000);
    QCOMPARE(link->readBack()->azDeg, stoppedAz);

    link->resumeTracking();
    QVERIFY(!link->heldByTarget());
    link->step(80.0, 30.0);
    QCOMPARE(link->sentFrame(), QStringLiteral("P 80.00 30.00"));
  }

  // Commands reach the dummy rotator; the read-back follows it there.
  void pointsAndReadsBack() {
    RotctldPeer peer;
    QVERIFY(peer.start());
    auto link = makeLink(peer.port());
    connectLink(*link);
    QCOMPARE(rotatorButtonCaption(link->state()), QStringLiteral("Desconectar"));
    QVERIFY(!link->modeControlsEnabled());
    QCOMPARE(log_.last(), kClock + " Conectado a rotctld 127.0.0.1:" + peer.portText());

    link->step(12.34, 5.67);
    QCOMPARE(link->sentFrame(), QStringLiteral("P 12.34 5.67"));
    QCOMPARE(link->nextFrame(), QStringLiteral("P 12.34 5.67"));
    QCOMPARE(log_.last(), kClock + " P 12.34 5.67");
    // The dummy moves at a finite speed; each tick reads it back.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          link->step(12.34, 5.67);
          const auto rb = link->readBack();
          return rb && qAbs(rb->azDeg - 12.34) < 0.02 && qAbs(rb->elDeg - 5.67) < 0.02;
        }(),
        30000);
    const auto [az, el] = peer.position();
    QVERIFY(qAbs(az - link->readBack()->azDeg) < 0.02 && qAbs(el - link->readBack()->elDeg) < 0.02);
    QCOMPARE(link->commanded()->azDeg, 12.34);
    QVERIFY(failures_.isEmpty());
    // Within the same whole degree nothing new goes out.
    const int logged = log_.size();
    link->step(12.9, 5.1);
    QCOMPARE(log_.size(), logged);
    QCOMPARE(link->sentFrame(), QStringLiteral("P 12.34 5.67"));
  }

  // Park ("K") holds the rotator; pressed again tracking resumes. Disconnect
  // sends stop ("S") and the daemon stays usable.
  void parkStopAndResume() {
    RotctldPeer peer;
    QVERIFY(peer.start());
    auto link = makeLink(peer.port());
    connectLink(*link);
    link->step(40, 10);
    link->parkOrResume();
    QVERIFY(link->parked());
    QCOMPARE(link->sentFrame(), QStringLiteral("K"));
    QCOMPARE(log_.last(), kClock + " K");
    link->step(41, 11);  // parked: nothing new
    QCOMPARE(link->sentFrame(), QStringLiteral("K"));
    QTest::qWait(300);
    QVERIFY(failures_.isEmpty());
    QCOMPARE(link->state(), RotatorLink::State::Up);

    link->parkOrResume();
    QVERIFY(!link->parked());
    link->step(41, 11);
    QCOMPARE(link->sentFrame(), QStringLiteral("P 41.00 11.00"));

    link->command(RotatorLink::Mode::Hamlib, QString(), QString(), QString());  // Desconectar
    QCOMPARE(link->state(), RotatorLink::State::Idle);
    QVERIFY(link->sentFrame().isEmpty());
    QVERIFY(!link->readBack());
    QCOMPARE(log_.last(), kClock + " Desconectado de rotctld 127.0.0.1:" + peer.portText());
    // After the stop the dummy stands still somewhere short of the target.
    const auto first = peer.position();
    QTest::qWait(1500);
    QCOMPARE(peer.position(), first);
    QVERIFY(failures_.isEmpty());
  }

  // The daemon killed under an open link and started again: the link
  // retries by itself (no message box, one log line for the loss, one for
  // the return) and tracking resumes without pressing "Conectar".
  void daemonGoneAndBackBySelf() {
    RotctldPeer peer;
    QVERIFY(peer.start());
    auto link = makeLink(peer.port());
    QStringList lostLines;
    connect(link.get(), &RotatorLink::lost, this,
            [&](const RotatorFailure& f) { lostLines << rotatorLostLogText(f); });
    connectLink(*link);
    link->step(20, 3);
    peer.stop();
    for (int i = 0; i < 20 && link->state() == RotatorLink::State::Up; ++i) {
      link->step(20, 3);
      QTest::qWait(100);
    }
    QTRY_COMPARE_WITH_TIMEOUT(link->state(), RotatorLink::State::Retrying, 10000);
    QVERIFY(failures_.isEmpty());
    QCOMPARE(lostLines.size(), 1);
    QVERIFY2(lostLines[0].startsWith("Enlace con rotctld 127.0.0.1:" + peer.portText() + " perdido ("),
             qPrintable(lostLines[0]));
    QCOMPARE(rotatorButtonCaption(link->state()), QStringLiteral("Desconectar"));
    QVERIFY(!link->modeControlsEnabled());
    // Nobody listens for a while: the tries back off and stay quiet.
    QTRY_VERIFY_WITH_TIMEOUT(link->retryDelayMs() > RotatorLink::kFirstRetryMs, 12000);
    QCOMPARE(lostLines.size(), 1);
    const int logged = log_.size();

    QVERIFY(peer.start());  // same port
    QTRY_COMPARE_WITH_TIMEOUT(link->state(), RotatorLink::State::Up, 30000);
    QCOMPARE(log_.size(), logged + 1);
    QCOMPARE(log_.last(), kClock + " Conectado a rotctld 127.0.0.1:" + peer.portText());
    link->step(21, 3);
    QCOMPARE(link->sentFrame(), QStringLiteral("P 21.00 3.00"));
    QTRY_VERIFY_WITH_TIMEOUT(peer.position().first > 0.5, 10000);
    QVERIFY(failures_.isEmpty());
  }

  // Disconnecting while it retries stops the tries.
  void disconnectStopsRetries() {
    RotctldPeer peer;
    QVERIFY(peer.start());
    auto link = makeLink(peer.port());
    connectLink(*link);
    peer.stop();
    QTRY_VERIFY_WITH_TIMEOUT([&] { link->step(30, 4); return link->state() == RotatorLink::State::Retrying; }(), 10000);
    link->command(RotatorLink::Mode::Hamlib, QString(), QString(), QString());  // Desconectar
    QCOMPARE(link->state(), RotatorLink::State::Idle);
    QVERIFY(peer.start());
    QTest::qWait(RotatorLink::kFirstRetryMs + 1000);
    QCOMPARE(link->state(), RotatorLink::State::Idle);
  }

  // Park: the configured position, kept inside the limits, goes out as "P";
  // none set (0/0): rotctld's own park "K".
  void parkAtConfiguredPosition_data() {
    QTest::addColumn<double>("az");
    QTest::addColumn<double>("el");
    QTest::addColumn<QString>("frame");
    QTest::newRow("set") << 180.0 << 10.0 << QStringLiteral("P 180.00 10.00");
    QTest::newRow("outside the limits") << 400.0 << -5.0 << QStringLiteral("P 350.00 2.00");
    QTest::newRow("none set") << 0.0 << 0.0 << QStringLiteral("K");
  }
  void parkAtConfiguredPosition() {
    QFETCH(double, az);
    QFETCH(double, el);
    QFETCH(QString, frame);
    RotctldPeer peer;
    QVERIFY(peer.start());
    auto link = makeLink(peer.port());
    RotatorSettings s = link->settings();
    s.parkAzDeg = az;
    s.parkElDeg = el;
    s.pointing.azMinDeg = 10;
    s.pointing.azMaxDeg = 350;
    s.pointing.elMinDeg = 2;
    link->setSettings(s);
    connectLink(*link);
    link->step(40, 10);
    link->parkOrResume();
    QCOMPARE(link->sentFrame(), frame);
    QCOMPARE(log_.last(), kClock + " " + frame);
    if (frame != QLatin1String("K")) {
      // The daemon took it: the dummy turns on past the tracked 40° towards it
      // (about 8 s at its 6°/s; a loaded machine's daemon answers slowly).
      QTRY_VERIFY_WITH_TIMEOUT(peer.position().first > 45, 90000);
    }
    QTest::qWait(200);
    QVERIFY(failures_.isEmpty());
  }

  // A Moon position too old to follow sends nothing, even a first position
  // after connecting; a fresh one resumes by itself.
  void stalePositionSendsNothing() {
    RotctldPeer peer;
    QVERIFY(peer.start());
    auto link = makeLink(peer.port());
    connectLink(*link);
    link->setPositionAge(5);
    link->step(50, 12);
    QVERIFY(link->sentFrame().isEmpty());
    QCOMPARE(link->stalePositionSecs(), std::optional<qint64>(5));
    link->setPositionAge(std::nullopt);
    link->step(50, 12);
    QCOMPARE(link->sentFrame(), QStringLiteral("P 50.00 12.00"));
  }

  // An RPRT error reply: its number and Hamlib's words, then idle.
  // Settings wider than the daemon's own range (the dummy's ends at 450°):
  // said once at connecting; a position beyond it is not sent (rotctld would
  // answer RPRT -1), the link stays up and goes on once the Moon is back.
  void beyondTheDaemonsRangeNothingIsSent() {
    RotctldPeer peer;
    QVERIFY(peer.start());
    auto link = makeLink(peer.port());
    RotatorSettings s = link->settings();
    s.pointing.azMaxDeg = 720;
    link->setSettings(s);
    connectLink(*link);
    QCOMPARE(log_.filter(QStringLiteral("el controlador acepta azimut -180.0…450.0° y elevación 0.0…90.0°")).size(), 1);
    link->step(400, 10);
    QCOMPARE(link->sentFrame(), QStringLiteral("P 400.00 10.00"));
    link->step(500, 10);
    QVERIFY(link->atLimit());
    QCOMPARE(link->sentFrame(), QStringLiteral("P 400.00 10.00"));
    QCOMPARE(log_.last(), kClock + " Rotor: 500.0 10.0 está fuera de lo que el controlador acepta; no se envía");
    QTest::qWait(500);
    QVERIFY(failures_.isEmpty());
    QCOMPARE(link->state(), RotatorLink::State::Up);
    link->step(449.996, 10);  // 450.00 on the wire: inside
    QCOMPARE(link->sentFrame(), QStringLiteral("P 450.00 10.00"));
    QTest::qWait(500);  // rotctld took it: a refusal would have failed the link by now
    QVERIFY(failures_.isEmpty());
    QCOMPARE(link->state(), RotatorLink::State::Up);
  }

  // Peers that are not rotctld: nothing listening, garbage, silence.
  void notRotctld_data() {
    QTest::addColumn<QByteArray>("answer");  // "" : never answers; "closed": nobody listens
    QTest::addColumn<QString>("expected");
    QTest::newRow("nobody listening") << QByteArray("closed") << QStringLiteral("error 0 - ");
    QTest::newRow("garbage") << QByteArray("HTTP/1.1 400 Bad Request\r\n")
                             << QStringLiteral("respuesta no válida de rotctld a \"P 1.00 2.00\": \"HTTP/1.1 400");
    QTest::newRow("bad RPRT") << QByteArray("RPRT x\n") << QStringLiteral("respuesta no válida de rotctld: \"RPRT x\"");
    QTest::newRow("endless line") << QByteArray(5000, 'x') << QStringLiteral("respuesta no válida de rotctld (línea");
    QTest::newRow("silent") << QByteArray() << QStringLiteral("rotctld no respondió a \"P 1.00 2.00\" en 3 s");
    QTest::newRow("error reply") << QByteArray("set_pos: 1 2\nRPRT -1\n")
                                 << QStringLiteral("rotctld respondió RPRT -1 a \"P 1.00 2.00\": Invalid parameter");
  }
  // A daemon that stops answering an open link counts as lost: the link
  // retries by itself and says so once, with the reason, instead of a box.
  void notRotctld() {
    QFETCH(QByteArray, answer);
    QFETCH(QString, expected);
    QStringList lostLines;
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const quint16 port = server.serverPort();
    if (answer == "closed") server.close();
    std::unique_ptr<QTcpSocket> peer;
    connect(&server, &QTcpServer::newConnection, this, [&] {
      peer.reset(server.nextPendingConnection());
      connect(peer.get(), &QTcpSocket::readyRead, this, [&] {
        // The range asked at connecting is answered as rotctld does; then the peer shows what it is.
        if (peer->readAll().contains("dump_state"))
          peer->write(kDumpState);
        else if (!answer.isEmpty())
          peer->write(answer);
      });
    });
    auto link = makeLink(port);
    connect(link.get(), &RotatorLink::lost, this,
            [&](const RotatorFailure& f) { lostLines << rotatorLostLogText(f); });
    link->command(RotatorLink::Mode::Hamlib, QString(), QString(), QString());
    if (answer != "closed") {
      QTRY_COMPARE_WITH_TIMEOUT(link->state(), RotatorLink::State::Up, 5000);
      link->step(1, 2);
    }
    if (answer.isEmpty()) {
      QTRY_COMPARE_WITH_TIMEOUT(lostLines.size(), 1, 10000);
      QVERIFY2(lostLines[0].contains("(" + expected), qPrintable(lostLines[0]));
      QCOMPARE(link->state(), RotatorLink::State::Retrying);
      QVERIFY(failures_.isEmpty());
      link->disconnectLink();
      QCOMPARE(link->state(), RotatorLink::State::Idle);
      return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(failures_.size(), 1, 10000);
    const QString body = failures_[0].text.section(QStringLiteral("\r\n\r\n"), 1);
    QVERIFY2(body.startsWith(expected), qPrintable(body));
    QCOMPARE(link->state(), RotatorLink::State::Idle);
    QVERIFY(link->modeControlsEnabled());
    QTest::qWait(300);
    QCOMPARE(failures_.size(), 1);
  }

  // A daemon that does not tell its range (an older Hamlib refusing
  // dump_state), or buries it past what is kept of one reply, is driven as
  // before: the settings' limits alone.
  void daemonWithoutItsRange_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("refused") << QByteArray("RPRT -4\n");
    QByteArray flood = "dump_state:\n";
    for (int i = 0; i < 5000; ++i) flood += "Extra " + QByteArray::number(i) + ": 1\n";
    QTest::newRow("buried") << flood + kDumpState.mid(kDumpState.indexOf('\n') + 1);
  }
  void daemonWithoutItsRange() {
    QFETCH(QByteArray, reply);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QByteArrayList asked;
    std::unique_ptr<QTcpSocket> peer;
    connect(&server, &QTcpServer::newConnection, this, [&] {
      peer.reset(server.nextPendingConnection());
      connect(peer.get(), &QTcpSocket::readyRead, this, [&] {
        for (const QByteArray& line : peer->readAll().split('\n')) {
          if (line.isEmpty()) continue;
          asked << line;
          if (line.contains("dump_state"))
            peer->write(reply);
          else if (line == "+p")
            peer->write("get_pos:\nAzimuth: 1.000000\nElevation: 2.000000\nRPRT 0\n");
          else
            peer->write("set_pos: 1 2\nRPRT 0\n");
        }
      });
    });
    auto link = makeLink(server.serverPort());
    RotatorSettings s = link->settings();
    s.pointing.azMaxDeg = 720;
    link->setSettings(s);
    connectLink(*link);
    link->step(500, 10);
    QCOMPARE(link->sentFrame(), QStringLiteral("P 500.00 10.00"));
    QTRY_VERIFY_WITH_TIMEOUT(asked.contains("+P 500.00 10.00"), 5000);
    QCOMPARE(asked.value(0), QByteArray("+\\dump_state"));
    QTest::qWait(300);
    QVERIFY(failures_.isEmpty());
    QCOMPARE(link->state(), RotatorLink::State::Up);
  }
};

QTEST_MAIN(HamlibLinkTest)
#include "hamlib_link_test.moc"
