// The chart of the pass listing, checked as data: one curve a pass from
// passd's points, the AOS and LOS markers and their labels, a pass across a
// day boundary, the UTC time axis in several time zones, the hover line, the
// PNG file; the listing itself stays as it was. Against a stub passd, and
// once against the real passd (whose chart is kept as a picture when
// ORVANE_SCREENSHOT_DIR is set).
#include <QCategoryAxis>
#include <QChart>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <ctime>
#include <memory>

#include "passes/pass_chart_window.h"
#include "passes/pass_list_window.h"
#include "charts/elevation_chart.h"
#include "shared/seams.h"
#include "support/fake_http_server.h"
#include "support/qt_test_helpers.h"

namespace {

// Two passes: the first already under way at the start of the search, the
// second rising before midnight and setting after it.
const QByteArray kReply =
    "OK\nGRID|JO59JW\nLAT|59.937500\nLON|10.791667\nALT|10.0\nBANDA|144.000\n"
    "START|2026-08-07 11:50:30\nEND|2026-08-08 11:50:30\n"
    "PASS|1\n"
    "AOS|2026-08-07 11:50:30\n"
    "DATA|2026-08-07 11:50:30|200.0|12.3|402345.678|495.4|12.3|-60.1\n"
    "DATA|2026-08-07 12:00:00|202.5|10.1|402350.123|495.4|12.3|-60.1\n"
    "DATA|2026-08-07 12:10:00|205.0|5.0|402355.0|495.4|12.3|-60.1\n"
    "DATA|2026-08-07 12:24:40|207.5|0.0|402360.0|495.4|12.3|-60.1\n"
    "LOS|2026-08-07 12:24:40\n"
    "PASS|2\n"
    "AOS|2026-08-07 22:41:10\n"
    "DATA|2026-08-07 22:41:10|60.0|0.0|402100.0|495.4|12.3|-60.1\n"
    "DATA|2026-08-07 22:50:00|61.5|1.2|402090.0|495.4|12.3|-60.1\n"
    "DATA|2026-08-07 23:50:00|72.0|8.5|402080.0|495.4|12.3|-60.1\n"
    "DATA|2026-08-08 00:00:00|74.0|9.6|402070.0|495.4|12.3|-60.1\n"
    "DATA|2026-08-08 00:10:00|76.0|10.4|402060.0|495.4|12.3|-60.1\n"
    "DATA|2026-08-08 03:12:00|110.0|-0.0|402050.0|495.4|12.3|-60.1\n"
    "LOS|2026-08-08 03:12:00\n";

// The result of utcMsOf() is dereferenced unchecked, so the text must read as an instant.
// Milliseconds of this size are far below 2^53, so the double holds them exactly and chart
// coordinates can be compared without a tolerance.
double ms(const char* instant) { return double(*utcMsOf(QString::fromLatin1(instant))); }

// Builds the chart data without a window: start() sets the station and the span first, then each
// line of the reply is read and added in its order. The order matters, because a DATA, AOS or LOS
// record belongs to the PASS before it.
PassChartData dataOf(const QByteArray& reply, qint64 startMs, qint64 endMs) {
  PassChartData data;
  data.start(QStringLiteral("JO59JW"), startMs, endMs);
  for (const QString& line : passReplyLines(reply)) data.add(readPassRecord(line));
  return data;
}

// A POSIX zone rule, where the sign is reversed: CET-1 is one hour ahead of UTC. Summer time runs
// from the last Sunday of March to the last Sunday of October, so the August instants used here
// are at UTC+2.
const QByteArray kTestZone = "CET-1CEST,M3.5.0,M10.5.0/3";

}  // namespace

// The first group of tests feeds replies straight into PassChartData; the others run a search in a
// PassListWindow and look at the chart window it opens. The settings, the stub service and the
// folder are made anew for each test, so a canned reply or a saved file cannot carry over to the
// next.
class PassChartTest : public QObject {
  Q_OBJECT

