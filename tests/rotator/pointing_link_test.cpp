// The rotator link's whole commanding pipeline on real wires: the horizon
// mask, the pointing corrections, the azimuth range with its cable-wrap plan
// and flip, and the controller's own range: GS-232 "W" frames on a real
// pseudo-terminal, and Hamlib's real rotctld -m 1 started with its limits.
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <memory>

#include "pty.h"
#include "rotctld_peer.h"
#include "rotator/rotator_link.h"
#include "rotator/serial_port_list.h"
#include "tracking/rotator_texts.h"

namespace {

const QDateTime kT0(QDate(2026, 5, 1), QTime(0, 0), Qt::UTC);

// trackd's /moontrack for a pass: one point every 10 minutes from kT0, the
// Moon down before and after.
QList<MoonTrackPoint> track(const QList<std::pair<double, double>>& azEl) {
  QList<MoonTrackPoint> out;
  out.append({kT0, azEl.front().first - 5, -5});
  for (const auto& [az, el] : azEl) out.append({kT0.addSecs(600 * out.size()), az, el});
  out.append({kT0.addSecs(600 * out.size()), azEl.back().first + 5, -5});
  return out;
}

const QList<std::pair<double, double>> kAcrossNorth{{300, 1}, {320, 10}, {340, 20}, {0, 25}, {20, 20}, {40, 10}, {60, 1}};

}  // namespace

class PointingLinkTest : public QObject {
  Q_OBJECT

  SerialPortList ports_;
  QStringList log_;
  QDateTime now_ = kT0;

  std::unique_ptr<RotatorLink> makeLink(const RotatorSettings& s) {
    auto link = std::make_unique<RotatorLink>();
    link->setSerialPorts(ports_);
    link->setClock([this] { return now_; });
    link->setSettings(s);
    connect(link.get(), &RotatorLink::logged, this, [this](const RotatorEvent& e) { log_ << rotatorEventText(e); });
    return link;
  }

  // The frames each Moon position gives on a GS-232 controller (a pty).
  QStringList gs232Frames(const RotatorSettings& s, const QList<std::tuple<int, double, double>>& ticks,
                          const QList<MoonTrackPoint>& moonTrack = {}) {
    PtyPair pty;
    if (!pty.ok()) return {QStringLiteral("no pty")};
    ports_ = SerialPortList();
    ports_.addDevice(QStringLiteral("pty0"), pty.slavePath());
    auto link = makeLink(s);
    link->setMoonTrack(moonTrack);
    link->command(RotatorLink::Mode::Com, QStringLiteral("pty0"), QString(), QString());
    QByteArray all;
    for (const auto& [minute, az, el] : ticks) {
      now_ = kT0.addSecs(60 * minute);
      link->step(az, el);
      QTest::qWait(30);
      all += pty.take();
    }
    QTest::qWait(200);
    all += pty.take();
    return QString::fromLatin1(all).split(u'\r', Qt::SkipEmptyParts);
  }

 private slots:
  void init() {
    log_.clear();
    now_ = kT0;
  }

  // Offsets and the table move what is commanded, never the Moon shown.
  void offsetsAndTableOnTheFrame() {
    RotatorSettings s;
    s.correction.azOffsetDeg = 1.5;
    s.correction.elOffsetDeg = -0.6;
    s.correction.table.byAz = {{0, 0, 0}, {180, 2, 1}};
    s.correction.table.byEl = {{0, 0.4}, {40, 0}};
    const QStringList frames = gs232Frames(s, {{0, 90.0, 10.0}, {1, 180.0, 40.0}, {2, 359.0, 20.0}});
    // 90/10: +1.5 +1.0 (half the 180° row) → 92.5; −0.6 +0.5 +0.3 → 10.2.
    // 180/40: +1.5 +2 → 183.5; −0.6 +1 +0 → 40.4. 359/20: 360.5 wraps to 0.5.
    QCOMPARE(frames, (QStringList{"W092 010", "W183 040", "W000 019"}));
  }

