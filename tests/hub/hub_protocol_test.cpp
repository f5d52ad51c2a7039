// The hub's protocol readers and writers. rotctld's lines are asked of
// Hamlib's real rotctld -m 1 and of the hub's writer, and the replies
// compared byte for byte where the two must agree; N1MM's and PstRotator's
// datagrams as their programs send them and as they must not be taken; the
// settings as Config.txt keeps them.
#include <QTest>

#include "hub/hub_settings.h"
#include "hub/rotctld_protocol.h"
#include "hub/rotor_datagrams.h"
#include "rotctld_peer.h"
#include "shared/config_file.h"

namespace {

// A reply as the hub's server writes it for a line, with the rotator read
// back at (az, el) and the given range, every command accepted.
QByteArray hubReply(const QByteArray& line, double az, double el, const RotctldHubRange& range) {
  const RotctldRequest r = readRotctldLine(line);
  if (r.badArguments) return rotctldStatusReply(r, hamlib_code::kInvalid);
  switch (r.command) {
    case RotctldCommand::GetPos: return rotctldPositionReply(r, az, el);
    case RotctldCommand::SetPos:
    case RotctldCommand::Stop:
    case RotctldCommand::Park: return rotctldStatusReply(r, 0);
    case RotctldCommand::DumpState: return rotctldDumpStateReply(r, range);
    case RotctldCommand::Unknown: return rotctldStatusReply(r, hamlib_code::kNotImplemented);
    default: return {};
  }
}

QByteArray askRaw(quint16 port, const QByteArray& line) {
  QTcpSocket s;
  s.connectToHost(QHostAddress::LocalHost, port);
  if (!s.waitForConnected(5000)) return "(no connection)";
  s.write(line + "\n");
  QByteArray got;
  QElapsedTimer t;
  t.start();
  // Until the reply's last line came ("RPRT n", "done" or the plain position's second number).
  while (t.elapsed() < 10000) {
    if (s.waitForReadyRead(200)) got += s.readAll();
    if (got.endsWith('\n') && (got.contains("RPRT") || got.endsWith("done\n") || got.count('\n') >= 2)) {
      while (s.waitForReadyRead(300)) got += s.readAll();
      break;
    }
  }
  return got;
}

}  // namespace

class HubProtocolTest : public QObject {
  Q_OBJECT

 private slots:
  // The replies the real daemon gives, for the dummy rotator at rest at 0,0
  // and its range -180..450, 0..90: the hub writes the same bytes (the
  // rotator model line of \dump_state aside: the hub says it is a network
  // rotator).
  void repliesAsTheRealDaemon_data() {
    QTest::addColumn<QByteArray>("line");
    for (const char* line : {"p", "\\get_pos", "+p", ";p", "|p", ",p", "+\\get_pos", "P 0 0", "P 0.000000 0.000000",
                             "+P 0 0", ";P 0 0", "\\set_pos 0 0", "S", "+S", "\\stop", "K", "+K", ";\\park",
                             "P 10 -1", "+P 999 0", "P abc 0", "\\dump_state", "+\\dump_state", ";\\dump_state"})
      QTest::newRow(line) << QByteArray(line);
  }
  void repliesAsTheRealDaemon() {
    QFETCH(QByteArray, line);
    RotctldPeer peer;
    if (!peer.start()) QSKIP("rotctld could not be started");
    QByteArray real = askRaw(peer.port(), line);
    QVERIFY(real.endsWith('\n'));
    // Park and set move the dummy; each row has its own daemon, at rest at 0,0.
    QByteArray ours = hubReply(line, 0, 0, RotctldHubRange{-180, 450, 0, 90});
    // The dummy refuses out of range itself; the hub's owner does (tested
    // with the server): here the writer is given the same code.
    if (real.startsWith("RPRT -1") || real.endsWith("RPRT -1\n")) {
      const RotctldRequest r = readRotctldLine(line);
      ours = rotctldStatusReply(r, hamlib_code::kInvalid);
    }
    ours.replace("Rotor Model: 2", "Rotor Model: 1");
    ours.replace("\n2\nmin_az", "\n1\nmin_az");
    QCOMPARE(QString::fromLatin1(ours), QString::fromLatin1(real));
  }

