// The pointing hub with real clients on 127.0.0.1: Hamlib's own rotctl -m 2
// (netrotctl) reading and commanding through the hub, with a fake owner whose
// rules refuse what lies beyond its limits; several sockets at once, one
// silent and one sending an endless line; a flood; N1MM's and PstRotator's
// datagrams; the JSON state broadcast received and read for several seconds.
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>

#include "hub/pointing_hub.h"
#include "rotator/rotctld_client.h"
#include "rotctld_peer.h"

namespace {

quint16 freeTcpPort() {
  QTcpServer probe;
  return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}
// A UDP port free together with the one after it (PstRotator answers on +1).
quint16 freeUdpPair() {
  for (int i = 0; i < 50; ++i) {
    QUdpSocket a, b;
    if (!a.bind(QHostAddress::LocalHost, 0)) continue;
    const quint16 p = a.localPort();
    if (p < 65535 && b.bind(QHostAddress::LocalHost, quint16(p + 1))) return p;
  }
  return 0;
}

struct Rotctl {
  int exitCode = -1;
  QString out, err;  // rotctl says its errors on the standard output
};
// Hamlib's rotctl against the hub, one command per run as an operator types
// it; the event loop runs meanwhile (the hub answers from it).
Rotctl rotctl(quint16 port, const QStringList& command) {
  QProcess p;
  QSignalSpy finished(&p, &QProcess::finished);
  p.start(QStringLiteral("rotctl"), QStringList{"-m", "2", "-r", QStringLiteral("127.0.0.1:%1").arg(port)} + command);
  Rotctl r;
  if (!finished.wait(60000)) {
    p.kill();
    p.waitForFinished();
    return r;
  }
  r.exitCode = p.exitCode();
  r.out = QString::fromLatin1(p.readAllStandardOutput());
  r.err = QString::fromLatin1(p.readAllStandardError());
  return r;
}

}  // namespace

class HubClientsTest : public QObject {
  Q_OBJECT

  PointingHub* hub_ = nullptr;
  HubSettings settings_;
  QStringList log_;

  // The owner: rotator at 123.4/21.5 read back, limits 0..360 and 5..85.
  void makeHub(bool allow) {
    delete hub_;
    log_.clear();
    hub_ = new PointingHub;
    connect(hub_, &PointingHub::logLine, hub_, [this](const QString& l) { log_ << l; });
    HubSnapshot s;
    s.utc = QDateTime(QDate(2027, 1, 4), QTime(2, 30, 0), Qt::UTC);
    s.readBack = HubAzEl{123.4, 21.5};
    s.commanded = HubAzEl{123.5, 21.6};
    s.azMinDeg = 0;
    s.azMaxDeg = 360;
    s.elMinDeg = 5;
    s.elMaxDeg = 85;
    hub_->setSnapshot(s);
    hub_->setCheck([](double az, double el) -> QString {
      if (az < 0 || az > 360) return QStringLiteral("acimut fuera de los límites");
      if (el < 5 || el > 85) return QStringLiteral("elevación fuera de los límites");
      return {};
    });
    settings_ = HubSettings();
    settings_.rotctldEnabled = true;
    settings_.rotctldPort = freeTcpPort();
    settings_.allowCommands = allow;
    QVERIFY(settings_.rotctldPort != 0);
    QCOMPARE(hub_->apply(settings_), QStringList());
  }

 private slots:
  void init() {
    if (QStandardPaths::findExecutable(QStringLiteral("rotctl")).isEmpty()) QSKIP("Hamlib's rotctl is not installed");
  }
  void cleanup() {
    delete hub_;
    hub_ = nullptr;
  }

  // Reading: rotctl gets the read-back position, the hub's name and its
  // range (which rotctl then applies itself).
  void rotctlReadsThePosition() {
    makeHub(false);
    const Rotctl p = rotctl(settings_.rotctldPort, {"p"});
    QCOMPARE(p.exitCode, 0);
    QCOMPARE(p.out, QStringLiteral("123.40\n21.50\n"));
    const Rotctl info = rotctl(settings_.rotctldPort, {"_"});
    QCOMPARE(info.out.trimmed(), QStringLiteral("Orvane pointing hub"));
    // The range the hub said: rotctl itself refuses 400°, without asking.
    QSignalSpy asked(hub_, &PointingHub::manualTargetRequested);
    const Rotctl beyond = rotctl(settings_.rotctldPort, {"P", "400", "20"});
    QVERIFY(beyond.exitCode != 0);
    QVERIFY2(beyond.out.contains("range problem az=400.00(min=0.00,max=360.00)"), qPrintable(beyond.out));
    QCOMPARE(asked.count(), 0);
  }

