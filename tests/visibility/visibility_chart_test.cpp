// The chart of the common-visibility search, checked as data: the search's
// own elevations, the shaded windows against the windows the report lists,
// the 0° line, the UTC time axis in several time zones, the hover line, the
// chart following a search under way, its PNG file; against a stub position
// service, and once against the real trackd (whose chart is kept as a
// picture when ORVANE_SCREENSHOT_DIR is set).
#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>
#include <ctime>
#include <memory>

#include "charts/elevation_chart.h"
#include "shared/listing_file.h"
#include "shared/number_text.h"
#include "shared/seams.h"
#include "support/fake_http_server.h"
#include "support/qt_test_helpers.h"
#include "visibility/visibility_chart_window.h"
#include "visibility/visibility_window.h"

namespace {

using Action = FakeHttpServer::Action;

const QString kStart = QStringLiteral("2026-08-07 11:50:30");
const qint64 kStartMs = *utcMsOf(kStart);
constexpr qint64 kStepMs = 5 * 60 * 1000;

Action reply(double az, double el, double dist) {
  return Action::reply(200, QStringLiteral("%1,%2,%3,12.5,-40.25\r\n").arg(az).arg(el).arg(dist).toUtf8());
}

// The stub's Moon: the operator's up over several stretches (a long window,
// a short one, one of 55 minutes, one still open at the end), the DX Moon up
// except for a dip that splits one of them; rows between -1° and 0° count as
// visible (red rows), as the report has them.
double myElevation(int step) {
  if (step >= 10 && step < 40) return 5.0 + step * 0.25;   // 150 minutes
  if (step >= 100 && step < 130) return -0.5;               // low but visible
  if (step >= 200 && step < 211) return 20.0;               // 55 minutes
  if (step >= 560) return 3.0 + (step - 560) * 0.1;         // open at the end
  return -10.0 - (step % 7);
}
double dxElevation(int step) {
  if (step == 115) return -3.0;  // splits the second stretch in two
  return 12.0 + 0.1 * (step % 10);
}

// The windows as the report lists them: the first row of each block and its
// "Duración de la ventana" line (minutes, or hours and minutes).
QList<UtcSpan> reportWindows(const QStringList& lines) {
  static const QRegularExpression row(QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d) "));
  static const QRegularExpression minutes(QStringLiteral("^Duración de la ventana: (\\d+) minutos$"));
  static const QRegularExpression hours(QStringLiteral("^Duración de la ventana: (\\d+) h (\\d+) min\\. de "));
  QList<UtcSpan> out;
  qint64 start = -1;  // the first row of the block under way
  for (const QString& line : lines) {
    if (const auto m = row.match(line); m.hasMatch()) {
      if (start < 0) start = utcMsOf(m.captured(1)).value_or(-1);
      continue;
    }
    int total = -1;
    if (const auto m = minutes.match(line); m.hasMatch()) total = m.captured(1).toInt();
    if (const auto m = hours.match(line); m.hasMatch()) total = m.captured(1).toInt() * 60 + m.captured(2).toInt();
    if (total >= 0 && start >= 0) {
      out.append({start, start + qint64(total) * 60 * 1000});
      start = -1;
    }
  }
  return out;
}

// The report's rows as (instant, my elevation, DX elevation).
QList<VisibilityPoint> reportRows(const QStringList& lines) {
  static const QRegularExpression row(QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d) "));
  QList<VisibilityPoint> out;
  for (const QString& line : lines) {
    const auto m = row.match(line);
    if (!m.hasMatch()) continue;
    const QStringList cols = line.mid(20).split(u' ', Qt::SkipEmptyParts);
    out.append({*utcMsOf(m.captured(1)), cols.value(1).toDouble(), cols.value(3).toDouble()});
  }
  return out;
}

QStringList sceneTexts(QGraphicsScene* scene) {
  QStringList out;
  for (QGraphicsItem* item : scene->items()) {
    if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
      out << text->toPlainText();
  }
  return out;
}


const QByteArray kTestZone = "CET-1CEST,M3.5.0,M10.5.0/3";

}  // namespace

class VisibilityChartTest : public QObject {
  Q_OBJECT

  Seams seams_;

  std::unique_ptr<FakeHttpServer> stub_;
  FakeTracking source_;
  std::unique_ptr<MessageLog> messages_;
  std::unique_ptr<QTemporaryDir> folder_;
  QPointer<VisibilityWindow> form_;

