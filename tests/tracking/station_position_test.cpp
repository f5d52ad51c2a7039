// The station's exact position and the refraction settings on the program's
// side: Config.txt, the checks of what is typed, the requests that carry
// them, the frame's apparent elevation, the rotator commanded the apparent
// elevation over TCP, and the dialog.
#include <QDialogButtonBox>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>
#include <memory>

#include "client/eme_reply.h"
#include "client/moon_track_reply.h"
#include "client/pass_reply.h"
#include "client/plan_reply.h"
#include "client/position_reply.h"
#include "client/windows_reply.h"
#include "shared/config_file.h"
#include "shared/seams.h"
#include "shared/station_position.h"
#include "support/fake_http_server.h"
#include "support/qt_test_helpers.h"
#include "tracking/station_position_dialog.h"
#include "tracking/station_position_frame.h"
#include "tracking/tracking_window.h"

namespace {

// Serves as both the program's clock and the time text handed to the request builders, so one
// literal fixes the expected paths: its space comes out there as %20. Changing its shape means
// changing the format string in init() too.
const QString kClock = QStringLiteral("2026-05-06 07:08:09");

}  // namespace

// Each test gets a fresh program folder, a fake HTTP server that stands in for both services, and
// a clock stopped at kClock. The first tests call the plain functions directly: the check of what
// is typed, the Config.txt round trip and the request builders. The later ones drive a real
// window, with a TCP listener in the rotator's place, and then the dialog.
class StationPositionTest : public QObject {
  Q_OBJECT

  Seams seams_;
  // Deleting the object removes the folder and what was written in it, so no Config.txt passes
  // from one test to the next.
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<FakeHttpServer> trackd_;