  // What the hub reads strictly where rotctld's sscanf would guess.
  void refusesWhatItWouldGuess_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("bad");
    QTest::newRow("decimal comma") << QByteArray("P 10,5 3") << int(RotctldCommand::SetPos) << true;
    QTest::newRow("hex") << QByteArray("P 0x10 2") << int(RotctldCommand::SetPos) << true;
    QTest::newRow("nan") << QByteArray("P nan 0") << int(RotctldCommand::SetPos) << true;
    QTest::newRow("exponent") << QByteArray("P 1e1 2") << int(RotctldCommand::SetPos) << true;
    QTest::newRow("three numbers") << QByteArray("P 1 2 3") << int(RotctldCommand::SetPos) << true;
    QTest::newRow("one number") << QByteArray("P 10") << int(RotctldCommand::SetPos) << true;
    QTest::newRow("stop with more") << QByteArray("S extra") << int(RotctldCommand::Stop) << true;
    QTest::newRow("carriage return") << QByteArray("P 12.5 -3\r") << int(RotctldCommand::SetPos) << false;
    QTest::newRow("prefix apart") << QByteArray("+ p") << int(RotctldCommand::GetPos) << false;
    QTest::newRow("unknown") << QByteArray("Z") << int(RotctldCommand::Unknown) << false;
    QTest::newRow("rig command") << QByteArray("\\chk_vfo") << int(RotctldCommand::Unknown) << false;
    QTest::newRow("quit") << QByteArray("q") << int(RotctldCommand::Quit) << false;
    QTest::newRow("blank") << QByteArray("   ") << int(RotctldCommand::Empty) << false;
  }
  void refusesWhatItWouldGuess() {
    QFETCH(QByteArray, line);
    QFETCH(int, command);
    QFETCH(bool, bad);
    const RotctldRequest r = readRotctldLine(line);
    QCOMPARE(int(r.command), command);
    QCOMPARE(r.badArguments, bad);
    if (line.startsWith("P 12.5")) {
      QCOMPARE(r.azDeg, 12.5);
      QCOMPARE(r.elDeg, -3.0);
    }
  }

  void n1mmDatagrams_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expect");  // "turn AZ", "stop", or "refused"
    QTest::newRow("turn as N1MM sends it")
        << QByteArray("<N1MMRotor>\r\n  <rotor>EME dish</rotor>\r\n  <goazi>155.5</goazi>\r\n  <offset>0.0</offset>\r\n"
                      "  <bidirectional>0</bidirectional>\r\n  <freqband>1296</freqband>\r\n</N1MMRotor>")
        << "turn 155.5";
    QTest::newRow("with a declaration") << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><N1MMRotor><goazi>7</goazi></N1MMRotor>")
                                        << "turn 7";
    QTest::newRow("stop") << QByteArray("<N1MMRotor><stop><rotor>EME dish</rotor><freqband>1296</freqband></stop></N1MMRotor>")
                          << "stop";
    QTest::newRow("offset") << QByteArray("<N1MMRotor><goazi>10</goazi><offset>5</offset></N1MMRotor>") << "refused";
    QTest::newRow("bidirectional") << QByteArray("<N1MMRotor><goazi>10</goazi><bidirectional>1</bidirectional></N1MMRotor>")
                                   << "refused";
    QTest::newRow("no azimuth") << QByteArray("<N1MMRotor><rotor>x</rotor></N1MMRotor>") << "refused";
    QTest::newRow("comma") << QByteArray("<N1MMRotor><goazi>10,5</goazi></N1MMRotor>") << "refused";
    QTest::newRow("twice") << QByteArray("<N1MMRotor><goazi>1</goazi><goazi>2</goazi></N1MMRotor>") << "refused";
    QTest::newRow("unknown element") << QByteArray("<N1MMRotor><goazi>1</goazi><goel>2</goel></N1MMRotor>") << "refused";
    QTest::newRow("cut short") << QByteArray("<N1MMRotor><goazi>1</goazi>") << "refused";
    QTest::newRow("entity bomb") << QByteArray("<!DOCTYPE a [<!ENTITY a \"aaaa\">]><N1MMRotor><goazi>&a;</goazi></N1MMRotor>")
                                 << "refused";
    QTest::newRow("too long") << QByteArray("<N1MMRotor><rotor>" + QByteArray(600, 'x') + "</rotor><goazi>1</goazi></N1MMRotor>")
                              << "refused";
    QTest::newRow("other root") << QByteArray("<PST><AZIMUTH>1</AZIMUTH></PST>") << "refused";
  }
  void n1mmDatagrams() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expect);
    const RotorDatagramReading r = readN1mmDatagram(bytes);
    if (expect == "refused") {
      QVERIFY(!r.datagram);
      QVERIFY(!r.refusal.isEmpty());
      return;
    }
    QVERIFY2(r.datagram, qPrintable(r.refusal));
    if (expect == "stop") {
      QCOMPARE(int(r.datagram->kind), int(RotorDatagramKind::Stop));
    } else {
      QCOMPARE(int(r.datagram->kind), int(RotorDatagramKind::Turn));
      QCOMPARE(*r.datagram->azDeg, expect.mid(5).toDouble());
      QVERIFY(!r.datagram->elDeg);
    }
  }

  void pstDatagrams_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expect");  // "turn AZ EL" (- for none), "stop", "park", "az?", "el?", "refused"
    QTest::newRow("azimuth and elevation") << QByteArray("<PST><AZIMUTH>180</AZIMUTH><ELEVATION>45.5</ELEVATION></PST>")
                                           << "turn 180 45.5";
    QTest::newRow("as QLog sends it") << QByteArray("<PST><TRACK>0</TRACK><AZIMUTH>12.3</AZIMUTH><ELEVATION>4.0</ELEVATION></PST>")
                                      << "turn 12.3 4";
    QTest::newRow("azimuth alone") << QByteArray("<PST><AZIMUTH>90</AZIMUTH></PST>") << "turn 90 -";
    QTest::newRow("elevation alone") << QByteArray("<PST><ELEVATION>30</ELEVATION></PST>") << "turn - 30";
    QTest::newRow("stop") << QByteArray("<PST><STOP>1</STOP></PST>") << "stop";
    QTest::newRow("park") << QByteArray("<PST><PARK>1</PARK></PST>") << "park";
    QTest::newRow("azimuth query") << QByteArray("<PST>AZ?</PST>") << "az?";
    QTest::newRow("elevation query") << QByteArray("<PST>EL?</PST>") << "el?";
    QTest::newRow("stop and turn") << QByteArray("<PST><STOP>1</STOP><AZIMUTH>1</AZIMUTH></PST>") << "refused";
    QTest::newRow("query and turn") << QByteArray("<PST>AZ?<AZIMUTH>1</AZIMUTH></PST>") << "refused";
    QTest::newRow("other query") << QByteArray("<PST>MODE?</PST>") << "refused";
    QTest::newRow("attribute") << QByteArray("<PST><AZIMUTH unit=\"rad\">1</AZIMUTH></PST>") << "refused";
    QTest::newRow("infinite") << QByteArray("<PST><AZIMUTH>inf</AZIMUTH></PST>") << "refused";
    QTest::newRow("lower case") << QByteArray("<pst><azimuth>1</azimuth></pst>") << "refused";
    QTest::newRow("empty") << QByteArray("") << "refused";
  }
  void pstDatagrams() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expect);
    const RotorDatagramReading r = readPstDatagram(bytes);
    if (expect == "refused") {
      QVERIFY(!r.datagram);
      return;
    }
    QVERIFY2(r.datagram, qPrintable(r.refusal));
    const QStringList w = expect.split(' ');
    const QMap<QString, RotorDatagramKind> kinds{{"turn", RotorDatagramKind::Turn},   {"stop", RotorDatagramKind::Stop},
                                                 {"park", RotorDatagramKind::Park},   {"az?", RotorDatagramKind::QueryAz},
                                                 {"el?", RotorDatagramKind::QueryEl}};
    QCOMPARE(int(r.datagram->kind), int(kinds.value(w[0])));
    if (w[0] != "turn") return;
    QCOMPARE(r.datagram->azDeg.has_value(), w[1] != "-");
    QCOMPARE(r.datagram->elDeg.has_value(), w[2] != "-");
    if (r.datagram->azDeg) QCOMPARE(*r.datagram->azDeg, w[1].toDouble());
    if (r.datagram->elDeg) QCOMPARE(*r.datagram->elDeg, w[2].toDouble());
  }

  void pstAnswer() {
    // Read back as PstRotator's clients read it: "AZ:" and the degrees, a CR at the end.
    QCOMPARE(pstQueryAnswer(RotorDatagramKind::QueryAz, 123.44), QByteArray("AZ:123.4\r"));
    QCOMPARE(pstQueryAnswer(RotorDatagramKind::QueryEl, 5.06), QByteArray("EL:5.1\r"));
  }

  // Config.txt: nothing written at the defaults; what differs is written,
  // read back the same, and bad values keep the defaults with a line each.
  void settingsInConfig() {
    QVERIFY(hubSettingsToConfig(HubSettings()).isEmpty());
    HubSettings s;
    s.rotctldEnabled = true;
    s.rotctldPort = 4599;
    s.allowCommands = true;
    s.manualTimeoutSecs = 0;
    s.pstEnabled = true;
    s.jsonEnabled = true;
    s.jsonAddress = QStringLiteral("239.255.0.7");
    SavedConfig saved;
    saved.hub = hubSettingsToConfig(s);
    QCOMPARE(saved.hub.size(), 7);
    const QByteArray text = formatConfigText(saved);
    QVERIFY(text.contains("\r\nHUBROTCTLD=1\r\n"));
    QVERIFY(!text.contains("HUBN1MM"));
    QCOMPARE(hubSettingsFromConfig(parseConfigText(text).hub), s);

    QStringList problems;
    const HubSettings bad = hubSettingsFromConfig(
        {{"HUBROTCTLD", "1"}, {"HUBROTPORT", "70000"}, {"HUBTIMEOUT", "-5"}, {"HUBRATE", "x"}}, &problems);
    QCOMPARE(problems.size(), 3);
    QVERIFY(bad.rotctldEnabled);
    QCOMPARE(bad.rotctldPort, HubSettings().rotctldPort);
    QCOMPARE(bad.manualTimeoutSecs, HubSettings().manualTimeoutSecs);
    // An address not of this machine leaves the hub off, said once.
    problems.clear();
    const HubSettings foreign = hubSettingsFromConfig({{"HUBROTCTLD", "1"}, {"HUBROTADDR", "192.0.2.1"}}, &problems);
    QVERIFY(!foreign.rotctldEnabled);
    QCOMPARE(problems.size(), 1);
  }

  // Every key is found anywhere in a line: none of the hub's may be a part of
  // another key, nor another key a part of one of them.
  void keysApart() {
    QStringList all;
    for (const char* k : kRotatorKeys) all << k;
    for (const char* k : kPointingKeys) all << k;
    for (const char* k : kRigKeys) all << k;
    for (const char* k : kLateRigKeys) all << k;
    for (const char* k : kWsjtxKeys) all << k;
    for (const char* k : kSunKeys) all << k;
    all << kKeyGridLoc << kKeyRotores << kKeyRotCom << kKeyRotTcpA << kKeyRotTcpP << kKeyDxGrid << kKeyEmeBeam
        << kKeyEmeTrx << kKeyBand << kKeyTrackWhileOpen << kKeySaveDir << kKeyStationLat << kKeyStationLon
        << kKeyRotApparent << kKeyRiseSetRefraction << kKeyStationHeight << kKeyLanguage;
    QStringList hub;
    for (const char* k : kHubKeys) hub << k;
    for (const QString& h : hub)
      for (const QString& k : all + hub)
        if (h != k) QVERIFY2(!h.contains(k) && !k.contains(h), qPrintable(h + " / " + k));
  }
};

QTEST_GUILESS_MAIN(HubProtocolTest)
#include "hub_protocol_test.moc"
