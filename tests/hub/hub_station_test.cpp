// The pointing hub wired into the tracking window, with real peers: Hamlib's
// rotctl -m 2 reading and commanding through the station's hub while the
// window drives the real rotctld -m 1 (the dummy rotator), a stub trackd
// giving each second its own Moon and figures. Read-back equal to rotctld's,
// positions moving the dummy rotator through the station's pipeline,
// refusals (not allowed, outside the limits, under the operator's park), stop,
// park, the time back to the previous target, Config.txt's keys and the menu's
// dialog; and the JSON broadcast received for 60 seconds of the station's
// clock, checked against the EME panel and the rotator each second.
#include <QDialog>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMutex>
#include <QNetworkDatagram>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QCheckBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QUdpSocket>
#include <cmath>
#include <memory>

#include "../rotator/rotctld_peer.h"
#include "hub/hub_settings_dialog.h"
#include "hub/pointing_hub.h"
#include "rotator/rotator_link.h"
#include "shared/seams.h"
#include "support/fake_http_server.h"
#include "support/qt_test_helpers.h"
#include "tracking/hub_frame.h"
#include "tracking/target_frame.h"
#include "tracking/tracking_window.h"

namespace {

const QDateTime kT0(QDate(2027, 1, 5), QTime(3, 0, 0), QTimeZone::utc());

quint16 freeTcpPort() {
  QTcpServer probe;
  return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

// The stub's Moon and figures for the n-th second after kT0: every figure
// moves, so a datagram carrying another second's figures shows.
struct SecondFigures {
  double az, el, doppler, rate, delay, dec, spread, tsky, dxDoppler;
};
SecondFigures figuresAt(int n) {
  return {120.0 + 0.3 * n, 30.0 + 0.1 * n, 1000.0 - 7.0 * n, -3.0 + 0.05 * n, 2.5 + 0.001 * n, -18.0 + 0.02 * n,
          7.0 + 0.1 * n,   200.0 + n,      500.0 + 11.0 * n};
}

struct Rotctl {
  int exitCode = -1;
  QString out;
};
// Hamlib's rotctl against the station's hub, one command per run; the event
// loop runs meanwhile (the hub answers from it).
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
  r.out = QString::fromLatin1(p.readAllStandardOutput() + p.readAllStandardError());
  return r;
}

QStringList logLines(const TrackingWindow& w) {
  QStringList out;
  const auto* list = part<QListWidget>(w, "logList");
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

// Within the rounding of a figure shown with `text`'s decimals.
bool shownAs(const QString& text, double value) {
  bool ok = false;
  const QString plain = text.section(u' ', 0, 0).trimmed().replace(QStringLiteral("+"), QString());
  const double shown = plain.toDouble(&ok);
  if (!ok) return false;
  const int dot = plain.indexOf(u'.');
  const int decimals = dot < 0 ? 0 : int(plain.size() - dot - 1);
  return std::abs(shown - value) <= 0.5 * std::pow(10.0, -decimals) + 1e-9;
}

}  // namespace

class HubStationTest : public QObject {
  Q_OBJECT

  Seams seams_;
  QDateTime now_;
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<MessageLog> messages_;
  std::unique_ptr<FakeHttpServer> trackd_;
  std::unique_ptr<RotctldPeer> peer_;
  quint16 hubPort_ = 0;