 private slots:
  void init() {
    seams_ = Seams();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    seams_.programFolderOverride = dir_->path();
    trackd_ = std::make_unique<FakeHttpServer>();
    QVERIFY(trackd_->listening());
    // Requests are refused until a test sets its own behaviour, so no figures reach a window by
    // accident.
    trackd_->reply(404, "");
    seams_.trackdBase = trackd_->base();
    seams_.passdBase = trackd_->base();
    seams_.clock = [] {
      QDateTime t = QDateTime::fromString(kClock, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
      // fromString gives a local time; setting the zone keeps 07:08:09 as it stands and only
      // relabels it UTC. A conversion with toUTC would shift the hour on a machine in another
      // zone.
      t.setTimeZone(QTimeZone::utc());
      return t;
    };
  }
  void cleanup() {
    trackd_.reset();
    dir_.reset();
    seams_ = Seams();
  }

  void refusals_data() {
    QTest::addColumn<QString>("lat");
    QTest::addColumn<QString>("lon");
    QTest::addColumn<QString>("why");  // a word of the reason; empty: taken
    QTest::newRow("none: the locator's centre") << "" << "" << "";
    QTest::newRow("decimal point") << "45.06712" << "-7.68611" << "";
    // Surrounding blanks, a plus sign and a decimal comma are accepted together.
    QTest::newRow("decimal comma, blanks, sign") << " +60,1699 " << "24,9384" << "";
    // The limits themselves are taken: -90 and 180 pass here, while 90.0001 below is refused.
    QTest::newRow("the poles and the date line") << "-90" << "180" << "";
    // Half a position is refused outright instead of falling back to the locator's centre as two
    // empty boxes do.
    QTest::newRow("latitude alone") << "45" << "" << "ninguna";
    QTest::newRow("longitude alone") << "" << "7" << "ninguna";
    QTest::newRow("latitude past the pole") << "90.0001" << "7" << "latitud";
    QTest::newRow("longitude past the date line") << "45" << "-180.5" << "longitud";
    // As a number this would be 45, well within range; it is the way of writing it that is
    // refused.
    QTest::newRow("an exponent") << "4.5e1" << "7" << "latitud";
    QTest::newRow("a locator") << "JN45" << "7" << "latitud";
    QTest::newRow("degrees and minutes") << "45 30" << "7" << "latitud";
    // NaN compares false with both limits, so a check that only looks for values outside the range
    // would let it through.
    QTest::newRow("not a number") << "45" << "nan" << "longitud";
  }
  void refusals() {
    QFETCH(QString, lat);
    QFETCH(QString, lon);
    QFETCH(QString, why);
    // An empty result means the pair is taken. For a refusal only one word is looked for, so the
    // sentence may be reworded as long as it still names the coordinate at fault.
    const QString got = positionRefusal(lat, lon);
    if (why.isEmpty())
      QVERIFY2(got.isEmpty(), qPrintable(got));
    else
      QVERIFY2(got.contains(why), qPrintable(got));
  }

  // Config.txt: nothing written at the defaults; what is set comes back;
  // a bad value falls back to the default and is named.
  void configKeys() {
    SavedConfig plain;
    plain.gridLoc = QStringLiteral("JN45AA");
    // Taken before the defaults are saved, so the comparison below shows byte for byte that they
    // add no key.
    const QByteArray before = formatConfigText(plain);
    saveStationPosition(StationPosition{}, &plain);
    QCOMPARE(formatConfigText(plain), before);

    SavedConfig values = plain;
    // A language is set so that the expected ending also fixes the order of the keys: the position
    // and refraction keys come before LANGUAGE.
    values.language = QStringLiteral("en");
    saveStationPosition({QStringLiteral("45.06712"), QStringLiteral("-7.68611"), true, true}, &values);
    const QByteArray text = formatConfigText(values);
    QVERIFY(text.endsWith("STATIONLAT=45.06712\r\nSTATIONLON=-7.68611\r\nROTAPPARENT=1\r\nRISESETREFR=1\r\nLANGUAGE=en\r\n"));
    QStringList problems;
    const StationPosition back = loadStationPosition(parseConfigText(text), &problems);
    QCOMPARE(back, (StationPosition{QStringLiteral("45.06712"), QStringLiteral("-7.68611"), true, true}));
    QVERIFY(problems.isEmpty());

    // Latitude 95 costs the whole pair, so the valid longitude 7 is dropped with it and the two
    // make one problem. ROTAPPARENT=yes is the second; RISESETREFR=0 is a valid way to say off and
    // is not reported.
    const StationPosition bad = loadStationPosition(
        parseConfigText("STATIONLAT=95\r\nSTATIONLON=7\r\nROTAPPARENT=yes\r\nRISESETREFR=0\r\n"), &problems);
    QCOMPARE(bad, StationPosition{});
    QCOMPARE(problems.size(), 2);
    QVERIFY(problems[0].contains(QStringLiteral("«95»")));
    QVERIFY(problems[1].contains(QStringLiteral("ROTAPPARENT=yes")));
  }

  // Every request builder puts lat/lon in place of the locator for an exact
  // position, and exactly what it sent before without one.
  void requests() {
    // Holds the locator as well as the coordinates; the paths below show that the coordinates win
    // and the grid is left out.
    const StationPlace exact(QStringLiteral("JN45AA"), QStringLiteral("45.06712"), QStringLiteral("-7.68611"));
    QCOMPARE(positionRequestPath(QStringLiteral("JN45AA"), kClock, QStringLiteral("10")),
             QStringLiteral("/moon?grid=JN45AA&utc=2026-05-06%2007:08:09&alt=10"));
    QCOMPARE(positionRequestPath(exact, kClock, QStringLiteral("10"), true),
             QStringLiteral("/moon?lat=45.06712&lon=-7.68611&utc=2026-05-06%2007:08:09&alt=10&refraction=1"));
    QCOMPARE(moonTrackRequestPath(exact, kClock, QStringLiteral("10"), 10, 3),
             QStringLiteral("/moontrack?lat=45.06712&lon=-7.68611&utc=2026-05-06%2007:08:09&alt=10&step=10&count=3"));
    EmeRequest eme;
    eme.locator = QStringLiteral("JN45AA");
    eme.utcText = kClock;
    eme.height = QStringLiteral("10");
    eme.bandText = QStringLiteral("10368");
    eme.dxLocator = QStringLiteral("FN20");
    const QString byLocator = emeRequestPath(eme);
    QCOMPARE(byLocator, QStringLiteral("/eme?grid=JN45AA&utc=2026-05-06%2007:08:09&alt=10&mhz=10368&dx=FN20"));
    eme.latText = exact.latText;
    eme.lonText = exact.lonText;
    // The locator is still set in the request, and only the station's part of the path may differ.
    // The copy is needed because replace() changes the string it is called on.
    QCOMPARE(emeRequestPath(eme), QString(byLocator).replace(QStringLiteral("grid=JN45AA"),
                                                             QStringLiteral("lat=45.06712&lon=-7.68611")));
    PlanRequest plan;
    plan.locator = QStringLiteral("JN45AA");
    // Only a day is given; the path carries it as that day's midnight, 00:00:00.
    plan.firstDay = QDate(2026, 5, 6);
    plan.height = QStringLiteral("10");
    plan.bandText = QStringLiteral("1296");
    plan.days = 2;
    QCOMPARE(planRequestPath(plan), QStringLiteral("/plan?grid=JN45AA&utc=2026-05-06%2000:00:00&alt=10&mhz=1296&days=2"));
    plan.latText = exact.latText;
    plan.lonText = exact.lonText;
    plan.refraction = true;
    QCOMPARE(planRequestPath(plan),
             QStringLiteral("/plan?lat=45.06712&lon=-7.68611&utc=2026-05-06%2000:00:00&alt=10&mhz=1296&days=2&refraction=1"));
    QCOMPARE(passRequestPath(QStringLiteral("JN45AA"), kClock, 2, QStringLiteral("10"), QStringLiteral("144"), true),
             QStringLiteral("/moonpasses?grid=JN45AA&utc=2026-05-06%2007:08:09&dias=2&alt=10&banda=144&refraction=1"));
    WindowsRequest windows;
    windows.locator = QStringLiteral("JN45AA");
    windows.height = QStringLiteral("10");
    windows.bandText = QStringLiteral("10368");
    const QByteArray plainBody = windowsRequestBody(windows);
    QVERIFY(plainBody.contains("\"grid\":\"JN45AA\""));
    QVERIFY(!plainBody.contains("\"lat\""));
    windows.latText = exact.latText;
    windows.lonText = exact.lonText;
    const QByteArray exactBody = windowsRequestBody(windows);
    // The coordinates go into the JSON body as bare numbers, without the quotes the grid has.
    QVERIFY(exactBody.contains("\"lat\":45.06712") && exactBody.contains("\"lon\":-7.68611"));
    QVERIFY(!exactBody.contains("\"grid\""));
    // A value cannot add keys of its own.
    QCOMPARE(stationQuery(StationPlace(QString(), QStringLiteral("1&grid=x"), QStringLiteral("2"))),
             QStringLiteral("lat=1%26grid%3Dx&lon=2"));
    // The apparent elevation is read when the reply has it.
    PositionReply r;
    // Five fields leave the apparent elevation unset. In the six-field line below, the last field
    // is the apparent one: 0.35, above the horizon while the geometric -0.4 is still under it.
    QVERIFY(parsePositionReply("1,2,3,4,5\n", &r));
    QVERIFY(!r.apparentEl);
    QVERIFY(parsePositionReply("1,-0.4,3,4,5,0.35\n", &r));
    QCOMPARE(*r.apparentEl, 0.35);
  }

  // The window asks for the exact position once it is set, shows the
  // apparent elevation, and the rotator is commanded it when asked for.
  void windowAndRotator() {
    QTcpServer rotator;
    // No port is given, so the system picks a free one; serverPort() is typed into the window
    // further down.
    QVERIFY(rotator.listen(QHostAddress::LocalHost));
    TrackingWindow w(&seams_);
    w.endProgram = [] {};
    w.serviceImages.clear();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // With the timer off, the ticks that follow are the ones this test makes itself, and no timed
    // request slips in among those it counts on.
    w.session()->stopTicking();
    auto* frame = w.findChild<StationPositionFrame*>();
    QVERIFY(frame);

    // The position line has the apparent elevation only when the rotator is
    // commanded it; the figure shown comes from the EME reply, asked with it.
    trackd_->setBehaviour([](const FakeHttpServer::Request& request) {
      // Without refraction=1 the answer is 400, so a figure in the apparent box proves that it was
      // asked for. Its 10.06 differs from the 11.25 of the position line on purpose of telling the
      // two sources apart: the box must show 10.1, the rotator must get 11.2.
      if (request.path == QStringLiteral("/eme"))
        return FakeHttpServer::Action::reply(
            request.target.contains(QStringLiteral("&refraction=1")) ? 200 : 400,
            R"({"mhz":1296,"home":{"az_deg":200.5,"el_deg":10.0,"el_apparent_deg":10.06,"doppler_hz":1,)"
            R"("doppler_rate_hz_min":0,"echo_delay_s":2.5,"spread_hz":1,"pol_angle_deg":0,"sun_az_deg":0,)"
            R"("sun_el_deg":-20,"sun_moon_deg":90,"dec_deg":0}})");
      // The sixth field is sent whether or not refraction was asked for. The geometric 10.0
      // commanded at the end therefore comes from the setting, not from a reply that lacks the
      // apparent figure.
      return FakeHttpServer::Action::reply(200, "200.5,10.0,384400,1,2,11.25");
    });
    frame->setPosition({QStringLiteral("45.06712"), QStringLiteral("-7.68611"), true, false});
    w.session()->tick();  // the session's instant
    // A request already under way must end before the record is cleared; otherwise it could be
    // mixed up with the one refreshPosition() makes.
    QTRY_VERIFY_WITH_TIMEOUT(!w.session()->positionRequestPending(), 3000);
    trackd_->clearRequests();
    w.session()->refreshPosition();
    QTRY_COMPARE_WITH_TIMEOUT(part<QLineEdit>(&w, "elevationEdit")->text(), QStringLiteral("10"), 3000);
    QTRY_COMPARE_WITH_TIMEOUT(part<QLineEdit>(frame, "apparentEdit")->text(), QStringLiteral("10.1"), 3000);
    // value(0) gives an empty string while nothing has arrived, so the comparison can be retried
    // where plain indexing would fail.
    QTRY_COMPARE_WITH_TIMEOUT(
        trackd_->targets(QStringLiteral("/moon")).value(0),
        QStringLiteral("/moon?lat=45.06712&lon=-7.68611&utc=2026-05-06%2007:08:09&alt=10&refraction=1"), 3000);
    QVERIFY(part<QLabel>(&w, "placeLabel")->text().contains(QStringLiteral("45.06712")));

    // The rotator over TCP: the apparent elevation goes out, then the geometric once the setting is off.
    part<QRadioButton>(&w, "tcpOption")->setChecked(true);
    part<QLineEdit>(&w, "tcpAddressEdit")->setText(QStringLiteral("127.0.0.1"));
    part<QLineEdit>(&w, "tcpPortEdit")->setText(QString::number(rotator.serverPort()));
    part<QPushButton>(&w, "connectButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(rotator.hasPendingConnections(), 3000);
    // The socket is a child of the listener. Being declared later, this pointer is destroyed first
    // and takes the socket off its parent, so it is not deleted twice.
    std::unique_ptr<QTcpSocket> peer(rotator.nextPendingConnection());
    // The caption changes once the window holds the link; a tick made before that would have no
    // connection to send on.
    QTRY_COMPARE_WITH_TIMEOUT(part<QPushButton>(&w, "connectButton")->text(), QStringLiteral("Desconectar"), 3000);
    w.session()->tick();
    QByteArray got;
    // TCP may deliver the command in pieces, so each retry adds to what has been read. 11.25 goes
    // out as 011.200, rounded to the tenth.
    QTRY_VERIFY_WITH_TIMEOUT((got += peer->readAll()).contains("set_pos 200.500 011.200\r\n"), 3000);

    frame->setPosition({QStringLiteral("45.06712"), QStringLiteral("-7.68611"), false, false});
    QTRY_VERIFY_WITH_TIMEOUT(!w.session()->positionRequestPending(), 3000);
    // A fresh position is fetched under the new setting and waited for, so the tick below does not
    // work from the reply to an earlier request.
    w.session()->refreshPosition();
    QTRY_VERIFY_WITH_TIMEOUT(!w.session()->positionRequestPending(), 3000);
    // Drops the earlier commands, so that the match below is looked for in what arrives from here
    // on.
    got.clear();
    w.session()->tick();
    QTRY_VERIFY2_WITH_TIMEOUT((got += peer->readAll()).contains("set_pos 200.500 010.000\r\n"), got.constData(), 3000);
    saveScreenshot(&w, QStringLiteral("tracking_window_station_position"));
  }

  // The dialog keeps a refused position open with the reason, and gives
  // back what it accepts as the services read it.
  void dialog() {
    StationPositionDialog d(StationPosition{});
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    part<QLineEdit>(&d, "latEdit")->setText(QStringLiteral("95"));
    part<QLineEdit>(&d, "lonEdit")->setText(QStringLiteral("7"));
    part<QDialogButtonBox>(&d, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    QVERIFY(d.isVisible());
    QVERIFY(part<QLabel>(&d, "problemLabel")->text().contains(QStringLiteral("«95»")));
    // Only the latitude is corrected; the longitude 7 is still in its box from the refused
    // attempt.
    part<QLineEdit>(&d, "latEdit")->setText(QStringLiteral("45,5"));
    part<QCheckBox>(&d, "riseSetCheck")->setChecked(true);
    saveScreenshot(&d, QStringLiteral("station_position_dialog"));
    part<QDialogButtonBox>(&d, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    // The comma comes back as a point. Of the two flags the rotator's stays off, as its box was
    // not touched, and the rise and set one is on.
    QCOMPARE(d.position(), (StationPosition{QStringLiteral("45.5"), QStringLiteral("7"), false, true}));
  }
};

// The class is declared in a .cpp file, so its generated moc code has to be included below it for
// the test to link.
QTEST_MAIN(StationPositionTest)
#include "station_position_test.moc"
