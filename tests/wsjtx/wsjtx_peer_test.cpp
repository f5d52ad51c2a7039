// The listener and the sender against peers over real UDP on 127.0.0.1: a
// scripted peer (datagrams built in tests/wsjtx/datagram_builder.h) for the
// new types, the address and schema replies go to and the no-loop rule; and
// the real WSJT-X (Debian's wsjtx under Xvfb, a fresh home, its UDP server
// set to the test's port) taking a Configure: its next Status carries the DX
// call and grid sent. That one skips, saying why, without wsjtx or Xvfb.
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QNetworkDatagram>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include "datagram_builder.h"
#include "shared/seams.h"
#include "wsjtx/wsjtx_listener.h"
#include "wsjtx/wsjtx_sender.h"

namespace {

quint16 freeUdpPort() {
  QUdpSocket probe;
  if (!probe.bind(QHostAddress::LocalHost, 0)) return 0;
  return probe.localPort();
}

// The fields of a Configure as the peer reads them.
struct ConfigureSeen {
  quint32 schema = 0, type = 0, tolerance = 0, period = 0, rxDf = 0;
  QByteArray id, mode, subMode, call, grid;
  bool fast = true, generate = true;
};
ConfigureSeen readConfigure(QByteArray bytes) {
  ConfigureSeen c;
  quint32 magic = 0;
  QDataStream s(&bytes, QIODevice::ReadOnly);
  s >> magic >> c.schema >> c.type >> c.id >> c.mode >> c.tolerance >> c.subMode >> c.fast >> c.period >> c.rxDf >>
      c.call >> c.grid >> c.generate;
  return c;
}

}  // namespace

class WsjtxPeerTest : public QObject {
  Q_OBJECT

  Seams seams_;
  QDateTime now_ = QDateTime(QDate(2024, 3, 9), QTime(21, 0), Qt::UTC);

  WsjtxSettings settingsOn(quint16 port) {
    WsjtxSettings s;
    s.enabled = true;
    s.port = port;
    return s;
  }

 private slots:
  void init() {
    seams_.clock = [this] { return now_; };
  }