  // The defaults keep every frame as it always was; below the horizon the
  // antenna holds (nothing goes out) until the Moon is back.
  void defaultsKeepTheFrames() {
    const QStringList frames =
        gs232Frames(RotatorSettings(), {{0, 123.4, 45.6}, {1, 200.5, -3.2}, {2, 359.9, 0.4}}, track(kAcrossNorth));
    QCOMPARE(frames, (QStringList{"W123 045", "W359 000"}));
  }

  // Below the mask the antenna holds; it is never sent below the mask.
  void neverBelowTheMask() {
    RotatorSettings s;
    s.mask.points = {{0, 6}, {90, 12}, {180, 6}, {270, 6}};
    const QStringList frames = gs232Frames(s, {{0, 90.0, 3.0}, {1, 90.0, 11.0}, {2, 90.0, 12.5}, {3, 180.0, 2.0},
                                              {4, 180.0, -10.0}, {5, 180.0, 6.5}});
    QCOMPARE(frames, (QStringList{"W090 012", "W180 006"}));
    for (const QString& f : frames) QVERIFY2(f.mid(5).toInt() >= 6, qPrintable(f));
  }

  // Pre-pointing waits at the moonrise azimuth, at the mask's elevation there,
  // until the Moon has cleared the mask (not merely the horizon).
  void prePointWaitsForTheMask() {
    RotatorSettings s;
    s.pointing.prePoint = true;
    s.mask.points = {{0, 10}, {180, 10}};
    PtyPair pty;
    QVERIFY(pty.ok());
    ports_ = SerialPortList();
    ports_.addDevice(QStringLiteral("pty0"), pty.slavePath());
    auto link = makeLink(s);
    link->setNextRiseAzimuth(75);
    link->command(RotatorLink::Mode::Com, QStringLiteral("pty0"), QString(), QString());
    link->step(80, 4);  // above the horizon, behind the trees
    QTRY_COMPARE_WITH_TIMEOUT(pty.received(), QByteArray("W075 010\r"), 3000);
    link->step(82, 10.5);
    QTRY_COMPARE_WITH_TIMEOUT(pty.received(), QByteArray("W075 010\rW082 010\r"), 3000);
  }

  // A 450° rotator follows a pass across north on one side: 300 on to 420,
  // never through the stop at 0/360.
  void pass450AcrossNorth() {
    RotatorSettings s;
    s.pointing.azMaxDeg = 450;
    const QStringList frames = gs232Frames(
        s, {{0, 295.0, -5.0}, {10, 300.0, 1.0}, {30, 340.0, 20.0}, {40, 0.5, 25.0}, {50, 20.0, 20.0}, {70, 60.0, 1.0}},
        track(kAcrossNorth));
    QCOMPARE(frames, (QStringList{"W300 001", "W340 020", "W360 025", "W380 020", "W420 001"}));
  }

  // Two passes on a 450° rotator: the first, across north, ends at 420 (60);
  // the second rises at 20 and goes east, which only the side 20–100 holds
  // (380–460 passes the stop). The antenna holds at 420 while the Moon is
  // down and takes the plan's side at moonrise, not the one nearest where it
  // waited; never a change of side while the Moon is followed.
  void changesSideOnlyBetweenPasses() {
    RotatorSettings s;
    s.pointing.azMaxDeg = 450;
    QList<MoonTrackPoint> two = track(kAcrossNorth);
    for (const double az : {120.0, 200.0, 280.0}) two.append({QDateTime(), az, -30});
    two.append(track({{20, 1}, {40, 10}, {60, 20}, {80, 10}, {100, 1}}));
    for (int i = 0; i < two.size(); ++i) two[i].utc = kT0.addSecs(600 * i);
    // Minutes: the first pass is up from 10 to 70, the second from 130 to 170.
    const QStringList frames = gs232Frames(
        s, {{40, 0.5, 25.0}, {70, 60.0, 1.0}, {90, 120.0, -30.0}, {110, 280.0, -30.0}, {130, 20.0, 1.0},
            {150, 60.0, 20.0}, {170, 100.0, 1.0}},
        two);
    QCOMPARE(frames, (QStringList{"W360 025", "W420 001", "W020 001", "W060 020", "W100 001"}));
  }

