// The stations window on the offscreen platform against a stub passd on
// 127.0.0.1 that answers /windows from the request it gets: the filters
// (the call's wildcard, workable now, within hours, band), numeric sorting,
// the timeline, a station made the DX one in a real tracking window, a
// failing passd, the background refresh, import and export.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QScopeGuard>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPaintEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <utility>

#include "client/loopback_http.h"
#include "client/position_reply.h"
#include "client/windows_reply.h"
#include "stations/station_edit_dialog.h"
#include "shared/program_language.h"
#include "shared/seams.h"
#include "stations/station_timeline.h"
#include "stations/stations_window.h"
#include "support/fake_http_server.h"
#include "support/qt_test_helpers.h"
#include "tracking/eme_panel.h"
#include "tracking/tracking_window.h"
#include "visibility/visibility_window.h"

namespace {

// The list every test starts from, put in the folder by init. Bands are separated by blanks, W5UN
// names none, and the lines are not in call order, so a sorted table cannot come from the file's
// order by chance.
const QByteArray kList =
    "call,grid,min_el_deg,bands,notes\r\n"
    "ZS6ZC,KG44DC,,144 1296,\r\n"
    "K1JT,FN20QI,,144 432,\r\n"
    "DL7ZC,JO62QM,,1296,\"dish, 3 m\"\r\n"
    "VK7MO,QE37PC,,10368,\r\n"
    "OH2AXH,KP20LE,,144,\r\n"
    "W5UN,EM13QC,,,\r\n";

// Each station's windows, in hours from the request's instant, and grade.
struct Span {
  double from, to;
  const char* grade;     // "": none (no sky map)
  double peakElDeg = -1;  // -1: 20 + to
};
// The starts 0, 2, 5 and 10 fall on different sides of the 3 and 6 hour filters. DL7ZC has two
// spans so that one can end and the next take its place, and OH2AXH has none at all.
const QHash<QString, QList<Span>> kSpans = {
    {"ZS6ZC", {{0, 3, "good"}}},
    {"K1JT", {{2, 6, "excellent"}}},
    {"DL7ZC", {{0, 1, "poor"}, {20, 24, "very good"}}},
    {"VK7MO", {{10, 12, "very good"}}},
    {"OH2AXH", {}},
    {"W5UN", {{5, 9, "Sun"}}},
};

// Windows to choose the best of, in hours from the request's instant: the
// best one of each station worked out by hand (from the grade, worst the Sun;
// then the higher peak elevation; then the longer).
const QHash<QString, QList<Span>> kChoice = {
    // Two "good": the higher one (25°) at +10 h.
    {"ZS6ZC", {{0, 2, "very poor", 40}, {5, 6, "good", 15}, {10, 14, "good", 25}}},
    // The Sun at 60° is worse than "excellent" at 12°: +1 h.
    {"K1JT", {{1, 3, "excellent", 12}, {4, 9, "Sun", 60}}},
    // "excellent" now; once it is over, "very good" at +3 h.
    {"DL7ZC", {{0, 1, "excellent", 30}, {3, 5, "very good", 50}}},
    // No sky map, no grade: the highest, 35° at +12 h.
    {"VK7MO", {{2, 3, "", 20}, {6, 10, "", 20}, {12, 13, "", 35}}},
    {"OH2AXH", {}},
    // The same grade and elevation: the longer, +4 h.
    {"W5UN", {{1, 2, "good", 20}, {4, 7, "good", 20}}},
};

// Each station's great-circle distance from JO22DI, km (the 6371 km sphere,
// from the locators' centres: tests/data/windows/maidenhead.py).
const QHash<QString, double> kDistanceKm = {{"ZS6ZC", 9008.7}, {"K1JT", 5890.5}, {"DL7ZC", 615.6},
                                            {"VK7MO", 17088.0}, {"OH2AXH", 1534.7}, {"W5UN", 7827.4}};

// Writes the clock reading of t without a zone, so t has to be in UTC already.
QString utcText(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// The reply passd would give, from the body the window sent.
QByteArray windowsReplyFor(const QByteArray& body, const QHash<QString, QList<Span>>& spans = kSpans) {
  const QJsonObject request = QJsonDocument::fromJson(body).object();
  QDateTime from = QDateTime::fromString(request.value("utc").toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  from.setTimeSpec(Qt::UTC);
  const int hours = request.value("hours").toInt();
  QJsonArray stations;
  for (const QJsonValue& v : request.value("stations").toArray()) {
    const QString call = v.toObject().value("call").toString();
    QJsonArray windows;
    bool upNow = false;
    for (const Span& s : spans.value(call)) {
      if (s.from >= hours) continue;
      const QDateTime start = from.addSecs(qint64(s.from * 3600)), end = from.addSecs(qint64(std::min<double>(s.to, hours) * 3600));
      upNow = upNow || s.from == 0;
      windows.append(QJsonObject{{"start_utc", utcText(start)},
                                 {"end_utc", utcText(end)},
                                 {"minutes", int(start.secsTo(end) / 60)},
                                 {"mid_utc", utcText(start.addSecs(start.secsTo(end) / 2))},
                                 {"peak_el_deg", s.peakElDeg < 0 ? 20.0 + s.to : s.peakElDeg},
                                 {"dx_doppler_hz", -100.0 * s.to},
                                 {"dx_doppler_uncertainty_hz", 12.0},
                                 {"dpol_deg", 15.0},
                                 {"dgrd_db", *s.grade ? QJsonValue(-0.5) : QJsonValue()},
                                 {"sun_moon_deg", 80.0},
                                 {"grade", *s.grade ? QJsonValue(QString::fromLatin1(s.grade)) : QJsonValue()}});
    }
    stations.append(QJsonObject{{"call", call},
                                {"grid", v.toObject().value("grid")},
                                {"up_now", upNow},
                                {"distance_km", kDistanceKm.value(call, 0.0)},
                                {"windows", windows}});
  }
  return QJsonDocument(QJsonObject{{"from_utc", utcText(from)},
                                   {"to_utc", utcText(from.addSecs(hours * 3600))},
                                   {"stations", stations}})
      .toJson(QJsonDocument::Compact);
}

// trackd's /moon for a station at an instant.
std::optional<PositionReply> askMoon(const QString& base, const QString& grid, const QString& utc) {
  // Makes a plain call out of the asynchronous request: the local event loop runs until the
  // reply's callback ends it. The callback writes to this function's own variables, so the
  // function must not return before it has run.
  LoopbackHttpClient http;
  std::optional<PositionReply> got;
  QEventLoop loop;
  http.get(base + positionRequestPath(grid, utc, QStringLiteral("0")), 64 * 1024, 10000,
           [&](const LoopbackHttpClient::Reply& r) {
             // Another status or a body that cannot be read leaves the result empty, but the loop
             // is ended either way, so a failure does not hang the test.
             PositionReply p;
             if (r.status == 200 && parsePositionReply(r.body, &p)) got = p;
             loop.quit();
           });
  loop.exec();
  return got;
}

// Read through the proxy model, after the filters and the sorting. The place of a call in this
// list is therefore its row in the table, and -1 means that it is not shown.
QStringList shownCalls(const StationsWindow& w) {
  QStringList out;
  const QSortFilterProxyModel* m = w.shownModel();
  for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, StationsWindow::Call).data().toString();
  return out;
}

// Every shown cell, a row a line: what "keeps the last table" compares.
QStringList tableText(const StationsWindow& w) {
  QStringList out;
  const QSortFilterProxyModel* m = w.shownModel();
  for (int r = 0; r < m->rowCount(); ++r) {
    QStringList row;
    for (int c = 0; c < m->columnCount(); ++c) row << m->index(r, c).data().toString();
    out << row.join(u'|');
  }
  return out;
}

// What the proxy (the table as shown) and the model beneath it say while
// a reply is shown.
struct ModelSignals {
  QSignalSpy modelChanged, modelReset, modelLayout, shownChanged, shownReset, shownLayout, shownIn, shownOut;
  explicit ModelSignals(const QSortFilterProxyModel* shown)
      : modelChanged(shown->sourceModel(), &QAbstractItemModel::dataChanged),
        modelReset(shown->sourceModel(), &QAbstractItemModel::modelReset),
        modelLayout(shown->sourceModel(), &QAbstractItemModel::layoutChanged),
        shownChanged(shown, &QAbstractItemModel::dataChanged),
        shownReset(shown, &QAbstractItemModel::modelReset),
        shownLayout(shown, &QAbstractItemModel::layoutChanged),
        shownIn(shown, &QAbstractItemModel::rowsInserted),
        shownOut(shown, &QAbstractItemModel::rowsRemoved) {}
};
// Paint events of a widget, and the area each repainted.
struct PaintLog : QObject {
  QList<QRect> rects;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) rects << static_cast<QPaintEvent*>(e)->rect();
    return false;
  }
};
void settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

}  // namespace