  void useModel() {
    const QString mine = source_.grid;
    stub_->setBehaviour([mine](const FakeHttpServer::Request& r) {
      if (r.path != QLatin1String("/moon")) return Action::reply(404, "no answer");
      const int step = stepOf(kStart, r.query.value(QStringLiteral("utc")));
      return r.query.value(QStringLiteral("grid")) == mine ? reply(100 + step * 0.1, myElevation(step), 371000.0)
                                                           : reply(250, dxElevation(step), 377940.0);
    });
  }
  VisibilityWindow* open() {
    form_ = new VisibilityWindow(&source_, &source_.stops);
    form_->show();
    QCoreApplication::processEvents();
    return form_;
  }
  bool search(const QString& region = QStringLiteral("Japón")) {
    auto* combo = part<QComboBox>(form_, "regionCombo");
    const int i = combo->findText(region);
    combo->setCurrentIndex(i);
    emit combo->activated(i);
    QSignalSpy ended(form_, &VisibilityWindow::searchEnded);
    QTest::mouseClick(part<QPushButton>(form_, "searchButton"), Qt::LeftButton);
    return ended.count() > 0 || ended.wait(60000);
  }
  VisibilityChartWindow* openChart() {
    part<QToolButton>(form_, "chartButton")->click();
    VisibilityChartWindow* chart = form_->chartWindow();
    if (chart) waitForChart(chart);
    return chart;
  }
  QStringList reportText() { return readReport(part<QTextEdit>(form_, "reportView")).text; }


