// The pointing rules as tables: the pure functions, then the same rules on a
// live serial link (a real pseudo-terminal) with a fake clock.
#include <QTest>
#include <QTimeZone>
#include <memory>

#include "pty.h"
#include "shared/seams.h"
#include "client/next_rise.h"
#include "rotator/pointing_rules.h"
#include "rotator/rotator_link.h"

namespace {

// The tables below hold plain doubles, so NaN marks "no value" in a cell and becomes an empty
// optional here. The test has to be std::isnan, because NaN compares unequal even to itself.
std::optional<double> opt(double v) { return std::isnan(v) ? std::nullopt : std::optional<double>(v); }
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// Qt Test runs each private slot as a test of its own, and onTheLink once for each row of
// onTheLink_data.
class PointingRulesTest : public QObject {
  Q_OBJECT

  Seams seams_;

 private slots:
  // Qt Test calls this after each test function and each data row. The clock that onTheLink stores
  // in seams_ refers to a local variable there, so it must not stay behind once that function has
  // returned.
  void cleanup() {
    seams_ = Seams();
  }

  // The horizon is judged before the lower elevation limit: with a minimum of 5, elevation 2 is
  // raised to 5 and still tracks the Moon, while -2 holds. Elevation 0 counts as up. A rise
  // azimuth must pass the azimuth limits too, so 60 against a minimum of 90 gives Limit.
  void aim() {
    PointingSettings narrow;
    narrow.azMinDeg = 90;
    narrow.azMaxDeg = 270;
    narrow.elMinDeg = 5;
    narrow.elMaxDeg = 60;
    PointingSettings pre;
    pre.prePoint = true;
    PointingSettings preNarrow = narrow;
    preNarrow.prePoint = true;
    const PointingSettings def;
    const struct {
      const char* name;
      PointingSettings s;
      double az, el, rise;
      Aim::Kind kind;
      double wantAz, wantEl;
    } rows[] = {
        {"moon up", def, 123.4, 45.6, kNone, Aim::Kind::Moon, 123.4, 45.6},
        {"no position", def, kNone, 10, kNone, Aim::Kind::None, 0, 0},
        {"below horizon: hold", def, 200, -3, 150, Aim::Kind::Hold, 200, 0},
        {"pre-point to next rise", pre, 200, -3, 75.5, Aim::Kind::PrePoint, 75.5, 0},
        {"pre-point without a known rise: hold", pre, 200, -3, kNone, Aim::Kind::Hold, 200, 0},
        {"pre-point but the Moon is up", pre, 200, 0, 75.5, Aim::Kind::Moon, 200, 0},
        {"azimuth outside limits", narrow, 300, 20, kNone, Aim::Kind::Limit, 300, 20},
        {"azimuth on the limit", narrow, 270, 20, kNone, Aim::Kind::Moon, 270, 20},
        {"elevation above the limit", narrow, 180, 61, kNone, Aim::Kind::Limit, 180, 61},
        {"above the horizon, below the lower limit: raised", narrow, 180, 2, kNone, Aim::Kind::Moon, 180, 5},
        {"below the horizon and the lower limit: hold", narrow, 180, -2, kNone, Aim::Kind::Hold, 180, 5},
        {"pre-point at lower limit", preNarrow, 250, -10, 100, Aim::Kind::PrePoint, 100, 5},
        {"rise azimuth outside limits", preNarrow, 250, -10, 60, Aim::Kind::Limit, 60, 5},
    };
    for (const auto& r : rows) {
      const Aim a = chooseAim(opt(r.az), opt(r.el), opt(r.rise), r.s);
      QVERIFY2(a.kind == r.kind, r.name);
      // Without a position there is no aim to compare; the zeros in that row only fill the
      // columns.
      if (a.kind == Aim::Kind::None) continue;
      // Exact comparison of doubles works because each expected angle is an input, a limit or
      // zero, not a computed value.
      QVERIFY2(a.azDeg == r.wantAz && a.elDeg == r.wantEl, r.name);
    }
  }

