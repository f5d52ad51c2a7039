// The Doppler modes' frequencies, the step rule, the T/R period instants
// and the band check.
#include <QDateTime>
#include <QTest>
#include <QTimeZone>

#include "rig/doppler_rules.h"

// Checks the Doppler arithmetic as plain functions from numbers to numbers, so it needs no radio,
// socket or running clock. Most tests are tables: a slot ending in _data declares columns and
// fills rows, and Qt Test then runs the slot of the same name once for each row, which fetches the
// values by column name. The other slots hold their few cases inline. The tests share no state, so
// a row or slot can be added or run alone without regard to order.
class DopplerRulesTest : public QObject {
  Q_OBJECT

 private slots:
  void modes_data() {
    QTest::addColumn<int>("mode");
    // Frequencies need 64 bits, as 10368100000 Hz does not fit in 32. Qt Test checks each streamed
    // value against its column's type at run time, so the rows must write qint64(...) even for
    // small numbers.
    QTest::addColumn<qint64>("sked");
    QTest::addColumn<double>("self");
    QTest::addColumn<double>("dx");  // NaN: no DX station
    // False means the mode yields no frequencies at all; the rx and tx of such a row are fillers
    // that modes() does not compare.
    QTest::addColumn<bool>("sets");
    QTest::addColumn<qint64>("rx");
    QTest::addColumn<qint64>("tx");
    const double none = std::nan("");
    QTest::newRow("off") << 0 << qint64(10368100000) << -12345.0 << 500.0 << false << qint64(0) << qint64(0);
    // RX = sked + self, TX = sked: 10368100000 - 12345.4 = 10368087654.6, rounded to 10368087655.
    // The DX figure is given but must not count.
    QTest::newRow("own echo") << 1 << qint64(10368100000) << -12345.4 << 500.0 << true << qint64(10368087655)
                              << qint64(10368100000);
    QTest::newRow("own echo rounds") << 1 << qint64(1296050000) << 1234.6 << none << true << qint64(1296051235)
                                     << qint64(1296050000);
    // Only the DX figure counts here: 432050000 + 321.7 rounds to 432050322, and self leaves no
    // trace.
    QTest::newRow("dx") << 2 << qint64(432050000) << -800.0 << 321.7 << true << qint64(432050322) << qint64(432050000);
    QTest::newRow("dx without a DX station") << 2 << qint64(432050000) << -800.0 << none << false << qint64(0)
                                             << qint64(0);
    // Half each way: the Moon hears sked on the way up, RX hears sked back.
    QTest::newRow("moon fixed") << 3 << qint64(10368100000) << -20000.0 << none << true << qint64(10368090000)
                                << qint64(10368110000);
    // Half of 301 is 150.5, so both results fall on a half hertz: 144120150.5 becomes 144120151
    // and 144119849.5 becomes 144119850. Truncating, or rounding halves to even on the RX side,
    // would fail this row.
    QTest::newRow("moon fixed odd") << 3 << qint64(144120000) << 301.0 << none << true << qint64(144120151)
                                    << qint64(144119850);
    // Full Doppler to DX: both ends on the sked as the DX hears it.
    QTest::newRow("full dx") << 4 << qint64(1296050000) << -2000.0 << 1234.4 << true << qint64(1296051234)
                             << qint64(1296048766);
    // A mode that needs the DX figure must give nothing without it rather than fall back on 0 Hz
    // or on the own echo.
    QTest::newRow("full dx without a DX station") << 4 << qint64(1296050000) << -2000.0 << none << false << qint64(0)
                                                  << qint64(0);
    // On DX echo with E taken from these figures: 2 (1234.4 + 1000) = 4468.8;
    // TX = sked + E - D_dx = sked + 3234.4.
    QTest::newRow("on dx echo") << 5 << qint64(1296050000) << -2000.0 << 1234.4 << true << qint64(1296051234)
                                << qint64(1296053234);
    QTest::newRow("on dx echo without a DX station") << 5 << qint64(1296050000) << -2000.0 << none << false
                                                     << qint64(0) << qint64(0);
    // Call DX: RX is the operator's (0 here), TX answers the own echo.
    QTest::newRow("call dx") << 6 << qint64(144120000) << 301.0 << none << true << qint64(0) << qint64(144119699);
    QTest::newRow("unknown number is off") << 7 << qint64(144120000) << 301.0 << none << false << qint64(0)
                                           << qint64(0);
  }
  void modes() {
    QFETCH(int, mode);
    QFETCH(qint64, sked);
    QFETCH(double, self);
    QFETCH(double, dx);
    QFETCH(bool, sets);
    QFETCH(qint64, rx);
    QFETCH(qint64, tx);
    // The table's double column cannot hold an absent value, so NaN stands for it there and
    // becomes an empty optional here, before it can enter the arithmetic.
    const auto f = dopplerFrequencies(dopplerModeFromNumber(mode), sked, self,
                                      std::isnan(dx) ? std::nullopt : std::optional<double>(dx));
    QCOMPARE(f.has_value(), sets);
    // Past this point f holds a value, because the comparison above leaves the test on a mismatch;
    // the dereferences below rely on that.
    if (!sets) return;
    QCOMPARE(f->rxHz, rx);
    QCOMPARE(f->txHz, tx);
    QCOMPARE(f->rxLeft, mode == 6);
    // The correction belongs to the frequency the mode steers: TX when RX is left to the operator,
    // otherwise RX. The half hertz allows for rounding, and is reached exactly by "moon fixed
    // odd", 150.5 against 151.
    QVERIFY(std::fabs(f->correctionHz - (f->rxLeft ? tx - sked : rx - sked)) <= 0.5);
  }