class StationsWindowTest : public QObject {
  Q_OBJECT

  Seams seams_;
  // Holds the settings folder, where the window reads and writes stations.csv.
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<FakeHttpServer> passd_;
  std::unique_ptr<MessageLog> messages_;
  FakeTracking source_;
  // The time the window sees, not the machine's. Without a change here no minute goes by, however
  // long a test waits.
  QDateTime now_;

  // The window belongs to the test that opens it. A source passed in must be declared before the
  // window, so that it is destroyed after it.
  std::unique_ptr<StationsWindow> open(TrackingSource* source = nullptr) {
    auto w = std::make_unique<StationsWindow>(source ? source : &source_);
    w->show();
    // QVERIFY returns without a value and so cannot stand in a function that gives back a window;
    // a warning is the most this can do.
    if (!QTest::qWaitForWindowExposed(w.get())) qWarning("window not exposed");
    return w;
  }
  // The spy starts empty, so a refresh that ended before this call does not count. Call it
  // straight after opening the window or making the change that asks.
  static bool waitRefreshed(StationsWindow& w) {
    QSignalSpy spy(&w, &StationsWindow::refreshed);
    return spy.wait(10000);
  }
  void writeList(const QByteArray& bytes) {
    QFile f(dir_->filePath(QStringLiteral("stations.csv")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

 private slots:
  // The order matters: the folder before the list is written into it, the stub before its address
  // is taken, the seams before what refers to them.
  void init() {
    // Also drops what the last test left behind, such as a chooseFolder that refers to that test's
    // own variables.
    seams_ = Seams();
    dir_ = std::make_unique<QTemporaryDir>();
    seams_.programFolderOverride = dir_->path();
    passd_ = std::make_unique<FakeHttpServer>();
    // The reply is worked out anew for each request, so a changed period or list shows in the next
    // one. Anything but a POST to /windows gets a 405, and a window that asked wrongly would not
    // be refreshed.
    passd_->setBehaviour([](const FakeHttpServer::Request& r) {
      if (r.method != QLatin1String("POST") || r.path != QLatin1String("/windows"))
        return FakeHttpServer::Action::reply(405, R"({"error":"POST only"})");
      return FakeHttpServer::Action::reply(200, windowsReplyFor(r.body));
    });
    seams_.passdBase = passd_->base();
    // On the hour, so a span's hours are easy to read as clock times: 2 hours on is 23:00, and 20
    // hours on is 17:00 the next day.
    now_ = QDateTime(QDate(2026, 12, 18), QTime(21, 0, 0), Qt::UTC);
    // Reads now_ at each call, so moving it also moves the time of a window that is already open.
    seams_.clock = [this] { return now_; };
    messages_ = std::make_unique<MessageLog>(seams_);
    // Starts from a blank source, so that a band, locator or horizon mask set by one test does not
    // reach the next.
    source_ = FakeTracking();
    source_.env = &seams_;
    source_.grid = QStringLiteral("JO22DI");
    source_.band = QStringLiteral("1296");
    writeList(kList);
  }
  // The windows are local to the tests and are gone by now, so none of them is left asking a stub
  // that has been taken down.
  void cleanup() {
    messages_.reset();
    passd_.reset();
    dir_.reset();
  }

  void asksWithTheStationAndShowsTheNextWindow() {
    auto w = open();
    QVERIFY(waitRefreshed(*w));
    // value(0) gives an empty request when none has come, so the comparisons below fail where an
    // index out of range would stop the program.
    const FakeHttpServer::Request sent = passd_->requests().value(0);
    const QJsonObject body = QJsonDocument::fromJson(sent.body).object();
    QCOMPARE(body.value("grid").toString(), QStringLiteral("JO22DI"));
    QCOMPARE(body.value("mhz").toDouble(), 1296.0);
    QCOMPARE(body.value("utc").toString(), QStringLiteral("2026-12-18 21:00:00"));
    QCOMPARE(body.value("hours").toInt(), 24);
    QCOMPARE(body.value("stations").toArray().size(), 6);
    QVERIFY(!body.contains("mask"));  // no horizon counted unless the operator says so

    const QSortFilterProxyModel* m = w->shownModel();
    // Looked up anew each time, as a refresh or a sort may move the row. A call that is not shown
    // gives -1, an index without data, and the comparison fails.
    const auto rowOf = [&](const QString& call) { return shownCalls(*w).indexOf(call); };
    const int k1jt = rowOf(QStringLiteral("K1JT"));
    QCOMPARE(m->index(k1jt, StationsWindow::CommonNow).data().toString(), QStringLiteral("no"));
    // K1JT's span runs from 2 to 6 hours after 21:00: it starts at 23:00, lasts 4:00 and is not
    // open yet. Its Doppler is -100 times 6.
    QCOMPARE(m->index(k1jt, StationsWindow::Start).data().toString(), QStringLiteral("18/12 23:00"));
    QCOMPARE(m->index(k1jt, StationsWindow::Length).data().toString(), QStringLiteral("4:00"));
    QCOMPARE(m->index(k1jt, StationsWindow::Grade).data().toString(), QStringLiteral("excelente"));
    QCOMPARE(m->index(k1jt, StationsWindow::Doppler).data().toString(), QStringLiteral("-600 ±12"));
    const int dl = rowOf(QStringLiteral("DL7ZC"));
    QCOMPARE(m->index(dl, StationsWindow::CommonNow).data().toString(), QStringLiteral("sí"));
    QCOMPARE(m->index(dl, StationsWindow::Notes).data().toString(), QStringLiteral("dish, 3 m"));
    QCOMPARE(m->index(rowOf(QStringLiteral("OH2AXH")), StationsWindow::Start).data().toString(), QStringLiteral("sin ventana"));
    QVERIFY(!w->statusText().contains(u'\n'));

    // The timeline: hovering K1JT's bar gives its window's figures.
    auto* timeline = part<StationTimeline>(w.get(), "timeline");
    // The middle of K1JT's bar: below the axis, as many rows down as the table has above it. This
    // holds because the timeline keeps the table's order.
    const int y = StationTimeline::kAxisHeight + k1jt * StationTimeline::kRowHeight + StationTimeline::kRowHeight / 2;
    QStringList tips;
    // Goes over the full width in steps of 4 pixels and keeps each text once. K1JT has one window,
    // so one text must come out, wherever on the axis the bar lies.
    for (int x = 0; x < timeline->width(); x += 4)
      if (const QString tip = timeline->toolTipAt(QPoint(x, y)); !tip.isEmpty() && !tips.contains(tip)) tips << tip;
    QCOMPARE(tips.size(), 1);
    QVERIFY2(tips[0].startsWith(QStringLiteral("K1JT\n18/12 23:00 – 03:00 UTC (240 min)")), qPrintable(tips[0]));
    QVERIFY2(tips[0].contains(QStringLiteral("excelente")) && tips[0].contains(QStringLiteral("-600 ±12")), qPrintable(tips[0]));

    // An hour on, DL7ZC's first window is over: its next one is shown (from
    // the reply at hand while passd has not answered again).
    passd_->setAction(FakeHttpServer::Action::hang());
    // The clock now says 22:01. DL7ZC's first window ended at 22:00, and its second starts 20
    // hours after the request, at 17:00 on the 19th.
    now_ = now_.addSecs(3600 + 60);
    // Tried again until it holds, because the window takes up the new time a little later, by
    // itself.
    QTRY_COMPARE_WITH_TIMEOUT(m->index(rowOf(QStringLiteral("DL7ZC")), StationsWindow::Start).data().toString(),
                              QStringLiteral("19/12 17:00"), 10000);
  }

  // 0 hours and an empty band mean no limit. A pattern without a wildcard may match anywhere in
  // the call and in either case; with one it has to match the whole call, so "K*" leaves out
  // OH2AXH and VK7MO.
  void filters_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("nowOnly");
    QTest::addColumn<int>("withinHours");
    QTest::addColumn<QString>("band");
    QTest::addColumn<QStringList>("shown");  // sorted by call
    QTest::newRow("all") << "" << false << 0 << "" << QStringList{"DL7ZC", "K1JT", "OH2AXH", "VK7MO", "W5UN", "ZS6ZC"};
    QTest::newRow("*ZC*") << "*ZC*" << false << 0 << "" << QStringList{"DL7ZC", "ZS6ZC"};
    QTest::newRow("ZC as text") << "zc" << false << 0 << "" << QStringList{"DL7ZC", "ZS6ZC"};
    QTest::newRow("K* anchored") << "K*" << false << 0 << "" << QStringList{"K1JT"};
    QTest::newRow("one character") << "W?UN" << false << 0 << "" << QStringList{"W5UN"};
    // W5UN has two characters between W and N, and one question mark does not cover them.
    QTest::newRow("? is one only") << "W?N" << false << 0 << "" << QStringList{};
    QTest::newRow("workable now") << "" << true << 0 << "" << QStringList{"DL7ZC", "ZS6ZC"};
    QTest::newRow("within 3 h") << "" << false << 3 << "" << QStringList{"DL7ZC", "K1JT", "ZS6ZC"};
    // Counted to the start of the next window: W5UN comes in with its start at 5 hours, VK7MO at
    // 10 stays out, and OH2AXH, without a window, fits no limit.
    QTest::newRow("within 6 h") << "" << false << 6 << "" << QStringList{"DL7ZC", "K1JT", "W5UN", "ZS6ZC"};
    // W5UN has no bands noted and is not shown when a band is chosen.
    QTest::newRow("band 1296") << "" << false << 0 << "1296" << QStringList{"DL7ZC", "ZS6ZC"};
    QTest::newRow("band 10368") << "" << false << 0 << "10368" << QStringList{"VK7MO"};
    // The filters are joined: ZS6ZC, K1JT and OH2AXH have 144 noted, and the hours then take
    // OH2AXH away.
    QTest::newRow("band 144 within 3 h") << "" << false << 3 << "144" << QStringList{"K1JT", "ZS6ZC"};
  }
  void filters() {
    QFETCH(QString, pattern);
    QFETCH(bool, nowOnly);
    QFETCH(int, withinHours);
    QFETCH(QString, band);
    QFETCH(QStringList, shown);
    auto w = open();
    QVERIFY(waitRefreshed(*w));
    // Typed once the reply is in, since two of the filters need the windows. The filters act at
    // once and ask passd nothing, so the result is compared without waiting.
    QTest::keyClicks(part<QLineEdit>(w.get(), "callFilterEdit"), pattern);
    part<QCheckBox>(w.get(), "workableNowCheck")->setChecked(nowOnly);
    part<QSpinBox>(w.get(), "withinHoursSpin")->setValue(withinHours);
    auto* bands = part<QComboBox>(w.get(), "bandFilterCombo");
    // The first entry stands for every band.
    bands->setCurrentIndex(band.isEmpty() ? 0 : bands->findText(band));
    QCOMPARE(shownCalls(*w), shown);
    // The timeline has a row for each shown station, in the table's order.
    QStringList rows;
    for (const auto& row : part<StationTimeline>(w.get(), "timeline")->rows()) rows << row.call;
    QCOMPARE(rows, shown);
  }

  void sortsNumbersAsNumbers() {
    auto w = open();
    QVERIFY(waitRefreshed(*w));
    auto* table = part<QTableView>(w.get(), "stationsTable");
    table->sortByColumn(StationsWindow::Distance, Qt::AscendingOrder);
    // By the kilometres: 560 before 1500 before 5500 ... (as text "1500" would come first).
    QCOMPARE(shownCalls(*w), QStringList({"DL7ZC", "OH2AXH", "K1JT", "W5UN", "ZS6ZC", "VK7MO"}));
    double last = -1;
    for (int r = 0; r < w->shownModel()->rowCount(); ++r) {
      const double km = w->shownModel()->index(r, StationsWindow::Distance).data().toString().toDouble();
      // Each distance must be greater than the one before. A text that is no number reads as 0 and
      // would fail here too, except in the first row.
      QVERIFY(km > last);
      last = km;
    }
    table->sortByColumn(StationsWindow::Start, Qt::AscendingOrder);
    const QStringList byStart = shownCalls(*w);
    // Starts at 2, 5 and 10 hours. DL7ZC and ZS6ZC both start at 0, so their order is not checked.
    QCOMPARE(byStart.indexOf("K1JT") < byStart.indexOf("W5UN"), true);
    QCOMPARE(byStart.indexOf("W5UN") < byStart.indexOf("VK7MO"), true);
    QCOMPARE(byStart.last(), QStringLiteral("OH2AXH"));  // no window: last
    table->sortByColumn(StationsWindow::PeakEl, Qt::DescendingOrder);
    // The peak is that of the window shown, the next one: VK7MO has 32, while DL7ZC counts with 21
    // from its first window and not with the 44 of its second.
    QCOMPARE(shownCalls(*w).first(), QStringLiteral("VK7MO"));
  }

  // "the best of the period" shows each station's best window still to come
  // in the window's columns; "the next window" the one open now or next.
  void showsTheBestWindowOfThePeriod() {
    passd_->setBehaviour([](const FakeHttpServer::Request& r) {
      return FakeHttpServer::Action::reply(200, windowsReplyFor(r.body, kChoice));
    });
    auto w = open();
    QVERIFY(waitRefreshed(*w));
    const QSortFilterProxyModel* m = w->shownModel();
    const auto cells = [&](int column) {
      QStringList out;  // by call: DL7ZC, K1JT, OH2AXH, VK7MO, W5UN, ZS6ZC
      for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, column).data().toString();
      return out;
    };
    QCOMPARE(shownCalls(*w), (QStringList{"DL7ZC", "K1JT", "OH2AXH", "VK7MO", "W5UN", "ZS6ZC"}));
    QCOMPARE(cells(StationsWindow::Start),
             (QStringList{"18/12 21:00", "18/12 22:00", "sin ventana", "18/12 23:00", "18/12 22:00", "18/12 21:00"}));
    auto* shown = part<QComboBox>(w.get(), "shownWindowCombo");
    QCOMPARE(shown->currentIndex(), 0);
    shown->setCurrentIndex(1);
    QCOMPARE(shown->currentText(), QStringLiteral("la mejor del periodo"));
    QCOMPARE(cells(StationsWindow::Start),
             (QStringList{"18/12 21:00", "18/12 22:00", "sin ventana", "19/12 09:00", "19/12 01:00", "19/12 07:00"}));
    QCOMPARE(cells(StationsWindow::Grade), (QStringList{"excelente", "excelente", "", "—", "buena", "buena"}));
    QCOMPARE(cells(StationsWindow::PeakEl), (QStringList{"30.0", "12.0", "", "35.0", "20.0", "25.0"}));
    QCOMPARE(cells(StationsWindow::Length), (QStringList{"1:00", "2:00", "", "1:00", "3:00", "4:00"}));
    // "Common now" stays with the window open now.
    QCOMPARE(cells(StationsWindow::CommonNow), (QStringList{"sí", "no", "no", "no", "no", "sí"}));

    // Sorted by the shown window's grade, best first: the excellent ones, then the good ones.
    part<QTableView>(w.get(), "stationsTable")->sortByColumn(StationsWindow::Grade, Qt::DescendingOrder);
    QVERIFY(QSet<QString>({shownCalls(*w)[0], shownCalls(*w)[1]}) == QSet<QString>({"DL7ZC", "K1JT"}));
    QVERIFY(QSet<QString>({shownCalls(*w)[2], shownCalls(*w)[3]}) == QSet<QString>({"W5UN", "ZS6ZC"}));
    QCOMPARE(shownCalls(*w).last(), QStringLiteral("OH2AXH"));
    part<QTableView>(w.get(), "stationsTable")->sortByColumn(StationsWindow::Call, Qt::AscendingOrder);

    // Once DL7ZC's excellent window is over, its best is the one to come.
    passd_->setAction(FakeHttpServer::Action::hang());
    now_ = now_.addSecs(3600 + 60);
    QTRY_COMPARE_WITH_TIMEOUT(m->index(0, StationsWindow::Start).data().toString(), QStringLiteral("19/12 00:00"), 10000);
    QCOMPARE(m->index(0, StationsWindow::Grade).data().toString(), QStringLiteral("muy buena"));

    // Back to the next window.
    shown->setCurrentIndex(0);
    QCOMPARE(cells(StationsWindow::Start).value(3), QStringLiteral("18/12 23:00"));
  }

  // A change of the program's language while the window is open: the form,
  // the choices, the headers and the cells' words follow it, and back.
  void followsTheProgramLanguage() {
    auto w = open();
    QVERIFY(waitRefreshed(*w));
    const QSortFilterProxyModel* m = w->shownModel();
    const int k1jt = shownCalls(*w).indexOf(QStringLiteral("K1JT")), dl = shownCalls(*w).indexOf(QStringLiteral("DL7ZC"));
    const int oh = shownCalls(*w).indexOf(QStringLiteral("OH2AXH"));
    const auto texts = [&] {
      return QStringList{w->windowTitle(), part<QLabel>(w.get(), "periodLabel")->text(),
                         part<QComboBox>(w.get(), "bandFilterCombo")->itemText(0),
                         part<QComboBox>(w.get(), "shownWindowCombo")->itemText(1),
                         m->headerData(StationsWindow::CommonNow, Qt::Horizontal).toString(),
                         m->index(k1jt, StationsWindow::Grade).data().toString(),
                         m->index(dl, StationsWindow::CommonNow).data().toString(),
                         m->index(oh, StationsWindow::Start).data().toString()};
    };
    const QStringList spanish = {"Estaciones EME", "Periodo:", "todas", "la mejor del periodo", "Común ahora",
                                 "excelente", "sí", "sin ventana"};
    QCOMPARE(texts(), spanish);
    QVERIFY(applyLanguage(QStringLiteral("en")));
    const auto back = qScopeGuard([] { applyLanguage(QStringLiteral("es")); });
    QCOMPARE(texts(), (QStringList{"EME stations", "Period:", "all", "the best of the period", "Common now",
                                   "excellent", "yes", "no window"}));
    QVERIFY(applyLanguage(QStringLiteral("es")));
    QCOMPARE(texts(), spanish);
  }

  // A double-click makes the station the DX one: the tracking window's DX
  // locator (so the EME figures and the radio's DX modes) and the
  // visibility window's.
  void doubleClickSetsTheDxStation() {
    TrackingWindow tracking(&seams_);
    // The window needs an own locator before it can ask for anything, and here it takes it from
    // the real tracking window.
    part<QLineEdit>(&tracking, "myLocatorEdit")->setText(QStringLiteral("JO22DI"));
    StationsWindow* w = StationsWindow::showFor(&tracking, &tracking);
    QCOMPARE(StationsWindow::showFor(&tracking, &tracking), w);  // one window, raised again
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QVERIFY(waitRefreshed(*w));
    auto* table = part<QTableView>(w, "stationsTable");
    const int row = shownCalls(*w).indexOf(QStringLiteral("VK7MO"));
    const QRect cell = table->visualRect(w->shownModel()->index(row, StationsWindow::Grid));
    // An item view takes a double-click on the item its press went to.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    // The same locator is read in three places: the EME panel, the inputs of the session, and what
    // the tracking window hands to other windows.
    QCOMPARE(tracking.findChild<EmePanel*>()->dxLocator(), QStringLiteral("QE37PC"));
    QCOMPARE(tracking.session()->inputs().dxLocator, QStringLiteral("QE37PC"));
    QCOMPARE(tracking.chosenDxLocator(), QStringLiteral("QE37PC"));
    QVERIFY2(w->statusText().contains(QStringLiteral("VK7MO")), qPrintable(w->statusText()));

    // Opened after the choice was made: a visibility window has to start with the DX station
    // already chosen.
    VisibilityWindow visibility(&tracking, &tracking.stopRequests());
    visibility.show();
    QVERIFY(QTest::qWaitForWindowExposed(&visibility));
    QCOMPARE(part<QLineEdit>(&visibility, "dxLocatorEdit")->text(), QStringLiteral("QE37PC"));
    visibility.close();

    // The button does the same for the current row.
    table->setCurrentIndex(w->shownModel()->index(shownCalls(*w).indexOf(QStringLiteral("K1JT")), 0));
    part<QPushButton>(w, "useDxButton")->click();
    QCOMPARE(tracking.findChild<EmePanel*>()->dxLocator(), QStringLiteral("FN20QI"));
  }

  void failingPassdKeepsTheLastTable_data() {
    QTest::addColumn<int>("failure");  // 0 refused, 1 unreadable, 2 no service
    QTest::addColumn<QString>("said");
    QTest::newRow("refused") << 0 << "stations[3]";
    QTest::newRow("unreadable") << 1 << "ilegible";
    QTest::newRow("no service") << 2 << "no responde";
  }
  // A good reply comes first, so that there is a table to keep. The failure is set up afterwards
  // and meets the second request.
  void failingPassdKeepsTheLastTable() {
    QFETCH(int, failure);
    QFETCH(QString, said);
    auto w = open();
    QVERIFY(waitRefreshed(*w));
    const QStringList before = tableText(*w);
    // The words of passd's own error have to reach the status line, so the operator can see which
    // station was refused.
    if (failure == 0) passd_->reply(400, R"({"error":"stations[3] (VK7MO): bad grid"})");
    // The status is 200 but the body is not a windows reply, so the failure comes from reading it
    // and not from the connection.
    if (failure == 1) passd_->reply(200, "{\"from_utc\": 3}");
    // A port where nothing listens. The window is already open and must take the new address for
    // its next request.
    if (failure == 2) seams_.passdBase = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
    // Set up before the change that asks, so that a quick failure is not missed.
    QSignalSpy failed(w.get(), &StationsWindow::refreshFailed);
    source_.band = QStringLiteral("432");  // a change asks at once
    QVERIFY(failed.wait(10000));
    QVERIFY2(w->statusText().contains(said), qPrintable(w->statusText()));
    QVERIFY(!w->statusText().contains(u'\n'));
    QCOMPARE(part<QLabel>(w.get(), "statusLabel")->text(), w->statusText());
    // Compared cell by cell. The clock has not moved, so no window has ended in the meantime and
    // any difference would come from the failed request.
    QCOMPARE(tableText(*w), before);
    QVERIFY(w->lastReply());
  }

  // A station locator that is not one: nothing is asked, and the windows of
  // the station before are not left standing as if they were this one's.
  void refusedOwnLocator() {
    auto w = open();
    QVERIFY(waitRefreshed(*w));
    source_.grid = QStringLiteral("JO2");
    // Unlike a failing passd, a bad own locator throws the last reply away, as it belonged to
    // another place.
    QTRY_VERIFY_WITH_TIMEOUT(!w->lastReply(), 10000);
    QVERIFY2(w->statusText().contains(QStringLiteral("JO2")), qPrintable(w->statusText()));
    // Still the first request alone: the locator is refused in the window and passd is not asked.
    QCOMPARE(passd_->requestCount(), 1);
    const QSortFilterProxyModel* m = w->shownModel();
    // A dash says that the windows are not known; "sin ventana" is kept for a station known to
    // have none.
    QCOMPARE(m->index(0, StationsWindow::Start).data().toString(), QStringLiteral("—"));
    source_.grid = QStringLiteral("JO22DI");
    QVERIFY(waitRefreshed(*w));
  }

  // The request is out and unanswered: the window goes on answering the
  // operator, and a change meanwhile is asked for once the answer is in.
  void refreshRunsInTheBackground() {
    // Set before the window opens, so that its very first request stays without an answer.
    passd_->setAction(FakeHttpServer::Action::hang());
    auto w = open();
    QVERIFY(passd_->waitForRequests(1));
    QVERIFY(w->requestUnderWay());
    QTest::keyClicks(part<QLineEdit>(w.get(), "callFilterEdit"), QStringLiteral("K1"));
    // The table has the stations from the list itself, so the filter works although no reply has
    // come yet.
    QCOMPARE(shownCalls(*w), QStringList({"K1JT"}));
    bool ran = false;
    // The timer runs in the event loop the window uses. It could not fire if the window stood
    // waiting for passd.
    QTimer::singleShot(20, w.get(), [&] { ran = true; });
    QTRY_VERIFY(ran);
    QVERIFY(w->requestUnderWay());
  }

  // The minute's reply again, the same as the one shown: no cell, row or
  // order changes, nothing is reset, the timeline is not painted again, and
  // the station selected stays so.
  void unchangedReplyChangesNothing() {
    auto w = open();
    QVERIFY(waitRefreshed(*w));
    auto* table = part<QTableView>(w.get(), "stationsTable");
    table->setCurrentIndex(w->shownModel()->index(shownCalls(*w).indexOf(QStringLiteral("VK7MO")), StationsWindow::Grade));
    settle();
    const QStringList before = tableText(*w);
    ModelSignals spies(w->shownModel());
    PaintLog paints;
    auto* timeline = part<StationTimeline>(w.get(), "timeline");
    timeline->installEventFilter(&paints);
    w->refresh();
    QVERIFY(waitRefreshed(*w));
    settle();
    QCOMPARE(passd_->requestCount(), 2);
    QCOMPARE(tableText(*w), before);
    for (const QSignalSpy* spy : {&spies.modelChanged, &spies.modelReset, &spies.modelLayout, &spies.shownChanged,
                                  &spies.shownReset, &spies.shownLayout, &spies.shownIn, &spies.shownOut})
      QCOMPARE(spy->count(), 0);
    QCOMPARE(paints.rects.size(), 0);
    QCOMPARE(table->currentIndex().siblingAtColumn(StationsWindow::Call).data().toString(), QStringLiteral("VK7MO"));
  }

  // One station's window changes in the reply: only its row, and in it only
  // the cells that changed, are said changed; the rows stay where they are,
  // the selection with them, and its tooltip in the timeline follows. Sorted
  // by that column, the row moves to its new place; a filter counting from
  // now lets it out once its window no longer falls within the hours set.
  void changedStationChangesOnlyItsRow() {
    auto w = open();
    QVERIFY(waitRefreshed(*w));
    auto* table = part<QTableView>(w.get(), "stationsTable");
    const QSortFilterProxyModel* m = w->shownModel();
    table->setCurrentIndex(m->index(shownCalls(*w).indexOf(QStringLiteral("ZS6ZC")), StationsWindow::Call));
    const QStringList before = tableText(*w);
    const int k1jtShown = shownCalls(*w).indexOf(QStringLiteral("K1JT"));
    const int k1jtModel = m->mapToSource(m->index(k1jtShown, 0)).row();
    QHash<QString, QList<Span>> spans = kSpans;
    spans["K1JT"] = {{2, 6, "excellent", 33}};  // 26° before
    passd_->setBehaviour([&spans](const FakeHttpServer::Request& r) {
      return FakeHttpServer::Action::reply(200, windowsReplyFor(r.body, spans));
    });
    ModelSignals spies(m);
    w->refresh();
    QVERIFY(waitRefreshed(*w));
    settle();
    QCOMPARE(spies.modelChanged.count(), 1);
    const auto topLeft = spies.modelChanged.at(0).at(0).value<QModelIndex>();
    const auto bottomRight = spies.modelChanged.at(0).at(1).value<QModelIndex>();
    QCOMPARE(QList<int>({topLeft.row(), bottomRight.row(), topLeft.column(), bottomRight.column()}),
             QList<int>({k1jtModel, k1jtModel, StationsWindow::PeakEl, StationsWindow::PeakEl}));
    for (const QSignalSpy* spy : {&spies.modelReset, &spies.modelLayout, &spies.shownReset, &spies.shownLayout,
                                  &spies.shownIn, &spies.shownOut})
      QCOMPARE(spy->count(), 0);
    QStringList after = tableText(*w), expected = before;
    expected[k1jtShown] = expected[k1jtShown].replace(QStringLiteral("|26.0|"), QStringLiteral("|33.0|"));
    QCOMPARE(after, expected);
    QCOMPARE(table->currentIndex().data().toString(), QStringLiteral("ZS6ZC"));
    auto* timeline = part<StationTimeline>(w.get(), "timeline");
    const int y = StationTimeline::kAxisHeight + k1jtShown * StationTimeline::kRowHeight + StationTimeline::kRowHeight / 2;
    QString tip;
    for (int x = 0; x < timeline->width() && tip.isEmpty(); x += 2) tip = timeline->toolTipAt(QPoint(x, y));
    QVERIFY2(tip.startsWith(QStringLiteral("K1JT\n")) && tip.contains(QStringLiteral("El. máx 33.0°")), qPrintable(tip));

    // Sorted by the highest elevation, highest first: the changed row moves.
    table->sortByColumn(StationsWindow::PeakEl, Qt::DescendingOrder);
    QCOMPARE(shownCalls(*w).value(0), QStringLiteral("K1JT"));  // 33° above DL7ZC's 21° and ZS6ZC's 23°
    spans["K1JT"] = {{2, 6, "excellent", 10}};
    w->refresh();
    QVERIFY(waitRefreshed(*w));
    QCOMPARE(shownCalls(*w).indexOf(QStringLiteral("K1JT")), 4);  // below VK7MO 32°, W5UN 29°, ZS6ZC 23°, DL7ZC 21°
    QCOMPARE(table->currentIndex().siblingAtColumn(StationsWindow::Call).data().toString(), QStringLiteral("ZS6ZC"));
    settle();
    QStringList rows;
    for (const auto& row : timeline->rows()) rows << row.call;
    QCOMPARE(rows, shownCalls(*w));

    // Within 3 h: K1JT (at +2 h) is in; moved to +8 h it leaves, and the
    // timeline with it.
    part<QSpinBox>(w.get(), "withinHoursSpin")->setValue(3);
    QVERIFY(shownCalls(*w).contains(QStringLiteral("K1JT")));
    spans["K1JT"] = {{8, 10, "excellent", 10}};
    w->refresh();
    QVERIFY(waitRefreshed(*w));
    QVERIFY(!shownCalls(*w).contains(QStringLiteral("K1JT")));
    settle();
    rows.clear();
    for (const auto& row : timeline->rows()) rows << row.call;
    QCOMPARE(rows, shownCalls(*w));
  }

  // The clock reaching one station's window works out that station's row
  // alone, and says only it changed; whatever the clock does, the table is
  // the one a model shown at that instant from scratch holds (the Moon's
  // figures growing old, the clock going back, several windows at once).
  void clockWorksOutOnlyTheRowsItReaches() {
    const QDateTime from(QDate(2026, 12, 18), QTime(21, 0), Qt::UTC);
    QList<Station> stations;
    WindowsReply reply;
    reply.from = from;
    reply.to = from.addSecs(24 * 3600);
    for (int i = 0; i < 40; ++i) {
      const QString call = QStringLiteral("K%1EME").arg(i);
      stations << Station{call, QStringLiteral("FN20"), std::nullopt, QStringLiteral("144"), QString()};
      StationWindows sw{call, QStringLiteral("FN20")};
      sw.moonElDeg = 10.0 + i;
      sw.distanceKm = 1000.0 + i;
      // Station i's windows: from 10 + 7 i minutes on for an hour, and one the
      // next day; stations 1 and 2 open at the same instant.
      const int startMin = i == 2 ? 17 : 10 + 7 * i;
      for (const int dayMin : {0, 20 * 60}) {
        CommonWindow cw;
        cw.start = from.addSecs((startMin + dayMin) * 60);
        cw.end = cw.start.addSecs(3600);
        cw.mid = cw.start.addSecs(1800);
        cw.minutes = 60;
        cw.peakElDeg = 20 + i;
        cw.grade = QStringLiteral("good");
        sw.windows << cw;
      }
      reply.stations << sw;
    }
    const auto table = [](const StationsTableModel& m) {
      QStringList out;
      for (int r = 0; r < m.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m.columnCount(); ++c) cells << m.index(r, c).data().toString();
        cells << m.index(r, 0).data(StationsTableModel::UpNowRole).toString()
              << m.index(r, 0).data(StationsTableModel::NextStartRole).toString();
        out << cells.join(u'|');
      }
      return out;
    };
    const auto fresh = [&](const QDateTime& at) {
      StationsTableModel m;
      m.show(stations, reply, at);
      return table(m);
    };
    StationsTableModel model;
    model.show(stations, reply, from);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    const struct {
      int secs;            // after `from`
      qint64 worked;       // rows worked out for it
      QList<int> changed;  // the rows said changed, each run's first and last
    } steps[] = {
        {30, 0, {}},
        {92, 40, {}},             // past the Moon's figures: every row
        {10 * 60, 1, {0, 0}},     // station 0's window opens
        {17 * 60 - 1, 0, {}},
        {17 * 60, 2, {1, 2}},     // stations 1 and 2's, in one run
        {31 * 60 - 1, 0, {}},
        {31 * 60, 1, {3, 3}},
        {31 * 60 + 20, 0, {}},
        {70 * 60 + 1, 6, {0, 0, 4, 8}},  // station 0's closed, 4 to 8 opened
        {50 * 60, 40, {}},        // back in time: every row
    };
    for (const auto& step : steps) {
      const qint64 before = model.rowsWorkedOut();
      changed.clear();
      model.advanceTo(from.addSecs(step.secs));
      QCOMPARE(table(model), fresh(from.addSecs(step.secs)));
      if (step.worked < 40) {
        QCOMPARE(model.rowsWorkedOut() - before, step.worked);
        QList<int> said;
        for (const QList<QVariant>& args : changed)
          said << args.at(0).value<QModelIndex>().row() << args.at(1).value<QModelIndex>().row();
        QCOMPARE(said, step.changed);
      } else {
        QVERIFY(model.rowsWorkedOut() - before >= 40);
      }
    }
    QCOMPARE(reset.count(), 0);
  }