  void scriptedPeer() {
    WsjtxListener listener(seams_);
    WsjtxSender sender(&listener, seams_);
    listener.setSettings(settingsOn(freeUdpPort()));
    QCOMPARE(listener.state(), WsjtxListener::State::Listening);
    const quint16 port = listener.localPort();
    QUdpSocket peer;
    QVERIFY(peer.bind(QHostAddress::LocalHost, 0));
    QCOMPARE(sender.sendDx(QStringLiteral("DL7YC"), QStringLiteral("JO62")), WsjtxSender::Result::NoPeer);

    QSignalSpy statuses(&listener, &WsjtxListener::statusReceived);
    QSignalSpy decodes(&listener, &WsjtxListener::decodeReceived);
    QSignalSpy logged(&listener, &WsjtxListener::qsoLogged);
    QSignalSpy adif(&listener, &WsjtxListener::adifLogged);
    const QString id = QStringLiteral("WSJT-X - 10G");
    // It speaks schema 2 and can speak 3, as WSJT-X 2.6 starts.
    peer.writeDatagram(heartbeatDatagram(id, QStringLiteral("2.6.1"), QStringLiteral("x"), 2), QHostAddress::LocalHost, port);
    StatusFields f;
    f.dxCall = QStringLiteral("K1JT");
    f.dxGrid = QStringLiteral("FN20");
    peer.writeDatagram(statusDatagram(id, f, 2), QHostAddress::LocalHost, port);
    QTRY_COMPARE_WITH_TIMEOUT(statuses.size(), 1, 20000);
    QCOMPARE(listener.followed()->port, peer.localPort());

    // The DX goes to the port it came from, to its Id, in schema 3.
    QCOMPARE(sender.sendDx(QStringLiteral("dl7yc"), QStringLiteral("jo62")), WsjtxSender::Result::Sent);
    QTRY_VERIFY_WITH_TIMEOUT(peer.hasPendingDatagrams(), 20000);
    const ConfigureSeen c = readConfigure(peer.receiveDatagram().data());
    QCOMPARE(c.type, 15u);
    QCOMPARE(c.schema, 3u);
    QCOMPARE(c.id, id.toUtf8());
    QCOMPARE(c.call, QByteArray("DL7YC"));
    QCOMPARE(c.grid, QByteArray("JO62"));
    QVERIFY(c.mode.isEmpty() && c.subMode.isEmpty());
    QCOMPARE(c.tolerance, 0xffffffffu);
    QCOMPARE(c.period, 0xffffffffu);
    QCOMPARE(c.rxDf, 0xffffffffu);
    QVERIFY(!c.fast && !c.generate);
    QCOMPARE(sender.sendDx(QStringLiteral("CQ"), QString()), WsjtxSender::Result::BadCall);
    QCOMPARE(sender.sendDx(QStringLiteral("DL7YC"), QStringLiteral("ZZ99")), WsjtxSender::Result::BadGrid);

    // No loop: the Status showing the call (grid still the old one), then
    // call and grid, are the echo; after that the same DX is not.
    WsjtxStatus echo;
    echo.dxCall = QStringLiteral("DL7YC");
    echo.dxGrid = QStringLiteral("FN20");
    QVERIFY(sender.isEcho(echo));
    echo.dxGrid = QStringLiteral("JO62");
    QVERIFY(sender.isEcho(echo));
    QVERIFY(!sender.echoPending());
    QVERIFY(!sender.isEcho(echo));
    // A DX changed in the program meanwhile is not the echo, and the memory
    // ends kEchoSecs after sending.
    QCOMPARE(sender.sendDx(QStringLiteral("OH2BC"), QStringLiteral("KP20")), WsjtxSender::Result::Sent);
    WsjtxStatus other;
    other.dxCall = QStringLiteral("K1JT");
    QVERIFY(!sender.isEcho(other));
    now_ = now_.addSecs(WsjtxSender::kEchoSecs + 1);
    other.dxCall = QStringLiteral("OH2BC");
    QVERIFY(!sender.isEcho(other));
    QVERIFY(!sender.echoPending());

    // A highlight goes the same way.
    while (peer.hasPendingDatagrams()) peer.receiveDatagram();
    QCOMPARE(sender.sendHighlight({QStringLiteral("DL7YC"), WsjtxColour{255, 255, 0}, std::nullopt, true}),
             WsjtxSender::Result::Sent);
    QTRY_VERIFY_WITH_TIMEOUT(peer.hasPendingDatagrams(), 20000);
    QCOMPARE(peer.receiveDatagram().data().mid(8, 4), QByteArray::fromHex("0000000d"));

    // Decodes, logged QSOs and the ADIF record are handed on; a decode cut
    // short is counted and not handed on.
    const qint64 malformed = listener.malformedCount();
    peer.writeDatagram(decodeDatagram(id, QStringLiteral("CQ EME DL7YC JO62")).data().chopped(4), QHostAddress::LocalHost,
                       port);
    peer.writeDatagram(decodeDatagram(id, QStringLiteral("K1JT DL7YC JO62")), QHostAddress::LocalHost, port);
    QTRY_COMPARE_WITH_TIMEOUT(decodes.size(), 1, 20000);
    QCOMPARE(listener.malformedCount(), malformed + 1);
    QCOMPARE(decodes[0][1].value<WsjtxDecode>().text, QStringLiteral("K1JT DL7YC JO62"));
    QCOMPARE(decodes[0][1].value<WsjtxDecode>().snrDb, -18);
    QCOMPARE(decodes[0][1].value<WsjtxDecode>().dtSecs, 0.2);
    peer.writeDatagram(Datagram(12, id).text(QStringLiteral("<call:5>DL7YC <EOR>")), QHostAddress::LocalHost, port);
    QTRY_COMPARE_WITH_TIMEOUT(adif.size(), 1, 20000);
    QCOMPARE(adif[0][1].toString(), QStringLiteral("<call:5>DL7YC <EOR>"));
    QCOMPARE(logged.size(), 0);

    // Another program's decodes are not the followed one's.
    peer.writeDatagram(decodeDatagram(QStringLiteral("JTDX"), QStringLiteral("CQ OH2BC KP20")), QHostAddress::LocalHost, port);
    peer.writeDatagram(decodeDatagram(id, QStringLiteral("CQ K1JT FN20")), QHostAddress::LocalHost, port);
    QTRY_COMPARE_WITH_TIMEOUT(decodes.size(), 2, 20000);
    QCOMPARE(decodes[1][1].value<WsjtxDecode>().text, QStringLiteral("CQ K1JT FN20"));
  }