  // The frozen E wins over the figures' own.
  void onDxEchoUsesTheFrozenOffset() {
    // The last argument is the frozen offset. With the figures' own 4468.8 Hz, TX would be
    // 1296053234 as in the table above, so the two cases cannot be confused.
    const auto f = dopplerFrequencies(DopplerMode::OnDxEcho, 1296050000, -2000.0, 1234.4, 4000.0);
    QVERIFY(f);
    QCOMPARE(f->rxHz, qint64(1296051234));
    QCOMPARE(f->txHz, qint64(1296052766));  // sked + 4000 - 1234.4
    QVERIFY(std::fabs(dxEchoOffsetHz(-2000.0, 1234.4) - 4468.8) < 1e-9);
  }

  // Config.txt's numbers: the first four as they always were, the new ones after.
  void modeNumbers() {
    const QList<QPair<DopplerMode, int>> numbers = {
        {DopplerMode::Off, 0},    {DopplerMode::OwnEcho, 1},  {DopplerMode::Dx, 2},    {DopplerMode::MoonFixed, 3},
        {DopplerMode::FullDx, 4}, {DopplerMode::OnDxEcho, 5}, {DopplerMode::CallDx, 6}};
    for (const auto& [mode, number] : numbers) {
      QCOMPARE(dopplerModeNumber(mode), number);
      QCOMPARE(dopplerModeFromNumber(number), mode);
    }
    // The number below the range; the one above it, 7, is a row of modes_data().
    QCOMPARE(dopplerModeFromNumber(-1), DopplerMode::Off);
  }

  // The figures carried along their rates (Hz per minute).
  void figuresLater() {
    // 90 s is 1.5 minutes: self goes to -1000 + 30 x 1.5 = -955 and DX to 200 - 12 x 1.5 = 182,
    // while the rate itself stays the same.
    const DopplerFigures now{-1000, 30, 200.0, -12};
    const DopplerFigures later = dopplerFiguresLater(now, 90);
    QCOMPARE(later.selfHz, -955.0);
    QCOMPARE(*later.dxHz, 182.0);
    QCOMPARE(later.selfRateHzMin, 30.0);
    // An absent DX figure stays absent, even though a rate is there to carry it.
    QVERIFY(!dopplerFiguresLater(DopplerFigures{-1000, 30, std::nullopt, 0}, 90).dxHz);
  }

