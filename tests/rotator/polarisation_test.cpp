// The polarisation rotator: the feed-angle rules (the T/R choice, the limits,
// the loss that remains), its Config.txt keys, the link on the real
// rotctld -m 1, and in the tracking window the feed following the real
// trackd's Dpol for two DX stations over a pass, the angle checked against
// the polarisation angles of trackd's own /eme reply.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QAction>
#include <QJsonDocument>
#include <QLabel>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <cmath>
#include <memory>

#include "client/loopback_http.h"
#include "rotator/polarisation_link.h"
#include "rotator/polarisation_settings_dialog.h"
#include "rotator/rotator_link.h"
#include "rotctld_peer.h"
#include "shared/config_file.h"
#include "shared/program_language.h"
#include "shared/seams.h"
#include "support/qt_test_helpers.h"
#include "support/service_process.h"
#include "tracking/eme_panel.h"
#include "tracking/polarisation_frame.h"
#include "tracking/tracking_session.h"
#include "tracking/tracking_window.h"

namespace {

double fold(double d) {  // into (-90, 90], written apart from the program's
  while (d > 90) d -= 180;
  while (d <= -90) d += 180;
  return d;
}

QDateTime at(int h, int m, int s) { return QDateTime(QDate(2027, 1, 5), QTime(h, m, s), QTimeZone::utc()); }

}  // namespace

class PolarisationTest : public QObject {
  Q_OBJECT

  QDateTime now_;

  // A link on the peer with these settings, up.
  std::unique_ptr<PolarisationLink> linkOn(const RotctldPeer& peer, PolarisationSettings s) {
    auto link = std::make_unique<PolarisationLink>();
    link->setClock([this] { return now_; });
    s.port = peer.portText();
    link->setSettings(s);
    [&] { QTRY_COMPARE_WITH_TIMEOUT(link->state(), PolarisationLink::State::Up, 10000); }();
    return link;
  }

 private slots:
  // Which period the feed is made ready for: with a move window (from second
  // 50) the window leads into the next period; without one, the current.
  void trChoice_data() {
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("moveFrom");
    QTest::addColumn<bool>("txFirst");
    QTest::addColumn<bool>("transmits");
    QTest::newRow("even minute, no window") << 5 << 60 << 0 << true << true;
    QTest::newRow("odd minute, no window") << 65 << 60 << 0 << true << false;
    QTest::newRow("odd minute, second periods") << 65 << 60 << 0 << false << true;
    QTest::newRow("end of even minute leads into odd") << 55 << 60 << 50 << true << false;
    QTest::newRow("end of odd minute leads into even") << 115 << 60 << 50 << true << true;
    QTest::newRow("before the window: this period") << 40 << 60 << 50 << true << true;
    QTest::newRow("30 s periods: 2nd period's end") << 58 << 30 << 50 << true << true;
    QTest::newRow("15 s periods, window wider than one") << 20 << 15 << 30 << true << false;
  }
  void trChoice() {
    QFETCH(int, second);
    QFETCH(int, period);
    QFETCH(int, moveFrom);
    QFETCH(bool, txFirst);
    QFETCH(bool, transmits);
    QCOMPARE(feedPeriodTransmits(second, period, moveFrom, txFirst), transmits);
  }

