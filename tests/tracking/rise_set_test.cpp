// The moonrise and moonset line of the tracking window's Moon frame: its
// count against passd's own AOS and LOS (the real passd), the minute update
// without a new request and the request after the event (a stub serving the
// real passd's answer), the failures said plainly, and the rise by the
// antenna's floor (lower limit and mask) on the real trackd's track, against
// a bisection of trackd's /moon elevations.
#include <QCheckBox>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <cmath>

#include "client/loopback_http.h"
#include "client/pass_reply.h"
#include "rotator/rotator_link.h"
#include "rotator/rotator_settings.h"
#include "rotator/rotator_settings_dialog.h"
#include "shared/clock_log.h"
#include "shared/seams.h"
#include "support/fake_http_server.h"
#include "support/qt_test_helpers.h"
#include "support/service_process.h"
#include "tracking/moon_rise_line.h"
#include "tracking/tracking_session.h"

namespace {

QDateTime utc(const char* text) { return parseUtc(QString::fromLatin1(text)); }

StationInputs station() {
  StationInputs s;
  s.locator = QStringLiteral("JO22DI");
  return s;
}

QByteArray getBody(const QString& url) {
  LoopbackHttpClient http;
  QByteArray body;
  bool done = false;
  http.get(url, 64 << 20, 30000, [&](const LoopbackHttpClient::Reply& r) {
    body = r.body;
    done = true;
  });
  if (!QTest::qWaitFor([&] { return done; }, 30000)) qWarning("no answer from %s", qPrintable(url));
  return body;
}

// passd's own listing from a day before `at`, read here line by line: up at
// `at` when a pass holds it (the event is its LOS), else the next AOS.
std::pair<bool, QDateTime> passdEvent(const QString& base, const QDateTime& at) {
  const QString path = QStringLiteral("/moonpasses?grid=JO22DI&utc=%1&dias=3&alt=10&banda=144")
                           .arg(formatUtc(at.addDays(-1)).replace(u' ', QStringLiteral("%20")));
  QDateTime aos;
  for (const QString& line : QString::fromUtf8(getBody(base + path)).split(u'\n')) {
    const QDateTime t = utc(line.section(u'|', 1).toLatin1().constData());
    if (line.startsWith(QLatin1String("AOS|"))) aos = t;
    if (!line.startsWith(QLatin1String("LOS|")) || !aos.isValid()) continue;
    if (aos <= at && at < t) return {true, t};
    if (aos > at) return {false, aos};
  }
  return {false, QDateTime()};
}

// What the line says whole: its tip holds the words a narrow line cut.
QString shownWords(const QLabel& line) {
  const QString tip = line.toolTip();
  return tip.contains(QLatin1String("\n\n")) ? tip.section(QStringLiteral("\n\n"), 0, 0) : line.text();
}

// The count as the line words it: whole minutes left, rounded down.
QString expectedCount(qint64 secs) {
  const qint64 m = secs / 60;
  if (m < 1) return QStringLiteral("menos de 1 min");
  if (m < 60) return QStringLiteral("%1 min").arg(m);
  return QStringLiteral("%1 h %2 min").arg(m / 60).arg(m % 60, 2, 10, QLatin1Char('0'));
}

QString when(const QDateTime& event, const QDateTime& now) {
  return event.date() == now.date() ? event.toString(QStringLiteral("HH:mm:ss"))
                                    : event.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// trackd's /moon at one second: azimuth and elevation.
std::pair<double, double> moonAt(const QString& base, const QDateTime& at) {
  const QString path = QStringLiteral("/moon?grid=JO22DI&utc=%1&alt=10").arg(formatUtc(at).replace(u' ', QStringLiteral("%20")));
  const QStringList f = QString::fromUtf8(getBody(base + path)).split(u',');
  return {f.value(0).toDouble(), f.value(1).toDouble()};
}

// The test's own reading of a mask: straight lines between its points round
// the circle, the higher of it and the lower limit.
struct Floor {
  double lowerDeg;
  QList<std::pair<double, double>> mask;  // azimuth, elevation; sorted
  double at(double az) const {
    for (qsizetype i = 0; i < mask.size(); ++i) {
      const auto a = mask[i], b = mask[(i + 1) % mask.size()];
      const double span = std::fmod(b.first - a.first + 360.0, 360.0);
      const double off = std::fmod(az - a.first + 360.0, 360.0);
      if (off <= span) return std::max(lowerDeg, a.second + (b.second - a.second) * off / span);
    }
    return lowerDeg;
  }
};

}  // namespace

Q_DECLARE_METATYPE(QList<MoonPassList::Pass>)

class RiseSetTest : public QObject {
  Q_OBJECT

