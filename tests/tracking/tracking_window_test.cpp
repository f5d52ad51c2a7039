// The tracking window on the offscreen platform, against a stub position
// service on 127.0.0.1: the live display, the clock, the key filter, the
// settings at start-up and exit, the services' life cycle, the menu and the
// layout.
#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include "shared/config_file.h"
#include "shared/clock_log.h"
#include "shared/seams.h"
#include "shared/services.h"
#include "support/fake_http_server.h"
#include "sun/sun_noise_window.h"
#include "support/qt_test_helpers.h"
#include "tracking/tracking_window.h"
#include "shared/help_window.h"
#include "tracking/splash_window.h"

namespace {

// The position requests; the EME panel asks the same service on /eme each tick too.
const QString kMoonPath = QStringLiteral("/moon");


// Reads a box by object name as the user sees it, so rounding, decimal separator and placeholder
// texts are all part of what the tests compare.
QString text(QWidget& w, const char* name) { return part<QLineEdit>(w, name)->text(); }

// The 999 ms separate cutting from rounding: 23:05:00.999 must be shown and requested as 23:05:00,
// while rounding to the nearest second would give 23:05:01.
QDateTime fixedInstant() { return QDateTime(QDate(2025, 1, 31), QTime(23, 5, 0, 999), Qt::UTC); }

// Stand-in service: a shell script whose process name is its file name. Each
// start appends its working folder to "<name>.started".
void writeFakeService(const QString& folder, const QString& name) {
  const QString path = folder + QLatin1Char('/') + name;
  QFile f(path);
  // A failing check returns from this helper only and marks the running test as failed. The caller
  // carries on, so servicesLifeCycle would go on without a script.
  QVERIFY(f.open(QIODevice::WriteOnly));
  // The ".started" name is relative, so the file lands in whatever working folder the starter
  // chose, and pwd writes that folder into it. The quotes around $0 are needed because the folder
  // name holds a blank. The endless loop keeps the process alive until someone ends it.
  f.write("#!/bin/sh\npwd >> \"$(basename \"$0\").started\"\nwhile :; do sleep 0.2; done\n");
  f.close();
  // The script is started as a program in its own right, so it needs the execute bit, which a
  // newly written file does not have.
  QVERIFY(f.setPermissions(f.permissions() | QFileDevice::ExeOwner));
}

}  // namespace

// Qt Test runs each private slot as a test, except the four fixture slots and those ending in
// _data, which supply rows. init and cleanup run around every row, not just every test, so a row
// starts with its own folder, stub service and message log. The windows are locals of the tests
// and are gone before cleanup takes these away.
class TrackingWindowTest : public QObject {
  Q_OBJECT

  Seams seams_;

  // Owned by hand: init makes a new folder and cleanup deletes it, so no Config.txt or ".started"
  // file passes from one row to the next.
  QTemporaryDir* dir_ = nullptr;
  std::unique_ptr<FakeHttpServer> stub_;
  std::unique_ptr<MessageLog> messages_;
  // Counts how often a window asked for the program to end; init sets it back to 0.
  int endCalls_ = 0;
  QString fakeTrackd_, fakePassd_;

  QString folder() const { return dir_->path(); }
  void prepare(TrackingWindow& w) {
    w.endProgram = [this] { ++endCalls_; };
    w.serviceImages = {fakeTrackd_, fakePassd_};
  }

 private slots:
  void initTestCase() {
    // The expected texts use a decimal point, so the locale is fixed here instead of taken from
    // the machine. decimalCommaLocale changes it and has to put this same one back.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The process id in the name keeps two test runs on one machine apart; cleanup kills by name
    // and would otherwise end the other run's services.
    fakeTrackd_ = QStringLiteral("ovtk%1").arg(getpid());
    fakePassd_ = QStringLiteral("ovps%1").arg(getpid());
  }

  void init() {
    // Tests change the clock and the service addresses in place, so each row begins with default
    // seams before the overrides below are set.
    seams_ = Seams();
    // A blank in the folder name: the services must still start from it.
    dir_ = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/orvane form1-XXXXXX"));
    QVERIFY(dir_->isValid());
    // Config.txt and the services are looked for here, which keeps the tests away from the folder
    // of the test program itself.
    seams_.programFolderOverride = folder();
    // The stub has to exist before its base address can be put into the seams, and both must be
    // ready before a test builds its window.
    stub_ = std::make_unique<FakeHttpServer>();
    seams_.trackdBase = stub_->base();
    // With a constant clock the request, the clock label and the log stamps can be compared as
    // exact texts. Tests that need passing time replace it with the real clock.
    seams_.clock = fixedInstant;
    endCalls_ = 0;
    messages_ = std::make_unique<MessageLog>(seams_);
    // No is the default, so an exit question leaves the program running. A test that wants the
    // window to end sets Yes first.
    messages_->answer = QMessageBox::No;
  }

  void cleanup() {
    // A test that fails early leaves its script looping. It is killed before the folder is
    // deleted, since that folder is where the script lives and runs.
    killProcessesByName(fakeTrackd_);
    killProcessesByName(fakePassd_);
    stub_.reset();
    messages_.reset();
    delete dir_;
    seams_ = Seams();
  }