  // The timeline repaints only for a change: the present minute moving its
  // line (then only the line's strip, old and new), other rows or another
  // period; the same rows, the same minute or the same period paint nothing.
  void timelineRepaintsOnlyForAChange() {
    StationTimeline timeline;
    const QDateTime from(QDate(2026, 12, 18), QTime(21, 0), Qt::UTC);
    timeline.setPeriod(from, from.addSecs(3600));  // an hour across: each minute moves the line
    QList<StationTimeline::Row> rows;
    for (int i = 0; i < 400; ++i)
      rows << StationTimeline::Row{QStringLiteral("K%1EME").arg(i), {{from.addSecs(600), from.addSecs(1800), "good"}}, i};
    timeline.setRows(rows);
    timeline.setNow(from.addSecs(60));
    timeline.resize(700, 300);
    timeline.show();
    QVERIFY(QTest::qWaitForWindowExposed(&timeline));
    settle();
    PaintLog paints;
    timeline.installEventFilter(&paints);
    timeline.setNow(from.addSecs(61));
    timeline.setNow(from.addSecs(119));
    timeline.setRows(QList<StationTimeline::Row>(rows));
    timeline.setPeriod(from, from.addSecs(3600));
    settle();
    QCOMPARE(paints.rects.size(), 0);
    timeline.setNow(from.addSecs(120));
    settle();
    QVERIFY(!paints.rects.isEmpty());
    // Two strips of a few pixels a minute apart, not the whole width.
    for (const QRect& r : paints.rects) QVERIFY2(r.width() <= 24, qPrintable(QStringLiteral("%1 px wide").arg(r.width())));
    paints.rects.clear();
    rows[3].bars[0].grade = QStringLiteral("poor");
    timeline.setRows(rows);
    settle();
    QVERIFY(!paints.rects.isEmpty());
  }

