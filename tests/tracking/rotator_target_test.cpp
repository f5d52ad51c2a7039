// The rotator's targets in the tracking window against a stub trackd and the
// real rotctld -m 1: the Moon by default (nothing asked of /target, the frames
// and azel.dat as before), a radio source followed across the cable-wrap stop
// and written on azel.dat's Source line, a source below the lower limit or the
// mask held with the reason, a manual position and its nudges read back from
// the rotator, refusals before anything is sent, and Config.txt's
// ROTTARGET= and ROTSOURCE=; then the real trackd's targets reaching rotctld.
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMutex>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QUrlQuery>
#include <cmath>
#include <memory>

#include "../rotator/rotctld_peer.h"
#include "charts/sky_plot.h"
#include "charts/sky_plot_model.h"
#include "rig/rig_link.h"
#include "rotator/rotator_link.h"
#include "shared/seams.h"
#include "support/fake_http_server.h"
#include "support/qt_test_helpers.h"
#include "support/service_process.h"
#include "client/loopback_http.h"
#include "client/target_reply.h"
#include "tracking/target_frame.h"
#include "tracking/tracking_window.h"

namespace {

const QDateTime kT0(QDate(2027, 1, 5), QTime(3, 0, 0), QTimeZone::utc());

const QByteArray kEmeReply = R"({"utc": "2027-01-05 03:00:00", "mhz": 1296, "beam_deg": 5, "trx_k": 80,
  "home": {"az_deg": 123.4, "el_deg": 45.6, "dist_km": 384400.5, "ra_deg": 10.0, "dec_deg": -18.26,
           "range_rate_km_s": -0.0123, "doppler_hz": 106.27, "doppler_rate_hz_min": -3.44,
           "echo_delay_s": 2.56443, "spread_hz": 7.25, "pol_angle_deg": 12.0, "sun_az_deg": 250.0,
           "sun_el_deg": 12.5, "sun_moon_deg": 98.5, "tsky_k": 212.6, "tsky_min_k": 180.0, "dgrd_db": -1.44,
           "path_loss_db": 252.6}})";

const QByteArray kSources = R"({"sources": [
  {"name": "Cas A", "aliases": ["3C 461", "3C461"], "ra_deg": 350.866, "dec_deg": 58.812, "size_deg": 0.083,
   "flux_jy": 2000.0, "ref": "Baars et al. 1977"},
  {"name": "Cyg A", "aliases": ["3C 405"], "ra_deg": 299.868, "dec_deg": 40.734, "size_deg": null,
   "flux_jy": 1500.0, "ref": "Baars et al. 1977"},
  {"name": "Tau A", "aliases": ["3C 144", "Crab"], "ra_deg": 83.633, "dec_deg": 22.014, "size_deg": 0.1,
   "flux_jy": 900.0, "ref": "Baars et al. 1977"}]})";