  // Commanding while not allowed: refused with Hamlib's "not available", logged
  // with the client; nothing reaches the owner.
  void refusedWhileNotAllowed() {
    makeHub(false);
    QSignalSpy asked(hub_, &PointingHub::manualTargetRequested);
    QSignalSpy stops(hub_, &PointingHub::stopRequested);
    QSignalSpy parks(hub_, &PointingHub::parkRequested);
    for (const QStringList& c : {QStringList{"P", "100", "20"}, QStringList{"S"}, QStringList{"K"}}) {
      const Rotctl r = rotctl(settings_.rotctldPort, c);
      QVERIFY2(r.exitCode != 0, qPrintable(c.join(' ')));
      QVERIFY2(r.out.contains("Feature not available"), qPrintable(r.out));
    }
    QCOMPARE(asked.count() + stops.count() + parks.count(), 0);
    QCOMPARE(hub_->counters().notAllowed, 3);
    QVERIFY(log_.filter(QRegularExpression("rotctld 127\\.0\\.0\\.1:\\d+ rechazado: no se permite")).size() == 3);
  }

  // Allowed: set, stop and park reach the owner with the client's name; a
  // position the owner's rules refuse comes back as rotctld's "invalid
  // parameter", with the reason in the log.
  void commandsWhenAllowed() {
    makeHub(true);
    QSignalSpy asked(hub_, &PointingHub::manualTargetRequested);
    QSignalSpy stops(hub_, &PointingHub::stopRequested);
    QSignalSpy parks(hub_, &PointingHub::parkRequested);
    QCOMPARE(rotctl(settings_.rotctldPort, {"P", "200.25", "33.5"}).exitCode, 0);
    QCOMPARE(asked.count(), 1);
    QCOMPARE(asked[0][0].toDouble(), 200.25);
    QCOMPARE(asked[0][1].toDouble(), 33.5);
    QVERIFY(asked[0][2].toString().startsWith("rotctld 127.0.0.1:"));
    QCOMPARE(rotctl(settings_.rotctldPort, {"S"}).exitCode, 0);
    QCOMPARE(rotctl(settings_.rotctldPort, {"K"}).exitCode, 0);
    QCOMPARE(stops.count(), 1);
    QCOMPARE(parks.count(), 1);
    // Inside rotctl's range (the hub said 5..85 for elevation) but below the
    // owner's mask: the owner's rule answers.
    hub_->setCheck([](double, double el) { return el < 10 ? QStringLiteral("por debajo de la máscara") : QString(); });
    const Rotctl masked = rotctl(settings_.rotctldPort, {"P", "100", "7"});
    QVERIFY(masked.exitCode != 0);
    QVERIFY2(masked.out.contains("Invalid parameter"), qPrintable(masked.out));
    QCOMPARE(asked.count(), 1);
    QVERIFY(!log_.filter("por debajo de la máscara").isEmpty());
  }

