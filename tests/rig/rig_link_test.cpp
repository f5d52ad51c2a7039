// The radio link against Hamlib's real rigctld -m 1 (the dummy radio, started
// with -P RIG so that "T 1" keys its PTT) on a free loopback port: frequencies
// read and set, split, each Doppler mode's frequencies on the radio, the step
// rule, the PTT freeze, the daemon killed mid-run and restarted. A radio that
// refuses a frequency or has no split is a small stub peer (the dummy takes
// everything).
#include <QDateTime>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimeZone>
#include <cmath>
#include <memory>

#include "rotator/rotctld_peer.h"
#include "rig/rig_link.h"
#include "rig/rigctld_client.h"
#include "tracking/hamlib_texts.h"
#include "tracking/rig_texts.h"

namespace {

RotctldPeer rigPeer() { return RotctldPeer(QStringLiteral("rigctld"), {"-P", "RIG"}); }

// A value line of the dummy's reply ("Frequency", "TX Frequency", "PTT").
QString valueOf(const RotctldPeer& peer, const QByteArray& command, const QString& key) {
  for (const QString& line : peer.ask(command))
    if (line.startsWith(key + u':')) return line.mid(key.size() + 1).trimmed();
  return QStringLiteral("(none)");
}
qint64 rx(const RotctldPeer& peer) { return valueOf(peer, "+f", QStringLiteral("Frequency")).toLongLong(); }
qint64 tx(const RotctldPeer& peer) { return valueOf(peer, "+i", QStringLiteral("TX Frequency")).toLongLong(); }

// A peer that answers each command with the reply a function chooses.
class StubRig : public QObject {
 public:
  explicit StubRig(std::function<QByteArray(const QByteArray&)> reply) : reply_(std::move(reply)) {
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      QTcpSocket* s = server_.nextPendingConnection();
      connect(s, &QTcpSocket::readyRead, s, [this, s] {
        while (s->canReadLine()) {
          const QByteArray line = s->readLine().trimmed();
          received << line;
          s->write(reply_(line));
        }
      });
    });
  }
  quint16 port() const { return server_.serverPort(); }
  QList<QByteArray> received;

 private:
  QTcpServer server_;
  std::function<QByteArray(const QByteArray&)> reply_;
};

// A radio as a stub: split and "F" answered with these RPRT codes, PTT off,
// the dial on 432 MHz.
std::function<QByteArray(const QByteArray&)> stubRadio(int splitCode, int setFreqCode) {
  return [=](const QByteArray& line) -> QByteArray {
    if (line == "+S 1 VFOB") return "set_split_vfo: 1 VFOB\nRPRT " + QByteArray::number(splitCode) + "\n";
    if (line == "+t") return "get_ptt:\nPTT: 0\nRPRT 0\n";
    if (line == "+f") return "get_freq:\nFrequency: 432000000\nRPRT 0\n";
    if (line.startsWith("+F ")) return "set_freq: " + line.mid(3) + "\nRPRT " + QByteArray::number(setFreqCode) + "\n";
    return "RPRT -1\n";
  };
}

// A radio that takes no frequency while it transmits: "F" and "I" get
// RPRT -9 while *ptt (the operator's hand on the key) is on.
std::function<QByteArray(const QByteArray&)> radioRefusingWhileTransmitting(const bool* ptt) {
  return [ptt](const QByteArray& line) -> QByteArray {
    if (line == "+S 1 VFOB") return "set_split_vfo: 1 VFOB\nRPRT 0\n";
    if (line == "+t") return QByteArray("get_ptt:\nPTT: ") + (*ptt ? "1" : "0") + "\nRPRT 0\n";
    if (line == "+f") return "get_freq:\nFrequency: 1296050000\nRPRT 0\n";
    if (line.startsWith("+F ")) return "set_freq: " + line.mid(3) + "\nRPRT " + (*ptt ? "-9" : "0") + "\n";
    if (line.startsWith("+I ")) return "set_split_freq: " + line.mid(3) + "\nRPRT " + (*ptt ? "-9" : "0") + "\n";
    return "RPRT -1\n";
  };
}

// The frequency commands a stub received, in order.
QList<QByteArray> frequencyCommands(const QList<QByteArray>& received) {
  QList<QByteArray> sets;
  for (const QByteArray& line : received)
    if (line.startsWith("+F ") || line.startsWith("+I ")) sets << line;
  return sets;
}

}  // namespace

class RigLinkTest : public QObject {
  Q_OBJECT

  QStringList log_, problems_;