  Seams seams_;
  QDateTime now_;
  ServiceProcess passd_{"passd"};
  ServiceProcess trackd_{"trackd"};
  QString passdBase_, trackdBase_;

  // A session on the stub or the service, and its line.
  struct Station {
    explicit Station(const Seams& seams) : session(seams), line(&frame, &session) {
      session.setInputs(station());
    }
    TrackingSession session;
    QWidget frame;
    MoonRiseLine line;
  };
  bool tickUntil(Station& s, const std::function<bool()>& done) {
    s.session.tick();
    return QTest::qWaitFor(done, 30000);
  }

 private slots:
  void initTestCase() {
    QVERIFY2(passd_.start() > 0, passd_.log().c_str());
    QVERIFY2(trackd_.start() > 0, trackd_.log().c_str());
    passdBase_ = QString::fromStdString(passd_.base());
    trackdBase_ = QString::fromStdString(trackd_.base());
  }
  void init() {
    seams_ = Seams();
    seams_.clock = [this] { return now_; };
    seams_.passdBase = passdBase_;
    seams_.trackdBase = trackdBase_;
  }

  // The count at chosen instants is the time to passd's own AOS (Moon down)
  // or LOS (Moon up), in whole minutes, with the event to the second.
  void countsToPassdsRiseAndSet_data() {
    QTest::addColumn<QDateTime>("at");
    QTest::newRow("down, rise tomorrow") << utc("2025-01-31 23:05:00");
    QTest::newRow("down, rise in minutes") << utc("2025-02-01 08:48:30");
    QTest::newRow("up, at the rise itself") << utc("2025-02-01 08:50:55");
    QTest::newRow("up, set tonight") << utc("2025-02-01 12:00:00");
    QTest::newRow("up, seconds before the set") << utc("2025-02-01 20:30:20");
  }
  void countsToPassdsRiseAndSet() {
    QFETCH(QDateTime, at);
    now_ = at;
    const auto [up, event] = passdEvent(passdBase_, at);
    QVERIFY(event.isValid());
    const QString expected = up ? QStringLiteral("Luna arriba · Se pone en %1 (%2 UTC)")
                                : QStringLiteral("Luna abajo · Sale en %1 (%2 UTC)");
    Station s(seams_);
    QVERIFY(tickUntil(s, [&] { return s.session.riseSetOutlook(at).status == RiseSetOutlook::Status::Known; }));
    s.session.tick();
    QCOMPARE(s.line.text(), expected.arg(expectedCount(at.secsTo(event)), when(event, at)));
  }

  // The line changes once a minute with the count and asks nothing for it;
  // passd is asked again only once the rise has passed, and meanwhile the
  // Moon is up at once (the answer held the set too).
  void countsEachMinuteAndAsksAfterTheEvent() {
    now_ = utc("2025-02-01 08:48:30");
    FakeHttpServer stub;
    const QString path = passRequestPath(QStringLiteral("JO22DI"), formatUtc(now_.addDays(-15)), 17, QStringLiteral("10"),
                                         QStringLiteral("144"));
    stub.reply(200, getBody(passdBase_ + path));
    seams_.passdBase = stub.base();
    Station s(seams_);
    QStringList shown;
    QVERIFY(tickUntil(s, [&] { return s.line.text().contains(QLatin1String("Sale en")); }));
    QCOMPARE(stub.targets(), QStringList{path});
    for (int secs = 0; secs <= 140; secs += 5) {
      now_ = utc("2025-02-01 08:48:30").addSecs(secs);
      s.session.tick();
      if (shown.isEmpty() || shown.last() != s.line.text()) shown.append(s.line.text());
    }
    QCOMPARE(shown, (QStringList{"Luna abajo · Sale en 2 min (08:50:55 UTC)", "Luna abajo · Sale en 1 min (08:50:55 UTC)",
                                 "Luna abajo · Sale en menos de 1 min (08:50:55 UTC)"}));
    QCOMPARE(stub.requestCount(), 1);
    // 08:50:55: the Moon is up; the next set is passd's LOS.
    now_ = utc("2025-02-01 08:50:55");
    s.session.tick();
    QVERIFY2(s.line.text().startsWith(QStringLiteral("Luna arriba · Se pone en 11 h 40 min (20:30:57 UTC)")),
             qPrintable(s.line.text()));
    QTRY_COMPARE_WITH_TIMEOUT(stub.requestCount(), 2, 10000);
    QVERIFY(stub.targets().last().contains(QLatin1String("utc=2025-01-17%2008:50:55&dias=17")));
    // Another height asks again at once; the count stays the answer's.
    StationInputs higher = station();
    higher.heightM = 250;
    s.session.setInputs(higher);
    s.session.tick();
    QTRY_COMPARE_WITH_TIMEOUT(stub.requestCount(), 3, 10000);
    QVERIFY(stub.targets().last().contains(QLatin1String("alt=250")));
  }

