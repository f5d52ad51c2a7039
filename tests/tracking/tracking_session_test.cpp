// The tracking session without a window: what one tick asks of the services,
// the instant it carries, and the radio's Doppler from the one EME request
// of the tick against the real trackd and the real rigctld -m 1.
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cmath>

#include "../rotator/rotctld_peer.h"
#include "client/loopback_http.h"
#include "rig/rig_link.h"
#include "shared/clock_log.h"
#include "shared/seams.h"
#include "support/fake_http_server.h"
#include "support/service_process.h"
#include "tracking/tracking_session.h"

namespace {

const QDateTime kInstant(QDate(2025, 1, 31), QTime(23, 5, 0), Qt::UTC);

StationInputs station(const QString& band, const QString& dx = QString()) {
  StationInputs s;
  s.locator = QStringLiteral("JO22DI");
  s.bandMhz = band.toInt();
  s.dxLocator = dx;
  s.trxK = 80;
  return s;
}

// trackd's own figures for one request, read with a plain client.
QJsonObject askTrackd(const QString& base, const QString& path) {
  LoopbackHttpClient http;
  QJsonObject out;
  bool done = false;
  http.get(base + path, 1 << 20, 10000, [&](const LoopbackHttpClient::Reply& r) {
    out = QJsonDocument::fromJson(r.body).object();
    done = true;
  });
  if (!QTest::qWaitFor([&] { return done; }, 10000)) qWarning("trackd did not answer %s", qPrintable(path));
  return out;
}

}  // namespace

class TrackingSessionTest : public QObject {
  Q_OBJECT

  Seams seams_;

 private slots:
  void init() {
    seams_ = Seams();
    seams_.clock = [] { return kInstant; };
  }
  void cleanup() { seams_ = Seams(); }