  // The hub in front of the real rotctld -m 1, as the tracking window will
  // wire it: a position asked through the hub by rotctl -m 2 is sent to the
  // daemon, and rotctl -m 2 reads back, through the hub, where the daemon's
  // dummy rotator went.
  void throughToTheRealDaemon() {
    RotctldPeer peer;
    if (!peer.start()) QSKIP("rotctld could not be started");
    makeHub(true);
    RotctldClient link;
    QSignalSpy linked(&link, &RotctldClient::connected);
    link.connectTo(QStringLiteral("127.0.0.1"), peer.port());
    QVERIFY(linked.wait(20000));
    connect(hub_, &PointingHub::manualTargetRequested, &link, [&](double az, double el) { link.setPosition(az, el); });
    connect(&link, &RotctldClient::positionRead, hub_, [this](double az, double el) {
      HubSnapshot s = hub_->snapshot();
      s.readBack = HubAzEl{az, el};
      hub_->setSnapshot(s);
    });
    QTimer poll;
    connect(&poll, &QTimer::timeout, &link, [&] { link.readPosition(); });
    poll.start(200);
    QCOMPARE(rotctl(settings_.rotctldPort, {"P", "3", "6"}).exitCode, 0);
    QElapsedTimer t;
    t.start();
    QString read;
    while (t.elapsed() < 120000 && (read = rotctl(settings_.rotctldPort, {"p"}).out) != QStringLiteral("3.00\n6.00\n"))
      QTest::qWait(300);
    QCOMPARE(read, QStringLiteral("3.00\n6.00\n"));
    poll.stop();
    const auto [az, el] = peer.position();
    QCOMPARE(az, 3.0);
    QCOMPARE(el, 6.0);
  }

  // The time back to the previous target runs from the last position asked.
  void manualTargetExpires() {
    makeHub(true);
    settings_.manualTimeoutSecs = 1;
    hub_->apply(settings_);
    QSignalSpy expired(hub_, &PointingHub::manualTargetExpired);
    QCOMPARE(hub_->requestPosition(10, 20, "test"), 0);
    QVERIFY(expired.wait(20000));
    QCOMPARE(expired[0][0].toString(), QStringLiteral("test"));
  }

  // Several clients at once: one connected and silent, one sending a line
  // without end (closed once it passes the bound), one not reading its
  // replies; rotctl is answered all the while and the event loop runs.
  void severalClientsOneSilent() {
    makeHub(true);
    QTcpSocket silent, endless, partial;
    for (QTcpSocket* s : {&silent, &endless, &partial}) {
      s->connectToHost(QHostAddress::LocalHost, settings_.rotctldPort);
      QVERIFY(s->waitForConnected(5000));
    }
    QTRY_COMPARE_WITH_TIMEOUT(hub_->rotctldClients(), 3, 10000);
    partial.write("+P 100 ");  // half a line, the rest never comes
    endless.write(QByteArray(300, 'x'));
    QTRY_COMPARE_WITH_TIMEOUT(endless.state(), QAbstractSocket::UnconnectedState, 10000);
    QCOMPARE(hub_->counters().closedClients, 1);
    QVERIFY(!log_.filter(QRegularExpression("cerrado: línea de más de 256 bytes")).isEmpty());
    for (int i = 0; i < 3; ++i) QCOMPARE(rotctl(settings_.rotctldPort, {"p"}).out, QStringLiteral("123.40\n21.50\n"));
    // Two more on one socket, pipelined, each line answered in turn.
    QTcpSocket both;
    both.connectToHost(QHostAddress::LocalHost, settings_.rotctldPort);
    QVERIFY(both.waitForConnected(5000));
    both.write("+p\n;\\get_info\nZ\n");
    QByteArray got;
    QTRY_VERIFY_WITH_TIMEOUT((got += both.readAll()).count('\n') >= 6, 10000);
    QCOMPARE(got, QByteArray("get_pos:\nAzimuth: 123.40\nElevation: 21.50\nRPRT 0\n"
                             "get_info:;Info: Orvane pointing hub;RPRT 0\nRPRT -4\n"));
    QCOMPARE(silent.state(), QAbstractSocket::ConnectedState);
    QCOMPARE(partial.state(), QAbstractSocket::ConnectedState);
  }