 private slots:
  void initTestCase() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    setLocalTimeZone(kTestZone);
    stub_ = std::make_unique<FakeHttpServer>();
  }
  void init() {
    seams_ = Seams();
    seams_.trackdBase = stub_->base();
    messages_ = std::make_unique<MessageLog>(seams_);
    folder_ = std::make_unique<QTemporaryDir>();
    seams_.programFolderOverride = folder_->path();
    seams_.clock = [] { return QDateTime(QDate(2026, 8, 7), QTime(11, 5, 30, 700), Qt::UTC); };
    stub_->clearRequests();
    stub_->setDelayMs(0);
    source_ = FakeTracking();
    source_.env = &seams_;
    source_.stops.escapePressed = false;
    useModel();
  }
  void cleanup() {
    delete form_;
    form_ = nullptr;
    messages_.reset();
    setLocalTimeZone(kTestZone);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
  }

  // ------------------------------------------------------------ the data

  void theSearchKeepsEveryStepAndTheReportsWindows() {
    open();
    QVERIFY(search());
    const VisibilityTrack& track = form_->track();
    QCOMPARE(track.myLocator(), QStringLiteral("JJ00AA"));
    QCOMPARE(track.dxLocator(), QStringLiteral("PM95VQ"));
    QCOMPARE(track.startMs(), kStartMs);
    QCOMPARE(track.endMs(), kStartMs + 2 * 86400 * 1000LL);
    // Every step, at its instant, with the elevations the service gave
    // (rounded to a tenth as the report writes them).
    QCOMPARE(track.points().size(), qsizetype(575));
    for (int i = 0; i < 575; ++i) {
      const int step = i + 1;
      const VisibilityPoint& p = track.points()[i];
      QCOMPARE(p.utcMs, kStartMs + step * kStepMs);
      QCOMPARE(p.mineElDeg, roundTenthHalfEven(myElevation(step)));
      QCOMPARE(p.dxElDeg, roundTenthHalfEven(dxElevation(step)));
    }
    // The windows are the report's, one for one.
    const QStringList report = reportText();
    const QList<UtcSpan> listed = reportWindows(report);
    QCOMPARE(listed.size(), qsizetype(5));
    QCOMPARE(track.windows(), listed);
    QVERIFY(!track.openWindowStart());
    QCOMPARE(track.shadedWindows(), listed);
    // Among them a long one, a short one, the split pair and the one open at the end.
    QCOMPARE(listed[0], (UtcSpan{kStartMs + 10 * kStepMs, kStartMs + 40 * kStepMs}));
    QCOMPARE(listed[1], (UtcSpan{kStartMs + 100 * kStepMs, kStartMs + 115 * kStepMs}));
    QCOMPARE(listed[2], (UtcSpan{kStartMs + 116 * kStepMs, kStartMs + 130 * kStepMs}));
    QCOMPARE(listed[3], (UtcSpan{kStartMs + 200 * kStepMs, kStartMs + 211 * kStepMs}));
    QCOMPARE(listed[4], (UtcSpan{kStartMs + 560 * kStepMs, kStartMs + 575 * kStepMs}));
    // Every row of the report is a step of the track inside a window.
    const QList<VisibilityPoint> rows = reportRows(report);
    QCOMPARE(rows.size(), qsizetype(30 + 15 + 14 + 11 + 16));
    for (const VisibilityPoint& row : rows) {
      const int i = track.nearestPoint(row.utcMs);
      QVERIFY(i >= 0);
      QCOMPARE(track.points()[i], row);
    }
  }

  void theChartDrawsTheTrackAndShadesTheReportsWindows() {
    open();
    QVERIFY(search());
    VisibilityChartWindow* w = openChart();
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Ventanas: elevación de la Luna"));
    const VisibilityTrack& track = form_->track();

    // One curve a station, a point a step.
    QList<QPointF> mine, dx;
    for (const VisibilityPoint& p : track.points()) {
      mine.append(QPointF(double(p.utcMs), p.mineElDeg));
      dx.append(QPointF(double(p.utcMs), p.dxElDeg));
    }
    QCOMPARE(w->mineSeries()->points(), mine);
    QCOMPARE(w->dxSeries()->points(), dx);
    QCOMPARE(w->mineSeries()->name(), QStringLiteral("JJ00AA (Mi QTH)"));
    QCOMPARE(w->dxSeries()->name(), QStringLiteral("PM95VQ (DX)"));

    // The shading is exactly the report's windows, from the bottom to the
    // top of the chart, drawn before (under) the curves.
    QCOMPARE(w->shadedSpans(), reportWindows(reportText()));
    QAreaSeries* area = w->windowArea();
    for (const QPointF& p : area->upperSeries()->points()) QVERIFY(p.y() == 90 || p.y() == -90);
    QCOMPARE(area->lowerSeries()->points(),
             (QList<QPointF>{{double(kStartMs), -90}, {double(kStartMs + 2 * 86400000LL), -90}}));
    const QList<QAbstractSeries*> order = w->chart()->series();
    QCOMPARE(order.indexOf(area), 0);
    QVERIFY(order.indexOf(w->mineSeries()) > 0 && order.indexOf(w->dxSeries()) > 0);

    // The 0° line over the two days.
    QCOMPARE(w->zeroLine()->points(),
             (QList<QPointF>{{double(kStartMs), 0}, {double(kStartMs + 2 * 86400000LL), 0}}));

    // The time axis: the two searched days, ticks at whole UTC hours.
    QCategoryAxis* axis = w->timeAxis();
    QCOMPARE(axis->min(), double(kStartMs));
    QCOMPARE(axis->max(), double(kStartMs + 2 * 86400000LL));
    QCOMPARE(axis->categoriesLabels(),
             (QStringList{"07/08 12:00", "07/08 18:00", "08/08 00:00", "08/08 06:00", "08/08 12:00", "08/08 18:00",
                          "09/08 00:00", "09/08 06:00"}));
    QCOMPARE(axis->endValue(QStringLiteral("08/08 00:00")), double(*utcMsOf("2026-08-08 00:00:00")));

    // The legend names both stations and the windows, not the 0° line.
    QStringList legend;
    for (QLegendMarker* m : w->chart()->legend()->markers())
      if (m->isVisible()) legend << m->label();
    QCOMPARE(legend, (QStringList{"Ventana común", "JJ00AA (Mi QTH)", "PM95VQ (DX)"}));
    QVERIFY(w->chart()->title().contains(QStringLiteral("JJ00AA")));
  }

  void axisLabelsAreUtcInAnyTimeZone_data() {
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("America/New_York") << QByteArray("America/New_York");
    QTest::newRow("Asia/Tokyo") << QByteArray("Asia/Tokyo");
    QTest::newRow("Europe/Madrid") << QByteArray("Europe/Madrid");
    QTest::newRow("UTC") << QByteArray("UTC");
  }
  void axisLabelsAreUtcInAnyTimeZone() {
    QFETCH(QByteArray, zone);
    setLocalTimeZone(zone);
    // The zone is in force in this process: local time is not UTC there.
    const QDateTime noon = QDateTime::fromMSecsSinceEpoch(*utcMsOf("2026-08-07 12:00:00"));
    if (zone != "UTC") QVERIFY(noon.toString(QStringLiteral("HH:mm")) != QStringLiteral("12:00"));

    VisibilityTrack track;
    track.start("JJ00AA", "PM95VQ", "Japón", kStartMs);
    for (int step = 1; step <= 575; ++step)
      track.addStep(kStartMs + step * kStepMs, myElevation(step), dxElevation(step));
    VisibilityChartWindow w(seams_);
    w.showTrack(track);
    w.show();
    waitForChart(&w);
    const QStringList expected = {"07/08 12:00", "07/08 18:00", "08/08 00:00", "08/08 06:00",
                                  "08/08 12:00", "08/08 18:00", "09/08 00:00", "09/08 06:00"};
    QCOMPARE(w.timeAxis()->categoriesLabels(), expected);
    // What is drawn under the axis is those texts.
    w.view()->picture();
    const QStringList drawn = sceneTexts(w.view()->scene());
    for (const QString& label : expected) QVERIFY2(drawn.contains(label), qPrintable(drawn.join(" | ")));
    // The hover line reads UTC too.
    hoverChart(&w, QPointF(double(kStartMs + 2 * kStepMs), 0));
    QVERIFY2(w.hoverLine().startsWith(QStringLiteral("2026-08-07 12:00:30 UTC")), qPrintable(w.hoverLine()));
  }

  void hoverShowsTheTimeAndBothElevations() {
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    open();
    QVERIFY(search());
    VisibilityChartWindow* w = openChart();
    // Over step 20 (inside the first window): its time and both elevations.
    hoverChart(w, QPointF(double(kStartMs + 20 * kStepMs + 60 * 1000), 10));
    QCOMPARE(w->hoverLine(), QStringLiteral("2026-08-07 13:30:30 UTC   JJ00AA El 10,0°   PM95VQ El 12,0°   "
                                            "ventana común"));
    QVERIFY(w->view()->cursorVisible());
    // Outside every window the line says so by leaving the note out.
    hoverChart(w, QPointF(double(kStartMs + 50 * kStepMs), 10));
    QCOMPARE(w->hoverLine(), QStringLiteral("2026-08-07 16:00:30 UTC   JJ00AA El -11,0°   PM95VQ El 12,0°"));
    // Off the plot area: the resting line, no cursor.
    hoverChartAt(w, QPoint(2, 2));
    QVERIFY(!w->view()->cursorVisible());
    QVERIFY(w->hoverLine().startsWith(QStringLiteral("575 de 575 pasos; 5 ventana(s)")));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
  }

  void theChartFollowsASearchUnderWay() {
    stub_->setDelayMs(1);
    open();
    VisibilityChartWindow* w = openChart();
    QVERIFY(w->mineSeries() == nullptr || w->mineSeries()->count() == 0);
    QVERIFY(!part<QPushButton>(w, "saveChartButton")->isEnabled());
    saveScreenshot(w, QStringLiteral("visibility_chart_before_a_search"));
    auto* combo = part<QComboBox>(form_, "regionCombo");
    combo->setCurrentIndex(0);
    emit combo->activated(0);
    QSignalSpy ended(form_, &VisibilityWindow::searchEnded);
    QTest::mouseClick(part<QPushButton>(form_, "searchButton"), Qt::LeftButton);
    // Half way through: some steps drawn, not all.
    QTRY_VERIFY_WITH_TIMEOUT(w->mineSeries() && w->mineSeries()->count() > 20, 20000);
    QVERIFY(form_->searchState() == VisibilityWindow::SearchState::Searching);
    QVERIFY(w->mineSeries()->count() < 575);
    QCOMPARE(w->mineSeries()->count(), w->dxSeries()->count());
    QVERIFY(ended.wait(60000));
    QCOMPARE(w->mineSeries()->count(), 575);
    QCOMPARE(w->shadedSpans(), reportWindows(reportText()));
    QVERIFY(part<QPushButton>(w, "saveChartButton")->isEnabled());
    // A second search starts the chart afresh.
    stub_->setDelayMs(0);
    QVERIFY(search(QStringLiteral("USA")));
    QVERIFY(w->chart()->title().contains(QStringLiteral("DN71GX")));
    QCOMPARE(w->mineSeries()->count(), 575);
    QCOMPARE(w->dxSeries()->name(), QStringLiteral("DN71GX (DX)"));
  }

  // ------------------------------------------------------------ the window

  void theChartButtonLeavesTheFormAsItWas() {
    open();
    QCOMPARE(form_->size(), QSize(831, 391));
    const struct {
      const char* name;
      QRect place;
    } form[] = {
        {"busyLabel", {0, 0, 313, 17}},        {"saveButton", {16, 19, 97, 25}},
        {"spanLabel", {96, 24, 217, 17}},      {"progressBar", {16, 20, 305, 25}},
        {"columnsLabel", {328, 0, 377, 17}},   {"myLocatorEdit", {328, 17, 89, 27}},
        {"versusLabel", {400, 15, 73, 33}},    {"dxLocatorEdit", {456, 17, 89, 27}},
        {"regionCombo", {568, 16, 137, 27}},   {"searchButton", {720, 17, 97, 25}},
        {"reportView", {16, 56, 801, 321}},
    };
    auto* button = part<QToolButton>(form_, "chartButton");
    QCOMPARE(button->geometry(), VisibilityWindow::kChartButtonPlace);
    QCOMPARE(button->text(), QStringLiteral("Gráfico"));
    QVERIFY(button->isVisible());
    for (const auto& c : form) {
      QWidget* widget = part<QWidget>(form_, c.name);
      QCOMPARE(widget->geometry(), c.place);
      QVERIFY2(!widget->geometry().intersects(button->geometry()), c.name);
    }
    QVERIFY(form_->rect().contains(button->geometry()));
    saveScreenshot(form_, QStringLiteral("visibility_window_with_chart_button"));
  }

  void closingTheWindowClosesTheChart() {
    open();
    QVERIFY(search());
    QPointer<VisibilityChartWindow> w = openChart();
    QVERIFY(w->isVisible());
    form_->done(0);
    QVERIFY(!w->isVisible());
  }

  // ------------------------------------------------------------ the PNG file

  void theChartIsSavedAsPngBesideTheReport() {
    open();
    QVERIFY(search());
    VisibilityChartWindow* w = openChart();
    const QString name = QStringLiteral("Ventana_JJ00AA_PM95VQ (Japón) 07_08_2026 130530.png");
    saveChartAndCheck(w, folder_->path(), name, *messages_);
    if (QTest::currentTestFailed()) return;
    // The report saved now lands beside it under the same name.
    QTest::mouseClick(part<QPushButton>(form_, "saveButton"), Qt::LeftButton);
    QCOMPARE(QDir(folder_->path()).entryList(QDir::Files),
             (QStringList{name, QStringLiteral("Ventana_JJ00AA_PM95VQ (Japón) 07_08_2026 130530.txt")}));
  }

  void aFailedPngSaveIsReportedAndTheChartStays() {
    open();
    QVERIFY(search());
    VisibilityChartWindow* w = openChart();
    QFile blocker(folder_->path() + QStringLiteral("/file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.write("x");
    blocker.close();
    seams_.programFolderOverride = folder_->path() + QStringLiteral("/file/folder");
    QTest::mouseClick(part<QPushButton>(w, "saveChartButton"), Qt::LeftButton);
    QCOMPARE(messages_->entries.size(), 1);
    const QString text = messages_->entries[0].text;
    QVERIFY2(text.startsWith(QStringLiteral("No se pudo escribir el archivo:\r\n") + folder_->path() +
                             QStringLiteral("/file/folder/Ventana_JJ00AA_PM95VQ (Japón) ")),
             qPrintable(text));
    QVERIFY(text.endsWith(QStringLiteral("El gráfico sigue en la ventana.")));
    QCOMPARE(messages_->entries[0].icon, QMessageBox::Warning);
    QVERIFY(w->lastSavedPath().isEmpty());
    QCOMPARE(QDir(folder_->path()).entryList(QDir::Files), QStringList{"file"});
    QVERIFY(w->isVisible());
    QCOMPARE(w->mineSeries()->count(), 575);
  }

  // ------------------------------------------------------------ real trackd

  void withTheRealTrackd() {
    ServiceProcess trackd("trackd");
    const QString why = startStaged(trackd);
    if (!why.isEmpty()) QSKIP(qPrintable(why));
    seams_.trackdBase = baseOf(trackd);
    source_.grid = QStringLiteral("KP20LE");
    source_.band = QStringLiteral("432");
    open();
    QVERIFY(search());
    VisibilityChartWindow* w = openChart();
    const QStringList report = reportText();
    const QList<UtcSpan> listed = reportWindows(report);
    QVERIFY(!listed.isEmpty());
    QCOMPARE(form_->track().shadedWindows(), listed);
    QCOMPARE(w->shadedSpans(), listed);
    QCOMPARE(w->mineSeries()->count(), 575);
    // The report's rows are the chart's points at their instants.
    for (const VisibilityPoint& row : reportRows(report)) {
      const int i = form_->track().nearestPoint(row.utcMs);
      QCOMPARE(w->mineSeries()->at(i), QPointF(double(row.utcMs), row.mineElDeg));
      QCOMPARE(w->dxSeries()->at(i), QPointF(double(row.utcMs), row.dxElDeg));
    }
    w->resize(1000, 540);
    QTest::qWait(100);
    hoverChart(w, QPointF(double(listed.first().startMs + 6 * kStepMs), 0));
    QVERIFY(w->hoverLine().endsWith(QStringLiteral("ventana común")));
    saveScreenshot(w, QStringLiteral("visibility_chart"));
  }
};

QTEST_MAIN(VisibilityChartTest)
#include "visibility_chart_test.moc"