  void refreshesOnChangesAndOnceAMinute() {
    auto w = open();
    QVERIFY(waitRefreshed(*w));
    QCOMPARE(passd_->requestCount(), 1);
    // Half a minute is too little for a new request. The 31 seconds added further down make 61,
    // and the second request must carry 21:01:01.
    now_ = now_.addSecs(30);
    QTest::qWait(1500);  // a tick or more: nothing new to ask yet
    QCOMPARE(passd_->requestCount(), 1);
    now_ = now_.addSecs(31);
    QVERIFY(passd_->waitForRequests(2));
    QCOMPARE(QJsonDocument::fromJson(passd_->requests().value(1).body).object().value("utc").toString(),
             QStringLiteral("2026-12-18 21:01:01"));
    // From here on the clock stands still, so the requests that follow come from the changes and
    // not from the minute.
    source_.band = QStringLiteral("432");
    QVERIFY(passd_->waitForRequests(3));
    QCOMPARE(QJsonDocument::fromJson(passd_->requests().value(2).body).object().value("mhz").toDouble(), 432.0);
    part<QSpinBox>(w.get(), "periodHoursSpin")->setValue(48);
    QVERIFY(passd_->waitForRequests(4));
    QCOMPARE(QJsonDocument::fromJson(passd_->requests().value(3).body).object().value("hours").toInt(), 48);
    // The horizon mask, once it counts, goes with the request and asks again.
    source_.mask.points = {{0, 0}, {90, 12.5}};
    QVERIFY(passd_->waitForRequests(5));
    // Each point of the mask goes as a pair of numbers, in the order the source has them.
    QCOMPARE(QJsonDocument::fromJson(passd_->requests().value(4).body).object().value("mask"),
             QJsonValue(QJsonArray{QJsonArray{0, 0}, QJsonArray{90, 12.5}}));
  }