  static int secondOf(const QString& utcText) {
    const QDateTime at = QDateTime::fromString(utcText, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return at.isValid() ? int(QDateTime(at.date(), at.time(), QTimeZone::utc()).toSecsSinceEpoch() - kT0.toSecsSinceEpoch())
                        : 0;
  }

  FakeHttpServer::Action answer(const FakeHttpServer::Request& r) {
    const SecondFigures f = figuresAt(secondOf(r.query.value(QStringLiteral("utc"))));
    if (r.path == QLatin1String("/moon"))
      return FakeHttpServer::Action::reply(200, QStringLiteral("%1,%2,384400.5,10,20").arg(f.az, 0, 'f', 1).arg(f.el, 0, 'f', 1).toUtf8());
    if (r.path == QLatin1String("/eme")) {
      const QString json =
          QStringLiteral(
              R"({"utc": "%1", "mhz": 1296, "beam_deg": 5, "trx_k": 80,
  "home": {"az_deg": %2, "el_deg": %3, "dist_km": 384400.5, "ra_deg": 10.0, "dec_deg": %4,
           "range_rate_km_s": -0.0123, "doppler_hz": %5, "doppler_rate_hz_min": %6,
           "echo_delay_s": %7, "spread_hz": %8, "pol_angle_deg": 12.0, "sun_az_deg": 250.0,
           "sun_el_deg": 12.5, "sun_moon_deg": 98.5, "tsky_k": %9, "tsky_min_k": 180.0, "dgrd_db": -1.44,
           "path_loss_db": 252.6},
  "dx": {"az_deg": 200.0, "el_deg": 20.0, "doppler_hz": %10, "doppler_rate_hz_min": 1.0, "spread_hz": 5.0,
         "dpol_deg": 10.0, "dpol_loss_db": 0.1, "mnr_db": 1.0}})")
              .arg(r.query.value(QStringLiteral("utc")))
              .arg(f.az, 0, 'f', 1)
              .arg(f.el, 0, 'f', 1)
              .arg(f.dec)
              .arg(f.doppler)
              .arg(f.rate)
              .arg(f.delay)
              .arg(f.spread)
              .arg(f.tsky)
              .arg(f.dxDoppler);
      return FakeHttpServer::Action::reply(200, json.toUtf8());
    }
    return FakeHttpServer::Action::reply(404, "not found");
  }