  void realWsjtx() {
    const QString wsjtx = QStandardPaths::findExecutable(QStringLiteral("wsjtx"));
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (wsjtx.isEmpty()) QSKIP("wsjtx is not installed (Debian package wsjtx)");
    if (xvfb.isEmpty()) QSKIP("Xvfb is not installed (Debian package xvfb)");
    seams_.clock = [] { return QDateTime::currentDateTimeUtc(); };
    WsjtxListener listener(seams_);
    WsjtxSender sender(&listener, seams_);
    const quint16 port = freeUdpPort();
    QVERIFY(port != 0);
    listener.setSettings(settingsOn(port));
    QCOMPARE(listener.state(), WsjtxListener::State::Listening);

    // A home of its own: its settings (the UDP server is this test's port;
    // it takes Configure only with "Accept UDP requests" on), its lock file
    // and shared memory in a temporary folder of its own.
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral(".config")) && QDir(home.path()).mkpath(QStringLiteral("tmp")));
    QFile ini(home.filePath(QStringLiteral(".config/WSJT-X.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[Configuration]\nMyCall=EA1ABC\nMyGrid=IN53\nAcceptUDPRequests=true\n"
                             "UDPServer=127.0.0.1\nUDPServerPort=%1\n")
                  .arg(port)
                  .toLatin1());
    ini.close();

    QProcess x;
    x.setProgram(xvfb);
    x.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    x.start();
    QVERIFY(x.waitForStarted(20000));
    QTRY_VERIFY_WITH_TIMEOUT(x.canReadLine(), 30000);
    const QString display = QStringLiteral(":") + QString::fromLatin1(x.readLine()).trimmed();

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("TMPDIR"), home.filePath(QStringLiteral("tmp")));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setStandardOutputFile(QProcess::nullDevice());
    program.start(wsjtx, {});
    QVERIFY(program.waitForStarted(20000));
    const auto stop = qScopeGuard([&] {
      program.terminate();
      if (!program.waitForFinished(10000)) program.kill();
      program.waitForFinished(5000);
      // Its decoder (jt9) outlives it when it is ended: end whatever still
      // runs from this test's home.
      QProcess::execute(QStringLiteral("pkill"), {QStringLiteral("-f"), home.path()});
      x.terminate();
      if (!x.waitForFinished(10000)) x.kill();
    });

    QList<WsjtxStatus> seen;
    connect(&listener, &WsjtxListener::statusReceived, this,
            [&](const QString&, const WsjtxStatus& s) { seen.append(s); });
    QTRY_VERIFY_WITH_TIMEOUT(!seen.isEmpty(), 90000);
    const auto followed = listener.followed();
    QVERIFY(followed);
    QCOMPARE(followed->id, QStringLiteral("WSJT-X"));
    QVERIFY(followed->version.startsWith(QStringLiteral("2.")));
    QCOMPARE(*seen.last().deCall, QStringLiteral("EA1ABC"));
    QVERIFY(seen.last().dxCall->isEmpty());

    QCOMPARE(sender.sendDx(QStringLiteral("DL7YC"), QStringLiteral("JO62")), WsjtxSender::Result::Sent);
    const auto carries = [&](const WsjtxStatus& s) {
      return s.dxCall.value_or(QString()) == u"DL7YC" && s.dxGrid.value_or(QString()) == u"JO62";
    };
    QTRY_VERIFY_WITH_TIMEOUT(!seen.isEmpty() && carries(seen.last()), 60000);
    QVERIFY(sender.isEcho(seen.last()));  // the echo, and the end of it
    QVERIFY(!sender.echoPending());
    // A highlight it takes without complaint; it keeps talking.
    QCOMPARE(sender.sendHighlight({QStringLiteral("DL7YC"), WsjtxColour{255, 255, 0}, WsjtxColour{0, 0, 0}, true}),
             WsjtxSender::Result::Sent);
    // A second DX replaces the first.
    QCOMPARE(sender.sendDx(QStringLiteral("K1JT"), QStringLiteral("FN20")), WsjtxSender::Result::Sent);
    QTRY_VERIFY_WITH_TIMEOUT(seen.last().dxCall.value_or(QString()) == u"K1JT" &&
                                 seen.last().dxGrid.value_or(QString()) == u"FN20",
                             60000);
    QCOMPARE(program.state(), QProcess::Running);
  }
};

QTEST_GUILESS_MAIN(WsjtxPeerTest)
#include "wsjtx_peer_test.moc"