  // The rows fit steps of the tolerance counted from zero, not the distance moved. At 0.5, going
  // from 10.4 to 10.6 crosses 10.5 and counts, although it is only 0.2; from 10.1 to 10.4 stays
  // within one step.
  void tolerance() {
    const struct {
      double tol, lastAz, lastEl, az, el;
      bool moved;
    } rows[] = {
        // Tolerance 1 is the whole-degree rule: the integer part changed.
        {1, 123.9, 45.1, 124.0, 45.1, true},
        {1, 123.1, 45.1, 123.9, 45.9, false},
        {1, 123.9, 45.9, 123.1, 45.1, false},
        {1, 10.0, 0.0, 10.0, 1.0, true},
        {0.5, 10.1, 5.0, 10.4, 5.0, false},
        {0.5, 10.4, 5.0, 10.6, 5.0, true},
        {5, 10, 20, 14.9, 24.9, false},
        {5, 14.9, 20, 15.0, 20, true},
        {5, 10, 20, 10, 25, true},
    };
    for (const auto& r : rows) {
      const Aim last{Aim::Kind::Moon, r.lastAz, r.lastEl};
      const Aim next{Aim::Kind::Moon, r.az, r.el};
      QVERIFY2(movedEnough(last, next, r.tol) == r.moved,
               qPrintable(QStringLiteral("tol %1: %2,%3 -> %4,%5").arg(r.tol).arg(r.lastAz).arg(r.lastEl).arg(r.az).arg(r.el)));
    }
    // With no earlier aim the first one must go out, however wide the tolerance.
    QVERIFY(movedEnough(std::nullopt, Aim{Aim::Kind::Moon, 1, 1}, 5));
  }

  // The window runs from the given second to the end of the minute and does not wrap: from 30,
  // second 59 may move and second 0 may not. From 0 it is open all the time.
  void moveWindow() {
    const struct {
      int second, from;
      bool move;
    } rows[] = {{0, 0, true}, {59, 0, true}, {29, 30, false}, {30, 30, true}, {59, 30, true}, {0, 30, false}, {58, 59, false}};
    for (const auto& r : rows) QCOMPARE(inMoveWindow(r.second, r.from), r.move);
  }

