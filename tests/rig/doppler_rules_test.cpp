// The Doppler modes' frequencies, the step rule and the band check.
#include <QTest>

#include "rig/doppler_rules.h"

class DopplerRulesTest : public QObject {
  Q_OBJECT

 private slots:
  void modes_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<qint64>("sked");
    QTest::addColumn<double>("self");
    QTest::addColumn<double>("dx");  // NaN: no DX station
    QTest::addColumn<bool>("sets");
    QTest::addColumn<qint64>("rx");
    QTest::addColumn<qint64>("tx");
    const double none = std::nan("");
    QTest::newRow("off") << 0 << qint64(10368100000) << -12345.0 << 500.0 << false << qint64(0) << qint64(0);
    QTest::newRow("own echo") << 1 << qint64(10368100000) << -12345.4 << 500.0 << true << qint64(10368087655)
                              << qint64(10368100000);
    QTest::newRow("own echo rounds") << 1 << qint64(1296050000) << 1234.6 << none << true << qint64(1296051235)
                                     << qint64(1296050000);
    QTest::newRow("dx") << 2 << qint64(432050000) << -800.0 << 321.7 << true << qint64(432050322) << qint64(432050000);
    QTest::newRow("dx without a DX station") << 2 << qint64(432050000) << -800.0 << none << false << qint64(0)
                                             << qint64(0);
    // Half each way: the Moon hears sked on the way up, RX hears sked back.
    QTest::newRow("moon fixed") << 3 << qint64(10368100000) << -20000.0 << none << true << qint64(10368090000)
                                << qint64(10368110000);
    QTest::newRow("moon fixed odd") << 3 << qint64(144120000) << 301.0 << none << true << qint64(144120151)
                                    << qint64(144119850);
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
    const auto f = dopplerFrequencies(dopplerModeFromNumber(mode), sked, self,
                                      std::isnan(dx) ? std::nullopt : std::optional<double>(dx));
    QCOMPARE(f.has_value(), sets);
    if (!sets) return;
    QCOMPARE(f->rxHz, rx);
    QCOMPARE(f->txHz, tx);
    QVERIFY(std::fabs(f->correctionHz - (rx - sked)) <= 0.5);
  }

  void modeNumbersRoundTrip() {
    for (DopplerMode m : {DopplerMode::Off, DopplerMode::OwnEcho, DopplerMode::Dx, DopplerMode::MoonFixed})
      QCOMPARE(dopplerModeFromNumber(dopplerModeNumber(m)), m);
    QCOMPARE(dopplerModeFromNumber(-1), DopplerMode::Off);
  }

  void defaultStep() {
    QCOMPARE(defaultDopplerStepHz(999999999), 10);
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
    QTest::newRow("nothing set yet") << false << qint64(0) << qint64(0) << qint64(5) << qint64(5) << 10 << true;
    QTest::newRow("below the step") << true << qint64(1000) << qint64(2000) << qint64(1009) << qint64(2000) << 10
                                    << false;
    QTest::newRow("at the step") << true << qint64(1000) << qint64(2000) << qint64(1010) << qint64(2000) << 10 << true;
    QTest::newRow("downwards") << true << qint64(1000) << qint64(2000) << qint64(990) << qint64(2000) << 10 << true;
    QTest::newRow("TX moved") << true << qint64(1000) << qint64(2000) << qint64(1000) << qint64(1990) << 10 << true;
    QTest::newRow("unchanged, 1 Hz") << true << qint64(1000) << qint64(2000) << qint64(1000) << qint64(2000) << 1
                                     << false;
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
  }
  void band() {
    QFETCH(qint64, sked);
    QFETCH(double, band);
    QFETCH(bool, inBand);
    QCOMPARE(skedInBand(sked, band), inBand);
  }
};

QTEST_GUILESS_MAIN(DopplerRulesTest)
#include "doppler_rules_test.moc"