  // A flood from one client: moves at the operator's rate (10 a second),
  // reads at 50; the rest refused with "rejected", counted, one log line a
  // burst; what was taken reached the owner, nothing more.
  void floodRateLimited() {
    makeHub(true);
    QSignalSpy asked(hub_, &PointingHub::manualTargetRequested);
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, settings_.rotctldPort);
    QVERIFY(s.waitForConnected(5000));
    QByteArray lines;
    for (int i = 0; i < 200; ++i) lines += "P 100 20\n";
    for (int i = 0; i < 200; ++i) lines += "p\n";
    s.write(lines);
    QByteArray got;
    // Every line answered: RPRT for a move, a position (two lines) or RPRT for a read.
    QTRY_VERIFY_WITH_TIMEOUT((got += s.readAll()).count('\n') >= 400, 20000);
    const qint64 taken = asked.count();
    QVERIFY2(taken >= 10 && taken < 40, qPrintable(QString::number(taken)));
    QCOMPARE(got.count("RPRT 0\n"), taken);
    QVERIFY(hub_->counters().rateLimited >= 400 - taken - 100);
    QVERIFY(got.contains("RPRT -9\n"));
    QCOMPARE(log_.filter("órdenes por segundo").size(), 2);  // one for the moves, one for the reads
    QCOMPARE(log_.filter(QRegularExpression("pide ir a")).size(), taken);
  }

  // N1MM turns the azimuth (the elevation kept where the rotator reads) and
  // stops; PstRotator turns both axes and is answered its queries on the
  // port after the listening one; a foreign-looking or malformed datagram
  // does nothing.
  void rotorDatagrams() {
    makeHub(true);
    settings_.n1mmEnabled = true;
    settings_.pstEnabled = true;
    settings_.n1mmPort = freeUdpPair();
    do settings_.pstPort = freeUdpPair();
    while (settings_.pstPort == settings_.n1mmPort || settings_.pstPort + 1 == settings_.n1mmPort ||
           settings_.n1mmPort + 1 == settings_.pstPort);
    QCOMPARE(hub_->apply(settings_), QStringList());
    QSignalSpy asked(hub_, &PointingHub::manualTargetRequested);
    QSignalSpy stops(hub_, &PointingHub::stopRequested);
    QSignalSpy parks(hub_, &PointingHub::parkRequested);
    QUdpSocket replies;
    QVERIFY(replies.bind(QHostAddress::LocalHost, quint16(settings_.pstPort + 1)));
    QUdpSocket out;
    const auto send = [&](const QByteArray& d, quint16 port) { out.writeDatagram(d, QHostAddress::LocalHost, port); };
    send("<N1MMRotor><rotor>EME</rotor><goazi>155.5</goazi><offset>0</offset><bidirectional>0</bidirectional>"
         "<freqband>1296</freqband></N1MMRotor>",
         settings_.n1mmPort);
    QTRY_COMPARE_WITH_TIMEOUT(asked.count(), 1, 10000);
    QCOMPARE(asked[0][0].toDouble(), 155.5);
    QCOMPARE(asked[0][1].toDouble(), 21.5);
    QVERIFY(asked[0][2].toString().startsWith("N1MM 127.0.0.1:"));
    send("<N1MMRotor><stop><rotor>EME</rotor></stop></N1MMRotor>", settings_.n1mmPort);
    QTRY_COMPARE_WITH_TIMEOUT(stops.count(), 1, 10000);
    send("<PST><TRACK>0</TRACK><AZIMUTH>201.5</AZIMUTH><ELEVATION>40</ELEVATION></PST>", settings_.pstPort);
    QTRY_COMPARE_WITH_TIMEOUT(asked.count(), 2, 10000);
    QCOMPARE(asked[1][0].toDouble(), 201.5);
    QCOMPARE(asked[1][1].toDouble(), 40.0);
    send("<PST><ELEVATION>2</ELEVATION></PST>", settings_.pstPort);  // below the owner's limit
    send("<PST><AZIMUTH>1</AZIMUTH><STOP>1</STOP></PST>", settings_.pstPort);  // malformed
    send("<PST><PARK>1</PARK></PST>", settings_.pstPort);
    QTRY_COMPARE_WITH_TIMEOUT(parks.count(), 1, 10000);
    QCOMPARE(asked.count(), 2);
    QCOMPARE(hub_->counters().refusedByCheck, 1);
    QCOMPARE(hub_->counters().malformed, 1);
    send("<PST>AZ?</PST>", settings_.pstPort);
    send("<PST>EL?</PST>", settings_.pstPort);
    QByteArrayList answers;
    QTRY_VERIFY_WITH_TIMEOUT((replies.hasPendingDatagrams() && (answers << replies.receiveDatagram().data(), true),
                              answers.size() >= 2),
                             10000);
    QCOMPARE(answers, (QByteArrayList{"AZ:123.4\r", "EL:21.5\r"}));
    // Not allowed: the queries are still answered, the turns refused.
    settings_.allowCommands = false;
    hub_->apply(settings_);
    send("<PST><AZIMUTH>10</AZIMUTH></PST>", settings_.pstPort);
    QTRY_COMPARE_WITH_TIMEOUT(hub_->counters().notAllowed, 1, 10000);
    QCOMPARE(asked.count(), 2);
  }

  // The state broadcast: one datagram a second with the snapshot's figures,
  // read for several seconds as a receiver would.
  void stateBroadcastReceived() {
    makeHub(false);
    QUdpSocket receiver;
    QVERIFY(receiver.bind(QHostAddress::LocalHost, 0));
    settings_.jsonEnabled = true;
    settings_.jsonPort = receiver.localPort();
    QCOMPARE(hub_->apply(settings_), QStringList());
    HubSnapshot s = hub_->snapshot();
    s.targetName = QStringLiteral("Moon");
    s.target = s.moon = HubAzEl{150.25, 30.5};
    EmeFigures f;
    f.mhz = 1296;
    f.dopplerHz = -1234.5;
    f.spreadHz = 3.2;
    f.tskyK = 12.5;
    f.dx = EmeFigures::Dx{};
    f.dx->dopplerHz = 567.0;
    s.eme = f;
    s.rxHz = 1296050000.0 - 1234.5;
    s.txHz = 1296050000.0;
    s.dopplerMode = QStringLiteral("ownecho");
    s.ptt = true;
    s.dxCall = QStringLiteral("DL7APV");
    s.dxGrid = QStringLiteral("JO62");
    QList<QJsonObject> got;
    QElapsedTimer t;
    t.start();
    for (int second = 0; got.size() < 4 && t.elapsed() < 60000;) {
      s.utc = QDateTime(QDate(2027, 1, 4), QTime(2, 30, second++), Qt::UTC);
      hub_->setSnapshot(s);
      QTest::qWait(200);
      while (receiver.hasPendingDatagrams()) {
        QJsonParseError e;
        const QJsonDocument d = QJsonDocument::fromJson(receiver.receiveDatagram().data(), &e);
        QCOMPARE(e.error, QJsonParseError::NoError);
        got << d.object();
      }
    }
    QVERIFY(got.size() >= 4);
    for (const QJsonObject& o : got) {
      QCOMPARE(o["schema"].toInt(), 1);
      QVERIFY(o["utc"].toString().startsWith("2027-01-04T02:30:"));
      QCOMPARE(o["target"]["name"].toString(), QStringLiteral("Moon"));
      QCOMPARE(o["moon"]["az_deg"].toDouble(), 150.25);
      QCOMPARE(o["eme"]["doppler_hz"].toDouble(), -1234.5);
      QCOMPARE(o["eme"]["tsky_k"].toDouble(), 12.5);
      QVERIFY(o["eme"]["dgrd_db"].isNull());
      QCOMPARE(o["eme"]["dx"]["doppler_hz"].toDouble(), 567.0);
      QCOMPARE(o["rotator"]["read_back"]["az_deg"].toDouble(), 123.4);
      QCOMPARE(o["rotator"]["commanded"]["el_deg"].toDouble(), 21.6);
      QCOMPARE(o["rotator"]["limits"]["el_min_deg"].toDouble(), 5.0);
      QCOMPARE(o["radio"]["tx_hz"].toDouble(), 1296050000.0);
      QCOMPARE(o["radio"]["doppler_mode"].toString(), QStringLiteral("ownecho"));
      QCOMPARE(o["radio"]["ptt"].toBool(), true);
      QCOMPARE(o["dx"]["call"].toString(), QStringLiteral("DL7APV"));
    }
    // A second apart: the UTC seconds go up, never twice the same datagram in one second's batch.
    QVERIFY(got.first()["utc"].toString() != got.last()["utc"].toString());
    QVERIFY(hub_->counters().broadcasts >= 4);
  }
};

QTEST_GUILESS_MAIN(HubClientsTest)
#include "hub_clients_test.moc"