  void importAddsAndSaves() {
    auto w = open();
    QVERIFY(waitRefreshed(*w));
    const QString call3 = dir_->filePath(QStringLiteral("CALL3.TXT"));
    QFile f(call3);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("// test\nK1JT,FN20QJ,EME\nPA3CSG,JO21,EME\nBAD,JO2,EME\nG3LTF,IO91,,\nZZZZ\n");
    f.close();
    QVERIFY(w->importFile(call3));
    // One message carries the whole outcome: the counts, the refused line and the lines passed
    // over.
    QCOMPARE(messages_->entries.size(), 1);
    const QString text = messages_->entries[0].text;
    QVERIFY2(text.contains(QStringLiteral("2 estaciones leídas: 1 nuevas, 1 actualizadas")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("línea 4: ")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("1 líneas sin EME")), qPrintable(text));
    QCOMPARE(w->stationList().gridForCall(QStringLiteral("K1JT")), QStringLiteral("FN20QJ"));
    QVERIFY(passd_->waitForRequests(2));  // the changed list is asked for
    // Kept in the settings folder, whole.
    const QByteArray saved = fileBytes(dir_->filePath(QStringLiteral("stations.csv")));
    // The grid is the file's, while "144 432" is from the list: a CALL3 line has no bands, and
    // importing must not lose the ones the operator noted.
    QVERIFY(saved.contains("\r\nK1JT,FN20QJ,,144 432,\r\n"));
    QVERIFY(saved.contains("\r\nPA3CSG,JO21,,,\r\n"));
  }