  // The period that holds now + 2 s, counted from 00:00 UTC, and its middle.
  void trPeriods_data() {
    QTest::addColumn<QString>("now");
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("middle");
    QTest::newRow("early in a minute") << "12:00:10.000" << 60 << "12:00:00.000" << "12:00:30.000";
    // 12:00:58 + 2 s is exactly 12:01:00, and a boundary belongs to the period it starts. The next
    // row, 1 ms earlier, still falls in the old one.
    QTest::newRow("2 s before the next") << "12:00:58.000" << 60 << "12:01:00.000" << "12:01:30.000";
    QTest::newRow("just short of 2 s") << "12:00:57.999" << 60 << "12:00:00.000" << "12:00:30.000";
    QTest::newRow("15 s") << "12:00:44.000" << 15 << "12:00:45.000" << "12:00:52.500";
    QTest::newRow("30 s") << "12:00:20.000" << 30 << "12:00:00.000" << "12:00:15.000";
    // Periods count from midnight, not from the current minute: 12:01:32 lies in 12:00 to 12:02.
    QTest::newRow("120 s, odd minute") << "12:01:30.000" << 120 << "12:00:00.000" << "12:01:00.000";
    QTest::newRow("300 s") << "12:04:58.500" << 300 << "12:05:00.000" << "12:07:30.000";
    // The trailing + marks a time on the following day; ms() in trPeriods() reads it.
    QTest::newRow("across midnight") << "23:59:59.000" << 60 << "00:00:00.000+" << "00:00:30.000+";
  }
  void trPeriods() {
    QFETCH(QString, now);
    QFETCH(int, period);
    QFETCH(QString, start);
    QFETCH(QString, middle);
    const QDate day(2026, 12, 18);
    // Takes its string by value because it strips the +, which the time format would not parse.
    const auto ms = [&](QString t) {
      const QDate d = t.endsWith(u'+') ? day.addDays(1) : day;
      t.remove(u'+');
      return QDateTime(d, QTime::fromString(t, QStringLiteral("HH:mm:ss.zzz")), QTimeZone::utc()).toMSecsSinceEpoch();
    };
    QCOMPARE(txPeriodStartMs(ms(now), period), ms(start));
    QCOMPARE(txPeriodMiddleMs(ms(now), period), ms(middle));
  }

  void trPeriodSettings() {
    for (int s : {15, 30, 60, 120, 300}) QVERIFY(isTrPeriodSetting(s));
    for (int s : {0, -60, 7, 59, 61, 600}) QVERIFY(!isTrPeriodSetting(s));
    // A period in use may be a length the setting does not offer: 7 s passes here but is refused
    // as a setting. Both sides of the lower and upper limits are tried.
    QVERIFY(isTrPeriod(7) && isTrPeriod(3600) && !isTrPeriod(0) && !isTrPeriod(3601));
  }

  void defaultStep() {
    QCOMPARE(defaultDopplerStepHz(999999999), 10);
    // The finer step starts at 1 GHz itself, not above it.
    QCOMPARE(defaultDopplerStepHz(1000000000), 1);
    QCOMPARE(defaultDopplerStepHz(144120000), 10);
    QCOMPARE(defaultDopplerStepHz(10368100000), 1);
  }

  void stepRule_data() {
    QTest::addColumn<bool>("anySet");
    QTest::addColumn<qint64>("lastRx");
    QTest::addColumn<qint64>("lastTx");
    QTest::addColumn<qint64>("rx");
    QTest::addColumn<qint64>("tx");
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("due");
    // With the zeros taken as a real last setting, a move of 5 Hz would be below the step of 10;
    // it is due only because nothing was set before.
    QTest::newRow("nothing set yet") << false << qint64(0) << qint64(0) << qint64(5) << qint64(5) << 10 << true;
    QTest::newRow("below the step") << true << qint64(1000) << qint64(2000) << qint64(1009) << qint64(2000) << 10
                                    << false;
    QTest::newRow("at the step") << true << qint64(1000) << qint64(2000) << qint64(1010) << qint64(2000) << 10 << true;
    QTest::newRow("downwards") << true << qint64(1000) << qint64(2000) << qint64(990) << qint64(2000) << 10 << true;
    // Either frequency reaching the step is enough; RX has not moved here.
    QTest::newRow("TX moved") << true << qint64(1000) << qint64(2000) << qint64(1000) << qint64(1990) << 10 << true;
    QTest::newRow("unchanged, 1 Hz") << true << qint64(1000) << qint64(2000) << qint64(1000) << qint64(2000) << 1
                                     << false;
    // A move of 0 Hz already reaches a step of 0, so an unchanged pair is sent again.
    QTest::newRow("step 0: every second") << true << qint64(1000) << qint64(2000) << qint64(1000) << qint64(2000) << 0
                                          << true;
  }
  void stepRule() {
    QFETCH(bool, anySet);
    QFETCH(qint64, lastRx);
    QFETCH(qint64, lastTx);
    QFETCH(qint64, rx);
    QFETCH(qint64, tx);
    QFETCH(int, step);
    QFETCH(bool, due);
    std::optional<RigFrequencies> last;
    // An empty optional, not a pair of zeros, means that nothing was set. The third member is 0 on
    // both sides, so only RX and TX can decide the result.
    if (anySet) last = RigFrequencies{lastRx, lastTx, 0};
    QCOMPARE(dopplerStepDue(last, RigFrequencies{rx, tx, 0}, step), due);
  }