  void nextRise() {
    const QStringList reply = QString::fromLatin1(
                                  "OK\nGRID|JO22DI\nPASS|1\nAOS|2026-03-01 10:00:00\n"
                                  "DATA|2026-03-01 10:00:00|80.5|0.1|380000|0|0|0\nLOS|2026-03-01 20:00:00\n"
                                  "PASS|2\nAOS|2026-03-02 10:40:00\n"
                                  "DATA|2026-03-02 10:40:00|85.25|0.2|380000|0|0|0\nLOS|2026-03-02 21:00:00\nEND\n")
                                  .split(u'\n');
    auto at = [](const char* t) {
      QDateTime d = QDateTime::fromString(QString::fromLatin1(t), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
      // fromString yields local time; setTimeZone keeps the clock reading and changes only the
      // zone, where a conversion would shift the hours.
      d.setTimeZone(QTimeZone::utc());
      return d;
    };
    const auto first = nextRiseFromPasses(reply, at("2026-03-01 09:00:00"));
    QVERIFY(first);
    QCOMPARE(first->azDeg, 80.5);
    QCOMPARE(first->aosUtc, at("2026-03-01 10:00:00"));
    // The pass in progress has already risen, so the answer is the second one, with the azimuth
    // from its DATA line.
    const auto second = nextRiseFromPasses(reply, at("2026-03-01 12:00:00"));  // during the first pass
    QVERIFY(second);
    QCOMPARE(second->azDeg, 85.25);
    QVERIFY(!nextRiseFromPasses(reply, at("2026-03-03 00:00:00")));
    QVERIFY(!nextRiseFromPasses(QStringList{"NO_PASSES", "END"}, at("2026-03-01 00:00:00")));
  }

  // The rules on a live GS-232 link: each row a settings change and a run of
  // ticks (second of the minute, azimuth, elevation), and what the controller
  // receives in all.
  void onTheLink_data() {
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<double>("azMax");
    QTest::addColumn<int>("fromSecond");
    QTest::addColumn<bool>("prePoint");
    QTest::addColumn<bool>("parkAfterSet");
    QTest::addColumn<QString>("ticks");  // "second az el" ; ...
    QTest::addColumn<QByteArray>("received");
    // Angles are cut to whole degrees, not rounded: 10.2 and 5.5 go out as W010 005. The tick at
    // 10.9 changes no whole degree and the one at -2 holds, so neither sends.
    QTest::newRow("defaults: whole degrees") << 1.0 << 360.0 << 0 << false << false
                                             << "0 10.2 5.5;1 10.9 5.9;2 11.0 5.9;3 11.2 -2;4 12.5 0.3" << QByteArray("W010 005\rW011 005\rW012 000\r");
    QTest::newRow("tolerance 5") << 5.0 << 360.0 << 0 << false << false << "0 10 5;1 11 6;2 14.9 9.9;3 15 9.9"
                                 << QByteArray("W010 005\rW015 009\r");
    // Seconds 10, 29 and 0 send nothing; the azimuth 14 held back at second 0 goes out at second
    // 45.
    QTest::newRow("T/R: only from second 30") << 1.0 << 360.0 << 30 << false << false
                                              << "10 10 5;29 12 5;30 12 5;31 13 5;0 14 5;45 14 5"
                                              << QByteArray("W012 005\rW013 005\rW014 005\r");
    QTest::newRow("azimuth limit 180") << 1.0 << 180.0 << 0 << false << false << "0 170 5;1 185 5;2 179 5"
                                       << QByteArray("W170 005\rW179 005\r");
    // W075 comes from the 75.2 set in onTheLink, and goes out once although two ticks are below
    // the horizon.
    QTest::newRow("pre-point below horizon") << 1.0 << 360.0 << 0 << true << false << "0 250 -5;1 251 -4;2 80 0.5"
                                             << QByteArray("W075 000\rW080 000\r");
    // The park position goes out once at the first tick below the horizon; the second such tick
    // adds nothing.
    QTest::newRow("park after set, resume at rise") << 1.0 << 360.0 << 0 << false << true
                                                    << "0 250 1;1 252 -1;2 253 -2;3 80 0.2"
                                                    << QByteArray("W250 001\rW180 010\rW080 000\r");
  }
  void onTheLink() {
    QFETCH(double, tolerance);
    QFETCH(double, azMax);
    QFETCH(int, fromSecond);
    QFETCH(bool, prePoint);
    QFETCH(bool, parkAfterSet);
    QFETCH(QString, ticks);
    QFETCH(QByteArray, received);
    // Declared before the link, so the terminal outlives it: locals are destroyed in reverse
    // order.
    PtyPair pty;
    QVERIFY(pty.ok());
    SerialPortList ports;
    ports.addDevice(QStringLiteral("pty0"), pty.slavePath());
    int second = 0;
    // The capture is by reference, so assigning second in the loop below moves the link's clock as
    // well.
    seams_.clock = [&second] {
      QDateTime t(QDate(2026, 3, 4), QTime(5, 6, second), QTimeZone::utc());
      return t;
    };
    RotatorLink link;
    link.setClock(seams_.clock);
    link.setSerialPorts(ports);
    RotatorSettings s;
    s.pointing.toleranceDeg = tolerance;
    s.pointing.azMaxDeg = azMax;
    s.pointing.moveFromSecond = fromSecond;
    s.pointing.prePoint = prePoint;
    s.parkAfterSet = parkAfterSet;
    s.parkAzDeg = 180;
    s.parkElDeg = 10;
    link.setSettings(s);
    link.setNextRiseAzimuth(75.2);
    link.command(RotatorLink::Mode::Com, QStringLiteral("pty0"), QString(), QString());
    // Checked without waiting: the port must be open by the time command returns.
    QCOMPARE(link.state(), RotatorLink::State::Up);
    for (const QString& tick : ticks.split(u';')) {
      const QStringList f = tick.split(u' ');
      second = f[0].toInt();
      link.step(f[1].toDouble(), f[2].toDouble());
      if (azMax < 360 && f[1].toDouble() > azMax) QVERIFY(link.atLimit());
    }
    // This passes as soon as the bytes match, so the pause and second comparison after it catch
    // any surplus command that arrives later.
    QTRY_COMPARE_WITH_TIMEOUT(pty.received(), received, 3000);
    QTest::qWait(200);
    QCOMPARE(pty.received(), received);
  }
};

QTEST_MAIN(PointingRulesTest)
#include "pointing_rules_test.moc"