  std::unique_ptr<RigLink> makeLink(quint16 port, DopplerMode mode, qint64 skedHz, int stepHz = -1) {
    auto link = std::make_unique<RigLink>();
    RigSettings s;
    s.port = port;
    s.mode = mode;
    s.skedHz = skedHz;
    s.stepHz = stepHz;
    link->setSettings(s);
    // The band chosen: the one that holds the sked (Call DX checks the dial against it).
    for (int mhz : {50, 144, 222, 432, 902, 1296, 2304, 3400, 5760, 10368, 24048})
      if (skedInBand(skedHz, mhz)) link->setBandMhz(mhz);
    // Worded as the window words them.
    connect(link.get(), &RigLink::logged, this, [this](const RigEvent& e) { log_ << rigEventText(e); });
    connect(link.get(), &RigLink::failed, this, [this](const RigFailure& f) {
      log_ << rigFailureLogText(f);
      problems_ << rigFailureText(f);
    });
    return link;
  }
  static void linkUp(RigLink& link) {
    link.connectRig();
    QTRY_VERIFY_WITH_TIMEOUT(link.linked(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(link.client().pendingCount(), 0, 5000);
  }
  // One second's figures, and the time for the commands to be answered.
  static void second(RigLink& link, double self, std::optional<double> dx = std::nullopt) {
    link.applyDoppler(self, dx);
    QTRY_COMPARE_WITH_TIMEOUT(link.client().pendingCount(), 0, 5000);
  }

 private slots:
  void init() {
    log_.clear();
    problems_.clear();
  }

  // The client's commands on the dummy radio: F, f, split with I, t.
  void clientSetsAndReads() {
    RotctldPeer peer = rigPeer();
    QVERIFY(peer.start());
    RigctldClient client;
    QSignalSpy connected(&client, &RigctldClient::connected);
    QSignalSpy read(&client, &RigctldClient::frequencyRead);
    QSignalSpy split(&client, &RigctldClient::splitChecked);
    QSignalSpy ptt(&client, &RigctldClient::pttRead);
    QSignalSpy failed(&client, &RigctldClient::failed);
    client.connectTo(QStringLiteral("127.0.0.1"), peer.port());
    QTRY_COMPARE_WITH_TIMEOUT(connected.size(), 1, 10000);
    QCOMPARE(client.setFrequency(10368087655), QStringLiteral("F 10368087655"));
    QCOMPARE(client.readFrequency(), QStringLiteral("f"));
    QCOMPARE(client.readFrequency(), QString());  // one read at a time
    QCOMPARE(client.enableSplit(), QStringLiteral("S 1 VFOB"));
    QCOMPARE(client.setTxFrequency(10368110000), QStringLiteral("I 10368110000"));
    QCOMPARE(client.readPtt(), QStringLiteral("t"));
    QTRY_COMPARE_WITH_TIMEOUT(client.pendingCount(), 0, 5000);
    QCOMPARE(read.size(), 1);
    QCOMPARE(read[0][0].toLongLong(), 10368087655);
    QCOMPARE(split.size(), 1);
    QCOMPARE(split[0][0].toBool(), true);
    QCOMPARE(ptt.size(), 1);
    QCOMPARE(ptt[0][0].toBool(), false);
    QVERIFY(failed.isEmpty());
    QCOMPARE(rx(peer), 10368087655);
    QCOMPARE(tx(peer), 10368110000);
    QVERIFY(peer.ask("+s").contains(QStringLiteral("Split: 1")));
  }

  // Every mode sets on the radio what the figures imply (self -12345.4 Hz,
  // DX +321.7 Hz on 10368.1 MHz).
  void modesSetTheRadio_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<qint64>("rx");
    QTest::addColumn<qint64>("tx");
    QTest::newRow("off") << 0 << qint64(-1) << qint64(-1);  // -1: the dummy's own, untouched
    QTest::newRow("own echo") << 1 << qint64(10368087655) << qint64(10368100000);
    QTest::newRow("dx") << 2 << qint64(10368100322) << qint64(10368100000);
    QTest::newRow("moon fixed") << 3 << qint64(10368093827) << qint64(10368106173);
    QTest::newRow("full dx") << 4 << qint64(10368100322) << qint64(10368099678);
    // E = 2 (321.7 + 6172.7) = 12988.8: TX = sked + E - D_dx.
    QTest::newRow("on dx echo") << 5 << qint64(10368100322) << qint64(10368112667);
    // The dial tuned by hand to 10368.105 MHz: TX = dial - D_self at the
    // dial, 10368105000 + 12345.4 x 10368.105 / 10368.1.
    QTest::newRow("call dx") << 6 << qint64(-1) << qint64(10368117345);
  }
  void modesSetTheRadio() {
    QFETCH(int, mode);
    QFETCH(qint64, rx);
    QFETCH(qint64, tx);
    RotctldPeer peer = rigPeer();
    QVERIFY(peer.start());
    if (mode == 6) QVERIFY(peer.ask("+F 10368105000").contains(QStringLiteral("RPRT 0")));
    const qint64 rxBefore = ::rx(peer), txBefore = ::tx(peer);
    auto link = makeLink(peer.port(), dopplerModeFromNumber(mode), 10368100000);
    linkUp(*link);
    link->applyDoppler(DopplerFigures{-12345.4, 0, 321.7, 0, 10368100000.0}, QDateTime::currentMSecsSinceEpoch());
    QTRY_COMPARE_WITH_TIMEOUT(link->client().pendingCount(), 0, 5000);
    QCOMPARE(link->split(), mode != 0);
    QCOMPARE(::rx(peer), rx < 0 ? rxBefore : rx);
    QCOMPARE(::tx(peer), tx < 0 ? txBefore : tx);
    QVERIFY2(problems_.isEmpty(), qPrintable(problems_.join(u'\n')));
  }

  // On DX echo: E is frozen at the first correction and held while the
  // Dopplers move; a new DX station, another sked or choosing the mode again
  // freezes it anew.
  void onDxEchoFreezesItsOffset() {
    RotctldPeer peer = rigPeer();
    QVERIFY(peer.start());
    auto link = makeLink(peer.port(), DopplerMode::OnDxEcho, 10368100000);
    linkUp(*link);
    second(*link, -12000, 300);  // E = 2 (300 + 6000) = 12600
    QCOMPARE(link->dxEchoHz(), std::optional<double>(12600));
    QCOMPARE(rx(peer), 10368100300);
    QCOMPARE(tx(peer), 10368112300);
    second(*link, -11000, 500);  // E held: TX = sked + 12600 - 500
    QCOMPARE(rx(peer), 10368100500);
    QCOMPARE(tx(peer), 10368112100);
    second(*link, -10000, 700);
    QCOMPARE(tx(peer), 10368111900);

    link->forgetDxEcho();  // another DX station: E = 2 (700 + 5000)
    second(*link, -10000, 700);
    QCOMPARE(link->dxEchoHz(), std::optional<double>(11400));
    QCOMPARE(tx(peer), 10368110700);

    RigSettings s = link->settings();
    s.mode = DopplerMode::FullDx;
    link->setSettings(s);
    second(*link, -9000, 900);
    QCOMPARE(tx(peer), 10368099100);
    s.mode = DopplerMode::OnDxEcho;  // chosen again: E = 2 (900 + 4500)
    link->setSettings(s);
    second(*link, -9000, 900);
    QCOMPARE(link->dxEchoHz(), std::optional<double>(10800));
    QCOMPARE(tx(peer), 10368109900);
    s.skedHz = 10368120000;  // another sked: its own E
    link->setSettings(s);
    second(*link, -8000, 1000);
    QCOMPARE(link->dxEchoHz(), std::optional<double>(10000));
    QCOMPARE(tx(peer), 10368129000);

    // Other modes keep no E.
    s.mode = DopplerMode::Dx;
    link->setSettings(s);
    link->forgetDxEcho();
    second(*link, -8000, 1000);
    QVERIFY(!link->dxEchoHz());
  }

  // One TX correction a transmission: TX is computed for the middle of the
  // T/R period that holds now + 2 s, carried there along the rates, and kept
  // through the period while RX follows each second; the next period's goes
  // out two seconds before it starts.
  void oneTxFrequencyForAWholeTransmission() {
    RotctldPeer peer = rigPeer();
    QVERIFY(peer.start());
    auto link = makeLink(peer.port(), DopplerMode::FullDx, 10368100000, 0);
    RigSettings s = link->settings();
    s.txOncePerPeriod = true;
    s.trPeriodS = 60;
    link->setSettings(s);
    linkUp(*link);
    const qint64 t0 = QDateTime(QDate(2026, 12, 18), QTime(12, 0, 10), QTimeZone::utc()).toMSecsSinceEpoch();
    // D_dx rises 60 Hz a minute: 300 Hz at 12:00:10.
    const auto at = [&](int secsAfter) {
      const double dx = 300 + secsAfter;
      link->applyDoppler(DopplerFigures{-8000, 0, dx, 60}, t0 + secsAfter * 1000LL);
      QTRY_COMPARE_WITH_TIMEOUT(link->client().pendingCount(), 0, 5000);
    };
    at(0);  // middle 12:00:30: D_dx 320
    QCOMPARE(rx(peer), 10368100300);
    QCOMPARE(tx(peer), 10368099680);
    for (int t : {5, 20, 35, 47}) {
      at(t);
      QCOMPARE(rx(peer), 10368100300 + t);
      QCOMPARE(tx(peer), 10368099680);  // held for the whole period
    }
    at(48);  // 12:00:58: the next period (middle 12:01:30, D_dx 380) goes out before it starts
    QCOMPARE(tx(peer), 10368099620);
    at(55);
    QCOMPARE(tx(peer), 10368099620);

    // A digital-mode program's period replaces the setting: 15 s periods.
    link->setDigitalTrPeriod(15);
    at(61);  // 12:01:11 + 2 s lies in 12:01:00-15: middle 12:01:07.5, D_dx 357.5
    QCOMPARE(tx(peer), 10368099643);  // sked - 357.5, rounded half away from zero
    at(62);  // 12:01:12 + 2 s: the same period
    QCOMPARE(tx(peer), 10368099643);
    at(63);  // 12:01:13 + 2 s: the next one, middle 12:01:22.5, D_dx 372.5
    QCOMPARE(tx(peer), 10368099628);
    link->setDigitalTrPeriod(0);  // back to the setting's 60 s: middle 12:01:30
    at(64);
    QCOMPARE(tx(peer), 10368099620);
  }

  // A digital-mode program transmitting: nothing is set however the
  // correction moves (the radio's own PTT reads off); after it, the
  // correction goes out at once.
  void noRetuneWhileTheDigitalProgramTransmits() {
    RotctldPeer peer = rigPeer();
    QVERIFY(peer.start());
    auto link = makeLink(peer.port(), DopplerMode::MoonFixed, 1296050000);
    linkUp(*link);
    second(*link, 2000);
    QCOMPARE(rx(peer), 1296051000);
    link->setDigitalTransmitting(true);
    QVERIFY(link->transmitting());
    QVERIFY(!link->pttOn());
    second(*link, 2100);
    second(*link, 2400);
    QCOMPARE(rx(peer), 1296051000);
    QCOMPARE(tx(peer), 1296049000);
    link->setDigitalTransmitting(false);
    second(*link, 2400);
    QCOMPARE(rx(peer), 1296051200);
    QCOMPARE(tx(peer), 1296048800);
  }

  // With a step, a correction that moved less is not sent; step 0 sends each second.
  void stepRule() {
    RotctldPeer peer = rigPeer();
    QVERIFY(peer.start());
    auto link = makeLink(peer.port(), DopplerMode::OwnEcho, 144120000);  // default step 10 Hz
    linkUp(*link);
    second(*link, 100);
    QCOMPARE(rx(peer), 144120100);
    second(*link, 109);
    QCOMPARE(rx(peer), 144120100);
    second(*link, 91.4);
    QCOMPARE(rx(peer), 144120100);
    second(*link, 110);
    QCOMPARE(rx(peer), 144120110);

    // Every second: the radio is set again even when the operator moved the dial.
    RigSettings s = link->settings();
    s.stepHz = 0;
    link->setSettings(s);
    second(*link, 110);
    peer.ask("+F 144000000");
    second(*link, 110);
    QCOMPARE(rx(peer), 144120110);
  }

  // The dummy started without a PTT type cannot report its PTT ("t" gets
  // RPRT -11): that counts as not transmitting, and the corrections go on.
  void radioWithoutPttReport() {
    RotctldPeer peer(QStringLiteral("rigctld"), {});
    QVERIFY(peer.start());
    QVERIFY(peer.ask("+t").contains(QStringLiteral("RPRT -11")));
    auto link = makeLink(peer.port(), DopplerMode::OwnEcho, 10368100000);
    linkUp(*link);
    second(*link, -7354.0);
    QCOMPARE(rx(peer), 10368092646);
    second(*link, -7352.0);
    QCOMPARE(rx(peer), 10368092648);
    QVERIFY(link->linked());
    QVERIFY2(problems_.isEmpty(), qPrintable(problems_.join(u'\n')));
  }

  // Steady Doppler tracking sets the radio each second but logs one set a
  // minute of the figures' own clock; a connect, another sked or mode and
  // another DX station are logged at their first set.
  void setsLoggedOnceAMinute() {
    RotctldPeer peer = rigPeer();
    QVERIFY(peer.start());
    const qint64 skedHz = 1296050000;
    auto link = makeLink(peer.port(), DopplerMode::OwnEcho, skedHz);
    linkUp(*link);
    const qint64 startMs = QDateTime(QDate(2025, 1, 31), QTime(23, 5, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    qint64 second = 0;
    auto setsLogged = [this] {
      QStringList sets;
      for (const QString& line : log_)
        if (line.startsWith(QStringLiteral("Radio: F "))) sets << line.section(u',', 0, 0);  // RX only
      return sets;
    };
    // The own echo moves 5 Hz a second: every second is a set on the radio.
    auto run = [&](int seconds) {
      for (int i = 0; i < seconds; ++i, ++second) {
        link->applyDoppler(DopplerFigures{2000.0 + 5.0 * double(second), 0, std::nullopt, 0}, startMs + second * 1000);
        QTRY_COMPARE_WITH_TIMEOUT(link->client().pendingCount(), 0, 5000);
        QVERIFY(link->lastSet());
        QCOMPARE(rx(peer), link->lastSet()->rxHz);
      }
    };
    run(150);  // seconds 0 to 149: logged at 0, 60 and 120
    QCOMPARE(setsLogged(), (QStringList{QStringLiteral("Radio: F 1296052000"), QStringLiteral("Radio: F 1296052300"),
                                        QStringLiteral("Radio: F 1296052600")}));
    RigSettings s = link->settings();
    s.skedHz = skedHz + 1000;  // another sked: its first set at once (second 150)
    link->setSettings(s);
    run(30);
    QCOMPARE(setsLogged().size(), 4);
    QCOMPARE(setsLogged().last(), QStringLiteral("Radio: F 1296053750"));
    link->forgetDxEcho();  // another DX station (second 180)
    run(1);
    QCOMPARE(setsLogged().size(), 5);
    s.mode = DopplerMode::MoonFixed;  // another mode (second 181)
    link->setSettings(s);
    run(1);
    QCOMPARE(setsLogged().size(), 6);
    s.mode = DopplerMode::OwnEcho;
    link->setSettings(s);
    run(1);  // second 182
    QCOMPARE(setsLogged().size(), 7);
    run(59);  // 183 to 241: the minute since 182 ends at 242
    QCOMPARE(setsLogged().size(), 7);
    run(1);
    QCOMPARE(setsLogged().size(), 8);
    // Dropped and linked again: the first set is logged.
    link->disconnectRig();
    linkUp(*link);
    run(1);
    QCOMPARE(setsLogged().size(), 9);
    QVERIFY2(problems_.isEmpty(), qPrintable(problems_.join(u'\n')));
  }

  // While the radio transmits nothing is set; after it, the correction is.
  void pttFreezes() {
    RotctldPeer peer = rigPeer();
    QVERIFY(peer.start());
    auto link = makeLink(peer.port(), DopplerMode::MoonFixed, 1296050000);
    linkUp(*link);
    second(*link, 2000);
    QCOMPARE(rx(peer), 1296051000);
    QCOMPARE(tx(peer), 1296049000);
    QVERIFY(peer.ask("+T 1").contains(QStringLiteral("RPRT 0")));
    second(*link, 2100);
    second(*link, 2200);
    QVERIFY(link->pttOn());
    QCOMPARE(rx(peer), 1296051000);
    QCOMPARE(tx(peer), 1296049000);
    QVERIFY(log_.contains(QStringLiteral("PTT: corrección congelada")));
    peer.ask("+T 0");
    second(*link, 2300);
    QVERIFY(!link->pttOn());
    QCOMPARE(rx(peer), 1296051150);
    QCOMPARE(tx(peer), 1296048850);
  }

  // TX following while transmitting, on the dummy radio: while its PTT is
  // on (and while a digital-mode program transmits), TX follows the Doppler
  // at the step and RX stays; after the transmission RX catches up.
  void txFollowsWhileTransmitting() {
    RotctldPeer peer = rigPeer();
    QVERIFY(peer.start());
    const qint64 sked = 10368100000;
    auto link = makeLink(peer.port(), DopplerMode::MoonFixed, sked, 10);
    RigSettings s = link->settings();
    s.txFollowWhileTransmitting = true;
    link->setSettings(s);
    linkUp(*link);
    second(*link, -12000);  // RX = sked - 6000, TX = sked + 6000
    QCOMPARE(rx(peer), sked - 6000);
    QCOMPARE(tx(peer), sked + 6000);
    QVERIFY(peer.ask("+T 1").contains(QStringLiteral("RPRT 0")));
    // D_self/2 and TX at each second of the transmission: TX moves when it
    // moved by the 10 Hz step from what the radio has.
    const struct {
      double self;
      qint64 txOffset;
    } seconds[] = {{-12030, 6015}, {-12046, 6015}, {-12048.8, 6015}, {-12049.2, 6025}, {-12070, 6035}};
    for (const auto& at : seconds) {
      second(*link, at.self);
      QVERIFY(link->pttOn());
      QCOMPARE(tx(peer), sked + at.txOffset);
      QCOMPARE(rx(peer), sked - 6000);
    }
    QVERIFY(log_.contains(QStringLiteral("PTT: TX sigue el Doppler durante la transmisión")));
    peer.ask("+T 0");
    second(*link, -12070);
    QCOMPARE(rx(peer), sked - 6035);
    QCOMPARE(tx(peer), sked + 6035);
    // A digital-mode program transmitting (the radio's PTT off) is followed too.
    link->setDigitalTransmitting(true);
    second(*link, -12100);
    QCOMPARE(tx(peer), sked + 6050);
    QCOMPARE(rx(peer), sked - 6035);
    QVERIFY(link->settings().txFollowWhileTransmitting);
    QVERIFY2(problems_.isEmpty(), qPrintable(problems_.join(u'\n')));
  }

  // A radio that refuses a frequency while transmitting: the setting turns
  // itself off (one log line), the link stays up, and from then on nothing
  // goes to the radio during a transmission; at its end the correction does.
  void radioRefusingWhileTransmittingTurnsFollowingOff() {
    bool ptt = false;
    StubRig stub(radioRefusingWhileTransmitting(&ptt));
    auto link = makeLink(stub.port(), DopplerMode::MoonFixed, 1296050000, 1);
    RigSettings s = link->settings();
    s.txFollowWhileTransmitting = true;
    link->setSettings(s);
    linkUp(*link);
    second(*link, 2000);
    QCOMPARE(frequencyCommands(stub.received), (QList<QByteArray>{"+F 1296051000", "+I 1296049000"}));
    ptt = true;
    second(*link, 2100);  // TX 1296048950 tried during the transmission and refused
    QCOMPARE(frequencyCommands(stub.received).size(), 3);
    QCOMPARE(frequencyCommands(stub.received).last(), QByteArray("+I 1296048950"));
    QVERIFY(!link->settings().txFollowWhileTransmitting);
    QVERIFY(link->linked());
    QVERIFY2(log_.contains(QStringLiteral("La radio rechazó \"I 1296048950\" durante la transmisión (RPRT -9: Command "
                                          "rejected by the rig): TX ya no sigue el Doppler al transmitir; una sola "
                                          "corrección por transmisión")),
             qPrintable(log_.join(u'\n')));
    QCOMPARE(log_.filter(QStringLiteral("rechazó")).size(), 1);
    QCOMPARE(link->lastSet()->txHz, 1296049000);  // what the radio kept
    for (double self : {2200.0, 2300.0}) second(*link, self);
    QCOMPARE(frequencyCommands(stub.received).size(), 3);  // frozen for the rest of it
    ptt = false;
    second(*link, 2300);
    QCOMPARE(frequencyCommands(stub.received).mid(3), (QList<QByteArray>{"+F 1296051150", "+I 1296048850"}));
    ptt = true;  // the next transmission: nothing is tried
    second(*link, 2400);
    QCOMPARE(frequencyCommands(stub.received).size(), 5);
    QVERIFY2(problems_.isEmpty(), qPrintable(problems_.join(u'\n')));
  }

  // Call DX: TX = dial - D_self, the dial read each second as the operator
  // tunes it by hand (another client of the same rigctld), RX never set;
  // at the 1 Hz step TX within 1 Hz of the dial's own echo.
  void callDxFollowsTheDialTunedByHand() {
    RotctldPeer peer = rigPeer();
    QVERIFY(peer.start());
    QVERIFY(peer.ask("+F 1296100000").contains(QStringLiteral("RPRT 0")));
    auto link = makeLink(peer.port(), DopplerMode::CallDx, 1296100000);
    linkUp(*link);
    // Own echo -3000 Hz at 1296.1 MHz, carried to the dial's frequency.
    const auto tick = [&](double self) {
      link->applyDoppler(DopplerFigures{self, 0, std::nullopt, 0, 1296100000.0}, QDateTime::currentMSecsSinceEpoch());
      QTRY_COMPARE_WITH_TIMEOUT(link->client().pendingCount(), 0, 5000);
    };
    tick(-3000);
    QCOMPARE(tx(peer), 1296103000);
    QCOMPARE(rx(peer), 1296100000);
    // Tuned by hand to 1296.105, then 1296.1072: TX follows, RX is the hand's.
    const struct {
      qint64 dial;
      double self;
    } hand[] = {{1296105000, -3000}, {1296107200, -3000}, {1296107200, -2990}, {1296020000, -2990}};
    for (const auto& at : hand) {
      QVERIFY(peer.ask("+F " + QByteArray::number(at.dial)).contains(QStringLiteral("RPRT 0")));
      tick(at.self);
      const double expected = double(at.dial) - at.self * double(at.dial) / 1296100000.0;
      QVERIFY2(std::abs(double(tx(peer)) - expected) <= 1.0, qPrintable(QString::number(tx(peer))));
      QCOMPARE(rx(peer), at.dial);
      QCOMPARE(link->dialHz(), std::optional<qint64>(at.dial));
    }
    QVERIFY2(problems_.isEmpty(), qPrintable(problems_.join(u'\n')));
  }

  // Call DX never sends a TX that the dial does not justify: a dial outside
  // the band chosen, a TX that the own echo would push over the band's edge,
  // or the current VFO being the TX one; the reason is told once and TX
  // stays; a good dial again is used again.
  void callDxRefusesTheDial_data() {
    QTest::addColumn<QByteArrayList>("hand");  // what the operator does on the radio
    QTest::addColumn<QString>("reason");
    QTest::newRow("dial on 144") << QByteArrayList{"+F 144100000"}
                                 << QStringLiteral("Llamar al DX: el dial (144.100000 MHz) no está en la banda "
                                                   "elegida (1296 MHz); TX no cambia");
    // 1299.998 MHz: TX = dial + 3000 Hz would be 1300.001 MHz.
    QTest::newRow("tx over the edge") << QByteArrayList{"+F 1299998000"}
                                      << QStringLiteral("Llamar al DX: TX (1300.001000 MHz) quedaría fuera de la "
                                                        "banda elegida (1296 MHz); TX no cambia");
    QTest::newRow("vfo b current") << QByteArrayList{"+V VFOB"}
                                   << QStringLiteral("Llamar al DX: el VFO actual es Sub, el de TX; vuelva al VFO de "
                                                     "RX. TX no cambia");
  }
  void callDxRefusesTheDial() {
    QFETCH(QByteArrayList, hand);
    QFETCH(QString, reason);
    RotctldPeer peer = rigPeer();
    QVERIFY(peer.start());
    QVERIFY(peer.ask("+F 1296100000").contains(QStringLiteral("RPRT 0")));
    auto link = makeLink(peer.port(), DopplerMode::CallDx, 1296100000);
    linkUp(*link);
    second(*link, -3000);
    QCOMPARE(tx(peer), 1296103000);
    for (const QByteArray& command : hand) QVERIFY(peer.ask(command).contains(QStringLiteral("RPRT 0")));
    for (int i = 0; i < 3; ++i) second(*link, -3000);
    QVERIFY(peer.ask("+V VFOA").contains(QStringLiteral("RPRT 0")));  // "i" reads TX from VFO A
    QCOMPARE(tx(peer), 1296103000);
    QCOMPARE(log_.filter(QStringLiteral("Llamar al DX")), QStringList{reason});
    QVERIFY(link->dialIssue().has_value());
    // Back on a good dial.
    peer.ask("+F 1296104000");
    second(*link, -3000);
    QCOMPARE(tx(peer), 1296107000);
    QVERIFY(!link->dialIssue());
    QCOMPARE(log_.last(), QStringLiteral("Llamar al DX: dial 1296104000 Hz leído de nuevo; TX lo sigue"));
    QVERIFY2(problems_.isEmpty(), qPrintable(problems_.join(u'\n')));
  }

  // A dial the radio cannot read (RPRT -n to "f" after the connect): TX is
  // held, the link stays up, and it says why once.
  void callDxDialUnreadable() {
    int reads = 0;
    StubRig stub([&reads](const QByteArray& line) -> QByteArray {
      if (line == "+S 1 VFOB") return "set_split_vfo: 1 VFOB\nRPRT 0\n";
      if (line == "+t") return "get_ptt:\nPTT: 0\nRPRT 0\n";
      if (line == "+v") return "get_vfo:\nVFO: VFOA\nRPRT 0\n";
      if (line == "+f") return ++reads == 1 ? "get_freq:\nFrequency: 1296100000\nRPRT 0\n" : "RPRT -5\n";
      if (line.startsWith("+I ")) return "set_split_freq: " + line.mid(3) + "\nRPRT 0\n";
      return "RPRT -1\n";
    });
    auto link = makeLink(stub.port(), DopplerMode::CallDx, 1296100000);
    linkUp(*link);
    for (int i = 0; i < 3; ++i) second(*link, -3000);
    QVERIFY(frequencyCommands(stub.received).isEmpty());
    QVERIFY(link->linked());
    QCOMPARE(log_.filter(QStringLiteral("Llamar al DX")),
             QStringList{QStringLiteral("Llamar al DX: no se puede leer el dial (RPRT -5: Communication timed out); "
                                        "TX no cambia")});
    QVERIFY2(problems_.isEmpty(), qPrintable(problems_.join(u'\n')));
  }

  // The daemon killed mid-run and started again: the link retries by itself
  // (told once, quiet while it backs off) and the radio follows once more
  // without Connect.
  void daemonKilledAndRestarted() {
    RotctldPeer peer = rigPeer();
    QVERIFY(peer.start());
    auto link = makeLink(peer.port(), DopplerMode::OwnEcho, 10368100000);
    QStringList lost;
    connect(link.get(), &RigLink::lost, this, [&](const RigFailure& f) { lost << rigLostLogText(f); });
    linkUp(*link);
    second(*link, -5000);
    QCOMPARE(rx(peer), 10368095000);
    peer.stop();
    link->applyDoppler(-5001, std::nullopt);
    QTRY_COMPARE_WITH_TIMEOUT(link->state(), RigLink::State::Retrying, 10000);
    QCOMPARE(lost.size(), 1);
    QVERIFY2(lost[0].startsWith(QStringLiteral("Enlace con rigctld 127.0.0.1:%1 perdido (").arg(peer.port())),
             qPrintable(lost[0]));
    QVERIFY(problems_.isEmpty());
    for (int i = 0; i < 3; ++i) link->applyDoppler(-5002, std::nullopt);  // retrying: nothing goes out
    QTRY_VERIFY_WITH_TIMEOUT(link->retryDelayMs() > RigLink::kFirstRetryMs, 12000);
    QCOMPARE(lost.size(), 1);
    QVERIFY(problems_.isEmpty());

    QVERIFY(peer.start());  // the same port
    QTRY_VERIFY_WITH_TIMEOUT(link->linked(), 30000);
    second(*link, -5003);
    QCOMPARE(rx(peer), 10368094997);
    QVERIFY(problems_.isEmpty());
    QCOMPARE(lost.size(), 1);
  }

  // A radio that refuses a frequency: the number and Hamlib's words, then idle.
  void refusedFrequency() {
    StubRig stub(stubRadio(0, -9));
    auto link = makeLink(stub.port(), DopplerMode::OwnEcho, 10368100000);
    linkUp(*link);
    link->applyDoppler(-100, std::nullopt);
    QTRY_COMPARE_WITH_TIMEOUT(problems_.size(), 1, 5000);
    QCOMPARE(problems_[0], QStringLiteral("rigctld 127.0.0.1:%1: rigctld respondió RPRT -9 a \"F 10368099900\": "
                                          "Command rejected by the rig")
                               .arg(stub.port()));
    QCOMPARE(link->state(), RigLink::State::Idle);
  }

  // A radio without split: only RX is set, and the log says so.
  void noSplitSetsRxOnly() {
    StubRig stub(stubRadio(-11, 0));
    auto link = makeLink(stub.port(), DopplerMode::MoonFixed, 432050000);
    linkUp(*link);
    second(*link, 1000);
    QVERIFY(!link->split());
    QVERIFY(log_.contains(QStringLiteral("La radio no tiene split (RPRT -11: Function not available): solo se ajusta RX")));
    QCOMPARE(stub.received.last(), QByteArray("+F 432050500"));
    for (const QByteArray& line : stub.received) QVERIFY(!line.startsWith("+I"));
    QVERIFY(problems_.isEmpty());
  }

  // Peers that are not rigctld: a garbled value and a line of another protocol.
  void notRigctld_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("text");
    QTest::newRow("frequency not a number") << QByteArray("get_freq:\nFrequency: abc\nRPRT 0\n")
                                            << QStringLiteral("respuesta no válida de rigctld a \"f\": Frequency \"abc\"");
    QTest::newRow("no frequency") << QByteArray("get_freq:\nRPRT 0\n")
                                  << QStringLiteral("respuesta no válida de rigctld: \"f\" sin Frequency");
    QTest::newRow("http") << QByteArray("HTTP/1.1 400 Bad Request\n")
                          << QStringLiteral("respuesta no válida de rigctld a \"f\": \"HTTP/1.1 400 Bad Request\"");
  }
  void notRigctld() {
    QFETCH(QByteArray, reply);
    QFETCH(QString, text);
    StubRig stub([reply](const QByteArray&) { return reply; });
    RigctldClient client;
    QSignalSpy connected(&client, &RigctldClient::connected);
    QSignalSpy failed(&client, &RigctldClient::failed);
    client.connectTo(QStringLiteral("127.0.0.1"), stub.port());
    QTRY_COMPARE_WITH_TIMEOUT(connected.size(), 1, 5000);
    client.readFrequency();
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 5000);
    QCOMPARE(hamlibFailureText(failed[0][0].value<HamlibFailure>()), text);
    QTest::qWait(100);
    QCOMPARE(failed.size(), 1);
  }
};

QTEST_MAIN(RigLinkTest)
#include "rig_link_test.moc"