  void band_data() {
    QTest::addColumn<qint64>("sked");
    QTest::addColumn<double>("band");
    QTest::addColumn<bool>("inBand");
    QTest::newRow("2 m") << qint64(144120000) << 144.0 << true;
    QTest::newRow("70 cm") << qint64(432050000) << 432.0 << true;
    QTest::newRow("23 cm") << qint64(1296050000) << 1296.0 << true;
    QTest::newRow("3 cm against 23 cm") << qint64(10368100000) << 1296.0 << false;
    QTest::newRow("70 cm against 2 m") << qint64(432050000) << 144.0 << false;
    QTest::newRow("2 m against 70 cm") << qint64(144120000) << 432.0 << false;
    QTest::newRow("no band") << qint64(144120000) << 0.0 << false;
    // The amateur allocations' edges, both included.
    QTest::newRow("23 cm low edge") << qint64(1240000000) << 1296.0 << true;
    QTest::newRow("23 cm high edge") << qint64(1300000000) << 1296.0 << true;
    QTest::newRow("below 23 cm") << qint64(1239999999) << 1296.0 << false;
    // 1310 MHz is about 1 % from 1296, so this fails if the 10 % rule for unlisted figures is
    // applied to a listed band.
    QTest::newRow("above 23 cm, within 10 %") << qint64(1310000000) << 1296.0 << false;
    QTest::newRow("20 m dial against 23 cm") << qint64(14074000) << 1296.0 << false;
    QTest::newRow("6 m") << qint64(50313000) << 50.0 << true;
    QTest::newRow("1.25 m") << qint64(222100000) << 222.0 << true;
    QTest::newRow("33 cm") << qint64(903100000) << 902.0 << true;
    QTest::newRow("13 cm") << qint64(2320100000) << 2304.0 << true;
    QTest::newRow("9 cm") << qint64(3400100000) << 3400.0 << true;
    QTest::newRow("6 cm") << qint64(5760100000) << 5760.0 << true;
    QTest::newRow("3 cm high edge") << qint64(10500000000) << 10368.0 << true;
    QTest::newRow("above 3 cm") << qint64(10500000001) << 10368.0 << false;
    QTest::newRow("1.2 cm") << qint64(24048100000) << 24048.0 << true;
    QTest::newRow("2 m high edge") << qint64(148000000) << 144.0 << true;
    QTest::newRow("above 2 m") << qint64(148000001) << 144.0 << false;
    // A figure not listed: within 10 % of it.
    QTest::newRow("not listed, near") << qint64(470000000) << 460.0 << true;
    // 10 % of 460 is 46, which reaches up to 506 MHz; 520 is beyond it, while 470 in the row above
    // is well inside.
    QTest::newRow("not listed, far") << qint64(520000000) << 460.0 << false;
  }
  void band() {
    QFETCH(qint64, sked);
    QFETCH(double, band);
    QFETCH(bool, inBand);
    QCOMPARE(skedInBand(sked, band), inBand);
  }
};

// Runs without a GUI, so no display is needed. The .moc include must stay below the class: it
// holds the meta-object code through which Qt Test finds the private slots.
QTEST_GUILESS_MAIN(DopplerRulesTest)
#include "doppler_rules_test.moc"