  // passd failing: the line says so and shows no count, also after an
  // earlier answer; asked again after a back-off, not each second.
  void failuresSaidPlainly_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no service") << -1 << QByteArray() << "Salida y puesta de la Luna: passd no responde";
    QTest::newRow("its error record") << 200 << QByteArray("ERROR|Grid locator invalido\n")
                                      << "Salida y puesta de la Luna: passd rechaza la consulta (Grid locator invalido)";
    QTest::newRow("not a listing") << 200 << QByteArray("OK\nPASS|1\n")
                                   << "Salida y puesta de la Luna: la respuesta de passd no se entiende";
    QTest::newRow("server error") << 500 << QByteArray("ERROR|sin memoria")
                                  << "Salida y puesta de la Luna: passd rechaza la consulta (sin memoria)";
  }
  void failuresSaidPlainly() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    now_ = utc("2025-02-01 08:50:50");
    FakeHttpServer stub;
    const QString path = passRequestPath(QStringLiteral("JO22DI"), formatUtc(now_.addDays(-15)), 17, QStringLiteral("10"),
                                         QStringLiteral("144"));
    stub.reply(200, getBody(passdBase_ + path));
    seams_.passdBase = stub.base();
    Station s(seams_);
    QVERIFY(tickUntil(s, [&] { return s.line.text().contains(QLatin1String("Sale en menos de 1 min")); }));
    // Then it fails, when asked again after the rise.
    if (status < 0)
      seams_.passdBase = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
    else
      stub.reply(status, body);
    Station again(seams_);  // a session on the failing service from the start
    now_ = utc("2025-02-01 08:51:00");
    QVERIFY2(tickUntil(s, [&] { return shownWords(s.line) == expected; }), qPrintable(shownWords(s.line)));
    QVERIFY2(tickUntil(again, [&] { return shownWords(again.line) == expected; }), qPrintable(shownWords(again.line)));
    QVERIFY(again.line.palette().color(QPalette::WindowText) != s.frame.palette().color(QPalette::WindowText));
    // Back-off: nothing asked in the next seconds, then asked again.
    const int asked = stub.requestCount();
    for (int i = 1; i <= 4; ++i) {
      now_ = utc("2025-02-01 08:51:00").addSecs(i);
      again.session.tick();
      QTest::qWait(20);
    }
    QCOMPARE(stub.requestCount(), asked);
    QCOMPARE(shownWords(again.line), expected);
    if (status < 0) return;
    now_ = utc("2025-02-01 08:51:06");
    again.session.tick();
    QTRY_COMPARE_WITH_TIMEOUT(stub.requestCount(), asked + 1, 10000);
  }

  // By the floor: the rise is where trackd's elevation first reaches the
  // higher of the lower limit and the mask, to the second; a bisection of
  // trackd's /moon elevations against the test's own reading of the mask
  // finds the same second, well after passd's geometric rise.
  void floorMovesTheRise() {
    now_ = utc("2025-02-01 06:00:00");
    RotatorLink link;
    RotatorSettings r;
    r.riseSetByFloor = true;
    r.pointing.elMinDeg = 3;
    r.mask.points = {{0, 2}, {90, 9.5}, {150, 12}, {270, 4}};
    link.setSettings(r);
    Station s(seams_);
    s.session.setRotator(&link);
    QVERIFY(tickUntil(s, [&] { return s.session.riseSetOutlook(now_).status == RiseSetOutlook::Status::Known; }));
    const QDateTime rise = s.session.riseSetOutlook(now_).eventUtc;
    QVERIFY(rise.isValid());
    s.session.tick();
    QVERIFY2(s.line.text().startsWith(QStringLiteral("Luna oculta · Sale en")), qPrintable(s.line.text()));

    const Floor floor{3, {{0, 2}, {90, 9.5}, {150, 12}, {270, 4}}};
    const auto up = [&](const QDateTime& t) {
      const auto [az, el] = moonAt(trackdBase_, t);
      return el >= floor.at(az);
    };
    QDateTime low = now_, high;
    QVERIFY(!up(low));
    for (QDateTime t = now_.addSecs(300); t < now_.addDays(1); t = t.addSecs(300)) {
      if (up(t)) {
        high = t;
        break;
      }
      low = t;
    }
    QVERIFY(high.isValid());
    while (low.secsTo(high) > 1) {
      const QDateTime mid = low.addSecs(low.secsTo(high) / 2);
      (up(mid) ? high : low) = mid;
    }
    QCOMPARE(rise, high);
    const QDateTime aos = passdEvent(passdBase_, now_).second;
    QVERIFY2(aos.secsTo(rise) > 20 * 60, qPrintable(formatUtc(aos) + " / " + formatUtc(rise)));

    // Off again: passd's geometric rise.
    r.riseSetByFloor = false;
    link.setSettings(r);
    QVERIFY(tickUntil(s, [&] { return s.line.text().startsWith(QStringLiteral("Luna abajo · Sale en")); }));
    QCOMPARE(s.session.riseSetOutlook(now_).eventUtc, aos);
  }

  // What passd's window cannot tell: a pass still under way at its end, no
  // rise in it, and the time before a pass under way at its start has ended.
  void beyondTheAnswer_data() {
    QTest::addColumn<QList<MoonPassList::Pass>>("passes");
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<QString>("expected");
    const QDateTime start = utc("2025-01-01 00:00:00"), end = start.addDays(17);
    QTest::newRow("up at the end") << QList<MoonPassList::Pass>{{start.addDays(15), end, false}} << start.addDays(16)
                                   << "Luna arriba · no se pone antes del 2025-01-18 00:00 UTC";
    QTest::newRow("no rise") << QList<MoonPassList::Pass>{} << start.addDays(16)
                             << "Luna abajo · no sale antes del 2025-01-18 00:00 UTC";
    QTest::newRow("before the first rise") << QList<MoonPassList::Pass>{{start.addDays(10), start.addDays(11), true}}
                                           << start.addDays(1) << "Salida y puesta de la Luna: consultando…";
    QTest::newRow("a set past the end") << QList<MoonPassList::Pass>{{start.addDays(16), end.addSecs(30), true}}
                                        << end.addSecs(-60) << "Luna arriba · Se pone en 1 min (2025-01-18 00:00:30 UTC)";
  }
  void beyondTheAnswer() {
    QFETCH(QList<MoonPassList::Pass>, passes);
    QFETCH(QDateTime, at);
    QFETCH(QString, expected);
    MoonPassList list{utc("2025-01-01 00:00:00"), utc("2025-01-18 00:00:00"), passes};
    QCOMPARE(MoonRiseLine::words(RiseSetTimeline::fromPasses(list).outlookAt(at), at), expected);
  }

  // The setting is kept in Config.txt only when on.
  void settingWrittenOnlyWhenOn() {
    RotatorSettings s;
    QVERIFY(!rotatorSettingsToConfig(s).contains(QStringLiteral("ROTMASKRISE")));
    s.riseSetByFloor = true;
    QCOMPARE(rotatorSettingsToConfig(s).value(QStringLiteral("ROTMASKRISE")), QStringLiteral("1"));
    QVERIFY(rotatorSettingsFromConfig({{QStringLiteral("ROTMASKRISE"), QStringLiteral("1")}}).riseSetByFloor);
    QStringList problems;
    QVERIFY(!rotatorSettingsFromConfig({{QStringLiteral("ROTMASKRISE"), QStringLiteral("yes")}}, &problems).riseSetByFloor);
    QCOMPARE(problems.size(), 1);
    // The dialog's box shows and sets it.
    RotatorSettingsDialog dialog(s, QStringLiteral("/nonexistent/rotctl"));
    auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("riseSetByFloorCheck"));
    QVERIFY(box && box->isChecked());
    box->setChecked(false);
    QVERIFY(!dialog.settings().riseSetByFloor);
  }
};

QTEST_MAIN(RiseSetTest)
#include "rise_set_test.moc"
