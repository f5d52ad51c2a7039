// The planner window against a stub passd on 127.0.0.1 (the request it sends,
// the table, the chart's points and its UTC axis, the hover tooltip, the
// grades in Spanish, the CSV file, a refused request), and once against the
// real passd program.
#include <QChart>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QFileInfo>
#include <QTimeZone>
#include <QToolTip>
#include <QMouseEvent>
#include <QCategoryAxis>
#include <QChartView>
#include <QHeaderView>
#include <QScopeGuard>
#include <ctime>
#include <memory>

#include "planner/plan_days.h"
#include "shared/listing_file.h"
#include "shared/program_language.h"
#include "planner/planner_window.h"
#include "shared/seams.h"
#include "support/fake_http_server.h"
#include "support/qt_test_helpers.h"
#include "support/service_process.h"

namespace {

const QByteArray kReply = R"({"days": [
 {"date": "2027-01-05", "window_start": "2027-01-05 06:43:20", "window_end": "2027-01-05 12:58:21",
  "max_el_deg": 9.247, "mid_utc": "2027-01-05 09:50:50", "dec_deg": -28.3627, "dist_km": 404251.77,
  "sun_moon_deg": 26.853, "tsky_k": 1540.4, "dgrd_db": -10.161, "grade": "very poor"},
 {"date": "2027-01-06", "window_start": null, "window_end": null, "max_el_deg": null,
  "mid_utc": "2027-01-06 12:00:00", "dec_deg": -28.3, "dist_km": 405235.14, "sun_moon_deg": 15.9,
  "tsky_k": null, "dgrd_db": null, "grade": null},
 {"date": "2027-01-07", "window_start": "2027-01-07 08:14:12", "window_end": "2027-01-08 00:00:00",
  "max_el_deg": 10.78, "mid_utc": "2027-01-07 16:07:06", "dec_deg": -26.9, "dist_km": 405338.39,
  "sun_moon_deg": 5.74, "tsky_k": 841.1, "dgrd_db": -0.75, "grade": "Sun"}]})";

// A plan of `days` days from `first`, each with a window from 06:00 to 12:00.
QByteArray planReply(const QDate& first, int days) {
  QByteArray out = R"({"days": [)";
  for (int k = 0; k < days; ++k) {
    const QByteArray date = first.addDays(k).toString(Qt::ISODate).toLatin1();
    if (k) out += ',';
    out += R"({"date": ")" + date + R"(", "window_start": ")" + date + R"( 06:00:00", "window_end": ")" + date +
           R"( 12:00:00", "max_el_deg": 30, "mid_utc": ")" + date +
           R"( 09:00:00", "dec_deg": 10, "dist_km": 400000, "sun_moon_deg": 90, "tsky_k": 300, "dgrd_db": -1, "grade": "excellent"})";
  }
  return out + "]}";
}

// The dates of the table's rows, top to bottom.
QStringList rowDates(QTableWidget* table) {
  QStringList out;
  for (int r = 0; r < table->rowCount(); ++r) out << table->item(r, 0)->text();
  return out;
}

qint64 utcMs(const char* text) {
  QDateTime t = QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  t.setTimeZone(QTimeZone::utc());
  return t.toMSecsSinceEpoch();
}

}  // namespace

class PlannerWindowTest : public QObject {
  Q_OBJECT

  Seams seams_;
 private:
  std::unique_ptr<FakeHttpServer> stub;
  FakeTracking source;
  QTemporaryDir folder;