QStringList logLines(const TrackingWindow& w) {
  QStringList out;
  const auto* list = part<QListWidget>(w, "logList");
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class RotatorTargetTest : public QObject {
  Q_OBJECT

  Seams seams_;
  QDateTime now_;
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<MessageLog> messages_;
  std::unique_ptr<FakeHttpServer> trackd_;
  // Where the stub's source stands at each second asked (the server's thread reads it).
  mutable QMutex mutex_;
  QHash<QString, std::pair<double, double>> sourceAt_;

  void placeSource(const QDateTime& at, double az, double el) {
    QMutexLocker lock(&mutex_);
    sourceAt_.insert(at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), {az, el});
  }

  FakeHttpServer::Action answer(const FakeHttpServer::Request& r) {
    if (r.path == QLatin1String("/moon")) return FakeHttpServer::Action::reply(200, "123.4,45.6,384400.5,10,20");
    if (r.path == QLatin1String("/eme")) return FakeHttpServer::Action::reply(200, kEmeReply);
    if (r.path == QLatin1String("/sources")) return FakeHttpServer::Action::reply(200, kSources);
    if (r.path == QLatin1String("/target")) {
      if (r.query.value(QStringLiteral("source")) != QLatin1String("Cas A"))
        return FakeHttpServer::Action::reply(400, R"({"error": "source: unknown"})");
      QMutexLocker lock(&mutex_);
      const auto found = sourceAt_.constFind(r.query.value(QStringLiteral("utc")));
      if (found == sourceAt_.cend()) return FakeHttpServer::Action::reply(400, R"({"error": "utc: not in the test"})");
      const QString json = QStringLiteral(
                               R"({"target": "source", "name": "Cas A", "az_deg": %1, "el_deg": %2, "ra_deg": 351.2,
                                 "dec_deg": 58.9, "dist_km": null, "size_deg": 0.083, "mhz": 1296, "flux_jy": 2000.0,
                                 "refraction": 0})")
                               .arg(found->first)
                               .arg(found->second);
      return FakeHttpServer::Action::reply(200, json.toUtf8());
    }
    return FakeHttpServer::Action::reply(404, "not found");
  }

  // The window shown, its clock held by the test, ticked until the Moon and
  // the catalogue have come.
  void prepare(TrackingWindow& w) {
    w.endProgram = [] {};
    w.serviceImages.clear();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.session()->stopTicking();
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          w.session()->tick();
          return w.session()->moon() && !w.targetFrame()->sources().isEmpty();
        }(),
        10000);
  }

  // rotctld -m 1 with these settings, linked.
  void linkRotctld(TrackingWindow& w, const RotctldPeer& peer, RotatorSettings s) {
    s.hamlibPort = peer.portText();
    w.setRotatorSettings(s);
    part<QRadioButton>(w, "hamlibOption")->setChecked(true);
    w.toggleRotatorLink();
    QTRY_COMPARE_WITH_TIMEOUT(w.rotatorLink()->state(), RotatorLink::State::Up, 10000);
  }

  // The second `secs` after kT0: its tick, once the source's place of that
  // second has come (the ticks ask it for their own second).
  void tickTo(TrackingWindow& w, int secs) {
    now_ = kT0.addSecs(secs);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          w.session()->tick();
          return w.session()->target() && w.session()->target()->utc == now_;
        }(),
        5000);
    w.session()->tick();  // the rotator step with the place of this second
  }

 private slots:
  void init() {
    seams_ = Seams();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    seams_.programFolderOverride = dir_->path();
    messages_ = std::make_unique<MessageLog>(seams_);
    now_ = kT0;
    seams_.clock = [this] { return now_; };
    {
      QMutexLocker lock(&mutex_);
      sourceAt_.clear();
    }
    trackd_ = std::make_unique<FakeHttpServer>();
    QVERIFY(trackd_->listening());
    trackd_->setBehaviour([this](const FakeHttpServer::Request& r) { return answer(r); });
    seams_.trackdBase = trackd_->base();
  }
  void cleanup() {
    trackd_.reset();
    messages_.reset();
    dir_.reset();
    seams_ = Seams();
  }

  // Left at the Moon, nothing of the targets shows: no /target request, the
  // Moon's frame to rotctld, azel.dat's Source line 0,0 and no key in Config.txt.
  void theMoonByDefault() {
    RotctldPeer peer;
    QVERIFY(peer.start());
    TrackingWindow w(&seams_);
    prepare(w);
    QCOMPARE(w.targetFrame()->combo()->currentText(), QStringLiteral("Luna"));
    const QString azel = dir_->filePath(QStringLiteral("azel.dat"));
    RigSettings rs = w.rigLink()->settings();
    rs.azelPath = azel;
    w.rigLink()->setSettings(rs);
    linkRotctld(w, peer, RotatorSettings{});
    QTRY_COMPARE_WITH_TIMEOUT(
        [&] {
          w.session()->tick();
          return w.rotatorLink()->sentFrame();
        }(),
        QStringLiteral("P 123.40 45.60"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(readFile(azel).contains("Source"), 5000);
    QVERIFY2(readFile(azel).contains("03:00:00,  0.0,  0.0,Source\n"), readFile(azel).constData());
    QCOMPARE(trackd_->requestCount(QStringLiteral("/target")), 0);
    QVERIFY(!kindsOf(w).contains(SkyPlotModel::Kind::Target));
    QCOMPARE(w.skyPlot()->model().legend().size(), 3);  // the Sun, the Moon, the antenna commanded
    QString error;
    QVERIFY2(w.saveSettings(&error), qPrintable(error));
    const QByteArray saved = readFile(dir_->filePath(QStringLiteral("Config.txt")));
    QVERIFY(!saved.contains("ROTTARGET") && !saved.contains("ROTSOURCE"));
    w.rotatorLink()->shutdown();
  }

  // Cas A, chosen by an alias typed anyhow, crosses north on a rotator of
  // 0…450°: it is followed on past 360° (never turned back through the stop),
  // the sky plot marks it, azel.dat's Source line carries it and the EME
  // panel stays on the Moon.
  void aSourceAcrossTheWrapStop() {
    RotctldPeer peer(QStringLiteral("rotctld"), {"-C", "max_az=450"});
    QVERIFY(peer.start());
    const struct {
      int secs;
      double az, el;
      const char* frame;
    } steps[] = {{0, 350.0, 30.0, "P 350.00 30.00"},
                 {1, 358.0, 30.0, "P 358.00 30.00"},
                 {2, 5.0, 30.5, "P 365.00 30.50"},
                 {3, 12.0, 31.0, "P 372.00 31.00"}};
    for (const auto& s : steps) placeSource(kT0.addSecs(s.secs), s.az, s.el);
    TrackingWindow w(&seams_);
    prepare(w);
    const QString azel = dir_->filePath(QStringLiteral("azel.dat"));
    RigSettings rs = w.rigLink()->settings();
    rs.azelPath = azel;
    w.rigLink()->setSettings(rs);
    RotatorSettings s;
    s.pointing.azMaxDeg = 450;
    linkRotctld(w, peer, s);
    // Names as trackd matches them: blanks, underscores, hyphens and case aside.
    for (const char* name : {"Cas-A", "3C_461", " 3c461 "}) {
      QVERIFY2(w.targetFrame()->chooseSource(QString::fromLatin1(name)), name);
      QCOMPARE(w.targetFrame()->combo()->currentText(), QStringLiteral("Cas A"));
    }
    QStringList frames;
    for (const auto& step : steps) {
      tickTo(w, step.secs);
      QTRY_COMPARE_WITH_TIMEOUT(w.rotatorLink()->sentFrame(), QString::fromLatin1(step.frame), 5000);
      frames << w.rotatorLink()->sentFrame();
    }
    QCOMPARE(trackd_->targets(QStringLiteral("/target")).last().contains(QStringLiteral("source=Cas%20A")), true);
    QCOMPARE(part<QLineEdit>(w, "azimuthEdit")->text(), QStringLiteral("123.4"));  // the Moon's, still
    QVERIFY(kindsOf(w).contains(SkyPlotModel::Kind::Target));
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          w.session()->tick();
          return readFile(azel).contains("03:00:03, 12.0, 31.0,Source\n");
        }(),
        5000);
    QVERIFY2(readFile(azel).startsWith("03:00:03,123.4, 45.6,Moon\n"), readFile(azel).constData());
    w.rotatorLink()->shutdown();
  }

  // Below the lower limit (or the mask) a source is not commanded, where the
  // Moon would be followed at the limit: the read-back line and the log say
  // why; once above its floor it is followed.
  void aSourceBelowItsFloorIsNotCommanded_data() {
    QTest::addColumn<bool>("masked");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<QString>("shown");
    QTest::newRow("lower limit") << false
                                 << "Rotor: Cas A bajo el límite inferior (el 5.0°, límite 10.0°), no se envía"
                                 << "Cas A bajo el límite (el 5.0° < 10.0°): no se envía";
    QTest::newRow("mask") << true << "Rotor: Cas A bajo la máscara del horizonte (el 5.0°, máscara 12.0°), no se envía"
                          << "Cas A bajo la máscara (el 5.0° < 12.0°): no se envía";
  }
  void aSourceBelowItsFloorIsNotCommanded() {
    QFETCH(bool, masked);
    QFETCH(QString, logged);
    QFETCH(QString, shown);
    RotctldPeer peer;
    QVERIFY(peer.start());
    placeSource(kT0, 200.0, 5.0);
    placeSource(kT0.addSecs(1), 200.0, 5.0);
    placeSource(kT0.addSecs(2), 200.5, 14.0);
    TrackingWindow w(&seams_);
    prepare(w);
    RotatorSettings s;
    s.pointing.elMinDeg = masked ? 0 : 10;
    if (masked) s.mask.points = {{0, 12}, {359, 12}};
    linkRotctld(w, peer, s);
    QVERIFY(w.targetFrame()->chooseSource(QStringLiteral("Cas A")));
    tickTo(w, 0);
    tickTo(w, 1);
    QTest::qWait(300);
    QCOMPARE(w.rotatorLink()->sentFrame(), QString());
    QVERIFY2(logLines(w).filter(logged).size() == 1, qPrintable(logLines(w).join(u'\n')));
    QTRY_VERIFY_WITH_TIMEOUT(part<QLabel>(w, "readBackLabel")->text().contains(shown), 5000);
    tickTo(w, 2);
    QTRY_COMPARE_WITH_TIMEOUT(w.rotatorLink()->sentFrame(), QStringLiteral("P 200.50 14.00"), 5000);
    w.rotatorLink()->shutdown();
  }

  // A manual position typed and sent with "Ir", then nudged: each goes out
  // through the pointing rules (inside the tolerance too: the operator asked)
  // and rotctld -m 1 reads back where it was sent; the read-back line gives
  // the pointing error to the target.
  void aManualPositionAndItsNudgesOnRotctld() {
    RotctldPeer peer;
    QVERIFY(peer.start());
    TrackingWindow w(&seams_);
    prepare(w);
    linkRotctld(w, peer, RotatorSettings{});
    TargetFrame* t = w.targetFrame();
    t->combo()->setCurrentIndex(t->combo()->findData(QStringLiteral("manual")));
    emit t->combo()->activated(t->combo()->currentIndex());
    QVERIFY(t->dialog()->isVisible());
    QCOMPARE(w.inputs().target.kind, RotatorTarget::Kind::Moon);  // nothing before "Ir"
    t->azEdit()->setText(QStringLiteral("20"));
    t->elEdit()->setText(QStringLiteral("10,5"));
    QTest::mouseClick(t->goButton(), Qt::LeftButton);
    QCOMPARE(w.inputs().target.kind, RotatorTarget::Kind::Manual);
    QCOMPARE(t->combo()->currentText(), QStringLiteral("Posición manual…"));
    const struct {
      bool azimuth;
      double step;
      const char* frame;
      double az, el;
    } presses[] = {{true, 0, "P 20.00 10.50", 20, 10.5},
                   {true, 1, "P 21.00 10.50", 21, 10.5},
                   {false, -0.1, "P 21.00 10.40", 21, 10.4},
                   {true, 10, "P 31.00 10.40", 31, 10.4},
                   {false, 10, "P 31.00 20.40", 31, 20.4},
                   {true, -0.1, "P 30.90 20.40", 30.9, 20.4}};
    for (const auto& p : presses) {
      if (p.step != 0) QTest::mouseClick(t->nudgeButton(p.azimuth, p.step), Qt::LeftButton);
      QTRY_COMPARE_WITH_TIMEOUT(
          [&] {
            w.session()->tick();
            return w.rotatorLink()->sentFrame();
          }(),
          QString::fromLatin1(p.frame), 5000);
      // The dummy turns at its own pace: read back once it is there.
      QTRY_VERIFY_WITH_TIMEOUT(
          [&] {
            w.session()->tick();
            const auto at = peer.position();
            return std::abs(at.first - p.az) < 0.01 && std::abs(at.second - p.el) < 0.01;
          }(),
          60000);
    }
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          w.session()->tick();
          return part<QLabel>(w, "readBackLabel")->text().contains(QStringLiteral("real 30.9 20.4  Δobj 0.0 0.0"));
        }(),
        10000);
    QCOMPARE(t->azEdit()->text(), QStringLiteral("30.9"));
    QCOMPARE(t->elEdit()->text(), QStringLiteral("20.4"));
    QVERIFY(kindsOf(w).contains(SkyPlotModel::Kind::Target));
    w.rotatorLink()->shutdown();
  }

  // What may not be sent is refused with the reason before anything goes
  // out: the target, the frame sent and the boxes stay as they were.
  void refusalsBeforeAnythingIsSent_data() {
    QTest::addColumn<QString>("how");  // "go", "nudge" or "radec"
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("reason");
    QTest::newRow("beyond the azimuth limit") << "go" << "310" << "30"
                                              << "az 310.0° el 30.0° está fuera de los límites del rotor (az 0.0…300.0°";
    QTest::newRow("below the lower limit") << "go" << "200" << "4.9" << "el 4.9° está bajo el límite inferior (5.0°)";
    QTest::newRow("below the mask") << "go" << "90" << "7" << "el 7.0° está bajo la máscara del horizonte en az 90.0° (8.0°)";
    QTest::newRow("above the upper limit") << "go" << "100" << "85" << "el 85.0° está sobre el límite superior (80.0°)";
    QTest::newRow("not a number") << "go" << "1OO" << "30" << "«1OO» no es un número";
    QTest::newRow("elevation off the sky") << "go" << "100" << "95" << "95 está fuera de elevación −90…90°";
    QTest::newRow("nudged past the limit") << "nudge" << "+10" << "" << "az 305.0° el 30.0° está fuera de los límites";
    QTest::newRow("nudged below the floor") << "nudge" << "" << "-10" << "el 20.0° está bajo la máscara del horizonte";
    QTest::newRow("RA out of range") << "radec" << "360" << "10" << "360 está fuera de AR 0…360°";
    QTest::newRow("Dec out of range") << "radec" << "10" << "-91" << "-91 está fuera de Dec −90…90°";
  }
  void refusalsBeforeAnythingIsSent() {
    QFETCH(QString, how);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, reason);
    RotctldPeer peer;
    QVERIFY(peer.start());
    TrackingWindow w(&seams_);
    prepare(w);
    RotatorSettings s;
    s.pointing.azMaxDeg = 300;
    s.pointing.elMinDeg = 5;
    s.pointing.elMaxDeg = 80;
    s.mask.points = {{0, 8}, {100, 8}, {150, 0}, {250, 0}, {290, 25}, {300, 25}};
    linkRotctld(w, peer, s);
    TargetFrame* t = w.targetFrame();
    QVERIFY(t->goManual(QStringLiteral("295"), QStringLiteral("30")));
    QTRY_COMPARE_WITH_TIMEOUT(
        [&] {
          w.session()->tick();
          return w.rotatorLink()->sentFrame();
        }(),
        QStringLiteral("P 295.00 30.00"), 5000);
    const RotatorTarget before = w.inputs().target;
    t->azEdit()->setText(QStringLiteral("295"));
    t->elEdit()->setText(QStringLiteral("30"));
    bool taken = true;
    if (how == QLatin1String("go")) {
      t->azEdit()->setText(first);
      t->elEdit()->setText(second);
      QTest::mouseClick(t->goButton(), Qt::LeftButton);
      taken = w.inputs().target != before;
    } else if (how == QLatin1String("nudge")) {
      const bool azimuth = !first.isEmpty();
      taken = t->nudge(azimuth ? first.toDouble() : 0, azimuth ? 0 : second.toDouble());
      QCOMPARE(t->azEdit()->text(), QStringLiteral("295"));
      QCOMPARE(t->elEdit()->text(), QStringLiteral("30"));
    } else {
      t->raEdit()->setText(first);
      t->decEdit()->setText(second);
      QTest::mouseClick(t->raDecButton(), Qt::LeftButton);
      taken = w.inputs().target != before;
    }
    QVERIFY(!taken);
    QCOMPARE(w.inputs().target, before);
    QVERIFY2(t->reasonLabel()->text().contains(reason), qPrintable(t->reasonLabel()->text()));
    QVERIFY2(logLines(w).last().contains(QStringLiteral("Objetivo rechazado: ") + reason), qPrintable(logLines(w).last()));
    for (int i = 0; i < 3; ++i) {
      w.session()->tick();
      QTest::qWait(100);
    }
    QCOMPARE(w.rotatorLink()->sentFrame(), QStringLiteral("P 295.00 30.00"));
    w.rotatorLink()->shutdown();
  }

  // With the real trackd: its catalogue fills the list, and each target
  // (the Sun, a source by name, a typed RA/Dec) reaches rotctld as trackd's
  // own /target reply for that second gives it, rounded to the tenth as the
  // Moon's; the EME panel stays on the Moon.
  void theRealTrackdsTargetsReachTheRotator_data() {
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("query");
    QTest::newRow("the Sun") << "sun" << "body=sun";
    QTest::newRow("Cas A") << "source:cassiopeia a" << "source=Cas%20A&mhz=1296";
    QTest::newRow("RA/Dec") << "radec:299.868154,40.733917" << "ra=299.868154&dec=40.733917";
  }
  void theRealTrackdsTargetsReachTheRotator() {
    QFETCH(QString, choice);
    QFETCH(QString, query);
    ServiceProcess trackd("trackd");
    const int port = trackd.start();
    QVERIFY2(port > 0, trackd.log().c_str());
    seams_.trackdBase = QString::fromStdString(trackd.base());
    RotctldPeer peer(QStringLiteral("rotctld"), {"-C", "min_az=-180,max_az=450"});
    QVERIFY(peer.start());
    // 2027-01-05 12:00 UTC at JO62QM: the Sun, Cas A and Cyg A all up.
    now_ = QDateTime(QDate(2027, 1, 5), QTime(12, 0, 0), QTimeZone::utc());
    TrackingWindow w(&seams_);
    part<QLineEdit>(w, "myLocatorEdit")->setText(QStringLiteral("JO62QM"));
    emit part<QLineEdit>(w, "myLocatorEdit")->textEdited(QStringLiteral("JO62QM"));
    part<QComboBox>(w, "bandCombo")->setCurrentText(QStringLiteral("1296"));
    QCOMPARE(w.inputs().locator, QStringLiteral("JO62QM"));
    QCOMPARE(w.inputs().bandMhz, 1296);
    prepare(w);
    QVERIFY(w.targetFrame()->sources().size() >= 7);
    RotatorSettings s;
    s.pointing.azMinDeg = -180;
    s.pointing.azMaxDeg = 450;
    linkRotctld(w, peer, s);
    TargetFrame* t = w.targetFrame();
    if (choice == QLatin1String("sun"))
      t->chooseSun();
    else if (choice.startsWith(QLatin1String("source:")))
      QVERIFY(t->chooseSource(choice.mid(7)));
    else
      QVERIFY(t->chooseRaDec(choice.mid(6).section(u',', 0, 0), choice.mid(6).section(u',', 1, 1)));
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          w.session()->tick();
          return w.session()->target() && w.session()->target()->utc == now_;
        }(),
        10000);
    w.session()->tick();
    // trackd's own answer for that second, asked here as another client would.
    LoopbackHttpClient http;
    QByteArray body;
    http.get(seams_.trackdBase + QStringLiteral("/target?grid=JO62QM&utc=2027-01-05%2012:00:00&alt=10&") + query +
                 QStringLiteral("&refraction=0"),
             1 << 20, 10000, [&body](const LoopbackHttpClient::Reply& r) { body = r.body; });
    QTRY_VERIFY_WITH_TIMEOUT(!body.isEmpty(), 10000);
    const std::optional<TargetPlace> place = parseTargetReply(body);
    QVERIFY2(place, body.constData());
    QVERIFY(place->elDeg > 5);
    const double az = std::round(place->azDeg * 10) / 10, el = std::round(place->elDeg * 10) / 10;
    QTRY_COMPARE_WITH_TIMEOUT(w.rotatorLink()->sentFrame(),
                              QStringLiteral("P %1 %2").arg(az, 0, 'f', 2).arg(el, 0, 'f', 2), 5000);
    QCOMPARE(w.session()->target()->azDeg, az);
    if (choice.startsWith(QLatin1String("source:"))) {
      QCOMPARE(w.session()->target()->name, QStringLiteral("Cas A"));
      QVERIFY(w.session()->target()->fluxJy && *w.session()->target()->fluxJy > 1000);
    }
    QVERIFY(part<QLineEdit>(w, "azimuthEdit")->text() != QStringLiteral("%1").arg(az, 0, 'f', 1));
    w.rotatorLink()->shutdown();
  }

  // ROTTARGET= and ROTSOURCE= come back as they were read, and only for
  // another target than the Moon; a wrong value is refused with a log line
  // and the Moon kept (a manual position is never kept: nothing moves before
  // the operator's "Ir").
  void configRoundTrip_data() {
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<QString>("logged");
    using K = RotatorTarget::Kind;
    QTest::newRow("the Moon, said") << QByteArray("ROTTARGET=moon\r\n") << int(K::Moon) << QByteArray() << QString();
    QTest::newRow("the Sun") << QByteArray("ROTTARGET=sun\r\n") << int(K::Sun) << QByteArray("ROTTARGET=sun\r\n")
                             << QString();
    QTest::newRow("a source") << QByteArray("ROTTARGET=source\r\nROTSOURCE=Cyg A\r\n") << int(K::Source)
                              << QByteArray("ROTTARGET=source\r\nROTSOURCE=Cyg A\r\n") << QString();
    QTest::newRow("a source by its alias") << QByteArray("ROTTARGET=source\r\nROTSOURCE=crab\r\n") << int(K::Source)
                                           << QByteArray("ROTTARGET=source\r\nROTSOURCE=Tau A\r\n") << QString();
    QTest::newRow("RA,Dec") << QByteArray("ROTTARGET=source\r\nROTSOURCE=83.633,22.0145\r\n") << int(K::RaDec)
                            << QByteArray("ROTTARGET=source\r\nROTSOURCE=83.633,22.0145\r\n") << QString();
    QTest::newRow("manual") << QByteArray("ROTTARGET=manual\r\nROTSOURCE=10,20\r\n") << int(K::Manual)
                            << QByteArray("ROTTARGET=manual\r\n") << QString();
    QTest::newRow("no such target") << QByteArray("ROTTARGET=mars\r\n") << int(K::Moon) << QByteArray()
                                    << "Config.txt: ROTTARGET=mars no es válido; se usa moon";
    QTest::newRow("a source without its name") << QByteArray("ROTTARGET=source\r\n") << int(K::Moon) << QByteArray()
                                               << "Config.txt: ROTSOURCE= no es válido; se usa moon";
    QTest::newRow("RA out of range") << QByteArray("ROTTARGET=source\r\nROTSOURCE=400,10\r\n") << int(K::Moon)
                                     << QByteArray() << "Config.txt: ROTSOURCE=400,10 no es válido; se usa moon";
    QTest::newRow("not a name") << QByteArray("ROTTARGET=source\r\nROTSOURCE=Cas A&x=1\r\n") << int(K::Moon)
                                << QByteArray() << "Config.txt: ROTSOURCE=Cas A&x=1 no es válido; se usa moon";
    QTest::newRow("not in the catalogue") << QByteArray("ROTTARGET=source\r\nROTSOURCE=Her A\r\n") << int(K::Moon)
                                          << QByteArray() << "Config.txt: ROTSOURCE=Her A no es válido; se usa moon";
  }
  void configRoundTrip() {
    QFETCH(QByteArray, lines);
    QFETCH(int, kind);
    QFETCH(QByteArray, saved);
    QFETCH(QString, logged);
    const QString path = dir_->filePath(QStringLiteral("Config.txt"));
    {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("GRIDLOC=JO62QM\r\nROTORES=2\r\nROTCOM=COM1\r\nROTTCPA=127.0.0.1\r\nROTTCPP=3000\r\n" + lines);
    }
    TrackingWindow w(&seams_);
    w.loadSettings();
    prepare(w);  // the catalogue, which checks a source's name
    QCOMPARE(int(w.inputs().target.kind), kind);
    QVERIFY(!w.inputs().target.manualAzDeg);
    if (logged.isEmpty())
      QVERIFY2(logLines(w).filter(QStringLiteral("ROT")).isEmpty(), qPrintable(logLines(w).join(u'\n')));
    else
      QVERIFY2(logLines(w).filter(logged).size() == 1, qPrintable(logLines(w).join(u'\n')));
    QVERIFY(QFile::remove(path));
    QString error;
    QVERIFY2(w.saveSettings(&error), qPrintable(error));
    const QByteArray file = readFile(path);
    QByteArray kept;
    for (const QByteArray& line : file.split('\n'))
      if (line.startsWith("ROTTARGET=") || line.startsWith("ROTSOURCE=")) kept += line + '\n';
    QCOMPARE(kept, saved);
  }

 private:
  static QList<SkyPlotModel::Kind> kindsOf(TrackingWindow& w) {
    QList<SkyPlotModel::Kind> out;
    for (const auto& m : w.skyPlot()->model().markers()) out.append(m.kind);
    return out;
  }
};

QTEST_MAIN(RotatorTargetTest)
#include "rotator_target_test.moc"