  // The worked reply: every box, the colour, the title and the exact request.
  void workedReply() {
    TrackingWindow w(&seams_);
    prepare(w);
    stub_->reply(200, "180.04,-0.46,384400.5,12.3,-45.6");
    // The spy is made before the tick so that the signal cannot be missed. The signal also marks
    // the moment when the boxes are filled, so the checks after the wait read final values.
    QSignalSpy shown(&w, &TrackingWindow::positionShown);
    w.session()->tick();
    QVERIFY(shown.wait(3000));
    // The window is untouched, so JJ00AA and alt=10 are its starting values. The blank in the time
    // is sent as %20 while the colons stay as they are.
    QCOMPARE(stub_->targets(kMoonPath), QStringList{"/moon?grid=JJ00AA&utc=2025-01-31%2023:05:00&alt=10"});
    QCOMPARE(part<QLabel>(w, "clockLabel")->text(), QStringLiteral("2025-01-31 23:05:00"));
    // One decimal at most, without a trailing zero: 180.04 becomes 180.0 and is shown as 180, and
    // -0.46 becomes -0.5.
    QCOMPARE(text(w, "azimuthEdit"), QStringLiteral("180"));
    QCOMPARE(text(w, "elevationEdit"), QStringLiteral("-0.5"));
    QCOMPARE(part<QLineEdit>(w, "elevationEdit")->palette().color(QPalette::Text), QColor(128, 0, 0));
    QCOMPARE(text(w, "distanceEdit"), QStringLiteral("384400.5"));
    QCOMPARE(text(w, "latitudeEdit"), QStringLiteral("12.3"));
    QCOMPARE(text(w, "longitudeEdit"), QStringLiteral("-45.6"));
    // The locator comes from latitude 12.3 and longitude -45.6. Longitude plus 180 is 134.4: six
    // fields of 20 give G, 14.4 left gives 7, and 0.4 left gives E. Latitude plus 90 is 102.3: ten
    // fields of 10 give K, then 2, and 0.3 left gives H.
    QCOMPARE(text(w, "moonLocatorEdit"), QStringLiteral("GK72EH"));
    // The figure agrees with twice the one-way free-space loss, 32.44 + 20 log10(MHz) + 20
    // log10(km). For 144 MHz and 384400.5 km that is 2 x (32.44 + 43.17 + 111.70), or 374.6 dB.
    QCOMPARE(text(w, "pathLossEdit"), QStringLiteral("374.6"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Orvane 1.0.0 (180 -0.5)"));
    // The session keeps the rounded values, not those of the reply: 180.0 for 180.04 and -0.5 for
    // -0.46. Whoever reads the Moon from the session gets what the boxes show.
    QCOMPARE(w.session()->moon()->azDeg, 180.0);
    QCOMPARE(w.session()->moon()->elDeg, -0.5);
  }

  void replyTable_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("band");
    QTest::addColumn<QString>("az");
    QTest::addColumn<QString>("el");
    QTest::addColumn<QString>("moonGrid");
    QTest::addColumn<QString>("loss");
    QTest::addColumn<QColor>("elColour");
    const QColor green(0, 128, 0), darkRed(128, 0, 0);
    // A sixth field is ignored, whereas fewer than five make the whole reply void, as
    // ignoredReplies shows. Here 123.44 goes down to 123.4 and 45.64 to 45.6.
    QTest::newRow("six fields use the first five")
        << QByteArray("123.44,45.64,384400,12.25,45.75,99") << "KP20AB" << "144" << "123.4" << "45.6" << "LK22VG"
        << "374.6" << green;
    // The limit itself still counts as visible. The band matters too: 432 is three times 144,
    // which adds 40 log10(3), about 19.1 dB, to 374.6 and gives 393.7.
    QTest::newRow("elevation exactly -5 shows a loss")
        << QByteArray("10,-5.0,384400,0,0") << "JJ00AA" << "432" << "10" << "-5" << "JJ00AA" << "393.7" << darkRed;
    QTest::newRow("elevation -5.1 is not visible")
        << QByteArray("10,-5.1,384400,0,0") << "JJ00AA" << "144" << "10" << "-5.1" << "JJ00AA" << "no Visible!"
        << darkRed;
    // 0.25 and 0.75 are exact in binary, so they are true ties: 0.25 goes down to 0.2 and 0.75 up
    // to 0.8. Rounding halves upwards would show 0.3 for the first.
    QTest::newRow("halves go to the even tenth")
        << QByteArray("0.25,0.75,384400,0,0") << "JJ00AA" << "1296" << "0.2" << "0.8" << "JJ00AA" << "412.8"
        << green;
    // The request goes out with nothing after "grid=". The reply does give a place, 1 and 1, yet
    // the Moon's locator stays unknown while the user's own is empty.
    QTest::newRow("empty locator still asks, moon grid unknown")
        << QByteArray("200,10,384400,1,1") << "" << "144" << "200" << "10" << "??????" << "374.6" << green;
    // Blanks around the fields and the line end are tolerated. Distance 0 has no logarithm, so the
    // loss is a plain 0.0.
    QTest::newRow("distance 0 gives loss 0.0")
        << QByteArray(" 1 , 0 , 0 , 0 , 0 \r\n") << "JJ00AA" << "144" << "1" << "0" << "JJ00AA" << "0.0" << green;
    // The empty third field still counts as a field, which makes five, so the reply is used.
    // Unreadable numbers become 0, and an elevation of 0 is green because it is not below 0.
    QTest::newRow("fields that are not numbers read as 0")
        << QByteArray("abc,x,,y,z") << "JJ00AA" << "144" << "0" << "0" << "JJ00AA" << "0.0" << green;
    // The fourth field is the latitude, and 1e300 lies far outside -90 to 90. Only the locator
    // suffers; azimuth, elevation and loss are still shown.
    QTest::newRow("a point off the globe has no locator")
        << QByteArray("1,2,384400,1e300,5") << "JJ00AA" << "144" << "1" << "2" << "??????" << "374.6" << green;
  }
  void replyTable() {
    QFETCH(QByteArray, body);
    QFETCH(QString, grid);
    QFETCH(QString, band);
    TrackingWindow w(&seams_);
    prepare(w);
    // Locator and band are set before the tick, because the request takes its grid from the box
    // and the loss depends on the chosen band.
    part<QLineEdit>(w, "myLocatorEdit")->setText(grid);
    auto* bandCombo = part<QComboBox>(w, "bandCombo");
    bandCombo->setCurrentIndex(bandCombo->findText(band));
    stub_->reply(200, body);
    QSignalSpy shown(&w, &TrackingWindow::positionShown);
    w.session()->tick();
    QVERIFY(shown.wait(3000));
    // The %20 looks like a place marker to arg(), which replaces the lowest-numbered marker only,
    // here %1. A second arg() call on this text would overwrite the %20. value(0) gives an empty
    // text when no request came, so the comparison fails instead of reading past the list.
    QCOMPARE(stub_->targets(kMoonPath).value(0),
             QStringLiteral("/moon?grid=%1&utc=2025-01-31%2023:05:00&alt=10").arg(grid));
    QTEST(text(w, "azimuthEdit"), "az");
    QTEST(text(w, "elevationEdit"), "el");
    QTEST(text(w, "moonLocatorEdit"), "moonGrid");
    QTEST(text(w, "pathLossEdit"), "loss");
    QTEST(part<QLineEdit>(w, "elevationEdit")->palette().color(QPalette::Text), "elColour");
  }

  // Replies the window must ignore: nothing changes, no message, no log line.
  void ignoredReplies_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // Positions need five fields. The two error rows further down carry a perfectly good body, so
    // only their status can be the reason for ignoring them.
    QTest::newRow("four fields") << 200 << QByteArray("1,2,3,4");
    QTest::newRow("empty body") << 200 << QByteArray();
    QTest::newRow("status 404") << 404 << QByteArray("180.04,-0.46,384400.5,12.3,-45.6");
    QTest::newRow("status 500") << 500 << QByteArray("180.04,-0.46,384400.5,12.3,-45.6");
  }
  void ignoredReplies() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    TrackingWindow w(&seams_);
    prepare(w);
    // The marker text shows whether a box was touched at all: a box that was emptied would differ
    // from "keep" just as a filled one would.
    for (const char* box : {"latitudeEdit", "longitudeEdit", "azimuthEdit", "elevationEdit", "distanceEdit", "pathLossEdit", "moonLocatorEdit"})
      part<QLineEdit>(w, box)->setText(QStringLiteral("keep"));
    stub_->reply(status, body);
    w.session()->tick();
    // An ignored reply sends no positionShown, so there is no signal to wait for. The end of the
    // pending request is the sign that the reply has been dealt with.
    QTRY_VERIFY_WITH_TIMEOUT(!w.session()->positionRequestPending(), 3000);
    QCOMPARE(stub_->requestCount(kMoonPath), 1);
    for (const char* box : {"latitudeEdit", "longitudeEdit", "azimuthEdit", "elevationEdit", "distanceEdit", "pathLossEdit", "moonLocatorEdit"}) QCOMPARE(text(w, box), "keep");
    QCOMPARE(w.windowTitle(), QStringLiteral("Orvane 1.0.0"));
    // The session's own position must stay at its starting 0 as well; a change there would reach
    // its other readers even with the boxes untouched.
    QCOMPARE(w.session()->moon()->azDeg, 0.0);
    QCOMPARE(part<QListWidget>(w, "logList")->count(), 0);
    QVERIFY(messages_->entries.isEmpty());
  }

  // The boxes follow the user's decimal separator; the request does not.
  void decimalCommaLocale() {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TrackingWindow w(&seams_);
    prepare(w);
    stub_->reply(200, "180.04,-0.46,384400.5,12.3,-45.6");
    QSignalSpy shown(&w, &TrackingWindow::positionShown);
    w.session()->tick();
    // The result is kept and checked later. A QVERIFY here would leave the function on failure
    // before the locale is restored, and the following tests would then run with German numbers.
    const bool ok = shown.wait(3000);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(ok);
    QCOMPARE(text(w, "elevationEdit"), QStringLiteral("-0,5"));
    // The separator changes but no grouping is added: 384400,5 and not 384.400,5.
    QCOMPARE(text(w, "distanceEdit"), QStringLiteral("384400,5"));
    QCOMPARE(text(w, "pathLossEdit"), QStringLiteral("374,6"));
    // Reading stops at the comma: -0,5 reads as -0 which is not below 0.
    QCOMPARE(part<QLineEdit>(w, "elevationEdit")->palette().color(QPalette::Text), QColor(0, 128, 0));
  }

  // Colour of el follows whatever is typed into it.
  void elevationColourFollowsText_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("positive") << "12.5" << QColor(0, 128, 0);
    QTest::newRow("zero") << "0" << QColor(0, 128, 0);
    QTest::newRow("negative") << "-0.1" << QColor(128, 0, 0);
    QTest::newRow("not a number") << "abc" << QColor(0, 128, 0);
  }
  void elevationColourFollowsText() {
    QFETCH(QString, typed);
    TrackingWindow w(&seams_);
    auto* el = part<QLineEdit>(w, "elevationEdit");
    // Dark red is the starting colour of the untouched box. The rows that expect green therefore
    // prove that the change of text set the colour.
    QCOMPARE(el->palette().color(QPalette::Text), QColor(128, 0, 0));  // set by start-up
    el->setText(typed);
    QTEST(el->palette().color(QPalette::Text), "colour");
  }

  // No service at all: the clock runs on real ticks, the "UTC:" label appears, nothing else moves.
  void noServiceClockRuns() {
    // The fixed clock would show the same text at every tick, so the second wait below could never
    // succeed.
    seams_.clock = [] { return QDateTime::currentDateTimeUtc(); };
    seams_.trackdBase = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
    TrackingWindow w(&seams_);
    prepare(w);
    w.show();
    auto* clock = part<QLabel>(w, "clockLabel");
    auto* utcLabel = part<QLabel>(w, "utcLabel");
    // Label and clock stay blank until the first tick, which startTicking() has yet to bring.
    QVERIFY(utcLabel->isHidden());
    QCOMPARE(clock->text(), QString());
    w.session()->startTicking();
    QTRY_VERIFY_WITH_TIMEOUT(!clock->text().isEmpty(), 2500);
    QVERIFY(utcLabel->isVisible());
    // A first text only proves one tick. Waiting for a different one proves that ticking goes on
    // although nothing answers on the port.
    const QString first = clock->text();
    QTRY_VERIFY_WITH_TIMEOUT(clock->text() != first, 2500);
    for (const char* box : {"latitudeEdit", "longitudeEdit", "azimuthEdit", "elevationEdit", "distanceEdit", "pathLossEdit", "moonLocatorEdit"}) QCOMPARE(text(w, box), QString());
    QCOMPARE(w.windowTitle(), QStringLiteral("Orvane 1.0.0"));
    QCOMPARE(part<QListWidget>(w, "logList")->count(), 0);
  }

  // Whatever the service does, the clock advances every second and the
  // window keeps answering input.
  void staysResponsive_data() {
    QTest::addColumn<QString>("service");
    QTest::newRow("stopped") << "stopped";
    QTest::newRow("hung") << "hung";
    QTest::newRow("garbage") << "garbage";
    QTest::newRow("answers after 5 s") << "late";
  }
  void staysResponsive() {
    QFETCH(QString, service);
    seams_.clock = [] { return QDateTime::currentDateTimeUtc(); };
    if (service == "stopped") seams_.trackdBase = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
    if (service == "hung") stub_->setAction(FakeHttpServer::Action::hang());
    if (service == "garbage") stub_->setAction(FakeHttpServer::Action::garbage());
    // The body is valid, but 5 s is longer than the 3.6 s of waiting below, so its azimuth cannot
    // appear before the last check expects an empty box.
    if (service == "late") stub_->setAction(FakeHttpServer::Action::reply(200, "1,2,3,4,5").after(5000));

    TrackingWindow w(&seams_);
    prepare(w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QStringList clockTexts;
    connect(w.session(), &TrackingSession::ticked, this, [&] { clockTexts << part<QLabel>(w, "clockLabel")->text(); });
    // A probe that should run every 20 ms; a blocked window would stall it.
    QElapsedTimer sinceProbe;
    qint64 worstGap = 0;
    QTimer probe;
    probe.setInterval(20);
    connect(&probe, &QTimer::timeout, this, [&] {
      // restart() returns the time since the previous probe and begins the next measurement, so
      // worstGap ends up as the longest stretch in which the event loop ran no timer.
      worstGap = std::max(worstGap, sinceProbe.restart());
    });
    // restart() is undefined on a timer that was never started, so this comes before the probe.
    sinceProbe.start();
    probe.start();
    w.session()->startTicking();

    // The first wait lets ticks and requests get under way, so the typing below meets a window
    // whose service is already misbehaving.
    QTest::qWait(1600);
    auto* lat = part<QLineEdit>(w, "latitudeEdit");
    lat->setFocus();
    QTest::mouseClick(lat, Qt::LeftButton);
    QTest::keyClicks(lat, "42");
    QCOMPARE(lat->text(), QStringLiteral("42"));
    QTest::qWait(2000);
    probe.stop();

    QStringList distinct = clockTexts;
    distinct.removeDuplicates();
    // About 3.6 s of ticks, one a second, must give at least three different texts. Duplicates are
    // removed first, because two ticks may fall within the same second.
    QVERIFY2(distinct.size() >= 3, qPrintable(clockTexts.join(", ")));
    // The clock text runs from year down to second with fixed widths, so alphabetical order is
    // time order. An unchanged list after sorting means the clock never went back.
    QStringList sorted = clockTexts;
    sorted.sort();
    QCOMPARE(clockTexts, sorted);
    // The probe is due every 20 ms; the wide limit of 500 ms leaves room for a busy machine but
    // still catches a wait for the service inside the window.
    QVERIFY2(worstGap < 500, qPrintable(QStringLiteral("event loop stalled for %1 ms").arg(worstGap)));
    QCOMPARE(text(w, "azimuthEdit"), QString());  // nothing usable arrived
  }

  // A request that timed out never writes over a newer one, and a pending
  // request is not doubled by the next tick.
  void lateReplyNeverApplied() {
    TrackingWindow w(&seams_);
    prepare(w);
    // The timeout of 300 ms is well below the reply's delay of 900 ms, so the first request is
    // given up while its answer is still on the way.
    w.session()->setPositionTimeoutMs(300);
    stub_->setAction(FakeHttpServer::Action::reply(200, "1,2,384400,3,4").after(900));
    w.session()->tick();
    w.session()->tick();  // still waiting: no second request
    QTRY_COMPARE_WITH_TIMEOUT(stub_->requestCount(kMoonPath), 1, 2000);
    QVERIFY(w.session()->positionRequestPending());
    QTRY_VERIFY_WITH_TIMEOUT(!w.session()->positionRequestPending(), 1000);  // given up

    // This applies to the next request. The first azimuth would be 1 and the new one is 10, so the
    // box tells which reply was used.
    stub_->reply(200, "10,20,384400,30,40");
    QSignalSpy shown(&w, &TrackingWindow::positionShown);
    w.session()->tick();
    QVERIFY(shown.wait(3000));
    QCOMPARE(text(w, "azimuthEdit"), QStringLiteral("10"));
    QTest::qWait(1200);  // the late answer would have come by now
    QCOMPARE(text(w, "azimuthEdit"), QStringLiteral("10"));
    // The spy started after the first request was given up, so a count of one means that only the
    // second reply was shown.
    QCOMPARE(shown.size(), 1);
  }

  void locatorKeyFilter_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("lower case is raised, slash passes") << "kp/2b" << "KP/2B";
    QTest::newRow("minus and blank are dropped") << "k- p 2" << "KP2";
    // The limit is six characters; the seventh is swallowed and does not replace an earlier one.
    QTest::newRow("seventh character refused") << "abcdefg" << "ABCDEF";
    QTest::newRow("accents and punctuation dropped") << QString::fromUtf8("j\xc3\xb1.0,0\xc3\xa9") << "J00";
  }
  void locatorKeyFilter() {
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    TrackingWindow w(&seams_);
    w.show();
    auto* grid = part<QLineEdit>(w, "myLocatorEdit");
    // The box starts with JJ00AA, which already fills the six places, so nothing could be typed
    // without clearing it.
    grid->clear();
    grid->setFocus();
    // Each character is sent as the text of a key event with an unknown key. That also works for
    // accented letters, which have no plain ASCII key for keyClicks to use.
    for (QChar c : typed) QTest::sendKeyEvent(QTest::Click, grid, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QCOMPARE(grid->text(), expected);
    QTest::keyClick(grid, Qt::Key_Backspace);  // backspace passes the filter
    QCOMPARE(grid->text(), expected.chopped(1));
  }

  // First start in an empty folder, a settings file that cannot be written,
  // and a service missing from the program folder.
  void startUpInEmptyFolder() {
    TrackingWindow w(&seams_);
    prepare(w);
    w.startUp();
    // Start-up writes the defaults when there is no file, as five lines ending in CR LF. ROTORES=1
    // goes with the serial option; servicesLifeCycle shows 2 for TCP.
    QCOMPARE(fileBytes(folder() + "/Config.txt"),
             QByteArray("GRIDLOC=JJ00AA\r\nROTORES=1\r\nROTCOM=COM1\r\nROTTCPA=127.0.0.1\r\nROTTCPP=3000\r\n"));
    QCOMPARE(text(w, "myLocatorEdit"), QStringLiteral("JJ00AA"));
    QVERIFY(part<QRadioButton>(w, "serialOption")->isChecked());
    QCOMPARE(part<QComboBox>(w, "serialPortCombo")->currentText(), QStringLiteral("COM1"));
    QCOMPARE(text(w, "tcpAddressEdit"), QStringLiteral("127.0.0.1"));
    QCOMPARE(text(w, "tcpPortEdit"), QStringLiteral("3000"));
    QVERIFY(w.session()->ticking());
    // The splash window is hidden at the end of start-up but not destroyed, so its last status can
    // still be read.
    QVERIFY(!part<SplashWindow>(w, "SplashWindow")->isVisible());
    QCOMPARE(part<SplashWindow>(w, "SplashWindow")->status(), QStringLiteral("cargando servers ..."));
    QCOMPARE(part<SplashWindow>(w, "SplashWindow")->product(), QStringLiteral("Orvane 1.0.0"));
    // Neither service is in the folder: one line each, and the window is up.
    auto* log = part<QListWidget>(w, "logList");
    QCOMPARE(log->count(), 2);
    QVERIFY(log->item(0)->text().startsWith(QStringLiteral("2025-01-31 23:05:00 No se pudo iniciar ") + fakeTrackd_));
    QVERIFY(log->item(1)->text().contains(fakePassd_));
    // The newest line is the current one, which keeps it in view in a list only a few lines high.
    QCOMPARE(log->currentRow(), 1);
  }

  void startUpWithUnwritableFolder() {
    // The folder does not exist, so writing fails for every user. A read-only folder would not
    // stop a test run as root.
    seams_.programFolderOverride = folder() + QStringLiteral("/missing/folder");
    TrackingWindow w(&seams_);
    prepare(w);
    w.startUp();  // neither hangs nor crashes; the defaults fill the controls
    QVERIFY(w.session()->ticking());
    QCOMPARE(text(w, "tcpAddressEdit"), QStringLiteral("127.0.0.1"));
    QVERIFY(part<QRadioButton>(w, "serialOption")->isChecked());
    const QStringList lines = [&] {
      QStringList l;
      auto* log = part<QListWidget>(w, "logList");
      for (int i = 0; i < log->count(); ++i) l << log->item(i)->text();
      return l;
    }();
    // Exactly one line names the settings file. The count uses a filter because other start-up
    // messages may stand in the same list.
    QVERIFY2(lines.filter(QStringLiteral("Config.txt")).size() == 1, qPrintable(lines.join('\n')));

    // At exit the failed save is said clearly, and the program still ends.
    messages_->answer = QMessageBox::Yes;
    w.close();
    QCOMPARE(endCalls_, 1);
    // The exit question comes first and the warning about the save second. Ending is not held back
    // by the failed save, since the end hook has run once.
    QCOMPARE(messages_->entries.size(), 2);
    QCOMPARE(messages_->entries[1].icon, QMessageBox::Warning);
    QCOMPARE(messages_->entries[1].title, QStringLiteral("Orvane"));
    QVERIFY(messages_->entries[1].text.startsWith(QStringLiteral("No se pudo guardar la configuración.")));
  }

  void loadConfigValues_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<bool>("com");
    QTest::addColumn<bool>("tcp");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("address");
    // The leading blank counts as a character, so " KP20AB" is cut to its first six, " KP20A". The
    // address has no key in this file and keeps the window's starting text.
    QTest::newRow("blank kept, six characters")
        << QByteArray("GRIDLOC= KP20AB\r\nROTORES=2\r\nROTCOM=COM7\r\n") << " KP20A" << false << true << "COM7"
        << "127.126.255:125";
    // Without ROTORES neither option is chosen, so both expected flags are false. A missing key
    // leaves its control alone.
    QTest::newRow("no keys: controls as they were")
        << QByteArray("hello\r\n") << "JJ00AA" << false << false << "COM1" << "127.126.255:125";
    // A key with an empty value differs from a missing one: "GRIDLOC=" empties the box, while a
    // missing GRIDLOC leaves JJ00AA there.
    QTest::newRow("port not in the list keeps COM1, LF lines")
        << QByteArray("ROTCOM=COM99\nROTTCPA=10.0.0.2\nGRIDLOC=\n") << "" << false << false << "COM1"
        << "10.0.0.2";
  }
  void loadConfigValues() {
    QFETCH(QByteArray, file);
    QFile f(folder() + "/Config.txt");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(file);
    // Closing flushes the bytes to disk; the window opens the file on its own and could otherwise
    // find it empty.
    f.close();
    TrackingWindow w(&seams_);
    // Only the settings are loaded, so no service is started and the window needs no prepare().
    w.loadSettings();
    QTEST(text(w, "myLocatorEdit"), "grid");
    QTEST(part<QRadioButton>(w, "serialOption")->isChecked(), "com");
    QTEST(part<QRadioButton>(w, "tcpOption")->isChecked(), "tcp");
    QTEST(part<QComboBox>(w, "serialPortCombo")->currentText(), "port");
    QTEST(text(w, "tcpAddressEdit"), "address");
    QCOMPARE(fileBytes(folder() + "/Config.txt"), file);  // reading never rewrites
  }

  void exitQuestionNo_data() {
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("exitAction") << true;
    QTest::newRow("close box") << false;
  }
  void exitQuestionNo() {
    QFETCH(bool, fromMenu);
    TrackingWindow w(&seams_);
    prepare(w);
    w.startUp();
    w.show();
    // Read after startUp(), which creates the file. The locator is changed next, so a save despite
    // the answer No would show as a difference in the bytes.
    const QByteArray before = fileBytes(folder() + "/Config.txt");
    part<QLineEdit>(w, "myLocatorEdit")->setText(QStringLiteral("KP20AB"));
    messages_->answer = QMessageBox::No;
    if (fromMenu)
      part<QAction>(w, "exitAction")->trigger();
    else
      w.close();
    QCOMPARE(messages_->entries.size(), 1);
    QCOMPARE(messages_->entries[0].icon, QMessageBox::Question);
    QCOMPARE(messages_->entries[0].title, QStringLiteral("Orvane"));
    QCOMPARE(messages_->entries[0].text, QStringLiteral("Sale de Orvane 1.0.0?"));
    QCOMPARE(messages_->entries[0].buttons, QMessageBox::Yes | QMessageBox::No);
    // After No everything goes on as before: the window stays open, the tick runs and the end hook
    // was not called.
    QVERIFY(w.isVisible());
    QVERIFY(w.session()->ticking());
    QCOMPARE(endCalls_, 0);
    QCOMPARE(fileBytes(folder() + "/Config.txt"), before);
  }

  // Services started from the program folder (with it as working folder),
  // not started when one already answers on its port, and ended with the
  // settings saved on Yes.
  void servicesLifeCycle() {
    writeFakeService(folder(), fakeTrackd_);
    writeFakeService(folder(), fakePassd_);
    FakeHttpServer passd;  // a passd that answers: not started again
    passd.reply(200, "DATA|x\r\n");
    // The address is set before the window is built and started, so that start-up finds passd
    // answering and leaves its script alone.
    seams_.passdBase = passd.base();

    TrackingWindow w(&seams_);
    prepare(w);
    w.startUp();
    QTRY_VERIFY_WITH_TIMEOUT(isProcessRunning(fakeTrackd_), 3000);
    // The shell creates the file before pwd has written to it: wait for the line.
    QTRY_COMPARE_WITH_TIMEOUT(fileBytes(folder() + "/" + fakeTrackd_ + ".started"), (folder() + "\n").toLocal8Bit(),
                              3000);
    // No line at all: neither starting trackd nor finding passd already there counts as something
    // to report.
    QCOMPARE(part<QListWidget>(w, "logList")->count(), 0);
    // Absence cannot be waited for, so the test allows 300 ms in which a wrongly started script
    // would have written its file.
    QTest::qWait(300);
    QVERIFY(!QFile::exists(folder() + "/" + fakePassd_ + ".started"));  // answering: not started

    part<QLineEdit>(w, "myLocatorEdit")->setText(QStringLiteral("KP20AB"));
    part<QRadioButton>(w, "tcpOption")->setChecked(true);
    // The list begins with COM1 at index 0, so index 6 is COM7, the value expected in the saved
    // file.
    part<QComboBox>(w, "serialPortCombo")->setCurrentIndex(6);
    part<QLineEdit>(w, "tcpAddressEdit")->setText(QStringLiteral("192.168.1.9"));
    part<QLineEdit>(w, "tcpPortEdit")->setText(QStringLiteral("4533"));
    messages_->answer = QMessageBox::Yes;
    part<QAction>(w, "exitAction")->trigger();
    QCOMPARE(endCalls_, 1);
    QCOMPARE(messages_->entries.size(), 1);
    // Checked without waiting, so the services must already be gone when the exit action returns.
    QVERIFY(!isProcessRunning(fakeTrackd_));
    QVERIFY(!isProcessRunning(fakePassd_));
    // The save on exit writes more than the five default lines of a first start: the keys of the
    // other panels follow, then the rotator's defaults. Both order and line ends are compared.
    QCOMPARE(fileBytes(folder() + "/Config.txt"),
             QByteArray("GRIDLOC=KP20AB\r\nROTORES=2\r\nROTCOM=COM7\r\nROTTCPA=192.168.1.9\r\nROTTCPP=4533\r\n"
                        "DXGRID=\r\nEMEBEAM=\r\nEMETRX=80\r\n") + kRotatorConfigDefaults);
    QVERIFY(!w.session()->ticking());
  }

  void menu() {
    TrackingWindow w(&seams_);
    auto* bar = part<QMenuBar>(w, "menubar");
    QCOMPARE(bar->actions().size(), 3);
    QCOMPARE(bar->actions()[0]->text(), QStringLiteral("Archivo"));
    QCOMPARE(bar->actions()[1]->text(), QStringLiteral("Objetivo"));
    QCOMPARE(bar->actions()[2]->text(), QStringLiteral("Ayuda"));
    // The rotator's target: the Moon checked until another is chosen; the
    // radio sources come from trackd's list.
    QStringList targets;
    // The menu is turned into one text per entry, with "|x" for a checked one, so order,
    // separators and check marks are compared at once.
    for (QAction* a : bar->actions()[1]->menu()->actions())
      targets << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->isChecked() ? "|x" : ""));
    QCOMPARE(targets, (QStringList{"Luna|x", "Sol", "-", "RA/Dec…", "Posición manual…"}));
    const QList<QAction*> items = bar->actions()[0]->menu()->actions();
    QStringList seen;
    for (QAction* a : items)
      seen << (a->isSeparator() ? QStringLiteral("-")
                                : a->text() + "|" + a->shortcut().toString() + "|" + (a->isEnabled() ? "on" : "off"));
    // Each entry reads text|shortcut|state, and an entry without a shortcut has nothing between
    // the bars. A new menu entry has to be added here at its place.
    QCOMPARE(seen, (QStringList{"Buscar|Ctrl+B|on", "Ventanas|Ctrl+V|on", "Planificador|Ctrl+P|on", "Estaciones|Ctrl+E|on", "Registro EME|Ctrl+R|on", "-", "Rotor...||on", "Rotor de polarización...||on", "Concentrador de apuntado...||on", "WSJT-X...||on",
                                "Ruido solar...||on",
                                "Seguir la Luna con Buscar o Ventanas abiertas||on", "Ayuda|F1|on", "-",
                                "Salir|Ctrl+S|on"}));
    // The Help menu: the same entry, and About.
    QStringList help;
    for (QAction* a : bar->actions()[2]->menu()->actions())
      help << a->text() + "|" + a->shortcut().toString() + "|" + (a->isEnabled() ? "on" : "off");
    QCOMPARE(help, (QStringList{"Ayuda|F1|on", "Acerca de Orvane...||on"}));
    // F1 opens the guide at the tracking window's page, no message box.
    w.show();
    // Shortcuts only work in the active window, so the key is sent after activation is confirmed.
    // F1 stands in two menus; two separate actions sharing one key would be ambiguous to Qt and
    // neither would be triggered.
    QApplication::setActiveWindow(&w);
    QTRY_VERIFY(w.isActiveWindow());
    QTest::keyClick(&w, Qt::Key_F1);
    QTRY_VERIFY(w.helpWindow()->isVisible());
    QCOMPARE(w.helpWindow()->page(), QStringLiteral("tracking.md"));
    QVERIFY(messages_->entries.isEmpty());
  }

  // With tracking behind the listings turned off, Buscar and Ventanas stop
  // the tick while their window is open; closing it brings the tick back and
  // clears the stop requests' escapePressed. Ctrl+V works from the locator
  // box too. (Tracking that goes on behind them: operator_input_test.)
  // The Sun-noise window opens from the menu; its station figures go to
  // Config.txt at the save and come back at the next load.
  void sunNoiseWindowFromTheMenu() {
    TrackingWindow w(&seams_);
    w.loadSettings();
    w.findChild<QAction*>("sunNoiseAction")->trigger();
    auto* sun = w.findChild<SunNoiseWindow*>();
    QVERIFY(sun && sun->isVisible());
    SunStation s;
    s.dishM = 3;
    // One pair in the list, which the file holds as 2800:110.
    s.flux = {{2800, 110}};
    sun->setStation(s);
    QString error;
    QVERIFY2(w.saveSettings(&error), qPrintable(error));
    // The line ends at both sides make sure that the two keys are whole lines and follow each
    // other directly.
    QVERIFY(fileBytes(folder() + "/Config.txt").contains("\r\nSUNDISH=3\r\nSUNFLUX=2800:110\r\n"));
    // A second window on the same folder can know the figures only from the file. Its Sun-noise
    // window exists after loading, although nobody opened it.
    TrackingWindow again(&seams_);
    again.loadSettings();
    QCOMPARE(again.findChild<SunNoiseWindow*>()->station(), s);
  }

  void childWindowsStopTheTick_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("windowClass");
    QTest::addColumn<bool>("byKey");
    QTest::newRow("Buscar") << "passSearchAction" << "PassListWindow" << false;
    QTest::newRow("Ventanas") << "visibilityAction" << "VisibilityWindow" << false;
    QTest::newRow("Ctrl+V in the locator box") << "visibilityAction" << "VisibilityWindow" << true;
  }
  void childWindowsStopTheTick() {
    QFETCH(QString, action);
    QFETCH(QString, windowClass);
    QFETCH(bool, byKey);
    // passd is unreachable here, so the listings get no data; the test is only about the tick and
    // the stop flag.
    seams_.passdBase = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
    TrackingWindow w(&seams_);
    prepare(w);
    w.setTracksWhileListing(false);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.session()->startTicking();
    bool sawChild = false, tickWasOff = false;
    // Opening the child blocks until it is closed, so the check must be scheduled beforehand. The
    // timer fires inside the child's own event loop, looks at the modal window, and closes it so
    // that the trigger below can return.
    QTimer::singleShot(300, this, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      sawChild = modal && QString::fromLatin1(modal->metaObject()->className()) == windowClass;
      tickWasOff = !w.session()->ticking();
      // Set by hand so that the check at the end proves it was cleared and not merely never set.
      w.stopRequests().escapePressed = true;
      if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
      else if (modal) modal->close();
    });
    if (byKey) {
      auto* grid = part<QLineEdit>(w, "myLocatorEdit");
      w.activateWindow();
      grid->setFocus();
      // Ctrl+V normally means paste in a line edit. Sent to the focused locator box, it must reach
      // the menu action instead.
      QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    } else {
      part<QAction>(w, action.toLatin1().constData())->trigger();
    }
    QVERIFY(sawChild);
    QVERIFY(tickWasOff);
    // The child is closed by now, and the tick must be running again without any further call.
    QVERIFY(w.session()->ticking());
    QVERIFY(!w.stopRequests().escapePressed);
    if (byKey) QCOMPARE(text(w, "myLocatorEdit"), QStringLiteral("JJ00AA"));  // nothing pasted
  }

  // Places and faces of the layout table, and a picture to look at.
  void layout_data() {
    // Positions are relative to the parent widget, not to the window. That is why boxes in
    // different frames can have overlapping rectangles: latitudeEdit at y 29 sits in moonFrame,
    // which itself begins at y 74.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::newRow("myLocatorLabel") << "myLocatorLabel" << QRect(16, 0, 76, 17);
    QTest::newRow("myLocatorEdit") << "myLocatorEdit" << QRect(16, 16, 76, 25);
    QTest::newRow("moonLocatorLabel") << "moonLocatorLabel" << QRect(170, 0, 76, 17);
    QTest::newRow("moonLocatorEdit") << "moonLocatorEdit" << QRect(170, 16, 76, 25);
    QTest::newRow("utcLabel") << "utcLabel" << QRect(432, 8, 44, 17);
    QTest::newRow("clockLabel") << "clockLabel" << QRect(480, 8, 161, 17);
    QTest::newRow("moonFrame") << "moonFrame" << QRect(16, 74, 625, 56);
    QTest::newRow("elevationLabel") << "elevationLabel" << QRect(272, 13, 73, 17);
    QTest::newRow("latitudeEdit") << "latitudeEdit" << QRect(16, 29, 81, 25);
    QTest::newRow("longitudeEdit") << "longitudeEdit" << QRect(104, 29, 81, 25);
    QTest::newRow("azimuthEdit") << "azimuthEdit" << QRect(192, 29, 73, 25);
    QTest::newRow("elevationEdit") << "elevationEdit" << QRect(272, 29, 73, 25);
    QTest::newRow("distanceEdit") << "distanceEdit" << QRect(360, 29, 73, 25);
    QTest::newRow("pathLossEdit") << "pathLossEdit" << QRect(440, 29, 73, 25);
    QTest::newRow("bandCombo") << "bandCombo" << QRect(528, 29, 81, 24);
    QTest::newRow("logList") << "logList" << QRect(24, 148, 609, 47);
    QTest::newRow("rotatorFrame") << "rotatorFrame" << QRect(648, 0, 225, 196);
    QTest::newRow("serialOption") << "serialOption" << QRect(16, 24, 49, 25);
    QTest::newRow("serialPortCombo") << "serialPortCombo" << QRect(88, 24, 81, 24);
    QTest::newRow("tcpOption") << "tcpOption" << QRect(16, 72, 49, 25);
    QTest::newRow("tcpAddressEdit") << "tcpAddressEdit" << QRect(80, 64, 105, 25);
    QTest::newRow("tcpPortEdit") << "tcpPortEdit" << QRect(80, 96, 105, 25);
    QTest::newRow("connectButton") << "connectButton" << QRect(8, 131, 92, 23);
    QTest::newRow("sentFrameLabel") << "sentFrameLabel" << QRect(8, 155, 209, 15);
    QTest::newRow("hamlibOption") << "hamlibOption" << QRect(8, 98, 70, 24);
    QTest::newRow("parkButton") << "parkButton" << QRect(103, 131, 47, 23);
    QTest::newRow("rotatorSettingsButton") << "rotatorSettingsButton" << QRect(152, 131, 65, 23);
    QTest::newRow("readBackLabel") << "readBackLabel" << QRect(8, 169, 209, 26);
    QTest::newRow("heightLabel") << "heightLabel" << QRect(96, 0, 70, 17);
    QTest::newRow("heightEdit") << "heightEdit" << QRect(100, 16, 62, 25);
    QTest::newRow("wsjtxLabel") << "wsjtxLabel" << QRect(336, 43, 305, 30);
    QTest::newRow("placeLabel") << "placeLabel" << QRect(16, 43, 314, 30);
    QTest::newRow("firstStartLabel") << "firstStartLabel" << QRect(16, 131, 625, 16);
  }
  void layout() {
    QFETCH(QString, name);
    QFETCH(QRect, place);
    TrackingWindow w(&seams_);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QWidget* c = part<QWidget>(w, name.toLatin1().constData());
    QCOMPARE(c->geometry(), place);
    QCOMPARE(w.centralWidget()->size(), QSize(882, TrackingWindow::kClientHeight));  // the EME panel below
    // Equal minimum and maximum sizes mean that the user cannot resize the window, which keeps the
    // fixed places above valid.
    QCOMPARE(w.minimumSize(), w.maximumSize());
  }

  void faces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("design");  // face of the design
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::newRow("myLocatorLabel") << "myLocatorLabel" << "Tahoma" << 9.75 << false;
    QTest::newRow("myLocatorEdit") << "myLocatorEdit" << "Consolas" << 12.0 << true;
    QTest::newRow("clockLabel") << "clockLabel" << "Tahoma" << 12.0 << true;
    QTest::newRow("azimuthEdit") << "azimuthEdit" << "Tahoma" << 9.75 << false;
    QTest::newRow("bandCombo") << "bandCombo" << "Tahoma" << 9.75 << true;
    QTest::newRow("logList") << "logList" << "Consolas" << 9.75 << false;
    QTest::newRow("rotatorFrame") << "rotatorFrame" << "Consolas" << 12.0 << true;
    QTest::newRow("tcpOption") << "tcpOption" << "Consolas" << 12.0 << true;
    QTest::newRow("tcpAddressEdit") << "tcpAddressEdit" << "Tahoma" << 9.75 << false;
    QTest::newRow("connectButton") << "connectButton" << "Consolas" << 9.75 << false;
    QTest::newRow("sentFrameLabel") << "sentFrameLabel" << "Consolas" << 9.0 << true;
  }
  void faces() {
    QFETCH(QString, name);
    QFETCH(QString, design);
    QFETCH(double, points);
    QFETCH(bool, bold);
    TrackingWindow w(&seams_);
    QWidget* c = part<QWidget>(w, name.toLatin1().constData());
    // font() returns the face that was asked for, even if it is not installed, so this holds on
    // every machine. The face really used is looked up separately below.
    QCOMPARE(c->font().family(), design);
    QCOMPARE(c->font().pointSizeF(), points);
    QCOMPARE(c->font().bold(), bold);
    const QString shown = QFontInfo(c->font()).family();
    // Where the design's face is missing, a substitute of the same kind is accepted: sans serif
    // for Tahoma, fixed width for Consolas. Any other face fails, and its name is printed.
    const QStringList stand_ins = design == "Tahoma" ? QStringList{"Tahoma", "Liberation Sans", "DejaVu Sans"}
                                                     : QStringList{"Consolas", "DejaVu Sans Mono", "Liberation Mono"};
    QVERIFY2(stand_ins.contains(shown), qPrintable(shown));
  }

  void screenshot() {
    TrackingWindow w(&seams_);
    prepare(w);
    stub_->reply(200, "180.04,-0.46,384400.5,12.3,-45.6");
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QSignalSpy shown(&w, &TrackingWindow::positionShown);
    w.session()->tick();
    QVERIFY(shown.wait(3000));
    // No rotator is connected in this test. The log lines, the sent frame and the option are
    // filled in by hand so that the picture shows a window in use.
    addLog(part<QListWidget>(w, "logList"), QStringLiteral("2025-01-31 23:05:00 Conectado a COM1"));
    addLog(part<QListWidget>(w, "logList"), QStringLiteral("2025-01-31 23:05:01 W180 000"));
    part<QLabel>(w, "sentFrameLabel")->setText(QStringLiteral("W180 000"));
    part<QRadioButton>(w, "serialOption")->setChecked(true);
    // Saved beside the test program and not in the temporary folder, which cleanup deletes, so the
    // pictures remain after the run.
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/form1.png");
    QVERIFY(w.grab().save(path));
    SplashWindow splash;
    splash.setProduct(w.windowTitle());
    splash.setStatus(QStringLiteral("cargando servers ..."));
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    QVERIFY(splash.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/frmsplash.png")));
  }
};

// Supplies main() with a QApplication, which the widgets need. The moc include after it is
// required because a class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TrackingWindowTest)
#include "tracking_window_test.moc"