  void writeConfig(const QByteArray& extra) {
    QFile f(dir_->filePath(QStringLiteral("Config.txt")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("GRIDLOC=JO62QM\nROTORES=3\n" + extra);
  }

  // The window shown with Config.txt read, its clock held by the test,
  // linked to the dummy rotator; ticked until the Moon has come.
  void prepare(TrackingWindow& w, RotatorSettings s = RotatorSettings{}) {
    w.endProgram = [] {};
    w.serviceImages.clear();
    w.loadSettings();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.session()->stopTicking();
    s.hamlibPort = peer_->portText();
    w.setRotatorSettings(s);
    part<QRadioButton>(w, "hamlibOption")->setChecked(true);
    w.toggleRotatorLink();
    QTRY_COMPARE_WITH_TIMEOUT(w.rotatorLink()->state(), RotatorLink::State::Up, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          w.session()->tick();
          return w.session()->moon().has_value();
        }(),
        20000);
  }

  // Ticks (the clock held at its second) until the dummy rotator stands at
  // az/el as rotctld itself reads it.
  bool rotatorReaches(TrackingWindow& w, double az, double el) {
    return QTest::qWaitFor(
        [&] {
          w.session()->tick();
          const auto [a, e] = peer_->position();
          return std::abs(a - az) < 0.01 && std::abs(e - el) < 0.01;
        },
        120000);
  }

 private slots:
  void init() {
    if (QStandardPaths::findExecutable(QStringLiteral("rotctl")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("rotctld")).isEmpty())
      QSKIP("Hamlib's rotctl and rotctld are not installed");
    seams_ = Seams();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    seams_.programFolderOverride = dir_->path();
    messages_ = std::make_unique<MessageLog>(seams_);
    now_ = kT0;
    seams_.clock = [this] { return now_; };
    trackd_ = std::make_unique<FakeHttpServer>();
    QVERIFY(trackd_->listening());
    trackd_->setBehaviour([this](const FakeHttpServer::Request& r) { return answer(r); });
    seams_.trackdBase = trackd_->base();
    peer_ = std::make_unique<RotctldPeer>();
    QVERIFY(peer_->start());
    hubPort_ = freeTcpPort();
    QVERIFY(hubPort_ != 0);
  }
  void cleanup() {
    peer_.reset();
    trackd_.reset();
    messages_.reset();
    dir_.reset();
    seams_ = Seams();
  }

  // Off by default: no port opened, no key written.
  void offByDefault() {
    writeConfig("");
    TrackingWindow w(&seams_);
    prepare(w);
    QCOMPARE(w.hubFrame()->hub()->settings(), HubSettings());
    QVERIFY(rotctl(hubPort_, {"p"}).exitCode != 0);
    QString error;
    QVERIFY2(w.saveSettings(&error), qPrintable(error));
    QFile f(dir_->filePath(QStringLiteral("Config.txt")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(!f.readAll().contains("HUB"));
    w.rotatorLink()->shutdown();
  }

  // Commands not allowed (Config.txt opens the server only): rotctl reads
  // the dummy rotator's own position through the hub; P, S and K are refused
  // with Hamlib's "not available" and the rotator stays on the Moon.
  void readBackAndRefusedWhileNotAllowed() {
    writeConfig(QStringLiteral("HUBROTCTLD=1\nHUBROTPORT=%1\n").arg(hubPort_).toLatin1());
    TrackingWindow w(&seams_);
    prepare(w);
    QVERIFY(rotatorReaches(w, 120.0, 30.0));
    // What rotctl reads through the hub is what rotctld reads itself.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          w.rotatorLink()->refreshReadBack();
          return rotctl(hubPort_, {"p"}).out == QStringLiteral("120.00\n30.00\n");
        }(),
        60000);
    const auto [az, el] = peer_->position();
    QCOMPARE(rotctl(hubPort_, {"p"}).out, QStringLiteral("%1\n%2\n").arg(az, 0, 'f', 2).arg(el, 0, 'f', 2));
    for (const QStringList& c : {QStringList{"P", "200", "30"}, QStringList{"S"}, QStringList{"K"}}) {
      const Rotctl r = rotctl(hubPort_, c);
      QVERIFY2(r.exitCode != 0 && r.out.contains("Feature not available"), qPrintable(c.join(' ') + ": " + r.out));
    }
    QVERIFY(w.targetFrame()->targetName() == QStringLiteral("Luna"));
    QVERIFY(!w.rotatorLink()->parked());
    QCOMPARE(logLines(w).filter(QRegularExpression("rotctld 127\\.0\\.0\\.1:\\d+ rechazado: no se permite")).size(), 3);
    w.session()->tick();
    QCOMPARE(w.rotatorLink()->sentFrame(), QStringLiteral("P 120.00 30.00"));
    w.rotatorLink()->shutdown();
  }

  // Commands allowed: P becomes the manual target and moves the dummy
  // rotator through the station (rounded and sent as the operator's "Ir");
  // outside the limits and under the operator's park it is refused with the
  // reason; S stops, K parks, and P after them moves again.
  void commandsThroughThePipeline() {
    writeConfig(QStringLiteral("HUBROTCTLD=1\nHUBROTPORT=%1\nHUBALLOWCMD=1\nHUBTIMEOUT=0\n").arg(hubPort_).toLatin1());
    RotatorSettings s;
    s.pointing.elMaxDeg = 70;
    s.parkAzDeg = 180;
    s.parkElDeg = 5;
    s.mask.points = {{0, 12}, {359, 12}};
    TrackingWindow w(&seams_);
    prepare(w, s);
    QCOMPARE(rotctl(hubPort_, {"P", "200.04", "33.46"}).exitCode, 0);
    QCOMPARE(w.targetFrame()->targetName(), QStringLiteral("posición manual"));
    QVERIFY(rotatorReaches(w, 200.0, 33.5));
    QCOMPARE(w.rotatorLink()->sentFrame(), QStringLiteral("P 200.00 33.50"));
    QVERIFY2(!logLines(w).filter(QRegularExpression("posición manual 200\\.0° 33\\.5° pedida por rotctld 127\\.0\\.0\\.1:\\d+")).isEmpty(),
             qPrintable(logLines(w).join('\n')));
    // Above the upper limit: the hub told rotctl the range, rotctl refuses
    // it itself. Under the horizon mask (inside that range): the station's
    // own rule refuses it with the reason.
    const Rotctl high = rotctl(hubPort_, {"P", "100", "80"});
    QVERIFY2(high.exitCode != 0 && high.out.contains("max=70.00"), qPrintable(high.out));
    const Rotctl masked = rotctl(hubPort_, {"P", "100", "8"});
    QVERIFY2(masked.exitCode != 0 && masked.out.contains("Invalid parameter"), qPrintable(masked.out));
    QVERIFY2(!logLines(w).filter("el 8.0° está bajo la máscara del horizonte en az 100.0° (12.0°)").isEmpty(),
             qPrintable(logLines(w).join('\n')));
    QCOMPARE(w.inputs().target.manualElDeg.value_or(-1), 33.5);
    // S: the rotator is stopped and held; the ticks send nothing more.
    QCOMPARE(rotctl(hubPort_, {"S"}).exitCode, 0);
    QVERIFY(w.rotatorLink()->heldByTarget());
    // K: the station's park position.
    QCOMPARE(rotctl(hubPort_, {"K"}).exitCode, 0);
    QVERIFY(w.rotatorLink()->parked());
    QVERIFY(rotatorReaches(w, 180.0, 5.0));
    // P after the hub's own park moves again.
    QCOMPARE(rotctl(hubPort_, {"P", "150", "20"}).exitCode, 0);
    QVERIFY(rotatorReaches(w, 150.0, 20.0));
    // The operator parks: a position from outside no longer moves it.
    QTest::mouseClick(part<QPushButton>(w, "parkButton"), Qt::LeftButton);
    QVERIFY(w.rotatorLink()->parked());
    const Rotctl refused = rotctl(hubPort_, {"P", "160", "20"});
    QVERIFY2(refused.exitCode != 0 && refused.out.contains("Invalid parameter"), qPrintable(refused.out));
    QVERIFY(!logLines(w).filter("el operador tiene el rotor aparcado").isEmpty());
    QVERIFY(rotatorReaches(w, 180.0, 5.0));
    w.rotatorLink()->shutdown();
  }

  // The time back to the previous target: Cas A's place is not needed, the
  // Moon is the target before; after HUBTIMEOUT the Moon comes back and the
  // dummy rotator follows it again. The operator's own choice meanwhile stays.
  void timeoutBackToThePreviousTarget() {
    writeConfig(QStringLiteral("HUBROTCTLD=1\nHUBROTPORT=%1\nHUBALLOWCMD=1\nHUBTIMEOUT=2\n").arg(hubPort_).toLatin1());
    TrackingWindow w(&seams_);
    prepare(w);
    QSignalSpy expired(w.hubFrame()->hub(), &PointingHub::manualTargetExpired);
    QCOMPARE(rotctl(hubPort_, {"P", "10", "10"}).exitCode, 0);
    QVERIFY(w.inputs().target.kind == RotatorTarget::Kind::Manual);
    QVERIFY(expired.wait(60000));
    QVERIFY(w.inputs().target.isMoon());
    QVERIFY(!logLines(w).filter(QRegularExpression("vuelve Luna \\(terminó la posición de rotctld 127")).isEmpty());
    QVERIFY(rotatorReaches(w, 120.0, 30.0));
    // Meanwhile the operator chose the Sun: his choice stays at the timeout.
    QCOMPARE(rotctl(hubPort_, {"P", "10", "10"}).exitCode, 0);
    w.targetFrame()->chooseSun();
    QVERIFY(expired.wait(60000));
    QVERIFY(w.inputs().target.kind == RotatorTarget::Kind::Sun);
    w.rotatorLink()->shutdown();
  }

  // The menu's dialog applies its settings and Config.txt keeps them.
  void settingsFromTheMenu() {
    writeConfig("");
    TrackingWindow w(&seams_);
    prepare(w);
    QAction* action = w.findChild<QAction*>(QStringLiteral("hubSettingsAction"));
    QVERIFY(action);
    QTimer::singleShot(0, &w, [this] {
      QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<HubSettingsDialog*>(QApplication::activeModalWidget()), 10000);
      auto* d = qobject_cast<HubSettingsDialog*>(QApplication::activeModalWidget());
      d->rotctldCheck->setChecked(true);
      d->rotctldPortSpin->setValue(hubPort_);
      d->allowCommandsCheck->setChecked(true);
      saveScreenshot(d, QStringLiteral("hub_settings_%1").arg(QLocale().name()));
      d->accept();
    });
    action->trigger();
    QVERIFY(w.hubFrame()->hub()->settings().rotctldEnabled);
    QCOMPARE(rotctl(hubPort_, {"_"}).out.trimmed(), QStringLiteral("Orvane pointing hub"));
    QString error;
    QVERIFY2(w.saveSettings(&error), qPrintable(error));
    QFile f(dir_->filePath(QStringLiteral("Config.txt")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    QVERIFY2(saved.contains("HUBROTCTLD=1\r\n") && saved.contains("HUBROTPORT=" + QByteArray::number(hubPort_) + "\r\n") &&
                 saved.contains("HUBALLOWCMD=1\r\n"),
             saved.constData());
    w.rotatorLink()->shutdown();
  }

  // The JSON broadcast for 60 seconds of the station's clock: one datagram a
  // tick, of that tick's second, whose figures are those the EME panel shows
  // and the stub gave for that second, whose Moon is the window's, and whose
  // rotator positions are the link's.
  void broadcastForSixtySeconds() {
    QUdpSocket receiver;
    QVERIFY(receiver.bind(QHostAddress::LocalHost, 0));
    writeConfig(QStringLiteral("HUBJSON=1\nHUBJSONUDP=%1\n").arg(receiver.localPort()).toLatin1());
    TrackingWindow w(&seams_);
    prepare(w);
    w.useDxStation(QStringLiteral("JA1ABC"), QStringLiteral("PM95VQ"));
    QList<std::pair<double, double>> readBacks;
    connect(w.rotatorLink(), &RotatorLink::readBackChanged, this, [&] {
      if (const auto p = w.rotatorLink()->readBackOnSky()) readBacks << std::pair{p->azDeg, p->elDeg};
    });
    while (receiver.hasPendingDatagrams()) receiver.receiveDatagram();
    int checked = 0;
    for (int n = 1; n <= 60; ++n) {
      now_ = kT0.addSecs(n);
      w.session()->tick();
      const QString utc = now_.toUTC().toString(Qt::ISODate);
      QJsonObject got;
      QStringList seconds;  // every datagram's second meanwhile
      int waits = 0;
      QVERIFY2(QTest::qWaitFor(
                   [&] {
                     while (receiver.hasPendingDatagrams()) {
                       const QJsonObject o = QJsonDocument::fromJson(receiver.receiveDatagram().data()).object();
                       seconds << o.value("utc").toString();
                       if (o.value("utc").toString() == utc) got = o;
                     }
                     // The same second again when a request of the one
                     // before still ran (one at a time): as the timer does.
                     if (got.isEmpty() && ++waits % 10 == 0) w.session()->tick();
                     return !got.isEmpty();
                   },
                   20000),
               qPrintable(utc + QStringLiteral(" sent %1 snapshot %2 eme %3 ").arg(w.hubFrame()->hub()->counters().broadcasts).arg(w.hubFrame()->hub()->snapshot().utc.toString(Qt::ISODate)).arg(part<QLineEdit>(w, "dopplerEdit")->text()) + logLines(w).join('\n')));
      // Never a second ahead of the clock, never one second twice.
      for (const QString& second : seconds) QVERIFY2(second <= utc, qPrintable(second));
      QCOMPARE(seconds.count(utc), 1);
      const SecondFigures f = figuresAt(n);
      const QJsonObject eme = got.value("eme").toObject();
      QCOMPARE(got.value("schema").toInt(), 1);
      // The stub's figures of this very second ...
      QCOMPARE(eme.value("doppler_hz").toDouble(), f.doppler);
      QCOMPARE(eme.value("echo_delay_s").toDouble(), f.delay);
      QCOMPARE(eme.value("dx").toObject().value("doppler_hz").toDouble(), f.dxDoppler);
      // ... as the panel shows them.
      QVERIFY(shownAs(part<QLineEdit>(w, "dopplerEdit")->text(), eme.value("doppler_hz").toDouble()));
      QVERIFY(shownAs(part<QLineEdit>(w, "dopplerRateEdit")->text(), eme.value("doppler_rate_hz_min").toDouble()));
      QVERIFY(shownAs(part<QLineEdit>(w, "echoDelayEdit")->text(), eme.value("echo_delay_s").toDouble()));
      QVERIFY(shownAs(part<QLineEdit>(w, "spreadEdit")->text(), eme.value("spread_hz").toDouble()));
      QVERIFY(shownAs(part<QLineEdit>(w, "moonDecEdit")->text(), eme.value("dec_deg").toDouble()));
      QVERIFY(shownAs(part<QLineEdit>(w, "tskyEdit")->text(), eme.value("tsky_k").toDouble()));
      QVERIFY(shownAs(part<QLineEdit>(w, "dxDopplerEdit")->text(), eme.value("dx").toObject().value("doppler_hz").toDouble()));
      const QJsonObject moon = got.value("moon").toObject();
      QVERIFY(shownAs(part<QLineEdit>(w, "azimuthEdit")->text(), moon.value("az_deg").toDouble()));
      QVERIFY(shownAs(part<QLineEdit>(w, "elevationEdit")->text(), moon.value("el_deg").toDouble()));
      QCOMPARE(moon.value("az_deg").toDouble(), std::round(f.az * 10) / 10);
      QCOMPARE(got.value("target").toObject().value("name").toString(), QStringLiteral("Moon"));
      // The rotator: commanded as the link last sent, read back as it reported.
      const QJsonObject rot = got.value("rotator").toObject();
      const auto commanded = w.rotatorLink()->commandedOnSky();
      QVERIFY(commanded);
      QCOMPARE(rot.value("commanded").toObject().value("az_deg").toDouble(), commanded->azDeg);
      QCOMPARE(rot.value("commanded").toObject().value("el_deg").toDouble(), commanded->elDeg);
      if (rot.value("read_back").isObject()) {
        const std::pair<double, double> rb{rot.value("read_back").toObject().value("az_deg").toDouble(),
                                           rot.value("read_back").toObject().value("el_deg").toDouble()};
        QVERIFY2(readBacks.contains(rb), qPrintable(QStringLiteral("%1 %2").arg(rb.first).arg(rb.second)));
      }
      QCOMPARE(got.value("dx").toObject().value("call").toString(), QStringLiteral("JA1ABC"));
      QCOMPARE(got.value("dx").toObject().value("grid").toString(), QStringLiteral("PM95VQ"));
      ++checked;
    }
    QCOMPARE(checked, 60);
    QVERIFY(!readBacks.isEmpty());
    saveScreenshot(&w, QStringLiteral("hub_tracking_%1").arg(QLocale().name()));
    w.rotatorLink()->shutdown();
  }
};

QTEST_MAIN(HubStationTest)
#include "hub_station_test.moc"