  // The clock ticks on the UTC second of the session's clock: the first
  // tick at once, then each aimed at the start of the next second (never
  // a fixed interval that drifts), the coming second's position and figures
  // asked ahead, and its tick showing them and writing azel.dat with them.
  // Each timer event comes when the clock seam says it is due; the test
  // moves the clock there, so nothing depends on how fast the machine is.
  void ticksOnTheSecond() {
    const QByteArray eme = R"({"utc": "2025-01-31 23:05:00", "mhz": 1296, "beam_deg": 2.5, "trx_k": 80,
      "home": {"az_deg": 180.0, "el_deg": 20.0, "dist_km": 384400.5, "ra_deg": 10.0, "dec_deg": -18.26,
               "range_rate_km_s": -0.0123, "doppler_hz": 106.27, "doppler_rate_hz_min": -3.44,
               "echo_delay_s": 2.56443, "spread_hz": 7.25, "pol_angle_deg": 12.0, "sun_az_deg": 150.04,
               "sun_el_deg": -3.25, "sun_moon_deg": 8.5, "tsky_k": 212.6, "tsky_min_k": 180.0, "dgrd_db": 1.44,
               "path_loss_db": 271.6}})";
    FakeHttpServer trackd;
    // Replies take a while: those asked at the tick would come after it.
    trackd.setBehaviour([eme](const FakeHttpServer::Request& r) {
      if (r.path == QLatin1String("/moon")) return FakeHttpServer::Action::reply(200, "180.0,20.0,384400.5,1,2").after(150);
      if (r.path == QLatin1String("/eme")) return FakeHttpServer::Action::reply(200, eme).after(150);
      return FakeHttpServer::Action::reply(404, "");
    });
    seams_.trackdBase = trackd.base();
    seams_.passdBase = trackd.base();
    QTemporaryDir dir;
    const QString azel = dir.filePath(QStringLiteral("azel.dat"));
    RigLink rig;  // not linked: azel.dat is written all the same
    RigSettings rs;
    rs.azelPath = azel;
    rig.setSettings(rs);
    const auto azelTime = [&azel] {
      QFile f(azel);
      return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readLine()).left(8) : QString();
    };
    QDateTime now = kInstant.addMSecs(930);  // 23:05:00.930
    seams_.clock = [&now] { return now; };
    TrackingSession session(seams_);
    session.setPositionTimeoutMs(5000);
    session.setAskAheadMs(800);  // room for the replies on a loaded machine
    session.setRig(&rig);
    session.setInputs(station(QStringLiteral("1296")));
    QList<QDateTime> ticks;
    connect(&session, &TrackingSession::ticked, this, [&ticks](const QDateTime& utc) { ticks << utc; });
    // Right after each tick (before any reply asked then could come): the
    // position shown and azel.dat's line.
    QList<std::pair<QDateTime, QString>> afterTick;
    connect(&session, &TrackingSession::ticked, this, [&] {
      QTimer::singleShot(0, &session, [&] {
        afterTick.append({session.moon() ? session.moon()->utc : QDateTime(), azelTime()});
      });
    });
    const auto due = [](int secs, int ms) { return kInstant.addSecs(secs).addMSecs(ms); };

    // The first tick at once, showing the second it falls in; the next one
    // aimed at the start of the coming second, 70 ms away.
    session.startTicking();
    QVERIFY(session.ticking());
    QCOMPARE(ticks, QList<QDateTime>{kInstant});
    QCOMPARE(session.instant(), kInstant);
    QVERIFY(session.nextIsTick());
    QCOMPARE(session.nextTimerDue(), due(1, TrackingSession::kTickAfterSecondMs));

    for (int second = 1; second <= 3; ++second) {
      now = session.nextTimerDue();
      QTRY_COMPARE_WITH_TIMEOUT(ticks.size(), second + 1, 10000);
      QCOMPARE(ticks.last(), kInstant.addSecs(second));  // the second it is, not the one before
      QCOMPARE(session.instant(), kInstant.addSecs(second));
      // Then the requests for the coming second, 800 ms before it.
      QVERIFY(!session.nextIsTick());
      QCOMPARE(session.nextTimerDue(), due(second + 1, -800));
      const QString nextUtc = formatUtc(kInstant.addSecs(second + 1)).replace(u' ', QStringLiteral("%20"));
      now = session.nextTimerDue();
      QTRY_VERIFY_WITH_TIMEOUT(session.nextIsTick(), 10000);
      QCOMPARE(session.nextTimerDue(), due(second + 1, TrackingSession::kTickAfterSecondMs));
      QVERIFY(trackd.targets(QStringLiteral("/moon")).last().contains(nextUtc));
      QVERIFY(trackd.targets(QStringLiteral("/eme")).last().contains(nextUtc));
      // Their replies wait for their second's tick.
      QTRY_VERIFY_WITH_TIMEOUT(!session.positionRequestPending(), 10000);
      QTest::qWait(50);
      QVERIFY(session.moon()->utc <= kInstant.addSecs(second));
    }
    now = session.nextTimerDue();
    QTRY_COMPARE_WITH_TIMEOUT(afterTick.size(), 5, 10000);
    // From the second tick on (the first asked at start), each tick showed its
    // own second's position and wrote its own second into azel.dat.
    for (int i = 2; i < afterTick.size(); ++i) {
      QCOMPARE(afterTick[i].first, kInstant.addSecs(i));
      QCOMPARE(afterTick[i].second, kInstant.addSecs(i).toString(QStringLiteral("HH:mm:ss")));
    }

    // Stopped (a listing window is open): nothing more until started again,
    // which ticks at once.
    session.stopTicking();
    QVERIFY(!session.ticking());
    now = kInstant.addSecs(10).addMSecs(400);
    QTest::qWait(300);
    QCOMPARE(ticks.size(), 5);
    session.startTicking();
    QCOMPARE(ticks.size(), 6);
    QCOMPARE(ticks.last(), kInstant.addSecs(10));
    QVERIFY(!session.nextIsTick() || session.nextTimerDue() == due(11, TrackingSession::kTickAfterSecondMs));
    session.stopTicking();
  }

  // Ticking starts while trackd is still starting: its first position
  // requests get no reply at all. The tick's own second is asked again
  // before the timer's next aim (the live position need not wait for the
  // next second), the ask-ahead and the next tick keep their instants, and
  // no second is ticked twice.
  void firstPositionWhileTrackdStarts() {
    FakeHttpServer trackd;
    std::atomic<int> refused{2};  // the first two /moon requests: closed unanswered
    trackd.setBehaviour([&refused](const FakeHttpServer::Request& r) {
      if (r.path == QLatin1String("/moon"))
        return refused.fetch_sub(1) > 0 ? FakeHttpServer::Action::raw(QByteArray())
                                         : FakeHttpServer::Action::reply(200, "180.0,20.0,384400.5,1,2");
      return FakeHttpServer::Action::reply(404, "");
    });
    seams_.trackdBase = trackd.base();
    seams_.passdBase = trackd.base();
    QDateTime now = kInstant.addMSecs(100);
    seams_.clock = [&now] { return now; };
    TrackingSession session(seams_);
    session.setPositionTimeoutMs(5000);
    session.setAskAheadMs(300);
    session.setInputs(station(QStringLiteral("1296")));
    QList<QDateTime> ticks;
    connect(&session, &TrackingSession::ticked, this, [&ticks](const QDateTime& utc) { ticks << utc; });
    QSignalSpy moved(&session, &TrackingSession::moonChanged);
    const QString firstUtc = formatUtc(kInstant).replace(u' ', QStringLiteral("%20"));

    session.startTicking();
    // Twice no reply: each time the same second is asked again (25 ms later:
    // the clock held still, the retries come before the timer's aim).
    QTRY_COMPARE_WITH_TIMEOUT(trackd.requestCount(QStringLiteral("/moon")), 3, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(moved.count(), 1, 10000);
    QCOMPARE(moved.at(0).at(0).value<TrackingSession::Moon>().utc, kInstant);
    for (const QString& target : trackd.targets(QStringLiteral("/moon"))) QVERIFY(target.contains(firstUtc));
    QCOMPARE(ticks, QList<QDateTime>{kInstant});  // the retries ticked nothing
    QVERIFY(!session.nextIsPositionRetry());
    // The timer is back on its aim: the ask-ahead for the next second.
    QVERIFY(!session.nextIsTick());
    QCOMPARE(session.nextTimerDue(), kInstant.addSecs(1).addMSecs(-300));
    now = session.nextTimerDue();
    QTRY_VERIFY_WITH_TIMEOUT(session.nextIsTick(), 10000);
    QCOMPARE(session.nextTimerDue(), kInstant.addSecs(1).addMSecs(TrackingSession::kTickAfterSecondMs));
    now = session.nextTimerDue();
    QTRY_COMPARE_WITH_TIMEOUT(ticks.size(), 2, 10000);
    QCOMPARE(ticks.last(), kInstant.addSecs(1));
    QTRY_COMPARE_WITH_TIMEOUT(moved.count(), 2, 10000);
    QCOMPARE(session.moon()->utc, kInstant.addSecs(1));
    session.stopTicking();
  }

  // trackd still starting answers neither the first /moon nor the first
  // /eme requests: the EME figures too are asked again within the tick's
  // own second, so the panel is filled without waiting for the next second,
  // and the connection failures of those retries are not said.
  void firstEmeWhileTrackdStarts() {
    FakeHttpServer trackd;
    std::atomic<int> moonRefused{1}, emeRefused{3};
    const QByteArray eme = R"({"utc": "2025-01-31 23:05:00", "mhz": 1296,
      "home": {"az_deg": 180.0, "el_deg": 20.0, "dist_km": 384400.5, "ra_deg": 10.0, "dec_deg": -18.26,
               "range_rate_km_s": -0.0123, "doppler_hz": 106.27, "doppler_rate_hz_min": -3.44,
               "echo_delay_s": 2.56443, "spread_hz": 7.25, "pol_angle_deg": 12.0, "sun_az_deg": 150.04,
               "sun_el_deg": -3.25, "sun_moon_deg": 8.5, "path_loss_db": 271.6}})";
    trackd.setBehaviour([&](const FakeHttpServer::Request& r) {
      if (r.path == QLatin1String("/moon"))
        return moonRefused.fetch_sub(1) > 0 ? FakeHttpServer::Action::raw(QByteArray())
                                             : FakeHttpServer::Action::reply(200, "180.0,20.0,384400.5,1,2");
      if (r.path == QLatin1String("/eme"))
        return emeRefused.fetch_sub(1) > 0 ? FakeHttpServer::Action::raw(QByteArray())
                                            : FakeHttpServer::Action::reply(200, eme);
      return FakeHttpServer::Action::reply(404, "");
    });
    seams_.trackdBase = trackd.base();
    seams_.passdBase = trackd.base();
    const QDateTime now = kInstant.addMSecs(100);  // held still within the first second
    seams_.clock = [now] { return now; };
    TrackingSession session(seams_);
    session.setPositionTimeoutMs(5000);
    session.setAskAheadMs(300);
    session.setInputs(station(QStringLiteral("1296")));
    QList<QDateTime> ticks;
    connect(&session, &TrackingSession::ticked, this, [&ticks](const QDateTime& utc) { ticks << utc; });
    QSignalSpy figures(&session, &TrackingSession::emeChanged);
    QSignalSpy failures(&session, &TrackingSession::emeFailed);
    const QString firstUtc = formatUtc(kInstant).replace(u' ', QStringLiteral("%20"));

    session.startTicking();
    QTRY_COMPARE_WITH_TIMEOUT(figures.count(), 1, 10000);
    QCOMPARE(trackd.requestCount(QStringLiteral("/eme")), 4);
    for (const QString& target : trackd.targets(QStringLiteral("/eme"))) QVERIFY2(target.contains(firstUtc), qPrintable(target));
    QCOMPARE(figures.at(0).at(0).value<EmeFigures>().dopplerHz, 106.27);
    QCOMPARE(failures.count(), 0);
    QCOMPARE(ticks, QList<QDateTime>{kInstant});  // the retries ticked nothing
    QTRY_VERIFY_WITH_TIMEOUT(!session.nextIsPositionRetry(), 10000);
    // Once figures came, a later failure is not retried: it is said (the
    // client tries a kept connection closed under it once more, so two
    // requests go unanswered).
    session.stopTicking();
    emeRefused = 2;
    session.tick();
    QTRY_COMPARE_WITH_TIMEOUT(failures.count(), 1, 10000);
    QCOMPARE(trackd.requestCount(QStringLiteral("/eme")), 6);
  }

  // A sky track that did not come at start-up (trackd not listening yet) is
  // asked again within seconds, the wait doubling while it fails, not a
  // minute later; once one has come it is refreshed every ten minutes.
  void skyTrackAskedAgainSoonAtStart() {
    FakeHttpServer trackd;
    std::atomic<int> trackRefused{2};
    const QByteArray track = R"({"utc": "2025-01-31 11:00:00", "points": [
      {"utc": "2025-01-31 11:00:00", "az_deg": 100.0, "el_deg": 10.0},
      {"utc": "2025-01-31 11:10:00", "az_deg": 102.0, "el_deg": 11.0}], "step_min": 10})";
    trackd.setBehaviour([&](const FakeHttpServer::Request& r) {
      if (r.path == QLatin1String("/moontrack"))
        return trackRefused.fetch_sub(1) > 0 ? FakeHttpServer::Action::reply(500, R"({"error": "starting"})")
                                              : FakeHttpServer::Action::reply(200, track);
      if (r.path == QLatin1String("/moon")) return FakeHttpServer::Action::reply(200, "180.0,20.0,384400.5,1,2");
      return FakeHttpServer::Action::reply(404, "");
    });
    seams_.trackdBase = trackd.base();
    seams_.passdBase = trackd.base();
    QDateTime now = kInstant;
    seams_.clock = [&now] { return now; };
    TrackingSession session(seams_);
    session.setInputs(station(QStringLiteral("1296")));
    QSignalSpy tracks(&session, &TrackingSession::skyTrackChanged);
    QSignalSpy failed(&session, &TrackingSession::skyTrackFailed);
    const auto tickAt = [&](int secs) {
      now = kInstant.addSecs(secs);
      session.tick();
      QTest::qWait(50);
    };
    const auto asked = [&] { return trackd.requestCount(QStringLiteral("/moontrack")); };
    tickAt(0);
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
    tickAt(1);
    QCOMPARE(asked(), 1);  // two seconds after the failure, not one
    tickAt(2);
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 2, 10000);
    tickAt(5);
    QCOMPARE(asked(), 2);  // then four
    tickAt(6);
    QTRY_COMPARE_WITH_TIMEOUT(tracks.count(), 1, 10000);
    QCOMPARE(asked(), 3);
    tickAt(7 + 60);
    tickAt(7 + 9 * 60);
    QCOMPARE(asked(), 3);  // a track shown is refreshed after ten minutes
    tickAt(6 + 10 * 60);
    QTRY_COMPARE_WITH_TIMEOUT(asked(), 4, 10000);
  }

  // One tick: one position and one EME request, both for the tick's
  // instant and the inputs given; the position comes back as numbers
  // rounded to the tenth the window shows.
  void oneTickAsksOnce() {
    FakeHttpServer trackd;
    trackd.setBehaviour([](const FakeHttpServer::Request& r) {
      if (r.path == QLatin1String("/moon")) return FakeHttpServer::Action::reply(200, "123.45,-0.25,384400.5,12.3,-45.6");
      return FakeHttpServer::Action::reply(404, "");
    });
    seams_.trackdBase = trackd.base();
    seams_.passdBase = trackd.base();
    TrackingSession session(seams_);
    session.setInputs(station(QStringLiteral("432"), QStringLiteral("PK23CF")));
    QSignalSpy moved(&session, &TrackingSession::moonChanged);
    session.tick();
    QCOMPARE(session.instant(), kInstant);
    QTRY_COMPARE_WITH_TIMEOUT(moved.count(), 1, 3000);
    QTRY_COMPARE_WITH_TIMEOUT(trackd.requestCount(QStringLiteral("/eme")), 1, 3000);
    QCOMPARE(trackd.targets(QStringLiteral("/moon")),
             QStringList{QStringLiteral("/moon?grid=JO22DI&utc=2025-01-31%2023:05:00&alt=10")});
    QCOMPARE(trackd.targets(QStringLiteral("/eme")),
             QStringList{QStringLiteral("/eme?grid=JO22DI&utc=2025-01-31%2023:05:00&alt=10&mhz=432&dx=PK23CF&trx=80&uncertainty=1&refraction=1")});
    const auto moon = moved.at(0).at(0).value<TrackingSession::Moon>();
    QCOMPARE(moon.utc, kInstant);
    QCOMPARE(moon.azDeg, 123.4);  // half to even, as the box shows it
    QCOMPARE(moon.elDeg, -0.2);
    QCOMPARE(moon.distKm, 384400.5);
    QCOMPARE(session.moon()->latDeg, 12.3);
  }

  // The radio's Doppler comes from the band's EME request scaled to the
  // sked frequency, and equals what trackd gives when asked at the sked
  // itself (own echo and the DX station, each mode's RX and TX).
  void dopplerAtTheSkedFromTheBandsRequest_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("band");
    QTest::addColumn<qint64>("skedHz");
    QTest::newRow("own echo, 10 GHz sked on 144") << int(DopplerMode::OwnEcho) << QStringLiteral("144") << qint64(10368100000);
    QTest::newRow("dx, 1296 sked on 1296") << int(DopplerMode::Dx) << QStringLiteral("1296") << qint64(1296050000);
    QTest::newRow("moon fixed, 432 sked on 144") << int(DopplerMode::MoonFixed) << QStringLiteral("144") << qint64(432065000);
    QTest::newRow("full dx, 10 GHz sked on 1296") << int(DopplerMode::FullDx) << QStringLiteral("1296") << qint64(10368100000);
    QTest::newRow("on dx echo, 432 sked on 432") << int(DopplerMode::OnDxEcho) << QStringLiteral("432") << qint64(432065000);
    QTest::newRow("call dx, 1296 sked on 144") << int(DopplerMode::CallDx) << QStringLiteral("144") << qint64(1296050000);
  }
  void dopplerAtTheSkedFromTheBandsRequest() {
    QFETCH(int, mode);
    QFETCH(QString, band);
    QFETCH(qint64, skedHz);
    ServiceProcess trackd("trackd");
    const int port = trackd.start();
    QVERIFY2(port > 0, trackd.log().c_str());
    seams_.trackdBase = QString::fromStdString(trackd.base());
    seams_.passdBase = seams_.trackdBase;
    RotctldPeer peer(QStringLiteral("rigctld"), {"-P", "RIG"});
    QVERIFY(peer.start());

    RigLink rig;
    RigSettings s;
    s.mode = static_cast<DopplerMode>(mode);
    s.skedHz = skedHz;
    s.port = static_cast<quint16>(peer.portText().toUInt());
    rig.setSettings(s);
    // Call DX works from the dial: tuned by hand to the sked, in the radio's
    // own band (its check against the band chosen is the radio frame's test).
    if (s.mode == DopplerMode::CallDx) {
      QVERIFY(peer.ask("+F " + QByteArray::number(skedHz)).contains(QStringLiteral("RPRT 0")));
      rig.setBandMhz(1296);
    }
    rig.connectRig();
    QTRY_VERIFY_WITH_TIMEOUT(rig.linked(), 10000);

    TrackingSession session(seams_);
    session.setPositionTimeoutMs(5000);
    session.setRig(&rig);
    session.setInputs(station(band, QStringLiteral("PF95GA")));
    session.tick();
    QTRY_VERIFY_WITH_TIMEOUT(rig.lastComputed().has_value(), 10000);

    const QJsonObject atSked = askTrackd(
        seams_.trackdBase, QStringLiteral("/eme?grid=JO22DI&utc=2025-01-31%2023:05:00&alt=10&mhz=%1&dx=PF95GA")
                               .arg(double(skedHz) / 1e6, 0, 'f', 6));
    const double self = atSked.value(QLatin1String("home")).toObject().value(QLatin1String("doppler_hz")).toDouble();
    const double dx = atSked.value(QLatin1String("dx")).toObject().value(QLatin1String("doppler_hz")).toDouble();
    QVERIFY(self != 0 && dx != 0);
    const std::optional<RigFrequencies> expected = dopplerFrequencies(s.mode, skedHz, self, dx);
    QVERIFY(expected.has_value());
    QCOMPARE(rig.lastComputed()->rxHz, expected->rxHz);
    QCOMPARE(rig.lastComputed()->txHz, expected->txHz);
    // The maximum non-reciprocity beside the Dpol loss, from the same Dpol.
    const QJsonObject dxFigures = atSked.value(QLatin1String("dx")).toObject();
    const double dpol = dxFigures.value(QLatin1String("dpol_deg")).toDouble();
    QVERIFY(dxFigures.value(QLatin1String("mnr_db")).isDouble());
    QVERIFY(std::fabs(dxFigures.value(QLatin1String("mnr_db")).toDouble() -
                      -20 * std::log10(std::max(std::fabs(std::cos(2 * dpol * M_PI / 180)), 0.056234))) < 1e-9);
  }

  // azel.dat against the file the real WSJT-X 2.6.1 wrote for the same
  // second, station, DX and dial (tests/data/azel/1296.1-rx-234707.dat:
  // IN80DJ, DX FN20QI, 1296.100 MHz, receiving), the real trackd computing
  // the figures. The file of second S is written by S's own tick, which
  // comes kTickAfterSecondMs after S begins, from the figures asked ahead:
  // right after that tick it holds S. Its layout is WSJT-X's, field by field
  // (widths, decimals, words, line count, LF line ends); its figures agree
  // with WSJT-X's within what two programs computing the same second may
  // differ: a tenth of a degree, 1.5 Hz of Doppler (WSJT-X's own jumps by
  // 1 Hz from one second to the next), 0.1 Hz/min of rate.
  void azelDatAsWsjtxWroteIt() {
    QFile sampleFile(QStringLiteral(ORVANE_TEST_DATA "/azel/1296.1-rx-234707.dat"));
    QVERIFY(sampleFile.open(QIODevice::ReadOnly));
    const QByteArray wsjtx = sampleFile.readAll();
    ServiceProcess trackd("trackd");
    const int port = trackd.start();
    QVERIFY2(port > 0, trackd.log().c_str());
    seams_.trackdBase = QString::fromStdString(trackd.base());
    seams_.passdBase = seams_.trackdBase;
    QTemporaryDir dir;
    const QString azel = dir.filePath(QStringLiteral("azel.dat"));
    RigLink rig;  // not linked: the file takes the sked's frequency all the same
    RigSettings rs;
    rs.skedHz = 1296100000;
    rs.azelPath = azel;
    rig.setSettings(rs);
    const auto fileBytes = [&azel] {
      QFile f(azel);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    const QDateTime second(QDate(2027, 1, 3), QTime(23, 47, 7), Qt::UTC);
    QDateTime now = second.addSecs(-2).addMSecs(930);
    seams_.clock = [&now] { return now; };
    TrackingSession session(seams_);
    session.setPositionTimeoutMs(5000);
    session.setAskAheadMs(800);  // room for the replies on a loaded machine
    session.setRig(&rig);
    StationInputs in;
    in.locator = QStringLiteral("IN80DJ");
    in.dxLocator = QStringLiteral("FN20QI");
    in.bandMhz = 1296;
    in.trxK = 80;
    session.setInputs(in);
    QList<QDateTime> ticks;
    QByteArray afterTick;  // the file right after the tick of `second`
    connect(&session, &TrackingSession::ticked, this, [&](const QDateTime& utc) {
      ticks << utc;
      if (utc == second) QTimer::singleShot(0, &session, [&] { afterTick = fileBytes(); });
    });
    session.startTicking();
    while (ticks.isEmpty() || ticks.last() < second) {
      const int before = ticks.size();
      now = session.nextTimerDue();
      if (session.nextIsTick()) {
        QTRY_COMPARE_WITH_TIMEOUT(ticks.size(), before + 1, 10000);
      } else {
        // The coming second asked ahead: its replies are held until its tick.
        QTRY_VERIFY_WITH_TIMEOUT(session.nextIsTick(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!session.positionRequestPending(), 10000);
        QTest::qWait(100);
        QVERIFY(!fileBytes().startsWith("23:47:07"));
      }
    }
    QCOMPARE(ticks.last(), second);
    QCOMPARE(now, second.addMSecs(TrackingSession::kTickAfterSecondMs));
    QVERIFY(TrackingSession::kTickAfterSecondMs < 100);
    QTRY_VERIFY_WITH_TIMEOUT(!afterTick.isEmpty(), 5000);
    session.stopTicking();

    const QByteArray ours = afterTick;
    QVERIFY2(!ours.contains('\r') && ours.endsWith('\n'), ours.constData());
    const QList<QByteArray> ourLines = ours.chopped(1).split('\n'), theirLines = wsjtx.chopped(1).split('\n');
    QCOMPARE(ourLines.size(), 4);
    QCOMPARE(ourLines.size(), theirLines.size());
    // Allowed difference per line and field; -1: the same bytes.
    const QList<QList<double>> tolerance{{-1, 0.15, 0.15, -1}, {-1, 0.15, 0.15, -1}, {-1, -1, -1, -1},
                                         {-1, 1.5, 0.1, 1.5, 0.1, -1, -1}};
    const auto decimals = [](const QByteArray& field) {
      const qsizetype dot = field.indexOf('.');
      return dot < 0 ? -1 : field.size() - dot - 1;
    };
    for (qsizetype l = 0; l < ourLines.size(); ++l) {
      const QString where = QStringLiteral("\nours:   %1\nWSJT-X: %2")
                                .arg(QString::fromLatin1(ourLines[l]), QString::fromLatin1(theirLines[l]));
      QVERIFY2(ourLines[l].size() == theirLines[l].size(), qPrintable(where));
      const QList<QByteArray> ourFields = ourLines[l].split(','), theirFields = theirLines[l].split(',');
      QVERIFY2(ourFields.size() == tolerance[l].size() && theirFields.size() == tolerance[l].size(), qPrintable(where));
      for (qsizetype i = 0; i < ourFields.size(); ++i) {
        const QByteArray& a = ourFields[i];
        const QByteArray& b = theirFields[i];
        QVERIFY2(a.size() == b.size(), qPrintable(QStringLiteral("field %1 width").arg(i) + where));
        if (tolerance[l][i] < 0) {
          QVERIFY2(a == b, qPrintable(QStringLiteral("field %1").arg(i) + where));
          continue;
        }
        QVERIFY2(decimals(a) == decimals(b), qPrintable(QStringLiteral("field %1 decimals").arg(i) + where));
        bool okA = false, okB = false;
        const double va = a.trimmed().toDouble(&okA), vb = b.trimmed().toDouble(&okB);
        QVERIFY2(okA && okB && std::fabs(va - vb) <= tolerance[l][i] + 1e-9,
                 qPrintable(QStringLiteral("field %1 value").arg(i) + where));
      }
    }
  }

  // What WSJT-X says reaches the radio and azel.dat: while it transmits the
  // radio is not retuned and azel.dat says T; after, the correction goes out
  // and the file says R. Real trackd and rigctld.
  void digitalModeStateHoldsTheRadioAndMarksAzelDat() {
    ServiceProcess trackd("trackd");
    const int port = trackd.start();
    QVERIFY2(port > 0, trackd.log().c_str());
    seams_.trackdBase = QString::fromStdString(trackd.base());
    seams_.passdBase = seams_.trackdBase;
    RotctldPeer peer(QStringLiteral("rigctld"), {"-P", "RIG"});
    QVERIFY(peer.start());
    QTemporaryDir dir;
    const QString azel = dir.filePath(QStringLiteral("azel.dat"));

    RigLink rig;
    RigSettings s;
    s.mode = DopplerMode::OwnEcho;
    s.skedHz = 10368100000;
    s.stepHz = 0;
    s.port = static_cast<quint16>(peer.portText().toUInt());
    s.azelPath = azel;
    s.azelExtraLine = true;
    rig.setSettings(s);
    rig.connectRig();
    QTRY_VERIFY_WITH_TIMEOUT(rig.linked(), 10000);

    QDateTime now = kInstant;
    seams_.clock = [&now] { return now; };
    TrackingSession session(seams_);
    session.setPositionTimeoutMs(5000);
    session.setRig(&rig);
    session.setInputs(station(QStringLiteral("1296"), QStringLiteral("PF95GA")));
    const auto rigRx = [&peer] {
      for (const QString& line : peer.ask("+f"))
        if (line.startsWith(QLatin1String("Frequency:"))) return line.mid(10).trimmed().toLongLong();
      return qint64(-1);
    };
    const auto azelLines = [&azel] {
      QFile f(azel);
      return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                         : QStringList();
    };
    // One tick, waited for until azel.dat carries its time.
    const auto tickAt = [&](int secs) {
      now = kInstant.addSecs(secs);
      session.tick();
      const QString time = now.toString(QStringLiteral("HH:mm:ss"));
      QTRY_VERIFY_WITH_TIMEOUT(azelLines().value(0).startsWith(time), 10000);
      QTRY_COMPARE_WITH_TIMEOUT(rig.client().pendingCount(), 0, 5000);
    };

    tickAt(0);
    const qint64 first = rigRx();
    QCOMPARE(first, rig.lastSet()->rxHz);
    QVERIFY(azelLines().value(3).endsWith(QLatin1String(",Doppler, R")));
    session.setDigitalModeState(true, true, 60);
    tickAt(120);  // two minutes on: the own echo has moved by tens of hertz at 10 GHz
    QVERIFY(rig.lastComputed()->rxHz != first);
    QCOMPARE(rigRx(), first);
    QVERIFY2(azelLines().value(3).endsWith(QLatin1String(",Doppler, T")), qPrintable(azelLines().join(u'|')));
    session.setDigitalModeState(true, false, 60);
    tickAt(121);
    QCOMPARE(rigRx(), rig.lastComputed()->rxHz);
    QVERIFY(azelLines().value(3).endsWith(QLatin1String(",Doppler, R")));
    // The file's Doppler line: the sked's whole MHz; the correction applied
    // comes last in the extra line, after WSJT-X's four.
    QCOMPARE(azelLines().size(), 5);
    QCOMPARE(azelLines().value(3).split(u',').value(0), QStringLiteral("10368"));
    QCOMPARE(azelLines().value(4).split(u',').value(6).toLongLong(), rig.lastComputed()->rxHz - s.skedHz);
  }
};

QTEST_MAIN(TrackingSessionTest)
#include "tracking_session_test.moc"