  std::unique_ptr<PlannerWindow> open() {
    auto form = std::make_unique<PlannerWindow>(&source);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) qWarning("window not exposed");
    return form;
  }
  static bool compute(PlannerWindow* form, const char* outcome, int timeoutMs) {
    QSignalSpy spy(form, outcome);
    part<QPushButton>(form, "computeButton")->click();
    return spy.wait(timeoutMs);
  }

 private slots:
  // A machine west of Greenwich: a chart labelled in local time would show
  // the evening before each UTC day.
  void initTestCase() {
    qputenv("TZ", "America/New_York");
    tzset();
  }

  void init() {
    seams_ = Seams();
    stub = std::make_unique<FakeHttpServer>();
    seams_.passdBase = stub->base();
    seams_.programFolderOverride = folder.path();
    seams_.clock = [] { return QDateTime(QDate(2027, 1, 5), QTime(3, 0, 0), QTimeZone::utc()); };
    source = FakeTracking();
    source.env = &seams_;
    source.grid = QStringLiteral("JO22DI");
    source.band = QStringLiteral("1296");
  }

  void aReplyFillsTheTableTheChartAndTheCsv() {
    stub->reply(200, kReply);
    auto form = open();
    part<QLineEdit>(form.get(), "dxLocatorEdit")->setText(QStringLiteral("pf95ga"));
    QVERIFY(compute(form.get(), SIGNAL(planShown()), 5000));
    QCOMPARE(stub->requests().size(), 1);
    QCOMPARE(stub->requests()[0].target,
             QStringLiteral("/plan?grid=JO22DI&utc=2027-01-05%2000:00:00&alt=10&mhz=1296&days=30&dx=PF95GA"));

    auto* table = part<QTableWidget>(form.get(), "planTable");
    QCOMPARE(table->rowCount(), 3);
    const auto cell = [&](int r, int c) { return table->item(r, c)->text(); };
    QCOMPARE((QStringList{cell(0, 0), cell(0, 1), cell(0, 2), cell(0, 3), cell(0, 8), cell(0, 9)}),
             (QStringList{"2027-01-05", "06:43", "12:58", "9.2", "-10.2", "muy mala"}));
    QCOMPARE((QStringList{cell(1, 1), cell(1, 3), cell(1, 7), cell(1, 9)}),
             (QStringList{"—", "—", "—", "sin ventana"}));
    QCOMPARE(cell(2, 9), QStringLiteral("Sol"));

    // The chart: one point a day with a Dgrd, at the middle of its window, on a UTC time axis.
    const QList<QPointF> expected = {{double(utcMs("2027-01-05 09:50:50")), -10.161},
                                     {double(utcMs("2027-01-07 16:07:06")), -0.75}};
    QCOMPARE(form->dgrdPoints(), expected);
    const auto series = form->chart()->series();
    QCOMPARE(series.size(), 1);
    QCOMPARE(static_cast<QLineSeries*>(series[0])->points(), expected);

    part<QPushButton>(form.get(), "saveButton")->click();
    const QString path = form->lastSavedPath();
    // The DX station is named in the file's name and in the last column of every row.
    QVERIFY(QFileInfo(path).fileName().startsWith(QStringLiteral("Plan_JO22DI_PF95GA_")));
    QVERIFY(path.endsWith(QStringLiteral(".csv")));
    QCOMPARE(fileBytes(path),
             QByteArray("date,window_start,window_end,max_el_deg,mid_utc,dec_deg,dist_km,sun_moon_deg,tsky_k,dgrd_db,grade,dx_grid\r\n"
                        "2027-01-05,2027-01-05 06:43:20,2027-01-05 12:58:21,9.2,2027-01-05 09:50:50,-28.36,404252,26.9,1540,-10.16,very poor,PF95GA\r\n"
                        "2027-01-06,,,,2027-01-06 12:00:00,-28.30,405235,15.9,,,,PF95GA\r\n"
                        "2027-01-07,2027-01-07 08:14:12,2027-01-08 00:00:00,10.8,2027-01-07 16:07:06,-26.90,405338,5.7,841,-0.75,Sun,PF95GA\r\n"));
    // A window past 00:00 shows its end with the day it falls on.
    QCOMPARE(cell(2, 2), QStringLiteral("00:00 (+1)"));
  }

  void withoutADxTheCsvNamesNone() {
    stub->reply(200, kReply);
    auto form = open();
    QVERIFY(compute(form.get(), SIGNAL(planShown()), 5000));
    part<QPushButton>(form.get(), "saveButton")->click();
    // Plan_JO22DI_<stamp>.csv: the stamp follows the locator at once.
    const QDateTime clock(QDate(2027, 1, 5), QTime(3, 0, 0), QTimeZone::utc());
    QCOMPARE(QFileInfo(form->lastSavedPath()).fileName(),
             QStringLiteral("Plan_JO22DI_") + fileStamp(clock.toLocalTime(), QLocale()) + QStringLiteral(".csv"));
    const QList<QByteArray> lines = fileBytes(form->lastSavedPath()).split('\n');
    QVERIFY(lines[0].endsWith(",grade,dx_grid\r"));
    QVERIFY(lines[1].endsWith(",very poor,\r"));
  }

  // The chart's days are written in the program's language.
  void monthsInTheProgramLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("Spanish, January") << "es" << QDate(2027, 1, 5) << QStringList{"5 ene", "6 ene", "7 ene", "8 ene"};
    QTest::newRow("English, January") << "en" << QDate(2027, 1, 5) << QStringList{"5 Jan", "6 Jan", "7 Jan", "8 Jan"};
    QTest::newRow("Spanish, April to May") << "es" << QDate(2027, 4, 29) << QStringList{"29 abr", "30 abr", "1 may", "2 may"};
    QTest::newRow("English, April to May") << "en" << QDate(2027, 4, 29) << QStringList{"29 Apr", "30 Apr", "1 May", "2 May"};
    QTest::newRow("English, August") << "en" << QDate(2027, 8, 13) << QStringList{"13 Aug", "14 Aug", "15 Aug", "16 Aug"};
  }
  void monthsInTheProgramLanguage() {
    QFETCH(QString, language);
    QFETCH(QDate, first);
    QVERIFY(applyLanguage(language));
    const auto back = qScopeGuard([] { applyLanguage(QStringLiteral("es")); });
    seams_.clock = [first] { return QDateTime(first, QTime(3, 0, 0), QTimeZone::utc()); };
    stub->reply(200, planReply(first, 3));
    auto form = open();
    QVERIFY(compute(form.get(), SIGNAL(planShown()), 5000));
    auto* axis = qobject_cast<QCategoryAxis*>(form->chart()->axes(Qt::Horizontal).value(0));
    QVERIFY(axis);
    QTEST(axis->categoriesLabels(), "labels");
  }

  // A click on a column's header sorts the rows by its figures (numbers as
  // numbers, a day without the figure lowest), a second click the other way;
  // the chart and the CSV keep the date order.
  void headerClickSortsByTheColumn_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("ascending");
    // El máx 9.2, —, 10.8: as text "10.8" would come before "9.2".
    QTest::newRow("max elevation") << 3 << QStringList{"2027-01-06", "2027-01-05", "2027-01-07"};
    // Sol-Luna 26.9, 15.9, 5.7: as text "15.9" < "26.9" < "5.7".
    QTest::newRow("Sun-Moon") << 6 << QStringList{"2027-01-07", "2027-01-06", "2027-01-05"};
    // Dgrd -10.2, —, -0.8: as text "-0.8" would come before "-10.2".
    QTest::newRow("Dgrd") << 8 << QStringList{"2027-01-06", "2027-01-05", "2027-01-07"};
    // No window, then the Sun (worst of the grades), then "very poor".
    QTest::newRow("grade") << 9 << QStringList{"2027-01-06", "2027-01-07", "2027-01-05"};
    QTest::newRow("end") << 2 << QStringList{"2027-01-06", "2027-01-05", "2027-01-07"};
  }
  void headerClickSortsByTheColumn() {
    QFETCH(int, column);
    QFETCH(QStringList, ascending);
    stub->reply(200, kReply);
    auto form = open();
    QVERIFY(compute(form.get(), SIGNAL(planShown()), 5000));
    auto* table = part<QTableWidget>(form.get(), "planTable");
    QCOMPARE(rowDates(table), (QStringList{"2027-01-05", "2027-01-06", "2027-01-07"}));
    QHeaderView* header = table->horizontalHeader();
    const auto clickHeader = [&] {
      const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    };
    clickHeader();
    QCOMPARE(rowDates(table), ascending);
    QCOMPARE(header->sortIndicatorSection(), column);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    QVERIFY(header->isSortIndicatorShown());
    clickHeader();
    QStringList descending(ascending.rbegin(), ascending.rend());
    QCOMPARE(rowDates(table), descending);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);

    // The chart and the saved file stay in date order.
    QCOMPARE(form->dgrdPoints().first().x(), double(utcMs("2027-01-05 09:50:50")));
    part<QPushButton>(form.get(), "saveButton")->click();
    const QList<QByteArray> lines = fileBytes(form->lastSavedPath()).split('\n');
    QVERIFY(lines[1].startsWith("2027-01-05,") && lines[2].startsWith("2027-01-06,") && lines[3].startsWith("2027-01-07,"));
  }

  // Today's window once over is not the plan's first row (nor in the chart
  // or the file): the first row is the next window. The window under way is
  // shown as such, in bold.
  void aWindowOverIsNotTheFirstRow_data() {
    QTest::addColumn<QTime>("clock");  // on 2027-01-05, UTC; today's window 06:43:20 - 12:58:21
    QTest::addColumn<QString>("firstDate");
    QTest::addColumn<QString>("firstNote");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("statusEnd");
    QTest::newRow("before") << QTime(3, 0) << "2027-01-05" << "muy mala" << false << "3 días desde 2027-01-05";
    QTest::newRow("under way") << QTime(8, 0) << "2027-01-05" << "muy mala, en curso" << true
                               << "; ventana en curso hasta las 12:58 UTC";
    QTest::newRow("one second before its end") << QTime(12, 58, 20) << "2027-01-05" << "muy mala, en curso" << true
                                               << "; ventana en curso hasta las 12:58 UTC";
    QTest::newRow("at its end") << QTime(12, 58, 21) << "2027-01-06" << "sin ventana" << false
                                << "2 días desde 2027-01-06; la ventana de hoy (06:43–12:58 UTC) ya terminó";
    QTest::newRow("evening") << QTime(21, 0) << "2027-01-06" << "sin ventana" << false
                             << "2 días desde 2027-01-06; la ventana de hoy (06:43–12:58 UTC) ya terminó";
  }
  void aWindowOverIsNotTheFirstRow() {
    QFETCH(QTime, clock);
    QFETCH(QString, firstDate);
    QFETCH(bool, bold);
    seams_.clock = [clock] { return QDateTime(QDate(2027, 1, 5), clock, QTimeZone::utc()); };
    stub->reply(200, kReply);
    auto form = open();
    QVERIFY(compute(form.get(), SIGNAL(planShown()), 5000));
    auto* table = part<QTableWidget>(form.get(), "planTable");
    QCOMPARE(table->item(0, 0)->text(), firstDate);
    QTEST(table->item(0, 9)->text(), "firstNote");
    QCOMPARE(table->item(0, 0)->font().bold(), bold);
    QVERIFY(!table->item(table->rowCount() - 1, 0)->font().bold());
    QCOMPARE(form->days().first().date, firstDate);
    QFETCH(QString, statusEnd);
    const QString status = part<QLabel>(form.get(), "statusLabel")->text();
    QVERIFY2(status.endsWith(statusEnd), qPrintable(status));
    part<QPushButton>(form.get(), "saveButton")->click();
    QVERIFY(fileBytes(form->lastSavedPath()).split('\n').value(1).startsWith(firstDate.toLatin1() + ','));
  }

  // Today's window under way when the plan came; minimised past its end,
  // the window shows the next day first at once when restored (and the
  // same when hidden and shown again), asking passd nothing.
  void backInSightAfterTheWindowEnded() {
    QDateTime now(QDate(2027, 1, 5), QTime(8, 0), QTimeZone::utc());
    seams_.clock = [&now] { return now; };
    stub->reply(200, kReply);
    auto form = open();
    QVERIFY(compute(form.get(), SIGNAL(planShown()), 5000));
    auto* table = part<QTableWidget>(form.get(), "planTable");
    QCOMPARE(table->item(0, 9)->text(), QStringLiteral("muy mala, en curso"));
    const int asked = stub->requestCount();
    form->showMinimized();
    QTRY_VERIFY(form->isMinimized());
    now = QDateTime(QDate(2027, 1, 5), QTime(13, 0), QTimeZone::utc());
    form->showNormal();
    QTRY_COMPARE(table->item(0, 0)->text(), QStringLiteral("2027-01-06"));
    QVERIFY(!table->item(0, 0)->font().bold());
    QVERIFY(part<QLabel>(form.get(), "statusLabel")->text().endsWith(QStringLiteral("ya terminó")));
    QCOMPARE(form->days().first().date, QStringLiteral("2027-01-06"));
    // Hidden and shown again two days on: the window of the 7th under way.
    form->hide();
    now = QDateTime(QDate(2027, 1, 7), QTime(9, 0), QTimeZone::utc());
    form->show();
    const auto underWay = [table] {
      for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, 0)->text() == QLatin1String("2027-01-07")) return table->item(r, 9)->text();
      return QString();
    };
    QTRY_COMPARE(underWay(), QStringLiteral("Sol, en curso"));
    QCOMPARE(stub->requestCount(), asked);
  }

  void gradesInSpanish_data() {
    QTest::addColumn<QString>("grade");
    QTest::addColumn<bool>("window");
    QTest::addColumn<QString>("shown");
    QTest::newRow("excellent") << "excellent" << true << "excelente";
    QTest::newRow("very good") << "very good" << true << "muy buena";
    QTest::newRow("good") << "good" << true << "buena";
    QTest::newRow("poor") << "poor" << true << "mala";
    QTest::newRow("very poor") << "very poor" << true << "muy mala";
    QTest::newRow("Sun") << "Sun" << true << "Sol";
    QTest::newRow("a word it does not know") << "superb" << true << "superb";
    QTest::newRow("no window") << "" << false << "sin ventana";
    QTest::newRow("window, no sky map") << "" << true << "—";
  }
  void gradesInSpanish() {
    QFETCH(QString, grade);
    QFETCH(bool, window);
    QFETCH(QString, shown);
    PlanDay d;
    d.grade = grade;
    if (window) d.windowStart = QStringLiteral("2027-01-05 06:43:20");
    QCOMPARE(gradeText(d), shown);
  }

  // Hovering the chart shows the nearest day's date, Dgrd and grade; far
  // from any day, nothing. The time axis is labelled in UTC days.
  void hoverAndUtcAxis() {
    stub->reply(200, kReply);
    auto form = open();
    form->resize(980, 720);
    QVERIFY(compute(form.get(), SIGNAL(planShown()), 5000));
    const QString first = QStringLiteral("2027-01-05 (09:50 UTC)\nDgrd -10.2 dB\nmuy mala");
    QCOMPARE(form->hoverText(double(utcMs("2027-01-05 09:50:50"))), first);
    QCOMPARE(form->hoverText(double(utcMs("2027-01-05 20:00:00"))), first);  // nearer than half a day
    QCOMPARE(form->hoverText(double(utcMs("2027-01-06 12:00:00"))), QString());  // a day without Dgrd
    QCOMPARE(form->hoverText(double(utcMs("2027-01-07 16:07:06"))),
             QStringLiteral("2027-01-07 (16:07 UTC)\nDgrd -0.8 dB\nSol"));

    auto* axis = qobject_cast<QCategoryAxis*>(form->chart()->axes(Qt::Horizontal).value(0));
    QVERIFY(axis);
    QCOMPARE(axis->categoriesLabels(), (QStringList{"5 ene", "6 ene", "7 ene", "8 ene"}));
    QCOMPARE(axis->endValue(QStringLiteral("5 ene")), double(utcMs("2027-01-05 00:00:00")));
    QCOMPARE(axis->endValue(QStringLiteral("8 ene")), double(utcMs("2027-01-08 00:00:00")));

    // The mouse over the first day's point shows its tooltip.
    QTest::qWait(200);  // the chart lays its axes out on the next turns of the event loop
    auto* view = part<QChartView>(form.get(), "dgrdChart");
    const QPointF inChart = form->chart()->mapToPosition(form->dgrdPoints().first(), form->chart()->series().first());
    const QPoint at = view->mapFromScene(form->chart()->mapToScene(inChart));
    QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &move);
    QTRY_COMPARE_WITH_TIMEOUT(QToolTip::text(), first, 2000);
  }

  // Locators that are not ones are refused before any request; what passd
  // refuses is said in the operator's words. In red either way.
  void aRefusedRequestIsSaidInRed_data() {
    QTest::addColumn<QString>("locator");
    QTest::addColumn<QString>("dx");
    QTest::addColumn<QByteArray>("refusal");  // passd's reply
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("status");
    QTest::newRow("own locator") << "JOX2" << "" << QByteArray() << 0
                                 << "Locator «JOX2» no es un locator válido (AA00 o AA00AA: letras A-R, cifras, letras A-X)";
    QTest::newRow("DX beyond R") << "JO65" << "ZZ99ZZ" << QByteArray() << 0
                                 << "DX «ZZ99ZZ» no es un locator válido (AA00 o AA00AA: letras A-R, cifras, letras A-X)";
    QTest::newRow("refused by passd")
        << "JO65" << "PK23" << QByteArray("{\"error\": \"days must be at least 1 and at most 31: \\\"40\\\"\"}") << 1
        << "passd: Días debe ser al menos 1 y como mucho 31 (se escribió \"40\")";
  }
  void aRefusedRequestIsSaidInRed() {
    QFETCH(QString, locator);
    QFETCH(QString, dx);
    QFETCH(QByteArray, refusal);
    stub->reply(400, refusal);
    auto form = open();
    part<QLineEdit>(form.get(), "locatorEdit")->setText(locator);
    part<QLineEdit>(form.get(), "dxLocatorEdit")->setText(dx);
    QVERIFY(compute(form.get(), SIGNAL(planFailed()), 5000));
    QTEST(int(stub->requests().size()), "requests");
    auto* status = part<QLabel>(form.get(), "statusLabel");
    QTEST(status->text(), "status");
    QVERIFY(status->styleSheet().contains(QStringLiteral("red")));
    QVERIFY(!part<QPushButton>(form.get(), "saveButton")->isEnabled());
    QVERIFY(part<QPushButton>(form.get(), "computeButton")->isEnabled());
  }

  void noServiceIsSaid() {
    seams_.passdBase = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
    auto form = open();
    QVERIFY(compute(form.get(), SIGNAL(planFailed()), 10000));
    QVERIFY(part<QLabel>(form.get(), "statusLabel")->text().startsWith(QStringLiteral("passd no contesta")));
  }

  void withTheRealPassd() {
    const QString kernel = QStringLiteral(ORVANE_TEST_KERNEL);
    if (!QFile::exists(kernel)) QSKIP("no test kernel (de405.bsp)");
    QTemporaryDir work;
    QVERIFY(QFile::link(kernel, work.path() + "/de405.bsp"));
    QVERIFY(QFile::link(QStringLiteral(ORVANE_PROGRAM_DIR) + "/haslam408_radec.fits",
                        work.path() + "/haslam408_radec.fits"));
    ServiceProcess passd("passd", work.path().toStdString());
    const QString why = startStaged(passd, 0);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    seams_.passdBase = baseOf(passd);
    auto form = open();
    part<QLineEdit>(form.get(), "dxLocatorEdit")->setText(QStringLiteral("PF95GA"));
    QVERIFY(compute(form.get(), SIGNAL(planShown()), 20000));
    QCOMPARE(form->days().size(), 30);
    QCOMPARE(form->days().first().date, QStringLiteral("2027-01-05"));
    QVERIFY(form->dgrdPoints().size() == 30);
    QTest::qWait(200);  // the chart lays its axes out on the next turns of the event loop
    saveScreenshot(form.get(), QStringLiteral("planner_window"));
  }
};

QTEST_MAIN(PlannerWindowTest)
#include "planner_window_test.moc"