  // Equivalents 180 degrees apart inside the limits, nearest the last one;
  // none inside: refused. A fixed angle is never folded.
  void limits_data() {
    QTest::addColumn<double>("feed");
    QTest::addColumn<bool>("fold");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("zero");
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<double>("last");  // NAN: none
    QTest::addColumn<double>("sent");  // NAN: refused
    QTest::newRow("inside") << 30.0 << true << -90.0 << 90.0 << 0.0 << false << qQNaN() << 30.0;
    QTest::newRow("folded into 0..180") << -30.0 << true << 0.0 << 180.0 << 0.0 << false << qQNaN() << 150.0;
    QTest::newRow("nearest the last") << 10.0 << true << -180.0 << 270.0 << 0.0 << false << 160.0 << 190.0;
    QTest::newRow("no equivalent inside") << -30.0 << true << 0.0 << 60.0 << 0.0 << false << qQNaN() << qQNaN();
    QTest::newRow("fixed outside: refused, not folded") << -30.0 << false << 0.0 << 180.0 << 0.0 << false << qQNaN()
                                                         << qQNaN();
    QTest::newRow("zero and reversed sense") << 20.0 << true << 0.0 << 360.0 << 180.0 << true << qQNaN() << 160.0;
  }
  void limits() {
    QFETCH(double, feed);
    QFETCH(bool, fold);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, zero);
    QFETCH(bool, reversed);
    QFETCH(double, last);
    QFETCH(double, sent);
    PolarisationSettings s;
    s.minDeg = min;
    s.maxDeg = max;
    s.zeroDeg = zero;
    s.reversed = reversed;
    const std::optional<double> got =
        rotatorTargetDeg(feed, fold, s, std::isnan(last) ? std::nullopt : std::optional<double>(last));
    QCOMPARE(got.has_value(), !std::isnan(sent));
    if (got) QCOMPARE(*got, sent);
  }

  // cos squared of the misalignment: the textbook values.
  void residualLoss() {
    QVERIFY(std::fabs(residualLossDb(0)) < 1e-12);
    QVERIFY(std::fabs(residualLossDb(45) - 3.0103) < 1e-3);
    QVERIFY(std::fabs(residualLossDb(-60) - 6.0206) < 1e-3);
    QVERIFY(std::fabs(residualLossDb(180)) < 1e-9);  // the same polarisation
    QCOMPARE(residualLossDb(90), 25.0);              // the floor
  }

  // The defaults write nothing; every key comes back as written; a bad value
  // keeps its default and is named.
  void configRoundTrip() {
    QVERIFY(polarisationSettingsToConfig(PolarisationSettings{}).isEmpty());
    SavedConfig saved;
    QByteArray plain = formatConfigText(saved);
    PolarisationSettings s;
    s.mode = PolarisationSettings::Mode::ToDx;
    s.fixedDeg = 12.5;
    s.link = PolarisationSettings::Link::Gs232;
    s.host = QStringLiteral("10.0.0.9");
    s.port = QStringLiteral("4600");
    s.serialPort = QStringLiteral("ttyUSB1");
    s.minDeg = 0;
    s.maxDeg = 200;
    s.toleranceDeg = 0.5;
    s.zeroDeg = 100;
    s.reversed = true;
    s.faradayDeg = -15;
    s.txFirst = false;
    saved.polarisation = polarisationSettingsToConfig(s);
    const QByteArray text = formatConfigText(saved);
    QVERIFY(text.startsWith(plain));
    QVERIFY(text.contains("POLMODE=dx\r\nPOLFIXED=12.5\r\nPOLLINK=gs232\r\n"));
    QStringList problems;
    const PolarisationSettings back = polarisationSettingsFromConfig(parseConfigText(text).polarisation, &problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    QCOMPARE(polarisationSettingsToConfig(back), saved.polarisation);
    QCOMPARE(back.fixedDeg, 12.5);
    QCOMPARE(back.reversed, true);

    const PolarisationSettings bad = polarisationSettingsFromConfig(
        parseConfigText("POLMODE=sideways\r\nPOLMIN=50\r\nPOLMAX=10\r\nPOLFIXED=120\r\nPOLPORT=99999\r\n").polarisation,
        &problems);
    QCOMPARE(bad.mode, PolarisationSettings::Mode::Off);
    QCOMPARE(bad.minDeg, -90.0);
    QCOMPARE(bad.fixedDeg, 0.0);  // outside the default limits
    QCOMPARE(bad.port, QStringLiteral("4534"));
    QCOMPARE(problems.size(), 4);
  }

  // The dialog refuses a fixed angle outside the limits and limits that make
  // no range, with the reason.
  void dialogRefuses() {
    PolarisationSettings s;
    s.mode = PolarisationSettings::Mode::Fixed;
    PolarisationSettingsDialog d(s);
    d.findChild<QDoubleSpinBox*>(QStringLiteral("polFixedSpin"))->setValue(120);
    QVERIFY(d.problem().contains(QStringLiteral("120")));
    d.accept();
    QVERIFY(!d.findChild<QLabel*>(QStringLiteral("polProblemLabel"))->text().isEmpty());
    QCOMPARE(d.result(), int(QDialog::Rejected));
    d.findChild<QDoubleSpinBox*>(QStringLiteral("polFixedSpin"))->setValue(45);
    d.findChild<QDoubleSpinBox*>(QStringLiteral("polMinSpin"))->setValue(90);
    QVERIFY(!d.problem().isEmpty());
    d.findChild<QDoubleSpinBox*>(QStringLiteral("polMinSpin"))->setValue(-90);
    QVERIFY(d.problem().isEmpty());
  }

  // With a Faraday rotation the receive and transmit angles differ, and the
  // feed turns only inside the move window, to the next period's angle.
  void trOnRotctld() {
    RotctldPeer peer(QStringLiteral("rotctld"), {"-C", "min_az=-180,max_az=450"});
    QVERIFY(peer.start());
    PolarisationSettings s;
    s.mode = PolarisationSettings::Mode::ToDx;
    s.faradayDeg = 20;
    s.toleranceDeg = 0.5;
    now_ = at(20, 0, 10);  // an even minute, outside the window
    auto link = linkOn(peer, s);
    link->setTrRule(60, 50);
    link->step(10.0);
    QCOMPARE(link->commandedFeedDeg().has_value(), false);
    now_ = at(20, 0, 55);  // leads into an odd minute: receive, Dpol + F
    link->step(10.0);
    QCOMPARE(link->wantedForTransmit(), false);
    QTRY_VERIFY_WITH_TIMEOUT(std::fabs(peer.position().first - 30.0) < 0.5, 30000);
    now_ = at(20, 1, 55);  // leads into an even minute: transmit, Dpol - F
    link->step(10.0);
    QCOMPARE(link->wantedForTransmit(), true);
    QTRY_VERIFY_WITH_TIMEOUT(std::fabs(peer.position().first + 10.0) < 0.5, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          link->step(10.0);
          return link->residualLossDb() && *link->residualLossDb() < 0.01;
        }(),
        10000);
    link->shutdown();
  }

  // No equivalent inside the limits: nothing goes out, and the link says so.
  void limitsRefusedOnRotctld() {
    RotctldPeer peer(QStringLiteral("rotctld"), {"-C", "min_az=-180,max_az=450"});
    QVERIFY(peer.start());
    PolarisationSettings s;
    s.mode = PolarisationSettings::Mode::ToDx;
    s.minDeg = 0;
    s.maxDeg = 60;
    now_ = at(20, 0, 10);
    auto link = linkOn(peer, s);
    link->step(-30.0);
    QCOMPARE(link->refusal(), PolarisationLink::Refusal::OutsideLimits);
    QCOMPARE(link->refusedFeedDeg().value_or(0), -30.0);
    QCOMPARE(link->commandedFeedDeg().has_value(), false);
    link->step(40.0);
    QCOMPARE(link->refusal(), PolarisationLink::Refusal::None);
    QTRY_VERIFY_WITH_TIMEOUT(std::fabs(peer.position().first - 40.0) < 0.5, 30000);
    link->step(-30.0);  // refused again: the feed stays where it is
    QCOMPARE(link->commandedFeedDeg().value_or(0), 40.0);
    link->shutdown();
  }

  // Off by default: the window opens no second link and shows no feed line,
  // and a Config.txt without the keys writes none back.
  void offByDefault() {
    QTemporaryDir dir;
    Seams seams;
    seams.programFolderOverride = dir.path();
    MessageLog messages(seams);
    now_ = at(20, 0, 0);
    seams.clock = [this] { return now_; };
    seams.trackdBase = QStringLiteral("http://127.0.0.1:9");
    {
      TrackingWindow w(&seams);
      w.endProgram = [] {};
      w.serviceImages.clear();
      QCOMPARE(w.polarisationFrame()->link()->state(), PolarisationLink::State::Off);
      QVERIFY(w.polarisationFrame()->feedText().isEmpty());
      QVERIFY(w.findChild<QAction*>(QStringLiteral("polarisationSettingsAction")));
      QString error;
      QVERIFY2(w.saveSettings(&error), qPrintable(error));
    }
    QFile f(dir.path() + QStringLiteral("/Config.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(!f.readAll().contains("POL"));
  }

  // Over a pass, for two DX stations, the feed read back from rotctld lies
  // within 1 degree of the DX's polarisation angle less ours (folded), as
  // trackd's own /eme reply for that second gives them.
  void followsDpolOverAPass_data() {
    QTest::addColumn<QString>("dx");
    QTest::newRow("FN20 (to the west)") << "FN20QG";
    QTest::newRow("PM95 (to the east)") << "PM95VQ";
  }
  void followsDpolOverAPass() {
    QFETCH(QString, dx);
    ServiceProcess trackd("trackd");
    const int port = trackd.start();
    QVERIFY2(port > 0, trackd.log().c_str());
    RotctldPeer peer(QStringLiteral("rotctld"), {"-C", "min_az=-180,max_az=450"});
    QVERIFY(peer.start());
    QTemporaryDir dir;
    Seams seams;
    seams.programFolderOverride = dir.path();
    MessageLog messages(seams);
    seams.trackdBase = QString::fromStdString(trackd.base());
    now_ = at(7, 0, 0);
    seams.clock = [this] { return now_; };
    TrackingWindow w(&seams);
    w.endProgram = [] {};
    w.serviceImages.clear();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.session()->stopTicking();
    auto* home = part<QLineEdit>(w, "myLocatorEdit");
    home->setText(QStringLiteral("JO62QM"));
    emit home->textEdited(home->text());
    auto* dxEdit = part<QLineEdit>(w, "dxLocatorEdit");
    dxEdit->setText(dx);
    emit dxEdit->textEdited(dx);
    part<QComboBox>(w, "bandCombo")->setCurrentText(QStringLiteral("144"));
    PolarisationSettings s;
    s.mode = PolarisationSettings::Mode::ToDx;
    s.port = peer.portText();
    s.toleranceDeg = 0.5;
    w.polarisationFrame()->setSettings(s);
    PolarisationLink* link = w.polarisationFrame()->link();
    QTRY_COMPARE_WITH_TIMEOUT(link->state(), PolarisationLink::State::Up, 10000);
    int checked = 0;
    for (int minutes = 7 * 60 + 20; minutes <= 11 * 60; minutes += 70) {
      now_ = at(minutes / 60, minutes % 60, 0);
      LoopbackHttpClient http;
      QByteArray body;
      http.get(seams.trackdBase + QStringLiteral("/eme?grid=JO62QM&utc=2027-01-05%20") +
                   now_.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("&alt=10&mhz=144&dx=") + dx,
               1 << 20, 10000, [&body](const LoopbackHttpClient::Reply& r) { body = r.body; });
      QTRY_VERIFY_WITH_TIMEOUT(!body.isEmpty(), 10000);
      const QJsonObject reply = QJsonDocument::fromJson(body).object();
      QVERIFY2(reply.contains("dx"), body.constData());
      const QJsonObject here = reply["home"].toObject();
      QVERIFY2(here["el_deg"].toDouble() > 0, body.constData());  // inside the pass here
      const double expected =
          fold(reply["dx"].toObject()["pol_angle_deg"].toDouble() - here["pol_angle_deg"].toDouble());
      QTRY_VERIFY_WITH_TIMEOUT(
          [&] {
            w.session()->tick();
            const auto wanted = link->wantedFeedDeg();
            return wanted && std::fabs(*wanted - expected) < 0.05;
          }(),
          10000);
      QTRY_VERIFY_WITH_TIMEOUT(
          [&] {
            w.session()->tick();
            const auto readBack = link->readBackFeedDeg();
            return std::fabs(peer.position().first - expected) < 1.0 && readBack &&
                   std::fabs(*readBack - expected) < 1.0;
          }(),
          30000);
      // Faraday 0: the same angle either way; the line names the period's
      // use (this station transmits in the even minutes by default).
      const QString text = w.polarisationFrame()->feedText();
      QVERIFY2(text.contains(minutes % 2 == 0 ? QStringLiteral("TX") : QStringLiteral("RX")), qPrintable(text));
      ++checked;
    }
    QCOMPARE(checked, 4);
    // The line fits the panel's foot whole, in Spanish and in English (the
    // window keeps its size), and is worded again when the language changes.
    auto* panel = part<EmePanel>(w, "emePanel");
    const auto fits = [&] {
      auto* feed = panel->findChild<QLabel*>(QStringLiteral("feedLabel"));
      return feed && feed->isVisible() && panel->rect().contains(feed->geometry()) &&
             feed->fontMetrics().horizontalAdvance(feed->text()) <= feed->width();
    };
    QVERIFY(fits());
    const QString shots = qEnvironmentVariable("ORVANE_SHOT_DIR");
    if (!shots.isEmpty()) panel->grab().save(shots + QStringLiteral("/eme_panel_feed_es_") + dx + QStringLiteral(".png"));
    QVERIFY(applyLanguage(QStringLiteral("en")));
    QTRY_VERIFY_WITH_TIMEOUT(w.polarisationFrame()->feedText().startsWith(QStringLiteral("Feed")), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(panel->feedText().startsWith(QStringLiteral("Feed")), 5000);
    QVERIFY(fits());
    if (!shots.isEmpty()) panel->grab().save(shots + QStringLiteral("/eme_panel_feed_en_") + dx + QStringLiteral(".png"));
    QVERIFY(applyLanguage(QStringLiteral("es")));
    link->shutdown();
  }
};

QTEST_MAIN(PolarisationTest)
#include "polarisation_test.moc"