  // Flip on a 0–360 rotator: the pass across north is followed over the top
  // through south from its first position.
  void flipAcrossNorth() {
    RotatorSettings s;
    s.flip = true;
    s.pointing.elMaxDeg = 180;
    const QStringList frames =
        gs232Frames(s, {{0, 295.0, -5.0}, {10, 300.0, 1.0}, {40, 0.0, 25.0}, {70, 60.0, 1.0}}, track(kAcrossNorth));
    QCOMPARE(frames, (QStringList{"W120 179", "W180 155", "W240 179"}));
  }

  // A range the GS-232 frame cannot carry is refused with a reason, never sent.
  void negativeAzimuthNeverSentToGs232() {
    RotatorSettings s;
    s.pointing.azMinDeg = -180;
    s.pointing.azMaxDeg = 180;
    const QStringList frames = gs232Frames(s, {{0, 90.0, 10.0}, {1, 300.0, 10.0}, {2, 301.0, 10.0}});
    QCOMPARE(frames, QStringList{"W090 010"});
    QCOMPARE(log_.filter(QStringLiteral("fuera")).size(), 1);
    QCOMPARE(log_.filter(QStringLiteral("fuera")).first(),
             QStringLiteral("Rotor: -60.0 10.0 está fuera de lo que el controlador acepta; no se envía"));
  }

  // A park position west of south on a −180–180 range has no GS-232 frame either.
  void negativeParkNeverSentToGs232() {
    RotatorSettings s;
    s.pointing.azMinDeg = -180;
    s.pointing.azMaxDeg = 180;
    s.parkAzDeg = -90;
    s.parkElDeg = 5;
    PtyPair pty;
    QVERIFY(pty.ok());
    ports_ = SerialPortList();
    ports_.addDevice(QStringLiteral("pty0"), pty.slavePath());
    auto link = makeLink(s);
    link->command(RotatorLink::Mode::Com, QStringLiteral("pty0"), QString(), QString());
    link->step(90, 10);
    QTRY_COMPARE_WITH_TIMEOUT(pty.received(), QByteArray("W090 010\r"), 3000);
    link->parkOrResume();
    QTest::qWait(200);
    QCOMPARE(pty.received(), QByteArray("W090 010\r"));
    QCOMPARE(log_.last(), QStringLiteral("Rotor: -90.0 5.0 está fuera de lo que el controlador acepta; no se envía"));
  }

  // The public way to point anywhere goes through the same pipeline and holds.
  void pointAtHoldsUntilResumed() {
    RotatorSettings s;
    s.correction.azOffsetDeg = 2;
    s.mask.points = {{0, 5}};
    PtyPair pty;
    QVERIFY(pty.ok());
    ports_ = SerialPortList();
    ports_.addDevice(QStringLiteral("pty0"), pty.slavePath());
    auto link = makeLink(s);
    QCOMPARE(link->pointAt(100, 20), RotatorLink::PointResult::NotUp);
    link->command(RotatorLink::Mode::Com, QStringLiteral("pty0"), QString(), QString());
    QCOMPARE(link->pointAt(100, 3), RotatorLink::PointResult::BelowFloor);
    QCOMPARE(link->pointAt(100, 20), RotatorLink::PointResult::Sent);
    QTRY_COMPARE_WITH_TIMEOUT(pty.received(), QByteArray("W102 020\r"), 3000);
    link->step(150, 30);  // held: the Moon moves nothing
    QTest::qWait(200);
    QCOMPARE(pty.received(), QByteArray("W102 020\r"));
    link->resumeTracking();
    link->step(150, 30);
    QTRY_COMPARE_WITH_TIMEOUT(pty.received(), QByteArray("W102 020\rW152 030\r"), 3000);
  }

  // --- rotctld -m 1 with its own limits -----------------------------------------