  // Lines that are no station at all (a heading, text pasted from
  // elsewhere, a call without a locator) are not stations without EME: the
  // report counts them apart and names the first few by number.
  void importTellsUnreadableLinesApart() {
    auto w = open();
    QVERIFY(waitRefreshed(*w));
    const QString call3 = dir_->filePath(QStringLiteral("CALL3.TXT"));
    QFile f(call3);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Callsign  Locator  Mode\n"         // 1 a heading
            "K1JT,FN20QJ,EME\n"                 // 2
            "==== my list ====\n"               // 3
            "G3LTF,IO91,,\n"                    // 4 a station without EME
            "see www.example.org for more\n"    // 5
            "VK7MO\n"                           // 6 a call, no locator
            ",,\n"                              // 7
            "PA3CSG,JO21EI,CW\n"                // 8 another station without EME
            "-----------\n"                     // 9 the sixth: not named
            "ZZZZ\n");
    f.close();
    QVERIFY(w->importFile(call3));
    QCOMPARE(messages_->entries.size(), 1);
    const QString text = messages_->entries[0].text;
    QVERIFY2(text.contains(QStringLiteral("1 estaciones leídas: 0 nuevas, 1 actualizadas.")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral(" 2 líneas sin EME no se tomaron.")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral(" 6 líneas no son estaciones y no se leyeron (líneas 1, 3, 5, 6, 7, …).")),
             qPrintable(text));
    QCOMPARE(messages_->entries[0].icon, QMessageBox::Warning);
  }

  // The exports' default names in the program's language (Spanish as
  // always), their text in the character set of saved files.
  void exportsNamedInTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("windowsStart");
    QTest::addColumn<QString>("listStart");
    QTest::newRow("Spanish") << "es" << "ventanas_JO22DI_" << "estaciones_";
    QTest::newRow("English") << "en" << "windows_JO22DI_" << "stations_";
  }
  void exportsNamedInTheLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, windowsStart);
    QFETCH(QString, listStart);
    QVERIFY(applyLanguage(language));
    const auto spanishAgain = qScopeGuard([] { applyLanguage(QStringLiteral("es")); });
    auto w = open();
    QVERIFY(waitRefreshed(*w));
    QTemporaryDir out;
    seams_.chooseFolder = [&](QWidget*, const QString&, const QString&) { return out.path(); };
    const QString windows = w->exportWindows();
    QVERIFY2(QFileInfo(windows).fileName().startsWith(windowsStart), qPrintable(windows));
    QVERIFY(windows.endsWith(QStringLiteral(".csv")));
    const QString list = w->exportList();
    QCOMPARE(QFileInfo(list).fileName(), listStart + now_.toString(QStringLiteral("yyyyMMdd_HHmm")) + QStringLiteral(".csv"));
  }

  // Exported in the locale's character set; the list kept in the settings
  // folder stays UTF-8 whatever the locale, and an export reads back.
  void exportsInTheLocalesCharacterSet_data() {
    QTest::addColumn<QByteArray>("codeset");
    QTest::addColumn<QByteArray>("notes");
    QTest::newRow("UTF-8") << QByteArray("UTF-8") << QByteArray("Tom\xC3\xA1s, 3 m \xC3\xB1");
    QTest::newRow("Latin-1") << QByteArray("ISO-8859-1") << QByteArray("Tom\xE1s, 3 m \xF1");
  }
  void exportsInTheLocalesCharacterSet() {
    QFETCH(QByteArray, codeset);
    QFETCH(QByteArray, notes);
    seams_.savedTextCodeset = codeset;
    auto w = open();
    QVERIFY(waitRefreshed(*w));
    QVERIFY(w->putStation({"ZS6ZC", "KG44DC", std::nullopt, "144", QStringLiteral("Tom\u00E1s, 3 m \u00F1")}));
    QVERIFY(fileBytes(dir_->filePath(QStringLiteral("stations.csv"))).contains("\"Tom\xC3\xA1s, 3 m \xC3\xB1\""));
    QTemporaryDir out;
    seams_.chooseFolder = [&](QWidget*, const QString&, const QString&) { return out.path(); };
    const QString list = w->exportList();
    QVERIFY(fileBytes(list).contains("\r\nZS6ZC,KG44DC,,144,\"" + notes + "\"\r\n"));
    const StationImport back = readStationFile(fileBytes(list));
    QCOMPARE(back.stations.value(0).notes, QStringLiteral("Tom\u00E1s, 3 m \u00F1"));
  }

  // A list saved by another program: UTF-16 with its mark and CR line ends
  // is read whole; UTF-16 without its mark is refused, saying why, and the
  // list stays as it was.
  void importOfOtherEncodings() {
    auto w = open();
    QVERIFY(waitRefreshed(*w));
    const auto utf16le = [](const QString& text, bool mark) {
      QByteArray out = mark ? QByteArray("\xFF\xFE") : QByteArray();
      for (QChar c : text) out.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
      return out;
    };
    const QString call3 = QStringLiteral("// saved on a Mac\rG4CCH,IO93,EME\rES5PC,KO38,EME\rSM2CEW,KP15,EME\rZZZZ\r");
    const QString marked = dir_->filePath(QStringLiteral("marked.txt")), unmarked = dir_->filePath(QStringLiteral("unmarked.txt"));
    for (const auto& [path, bytes] : {std::pair{marked, utf16le(call3, true)}, std::pair{unmarked, utf16le(call3, false)}}) {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    }
    const QString listPath = dir_->filePath(QStringLiteral("stations.csv"));
    const int before = w->stationList().size();
    QVERIFY(w->importFile(marked));
    QCOMPARE(messages_->entries.size(), 1);
    QVERIFY2(messages_->entries[0].text.startsWith(QStringLiteral("3 estaciones leídas: 3 nuevas, 0 actualizadas.")),
             qPrintable(messages_->entries[0].text));
    QCOMPARE(messages_->entries[0].icon, QMessageBox::Information);
    QCOMPARE(w->stationList().size(), before + 3);
    QCOMPARE(w->stationList().gridForCall(QStringLiteral("SM2CEW")), QStringLiteral("KP15"));

    const QByteArray saved = fileBytes(listPath);
    QVERIFY(!w->importFile(unmarked));
    QCOMPARE(messages_->entries.size(), 2);
    const QString text = messages_->entries[1].text;
    QVERIFY2(text.startsWith(QStringLiteral("No se importó ") + QDir::toNativeSeparators(unmarked) + QStringLiteral(": ")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("UTF-16 sin marca")), qPrintable(text));
    QCOMPARE(messages_->entries[1].icon, QMessageBox::Warning);
    QCOMPARE(w->stationList().size(), before + 3);
    QCOMPARE(fileBytes(listPath), saved);
  }

  // A station typed in: refused with the reason until every field is good;
  // added, edited and removed, the file in the settings folder follows.
  void addEditRemove() {
    // Not run as a modal dialog: tryAccept is called directly, so a refusal can be looked at and
    // the fields put right in the same dialog.
    StationEditDialog dialog(std::nullopt);
    part<QLineEdit>(&dialog, "callEdit")->setText(QStringLiteral("pa3csg"));
    part<QLineEdit>(&dialog, "gridEdit")->setText(QStringLiteral("JO21"));
    part<QLineEdit>(&dialog, "minElEdit")->setText(QStringLiteral("95"));
    dialog.tryAccept();
    // A dialog that was never accepted has this result as well, so the text of the problem is
    // checked too.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(part<QLabel>(&dialog, "problemLabel")->text().contains(QStringLiteral("95")));
    part<QLineEdit>(&dialog, "minElEdit")->setText(QStringLiteral("7,5"));
    dialog.tryAccept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The call comes out in capitals and "7,5" as 7.5, so the list gets the tidied station and not
    // what was typed.
    QCOMPARE(dialog.station(), Station({"PA3CSG", "JO21", 7.5, "", ""}));

    auto w = open();
    QVERIFY(waitRefreshed(*w));
    const QString path = dir_->filePath(QStringLiteral("stations.csv"));
    QVERIFY(w->putStation(dialog.station()));
    // The file is read straight after the call, without waiting, so the list must be saved before
    // putStation returns.
    QVERIFY(fileBytes(path).endsWith("\r\nPA3CSG,JO21,7.5,,\r\n"));
    QVERIFY(passd_->waitForRequests(2));  // the changed list is asked for at once
    QCOMPARE(QJsonDocument::fromJson(passd_->requests().value(1).body).object().value("stations").toArray().size(), 7);
    QVERIFY(w->putStation({"K1JT", "FN20QJ", std::nullopt, "144", "edited"}));
    // An edit replaces the whole station, so the bands go from "144 432" to "144". An import would
    // have kept what the file did not carry.
    QVERIFY(fileBytes(path).contains("\r\nK1JT,FN20QJ,,144,edited\r\n"));
    QVERIFY(w->removeStation(QStringLiteral("DL7ZC")));
    QVERIFY(!fileBytes(path).contains("DL7ZC"));
    QVERIFY(!shownCalls(*w).contains(QStringLiteral("DL7ZC")));
    // Six at the start, one added and one removed; the edit of K1JT changes no count.
    QCOMPARE(shownCalls(*w).size(), 6);
  }

  void exportsTheShownWindows() {
    auto w = open();
    QVERIFY(waitRefreshed(*w));
    QTest::keyClicks(part<QLineEdit>(w.get(), "callFilterEdit"), QStringLiteral("*ZC"));
    QTemporaryDir out;
    // Takes the place of the folder dialog, which would wait for an operator. It refers to the
    // local out and is dropped when init next resets the seams.
    seams_.chooseFolder = [&](QWidget*, const QString&, const QString&) { return out.path(); };
    const QString path = w->exportWindows();
    QVERIFY(!path.isEmpty());
    // The lines end in CR LF, so splitting at LF leaves the CR on each one, as the expected texts
    // have it.
    const QList<QByteArray> lines = fileBytes(path).split('\n');
    QCOMPARE(lines.value(0), QByteArray("call,grid,start_utc,end_utc,minutes,grade,peak_el_deg,dx_doppler_hz,"
                                        "dx_doppler_uncertainty_hz,dpol_deg,dgrd_db,sun_moon_deg\r"));
    QCOMPARE(lines.size(), 5);  // DL7ZC's two windows, ZS6ZC's one, the last line end
    // The span of 20 to 24 hours with the figures the stub worked out from it. The times are
    // written with T and Z although the reply had them with a blank.
    QVERIFY(lines.contains("DL7ZC,JO62QM,2026-12-19T17:00:00Z,2026-12-19T21:00:00Z,240,very good,44.0,-2400,12,15.0,-0.50,80.0\r"));
  }

  // The real services: passd's windows for a list of stations all round the
  // world fill the table and the timeline, and the Moon at each station as
  // the table shows it (from passd's reply) is trackd's.
  void withTheRealServices() {
    const QString program = QStringLiteral(ORVANE_PROGRAM_DIR);
    if (!QFile::exists(program + "/de405.bsp")) QSKIP("no de405.bsp in the program folder");
    QTemporaryDir work;
    QVERIFY(QFile::link(program + "/de405.bsp", work.path() + "/de405.bsp"));
    QFile::link(program + "/haslam408_radec.fits", work.path() + "/haslam408_radec.fits");
    ServiceProcess trackd("trackd", work.path().toStdString());
    ServiceProcess passd("passd", work.path().toStdString());
    QString why = startStaged(trackd, 0);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    why = startStaged(passd, 0);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    seams_.passdBase = baseOf(passd);

    const QString utc = QStringLiteral("2026-12-18 21:00:00");
    FakeTracking source;
    source.env = &seams_;
    source.grid = QStringLiteral("JO22DI");
    source.alt = QStringLiteral("0");
    source.band = QStringLiteral("144");  // where the sky behind the Moon grades the windows most

    QFile::remove(dir_->filePath(QStringLiteral("stations.csv")));
    QVERIFY(QFile::copy(QStringLiteral(ORVANE_STATIONS_FIXTURE), dir_->filePath(QStringLiteral("stations.csv"))));
    auto w = open(&source);
    w->resize(1240, 940);
    QSignalSpy shown(w.get(), &StationsWindow::refreshed);
    QVERIFY2(shown.wait(30000), qPrintable(w->statusText()));
    QVERIFY(w->stationList().size() >= 50);
    QCOMPARE(w->lastReply()->stations.size(), w->stationList().size());
    int withWindows = 0;
    for (const StationWindows& s : w->lastReply()->stations) {
      if (!s.windows.isEmpty()) ++withWindows;
      for (const CommonWindow& c : s.windows) {
        QVERIFY(c.start < c.end && c.minutes >= 1);
        QVERIFY(c.dxDopplerUncertaintyHz);  // every grid of the list is a square or a subsquare
      }
    }
    QVERIFY2(withWindows > w->stationList().size() / 2, qPrintable(QString::number(withWindows)));
    // The DX Moon column against trackd's /moon at the reply's instant.
    const QSortFilterProxyModel* m = w->shownModel();
    for (int r = 0; r < m->rowCount(); r += 6) {
      const QString call = m->index(r, StationsWindow::Call).data().toString();
      const QString grid = m->index(r, StationsWindow::Grid).data().toString();
      const auto dx = askMoon(baseOf(trackd), grid, utc);
      QVERIFY(dx);
      const double shown = m->index(r, StationsWindow::DxElevation).data().toString().toDouble();
      // trackd's line and the table's cell are both to a tenth.
      QVERIFY2(std::abs(shown - dx->el) < 0.1 + 1e-9,
               qPrintable(QStringLiteral("%1 %2: %3 against %4").arg(call, grid).arg(shown).arg(dx->el)));
      QVERIFY(m->index(r, StationsWindow::Distance).data().toString().toDouble() > 0);
    }
    part<QTableView>(w.get(), "stationsTable")->sortByColumn(StationsWindow::Start, Qt::AscendingOrder);
    QTest::qWait(200);
    saveScreenshot(w.get(), QStringLiteral("stations-window"));
  }
};

// Real widgets are made here, so the main that sets up a full application is needed.
QTEST_MAIN(StationsWindowTest)
#include "stations_window_test.moc"