  Seams seams_;

  std::unique_ptr<FakeHttpServer> stub;
  std::unique_ptr<MessageLog> messages;
  // The form is given pointers to this object and to its stops, so it has to outlive the form. It
  // does, since each test holds its form in a local variable.
  FakeTracking source;
  std::unique_ptr<QTemporaryDir> folder;

  // Returns a shown form, owned by the caller. A window that is not exposed in time gives only a
  // warning, so the test goes on and its own checks decide.
  std::unique_ptr<PassListWindow> open() {
    auto form = std::make_unique<PassListWindow>(&source, &source.stops);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) qWarning("window not exposed");
    return form;
  }
  // Clicks the form's chart button and waits for the chart to be ready. The pointer is not the
  // caller's to delete, and it is null if the click made no chart window; the wait is skipped
  // then.
  static PassChartWindow* openChart(PassListWindow* form) {
    part<QPushButton>(form, "chartButton")->click();
    PassChartWindow* chart = form->chartWindow();
    if (chart) waitForChart(chart);
    return chart;
  }

 private slots:
  void initTestCase() { setLocalTimeZone(kTestZone); }

  // seams_ is put back to its defaults first, because the lines below write the stub's address,
  // the folder and the clock into it. A reset any later would wipe them.
  void init() {
    seams_ = Seams();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    stub = std::make_unique<FakeHttpServer>();
    seams_.passdBase = stub->base();
    folder = std::make_unique<QTemporaryDir>();
    seams_.programFolderOverride = folder->path();
    // 11:05:30 UTC is 13:05:30 in the test zone, which is the 130530 in the file names expected
    // further down.
    seams_.clock = [] { return QDateTime(QDate(2026, 8, 7), QTime(11, 5, 30), Qt::UTC); };
    messages = std::make_unique<MessageLog>(seams_);
    source = FakeTracking();
    source.env = &seams_;
    source.grid = QStringLiteral("JO59JW");
    source.stops.passWindowClosing = false;
    source.stops.escapePressed = false;
  }
  void cleanup() {
    stub.reset();
    messages.reset();
    // The time zone belongs to the whole process, so a test that changes it would otherwise pass
    // its zone on to the tests after it.
    setLocalTimeZone(kTestZone);
  }

  // --- the data, without a window ------------------------------------------------

  void onePassACurveWithItsAosAndLos() {
    // 86400000 ms is one day, so the span ends at 2026-08-08 11:50:30, the END of the reply.
    const qint64 start = *utcMsOf("2026-08-07 11:50:30");
    const PassChartData data = dataOf(kReply, start, start + 86400000LL);
    QCOMPARE(data.passes().size(), qsizetype(2));
    const PassCurve& first = data.passes()[0];
    QCOMPARE(first.number, QStringLiteral("1"));
    // A point is the instant and the third DATA value, the elevation; the second value, the
    // azimuth, is kept apart in azimuthsDeg under the same index. The first row, 200.0 and 12.3,
    // becomes a point at height 12.3 and the azimuth 200.0.
    QCOMPARE(first.points, (QList<QPointF>{{ms("2026-08-07 11:50:30"), 12.3},
                                           {ms("2026-08-07 12:00:00"), 10.1},
                                           {ms("2026-08-07 12:10:00"), 5.0},
                                           {ms("2026-08-07 12:24:40"), 0.0}}));
    QCOMPARE(first.azimuthsDeg, (QList<double>{200.0, 202.5, 205.0, 207.5}));
    // Under way at the start: its AOS stands at the first point's elevation
    // and is the start of the listing, not a rise; its set is a true LOS.
    QVERIFY(first.aos.set && first.los.set);
    QCOMPARE(first.aos.at, QPointF(ms("2026-08-07 11:50:30"), 12.3));
    QVERIFY(first.aos.listingEdge);
    QCOMPARE(first.los.at, QPointF(ms("2026-08-07 12:24:40"), 0.0));
    QVERIFY(!first.los.listingEdge);

    // Across midnight: one curve, in time order, through 00:00 of the next day.
    const PassCurve& second = data.passes()[1];
    QCOMPARE(second.number, QStringLiteral("2"));
    QCOMPARE(second.points.size(), qsizetype(6));
    // Strictly rising x shows that the change of date neither folds the curve back nor repeats a
    // point.
    for (int i = 1; i < second.points.size(); ++i) QVERIFY(second.points[i].x() > second.points[i - 1].x());
    QCOMPARE(second.points[3], QPointF(ms("2026-08-08 00:00:00"), 9.6));
    QCOMPARE(second.aos.at, QPointF(ms("2026-08-07 22:41:10"), 0.0));
    // The row at this instant has the elevation -0.0, which compares equal to 0.0.
    QCOMPARE(second.los.at, QPointF(ms("2026-08-08 03:12:00"), 0.0));
    QCOMPARE(second.aos.text, QStringLiteral("2026-08-07 22:41:10"));
    QCOMPARE(second.los.text, QStringLiteral("2026-08-08 03:12:00"));

    QVERIFY(!second.aos.listingEdge && !second.los.listingEdge);

    // Each marker stands in just one of the three lists. The first AOS falls on the start of the
    // span, so it is left out of aosMarkers() and found in listingEdgeMarkers() instead, while its
    // LOS at 12:24:40 is an ordinary one.
    QCOMPARE(data.aosMarkers(), (QList<QPointF>{second.aos.at}));
    QCOMPARE(data.losMarkers(), (QList<QPointF>{first.los.at, second.los.at}));
    QCOMPARE(data.listingEdgeMarkers(), (QList<QPointF>{first.aos.at}));
    QCOMPARE(data.startMs(), start);
    QCOMPARE(data.endMs(), start + 86400000LL);
  }

  // The reply mixes records with an unreadable instant or too few fields with good ones. The bad
  // ones must drop out without ending the reading or starting a curve of their own, and -1 for
  // both ends stands for a span that is not given.
  void recordsThatDoNotReadArePassedOver() {
    const QByteArray reply =
        "OK\nNO_PASSES\nDATA|yesterday|1|2|3|4|5|6\nAOS|soon\nPASS|7\nDATA|2026-08-07 12:00:00|1|2|3|4|5|6\n"
        "DATA|short\nLOS|2026-08-07 12:05:00\n";
    const PassChartData data = dataOf(reply, -1, -1);
    // The DATA before any PASS has no instant: nothing; the first curve is pass 7's.
    QCOMPARE(data.passes().size(), qsizetype(1));
    QCOMPARE(data.passes()[0].number, QStringLiteral("7"));
    QCOMPARE(data.passes()[0].points, (QList<QPointF>{{ms("2026-08-07 12:00:00"), 2.0}}));
    QVERIFY(!data.passes()[0].aos.set);
    QCOMPARE(data.passes()[0].los.at, QPointF(ms("2026-08-07 12:05:00"), 0.0));  // no point there: 0°
    // Without a span the chart spans the points.
    QCOMPARE(data.startMs(), qint64(ms("2026-08-07 12:00:00")));
    // The only point gives the same first and last instant, so the end has to be moved beyond it;
    // otherwise the time axis would have no width.
    QVERIFY(data.endMs() > data.startMs());
    // A span alone does not make a chart: with no passes the data still counts as empty.
    QVERIFY(dataOf("OK\nNO_PASSES\n", 0, 86400000).isEmpty());
  }

  void hoverTextOfThePoints() {
    const qint64 start = *utcMsOf("2026-08-07 11:50:30");
    const PassChartData data = dataOf(kReply, start, start + 86400000LL);
    // The text is that of the nearest point, not a value between two points: 00:02 is two minutes
    // after 00:00 and eight before 00:10, so the row of 00:00:00 is shown.
    QCOMPARE(data.hoverText(qint64(ms("2026-08-08 00:02:00"))),
             QStringLiteral("2026-08-08 00:00:00 UTC   Paso 2   El 9.6°   Az 74.0°"));
    // 18:00:20 lies between the LOS of pass 1 at 12:24:40 and the AOS of pass 2 at 22:41:10. With
    // no point to name, the text gives the instant hovered, cut to the minute.
    QCOMPARE(data.hoverText(qint64(ms("2026-08-07 18:00:20"))), QStringLiteral("2026-08-07 18:00 UTC   sin paso"));
    // The locale changes the decimal separator and nothing else; the instant keeps its form. 12:01
    // is nearest to the point at 12:00.
    QCOMPARE(data.hoverText(qint64(ms("2026-08-07 12:01:00")), QLocale(QLocale::Spanish, QLocale::Spain)),
             QStringLiteral("2026-08-07 12:00:00 UTC   Paso 1   El 10,1°   Az 202,5°"));
  }

  // --- the window ----------------------------------------------------------------------

  void theChartDrawsEachPassWithItsAosAndLos() {
    stub->reply(200, kReply);
    auto form = open();
    QVERIFY(runPassSearch(form.get(), 20000));
    auto* listing = part<QTextEdit>(form.get(), "listingView");
    // Taken before the chart is opened and compared again at the end, text and colours together,
    // to show that drawing and hovering leave the listing alone.
    const QStringList listed = colouredLines(listing);

    PassChartWindow* w = openChart(form.get());
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Próximos: elevación de la Luna"));
    // One curve a pass, its points passd's.
    QCOMPARE(w->passSeries().size(), qsizetype(2));
    QCOMPARE(w->passSeries()[0]->name(), QStringLiteral("Paso 1"));
    QCOMPARE(w->passSeries()[1]->name(), QStringLiteral("Paso 2"));
    // This is a reference into the form, so the form must stay alive while it is used. The curves
    // are compared with it to show that the window draws the points unthinned and unchanged.
    const PassChartData& data = form->chartData();
    QCOMPARE(w->passSeries()[0]->points(), data.passes()[0].points);
    QCOMPARE(w->passSeries()[1]->points(), data.passes()[1].points);
    QCOMPARE(w->passSeries()[1]->points().size(), qsizetype(6));
    // The markers and their labels: the pass under way at the start begins
    // at the start of the listing, not at a rise.
    QCOMPARE(w->aosSeries()->points(), (QList<QPointF>{{ms("2026-08-07 22:41:10"), 0.0}}));
    QCOMPARE(w->losSeries()->points(),
             (QList<QPointF>{{ms("2026-08-07 12:24:40"), 0.0}, {ms("2026-08-08 03:12:00"), 0.0}}));
    QCOMPARE(w->listingEdgeSeries()->points(), (QList<QPointF>{{ms("2026-08-07 11:50:30"), 12.3}}));
    QCOMPARE(w->aosSeries()->markerShape(), QScatterSeries::MarkerShapeTriangle);
    // The labels come in time order whatever series their marker is in, and the seconds are cut,
    // not rounded: 12:24:40 is shown as 12:24.
    QCOMPARE(w->view()->pinnedLabels(),
             (QStringList{"inicio del listado 11:50", "LOS 12:24", "AOS 22:41", "LOS 03:12"}));
    // The 0° line and the day searched on a UTC axis.
    const double start = ms("2026-08-07 11:50:30"), end = ms("2026-08-08 11:50:30");
    QCOMPARE(w->zeroLine()->points(), (QList<QPointF>{{start, 0}, {end, 0}}));
    QCOMPARE(w->timeAxis()->min(), start);
    QCOMPARE(w->timeAxis()->max(), end);
    // For a span of one day the ticks stand on every third whole hour of UTC. The first after
    // 11:50:30 is 12:00, and the last is 09:00, because the next 12:00 would fall ten minutes
    // after the end.
    QCOMPARE(w->timeAxis()->categoriesLabels(),
             (QStringList{"07/08 12:00", "07/08 15:00", "07/08 18:00", "07/08 21:00", "08/08 00:00", "08/08 03:00",
                          "08/08 06:00", "08/08 09:00"}));
    QStringList legend;
    // Only visible markers are collected, so a series may be drawn without an entry in the legend;
    // the 0° line has none in the expected list.
    for (QLegendMarker* m : w->chart()->legend()->markers())
      if (m->isVisible()) legend << m->label();
    QCOMPARE(legend, (QStringList{"Paso 1", "Paso 2", "AOS", "LOS", "Inicio/fin del listado"}));
    QVERIFY(part<QPushButton>(w, "saveChartButton")->isEnabled());

    // Hovering names the pass, its time, elevation and azimuth.
    hoverChart(w, QPointF(ms("2026-08-07 23:52:00"), 8));
    QCOMPARE(w->hoverLine(), QStringLiteral("2026-08-07 23:50:00 UTC   Paso 2   El 8.5°   Az 72.0°"));
    QVERIFY(w->view()->cursorVisible());

    // The listing is as it was.
    QCOMPARE(colouredLines(listing), listed);
  }

  void aListingOfSeveralDays() {
    // Three passes over three days, the second across midnight, the last cut by the end.
    const QByteArray reply =
        "OK\nSTART|2026-08-07 11:50:30\nEND|2026-08-10 11:50:30\n"
        "PASS|1\nAOS|2026-08-07 19:46:56\nDATA|2026-08-07 19:46:56|28.7|0.0|1|2|3|4\n"
        "DATA|2026-08-08 01:00:00|90.4|31.2|1|2|3|4\nDATA|2026-08-08 16:40:52|336.2|-0.0|1|2|3|4\n"
        "LOS|2026-08-08 16:40:52\n"
        "PASS|2\nAOS|2026-08-08 20:27:08\nDATA|2026-08-08 20:27:08|23.5|0.0|1|2|3|4\n"
        "DATA|2026-08-09 02:00:00|100.0|40.0|1|2|3|4\nDATA|2026-08-09 17:36:36|330.0|0.0|1|2|3|4\n"
        "LOS|2026-08-09 17:36:36\n"
        "PASS|3\nAOS|2026-08-09 21:48:10\nDATA|2026-08-09 21:48:10|20.0|0.0|1|2|3|4\n"
        "DATA|2026-08-10 11:50:30|250.0|39.9|1|2|3|4\nLOS|2026-08-10 11:50:30\n";
    stub->reply(200, reply);
    auto form = open();
    // Index 2 is three days. The stub would send the same reply for any choice, so the form is set
    // to agree with the START and END in it.
    part<QComboBox>(form.get(), "daysCombo")->setCurrentIndex(2);
    QVERIFY(runPassSearch(form.get(), 20000));
    PassChartWindow* w = openChart(form.get());
    QCOMPARE(w->passSeries().size(), qsizetype(3));
    QCOMPARE(w->aosSeries()->count(), 3);
    // The last LOS is the end of the listing, where the Moon is still up: no set there.
    QCOMPARE(w->losSeries()->count(), 2);
    QCOMPARE(w->listingEdgeSeries()->points(), (QList<QPointF>{{ms("2026-08-10 11:50:30"), 39.9}}));
    QCOMPARE(w->view()->pinnedLabels(), (QStringList{"AOS 19:46", "LOS 16:40", "AOS 20:27", "LOS 17:36", "AOS 21:48",
                                                     "fin del listado 11:50"}));
    QCOMPARE(w->timeAxis()->max(), ms("2026-08-10 11:50:30"));
    // Over three days the ticks are twelve hours apart, which gives six labels. The next one,
    // 10/08 12:00, would lie past the end at 11:50:30.
    QCOMPARE(w->timeAxis()->categoriesLabels(),
             (QStringList{"07/08 12:00", "08/08 00:00", "08/08 12:00", "09/08 00:00", "09/08 12:00", "10/08 00:00"}));
  }

  void axisLabelsAreUtcInAnyTimeZone_data() {
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("America/New_York") << QByteArray("America/New_York");
    QTest::newRow("Asia/Tokyo") << QByteArray("Asia/Tokyo");
    QTest::newRow("UTC") << QByteArray("UTC");
  }
  void axisLabelsAreUtcInAnyTimeZone() {
    QFETCH(QByteArray, zone);
    // Set before the window is opened, so that everything the form and the chart format is done
    // under this zone; cleanup() puts the test zone back.
    setLocalTimeZone(zone);
    const QDateTime midnight = QDateTime::fromMSecsSinceEpoch(qint64(ms("2026-08-08 00:00:00")));
    // Makes sure the zone really took effect: midnight UTC reads 20:00 in New York and 09:00 in
    // Tokyo. If it still read 00:00, the label checks below would pass without proving anything.
    // In the UTC row it has to read 00:00, so that row is left out.
    if (zone != "UTC") QVERIFY(midnight.toString(QStringLiteral("HH:mm")) != QStringLiteral("00:00"));
    stub->reply(200, kReply);
    auto form = open();
    QVERIFY(runPassSearch(form.get(), 20000));
    PassChartWindow* w = openChart(form.get());
    QCOMPARE(w->timeAxis()->categoriesLabels(),
             (QStringList{"07/08 12:00", "07/08 15:00", "07/08 18:00", "07/08 21:00", "08/08 00:00", "08/08 03:00",
                          "08/08 06:00", "08/08 09:00"}));
    QCOMPARE(w->view()->pinnedLabels(),
             (QStringList{"inicio del listado 11:50", "LOS 12:24", "AOS 22:41", "LOS 03:12"}));
    hoverChart(w, QPointF(ms("2026-08-08 00:01:00"), 8));
    // A text made from local time would begin with 2026-08-07 20:00 in the New York row, so the
    // date is checked along with the hour.
    QVERIFY2(w->hoverLine().startsWith(QStringLiteral("2026-08-08 00:00:00 UTC")), qPrintable(w->hoverLine()));
  }

  void theChartButtonLeavesTheFormAsItWas() {
    // The stub never answers, which keeps the search waiting so that the busy state can be looked
    // at for as long as needed.
    stub->setAction(FakeHttpServer::Action::hang());
    auto form = open();
    QCOMPARE(form->size(), QSize(620, 424));
    auto* button = part<QPushButton>(form.get(), "chartButton");
    QCOMPARE(button->geometry(), PassListWindow::kChartButtonPlace);
    QCOMPARE(button->text(), QStringLiteral("Gráfico"));
    QVERIFY(button->isVisible());
    // Clear of every control shown beside it; the progress bar and the busy
    // caption only show there while both buttons are hidden.
    QVERIFY(part<QWidget>(form.get(), "busyLabel")->isHidden());
    for (const char* name : {"saveButton", "bandUnitLabel", "bandCombo", "daysLabel", "daysCombo",
                             "myLocatorLabel", "locatorEdit", "searchButton", "listingView"})
      QVERIFY2(!part<QWidget>(form.get(), name)->geometry().intersects(button->geometry()), name);
    QCOMPARE(part<QWidget>(form.get(), "saveButton")->geometry(), QRect(8, 16, 89, 25));
    // The bar starts at the same corner as saveButton but is 217 wide against 89, so it reaches
    // over the space to its right as well. That is why the chart button must be hidden during a
    // search.
    QCOMPARE(part<QWidget>(form.get(), "progressBar")->geometry(), QRect(8, 16, 217, 25));
    saveScreenshot(form.get(), QStringLiteral("pass_window_with_chart_button"));
    // The spy has to exist before the click, or a request seen early would be missed and the wait
    // would run out.
    QSignalSpy seen(stub.get(), &FakeHttpServer::requestSeen);
    part<QPushButton>(form.get(), "searchButton")->click();
    QVERIFY(seen.wait(10000));
    QVERIFY(button->isHidden());
    QVERIFY(part<QProgressBar>(form.get(), "progressBar")->isVisible());
    QVERIFY(part<QWidget>(form.get(), "busyLabel")->isVisible());
    form->close();
    // isHidden() is asked because a child of a closed window is not visible in any case; it tells
    // whether the button itself is still switched off.
    QVERIFY(!button->isHidden());
  }

  void aNewSearchRedrawsAnOpenChart() {
    stub->reply(200, kReply);
    auto form = open();
    // The chart is opened before any search, so the window must cope with having no data. The same
    // pointer is used to the end, which shows that each search redraws this window and does not
    // make another.
    PassChartWindow* w = openChart(form.get());
    QVERIFY(!part<QPushButton>(w, "saveChartButton")->isEnabled());  // nothing listed yet
    QCOMPARE(w->passSeries().size(), qsizetype(0));
    QVERIFY(runPassSearch(form.get(), 20000));
    QCOMPARE(w->passSeries().size(), qsizetype(2));
    stub->reply(200, "OK\nNO_PASSES\n");
    QVERIFY(runPassSearch(form.get(), 20000));
    QCOMPARE(w->passSeries().size(), qsizetype(0));
    QVERIFY(!part<QPushButton>(w, "saveChartButton")->isEnabled());
    // With nothing to hover over, the hover line carries the notice that no pass was found.
    QCOMPARE(w->hoverLine(), QStringLiteral("Sin pasos en los días buscados."));
    form->close();
    QVERIFY(!w->isVisible());
  }

  void theChartIsSavedAsPngBesideTheListing() {
    stub->reply(200, kReply);
    auto form = open();
    QVERIFY(runPassSearch(form.get(), 20000));
    PassChartWindow* w = openChart(form.get());
    // The name is made of the grid, the day, month and year, and the local time, here 13:05:30 for
    // the clock's 11:05:30 UTC.
    const QString name = QStringLiteral("Moon_JO59JW_07_08_2026 130530.png");
    saveChartAndCheck(w, folder->path(), name, *messages);
    // A failed check inside the helper returns from the helper only, so the test has to ask for it
    // and stop here by itself.
    if (QTest::currentTestFailed()) return;
    // The listing saved now lands beside it.
    part<QPushButton>(form.get(), "saveButton")->click();
    // entryList() sorts by name, so the .png comes before the .txt. The two names are otherwise
    // equal, which puts a chart and its listing side by side in the folder.
    QCOMPARE(QDir(folder->path()).entryList(QDir::Files),
             (QStringList{name, QStringLiteral("Moon_JO59JW_07_08_2026 130530.txt")}));
  }

  void aFailedPngSaveIsReported() {
    stub->reply(200, kReply);
    auto form = open();
    QVERIFY(runPassSearch(form.get(), 20000));
    PassChartWindow* w = openChart(form.get());
    // Changed only after the search, so that nothing but the save meets the missing folder. The
    // path is therefore looked up when saving, not kept from the opening.
    seams_.programFolderOverride = folder->path() + QStringLiteral("/missing/folder");
    QTest::mouseClick(part<QPushButton>(w, "saveChartButton"), Qt::LeftButton);
    QCOMPARE(messages->entries.size(), 1);
    const QString text = messages->entries[0].text;
    QVERIFY2(text.startsWith(QStringLiteral("No se pudo escribir el archivo:\r\n") + folder->path() +
                             QStringLiteral("/missing/folder/Moon_JO59JW_")),
             qPrintable(text));
    QVERIFY(text.endsWith(QStringLiteral("El gráfico sigue en la ventana.")));
    QCOMPARE(messages->entries[0].icon, QMessageBox::Warning);
    QVERIFY(w->lastSavedPath().isEmpty());
    // The save neither creates the missing folders nor leaves a partial file in the one above
    // them.
    QVERIFY(QDir(folder->path()).entryList(QDir::Files).isEmpty());
    QCOMPARE(w->passSeries().size(), qsizetype(2));
  }

  // --- the real passd ----------------------------------------------------------------

  void withTheRealPassd() {
    ServiceProcess passd("passd");
    // An empty text means the service is running; anything else is the reason it could not be
    // started, and the test is then skipped, not failed.
    const QString why = startStaged(passd);
    if (!why.isEmpty()) QSKIP(qPrintable(why));
    seams_.passdBase = baseOf(passd);
    source.grid = QStringLiteral("KP20LE");
    auto form = open();
    part<QComboBox>(form.get(), "daysCombo")->setCurrentIndex(2);  // 3 days
    part<QComboBox>(form.get(), "bandCombo")->setCurrentIndex(2);  // 1296 MHz
    QVERIFY(runPassSearch(form.get(), 60000));
    PassChartWindow* w = openChart(form.get());
    // The markers are the listing's AOS and LOS lines, the curves its rows.
    const QString text = part<QTextEdit>(form.get(), "listingView")->toPlainText();
    QList<double> aos, los;
    // With the multiline option ^ and $ match at every line of the listing, not only at its two
    // ends.
    static const QRegularExpression line(QStringLiteral("^(AOS|LOS): (.+)$"), QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(text); it.hasNext();) {
      const auto m = it.next();
      (m.captured(1) == QLatin1String("AOS") ? aos : los).append(double(*utcMsOf(m.captured(2).trimmed())));
    }
    QCOMPARE(aos.size(), qsizetype(3));
    QCOMPARE(w->passSeries().size(), aos.size());
    // passd reports no pass under way at the start; a listing that ends with
    // the Moon up has its last "LOS" at the end of the listing.
    QList<double> ends;
    for (const QPointF& p : w->losSeries()->points()) ends.append(p.x());
    QVERIFY(w->listingEdgeSeries()->count() <= 1);
    for (const QPointF& p : w->listingEdgeSeries()->points()) ends.append(p.x());
    for (int i = 0; i < aos.size(); ++i) {
      QCOMPARE(w->aosSeries()->at(i).x(), aos[i]);
      QCOMPARE(ends.at(i), los[i]);
      // This holds because passd sends a DATA row at the AOS and another at the LOS, so each curve
      // begins and ends exactly at its markers.
      QCOMPARE(w->passSeries()[i]->at(0).x(), aos[i]);
      QCOMPARE(w->passSeries()[i]->points().last().x(), los[i]);
    }
    // Only data rows begin with a date; the AOS and LOS lines have their word in front of it and
    // are not counted. The total must equal the points of all curves together, so no row is lost
    // or drawn twice.
    static const QRegularExpression row(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d "),
                                        QRegularExpression::MultilineOption);
    qsizetype rows = 0;
    for (auto it = row.globalMatch(text); it.hasNext(); it.next()) ++rows;
    qsizetype points = 0;
    for (QLineSeries* s : w->passSeries()) points += s->count();
    QCOMPARE(points, rows);
    w->resize(1000, 540);
    // Lets the event loop lay the chart out at its new size before a point is turned into a place
    // on the screen.
    QTest::qWait(100);
    // Point 40 has to exist, so the second pass needs at least 41 rows. It lies well inside the
    // curve, away from the markers at the ends.
    hoverChart(w, w->passSeries()[1]->at(40));
    QVERIFY(w->hoverLine().contains(QStringLiteral("Paso 2")));
    saveScreenshot(w, QStringLiteral("pass_chart"));
  }
};

// The class with Q_OBJECT is defined in this .cpp, so the code moc makes for it has to be included
// below, after the class.
QTEST_MAIN(PassChartTest)
#include "pass_chart_test.moc"