  void rotctldPast360AndOverTheTop_data() {
    QTest::addColumn<QString>("limits");  // rotctld's -C
    QTest::addColumn<double>("azMin");
    QTest::addColumn<double>("azMax");
    QTest::addColumn<double>("elMax");
    QTest::addColumn<bool>("flip");
    QTest::addColumn<QStringList>("frames");  // at the Moon's 300/1, 0.5/25, 60/1
    QTest::addColumn<int>("beyondAt");        // the first tick outside rotctld's own range (-1: none)
    QTest::newRow("450") << "min_az=0,max_az=450" << 0.0 << 450.0 << 90.0 << false
                         << QStringList{"P 300.00 1.00", "P 360.50 25.00", "P 420.00 1.00"} << -1;
    QTest::newRow("-180..180") << "min_az=-180,max_az=180" << -180.0 << 180.0 << 90.0 << false
                               << QStringList{"P -60.00 1.00", "P 0.50 25.00", "P 60.00 1.00"} << -1;
    QTest::newRow("flip") << "max_el=180" << 0.0 << 360.0 << 180.0 << true
                          << QStringList{"P 120.00 179.00", "P 180.50 155.00", "P 240.00 179.00"} << -1;
    // Settings wider than rotctld's own range: read from the daemon, said
    // once at connecting, and what lies beyond it is never sent (rotctld
    // would refuse it and drop the link).
    QTest::newRow("rotctld narrower") << "min_az=0,max_az=360" << 0.0 << 450.0 << 90.0 << false
                                      << QStringList{"P 300.00 1.00", "P 300.00 1.00", "P 300.00 1.00"} << 1;
  }
  void rotctldPast360AndOverTheTop() {
    QFETCH(QString, limits);
    QFETCH(double, azMin);
    QFETCH(double, azMax);
    QFETCH(double, elMax);
    QFETCH(bool, flip);
    QFETCH(QStringList, frames);
    QFETCH(int, beyondAt);
    RotctldPeer peer(QStringLiteral("rotctld"), {"-C", limits.toStdString()});
    QVERIFY(peer.start());
    RotatorSettings s;
    s.hamlibPort = peer.portText();
    s.pointing.azMinDeg = azMin;
    s.pointing.azMaxDeg = azMax;
    s.pointing.elMaxDeg = elMax;
    s.flip = flip;
    auto link = makeLink(s);
    QSignalSpy failed(link.get(), &RotatorLink::failed);
    link->setMoonTrack(track(kAcrossNorth));
    link->command(RotatorLink::Mode::Hamlib, QString(), QString(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(link->state(), RotatorLink::State::Up, 10000);
    QStringList sent;
    const struct {
      int minute;
      double az, el;
    } ticks[] = {{10, 300, 1}, {40, 0.5, 25}, {70, 60, 1}};
    for (int i = 0; i < int(std::size(ticks)); ++i) {
      now_ = kT0.addSecs(60 * ticks[i].minute);
      link->step(ticks[i].az, ticks[i].el);
      sent << link->sentFrame();
      QCOMPARE(link->atLimit(), beyondAt >= 0 && i >= beyondAt);
      QTest::qWait(500);
      QVERIFY2(failed.isEmpty(), qPrintable(sent.last()));
      QCOMPARE(link->state(), RotatorLink::State::Up);
    }
    QCOMPARE(sent, frames);
    const QStringList warned = log_.filter(QStringLiteral("el controlador acepta azimut 0.0…360.0° y elevación"));
    const QStringList refused = log_.filter(QStringLiteral("360.5 25.0 está fuera de lo que el controlador acepta"));
    QCOMPARE(warned.size(), beyondAt < 0 ? 0 : 1);
    QCOMPARE(refused.size(), beyondAt < 0 ? 0 : 1);
    QTest::qWait(1000);
    QVERIFY(failed.isEmpty());
    QCOMPARE(link->state(), RotatorLink::State::Up);
  }

  // --- The Moon below the horizon and the mask, on rotctld -m 1 ------------------

  // The Moon sets behind a 6° mask and spends the night far below the horizon:
  // the antenna is not dragged along the mask after the Moon's azimuth. It
  // holds where it was (or pre-points, or parks, as set), the log says so
  // once, and the rising Moon is followed again at once.
  void belowTheHorizonTheAntennaWaits_data() {
    QTest::addColumn<bool>("prePoint");
    QTest::addColumn<bool>("parkAfterSet");
    QTest::addColumn<QStringList>("whileDown");  // what rotctld was sent while the Moon was down
    QTest::addColumn<QString>("waitLine");       // the one log line that says what the antenna does
    QTest::addColumn<double>("waitAz");          // where rotctld stands while the Moon is down
    QTest::addColumn<double>("waitEl");
    QTest::newRow("holds") << false << false << QStringList() << "Rotor: Luna bajo la máscara del horizonte (el 3.0°, "
                           "máscara 6.0°); la antena se queda en az 30.0° el 10.0° hasta que salga" << 30.0 << 10.0;
    QTest::newRow("pre-points") << true << false << QStringList{"P 75.00 6.00"}
                                << "Rotor: Luna bajo la máscara del horizonte (el 3.0°, máscara 6.0°); preapuntando "
                                   "al próximo orto, az 75.0°" << 75.0 << 6.0;
    QTest::newRow("parks") << false << true << QStringList{"P 60.00 10.00"}
                           << "Rotor: Luna bajo la máscara del horizonte (el 3.0°, máscara 6.0°); aparcado hasta que "
                              "salga" << 60.0 << 10.0;
  }
  void belowTheHorizonTheAntennaWaits() {
    QFETCH(bool, prePoint);
    QFETCH(bool, parkAfterSet);
    QFETCH(QStringList, whileDown);
    QFETCH(QString, waitLine);
    QFETCH(double, waitAz);
    QFETCH(double, waitEl);
    RotctldPeer peer;
    QVERIFY(peer.start());
    RotatorSettings s;
    s.hamlibPort = peer.portText();
    s.mask.points = {{0, 6}, {180, 6}};
    s.pointing.prePoint = prePoint;
    s.parkAfterSet = parkAfterSet;
    s.parkAzDeg = 60;
    s.parkElDeg = 10;
    auto link = makeLink(s);
    link->setNextRiseAzimuth(75);
    link->command(RotatorLink::Mode::Hamlib, QString(), QString(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(link->state(), RotatorLink::State::Up, 10000);
    const auto positionsSent = [this] { return log_.filter(QRegularExpression(QStringLiteral("^P "))); };

    link->step(30, 10);  // the last of the pass (near rotctld's 0/0, so that it gets there soon)
    QCOMPARE(positionsSent(), QStringList{"P 30.00 10.00"});
    log_.clear();
    // Behind the mask, then all night far below the horizon, a tick a minute.
    QList<std::pair<double, double>> night{{31, 3}, {33, -5}};
    for (int i = 0; i < 40; ++i) night.append({35.0 + i * 0.5, -60.0 + i * 0.1});
    for (int i = 0; i < night.size(); ++i) {
      now_ = kT0.addSecs(60 * (i + 1));
      link->step(night[i].first, night[i].second);
    }
    QCOMPARE(positionsSent(), whileDown);
    QCOMPARE(log_.filter(QStringLiteral("Rotor: ")), QStringList{waitLine});
    // rotctld stands where it was left, and stays there.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(peer.position().first - waitAz) < 0.01 && qAbs(peer.position().second - waitEl) < 0.01,
                             60000);
    for (int i = 0; i < 5; ++i) {
      now_ = now_.addSecs(60);
      link->step(60, -58);
      QTest::qWait(100);
    }
    QCOMPARE(positionsSent(), whileDown);
    QVERIFY(qAbs(peer.position().first - waitAz) < 0.01 && qAbs(peer.position().second - waitEl) < 0.01);

    // Moonrise over the mask: followed from the first tick, said once.
    log_.clear();
    now_ = now_.addSecs(60);
    link->step(76, 6.2);
    now_ = now_.addSecs(60);
    link->step(77.5, 7.4);
    QCOMPARE(positionsSent(), (QStringList{"P 76.00 6.20", "P 77.50 7.40"}));
    QCOMPARE(log_.filter(QStringLiteral("Rotor: ")), QStringList{"Rotor: la Luna sale (el 6.2°); siguiendo la Luna"});
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(peer.position().first - 77.5) < 0.01 && qAbs(peer.position().second - 7.4) < 0.01,
                             60000);
    QCOMPARE(link->state(), RotatorLink::State::Up);
  }
};

QTEST_GUILESS_MAIN(PointingLinkTest)
#include "pointing_link_test.moc"
