// The pointing corrections, the horizon mask and their files, and the
// cable-wrap and flip plans of rotators past 360° and over the top, as
// tables of cases.
#include <QDir>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTest>
#include <cmath>

#include "rotator/cable_wrap.h"
#include "rotator/pointing_tables.h"

namespace {

// A pass sampled every 10 minutes from the azimuths and elevations given.
QList<WrapSample> pass(const QList<std::pair<double, double>>& azEl, int leadingDown = 1, int trailingDown = 1) {
  QList<WrapSample> out;
  const QDateTime t0(QDate(2026, 5, 1), QTime(0, 0), Qt::UTC);
  int i = 0;
  auto add = [&](double az, double el) {
    out.append(WrapSample{t0.addSecs(600 * i++), az, el, el >= 0});
  };
  for (int k = 0; k < leadingDown; ++k) add(azEl.front().first - 5, -5);
  for (const auto& [az, el] : azEl) add(az, el);
  for (int k = 0; k < trailingDown; ++k) add(azEl.back().first + 5, -5);
  return out;
}

// Across north: rises in the north-west, sets in the north-east.
const QList<std::pair<double, double>> kAcrossNorth{{300, 1}, {320, 10}, {340, 20}, {0, 25}, {20, 20}, {40, 10}, {60, 1}};
// Across south: rises in the east, sets in the west.
const QList<std::pair<double, double>> kAcrossSouth{{100, 1}, {140, 30}, {180, 45}, {220, 30}, {260, 1}};
// Through the keyhole: climbs to 87° north of the zenith, the azimuth
// swinging through north (the stop of a 0–360 rotator) at the top.
const QList<std::pair<double, double>> kKeyhole{{60, 2}, {55, 40}, {40, 80}, {0, 87}, {320, 80}, {305, 40}, {300, 2}};

}  // namespace

class PointingGeometryTest : public QObject {
  Q_OBJECT

 private slots:
  // --- Corrections -------------------------------------------------------------

  void correctionApplied_data() {
    QTest::addColumn<double>("az");
    QTest::addColumn<double>("el");
    QTest::addColumn<double>("wantAz");
    QTest::addColumn<double>("wantEl");
    // Offsets +0.5/−0.2; azimuth rows at 350 (Δaz 1, Δel 0) and 10 (Δaz 3,
    // Δel 0.4) and 180 (Δaz 0, Δel 0); elevation rows at 10 (0.3) and 50 (−0.1).
    QTest::newRow("on a row") << 10.0 << 30.0 << 10.0 + 0.5 + 3.0 << 30.0 - 0.2 + 0.4 + 0.1;
    QTest::newRow("north: between 350 and 10") << 0.0 << 30.0 << 0.0 + 0.5 + 2.0 << 30.0 - 0.2 + 0.2 + 0.1;
    QTest::newRow("355 wraps the same way") << 355.0 << 30.0 << 355.0 + 0.5 + 1.5 << 30.0 - 0.2 + 0.1 + 0.1;
    QTest::newRow("between 10 and 180") << 95.0 << 10.0 << 95.0 + 0.5 + 1.5 << 10.0 - 0.2 + 0.2 + 0.3;
    QTest::newRow("below the lowest el row") << 180.0 << 2.0 << 180.5 << 2.0 - 0.2 + 0.3;
    QTest::newRow("above the highest el row") << 180.0 << 80.0 << 180.5 << 80.0 - 0.2 - 0.1;
  }
  void correctionApplied() {
    QFETCH(double, az);
    QFETCH(double, el);
    QFETCH(double, wantAz);
    QFETCH(double, wantEl);
    PointingCorrection c;
    c.azOffsetDeg = 0.5;
    c.elOffsetDeg = -0.2;
    c.table.byAz = {{10, 3, 0.4}, {180, 0, 0}, {350, 1, 0}};
    c.table.byEl = {{10, 0.3}, {50, -0.1}};
    const auto [a, e] = c.apply(az, el);
    QVERIFY2(std::abs(a - wantAz) < 1e-9, qPrintable(QString::number(a, 'f', 6)));
    QVERIFY2(std::abs(e - wantEl) < 1e-9, qPrintable(QString::number(e, 'f', 6)));
    // The read-back's way back lands on the sky direction again.
    const auto [backAz, backEl] = c.remove(a, e);
    QVERIFY(std::abs(std::remainder(backAz - az, 360.0)) < 1e-6);
    QVERIFY(std::abs(backEl - el) < 1e-6);
  }

  void maskInterpolatesAroundTheCircle() {
    HorizonMask m;
    QCOMPARE(m.minElevationAt(10), std::nullopt);
    m.points = {{20, 4}, {90, 10}, {300, 2}};
    const struct {
      double az, minEl;
    } cases[] = {{20, 4}, {55, 7}, {90, 10}, {195, 6}, {300, 2}, {340, 3}, {0, 3.5}, {380, 4}};
    for (const auto& c : cases) QCOMPARE(*m.minElevationAt(c.az), c.minEl);
    m.points = {{123, 6}};  // one point: the same everywhere
    QCOMPARE(*m.minElevationAt(300), 6.0);
  }

  // --- Files -------------------------------------------------------------------

  void correctionFileRead() {
    const QByteArray text =
        "kind,angle,daz,del\r\n"
        "# Sun noise, 2026-04\r\n"
        "az, 180, -0.25, 0.1\r\n"
        "\r\n"
        "AZ,0,0.5,0\r\n"
        "el,20,,0.3\r\n"
        "el,5,0,0.6\r\n";
    TableProblem p;
    const std::optional<CorrectionTable> t = readCorrectionTable(text, &p);
    QVERIFY(t);
    QCOMPARE(t->byAz, (QList<CorrectionTable::AzRow>{{0, 0.5, 0}, {180, -0.25, 0.1}}));
    QCOMPARE(t->byEl, (QList<CorrectionTable::ElRow>{{5, 0.6}, {20, 0.3}}));
    // What is written reads back the same.
    QCOMPARE(readCorrectionTable(writeCorrectionTable(*t), &p), t);
  }

  void badRowsRefusedWithTheirLine_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("line");
    using K = TableProblem::Kind;
    const QByteArray head = "kind,angle,daz,del\naz,0,0,0\n";
    QTest::newRow("unknown kind") << head + "za,10,0,0\n" << int(K::Kind) << 3;
    QTest::newRow("three fields") << head + "az,10,0\n" << int(K::Columns) << 3;
    QTest::newRow("not a number") << head + "az,10,x,0\n" << int(K::Number) << 3;
    QTest::newRow("infinity") << head + "az,10,inf,0\n" << int(K::Number) << 3;
    QTest::newRow("azimuth 360") << head + "az,360,0,0\n" << int(K::Range) << 3;
    QTest::newRow("negative azimuth") << head + "az,-1,0,0\n" << int(K::Range) << 3;
    QTest::newRow("a correction of 11 degrees") << head + "az,10,11,0\n" << int(K::Range) << 3;
    QTest::newRow("an el row moving azimuth") << head + "el,10,0.5,0\n" << int(K::Range) << 3;
    QTest::newRow("same azimuth twice") << head + "# note\naz,0,1,1\n" << int(K::Duplicate) << 4;
    QTest::newRow("too many rows") << head + QByteArray("az,1,0,0\n").repeated(0) + [] {
      QByteArray b;
      for (int i = 0; i < kMaxTableRows; ++i) b += "el," + QByteArray::number(i * 0.1, 'f', 1) + ",,0\n";
      return b;
    }() << int(K::TooManyRows) << 2 + kMaxTableRows;
    QTest::newRow("too large") << QByteArray(kMaxTableFileBytes + 1, '#') << int(K::TooLarge) << 0;
  }
  void badRowsRefusedWithTheirLine() {
    QFETCH(QByteArray, text);
    QFETCH(int, kind);
    QFETCH(int, line);
    TableProblem p;
    QVERIFY(!readCorrectionTable(text, &p));
    QCOMPARE(int(p.kind), kind);
    QCOMPARE(p.line, line);
  }

  void maskFile() {
    TableProblem p;
    const auto m = readHorizonMask("az,min_el\n0,3.5\n120,8\n", &p);
    QVERIFY(m);
    QCOMPARE(m->points, (QList<HorizonMask::Point>{{0, 3.5}, {120, 8}}));
    QCOMPARE(readHorizonMask(writeHorizonMask(*m), &p), m);
    QVERIFY(!readHorizonMask("az,min_el\n0,3.5\n120,95\n", &p));
    QCOMPARE(p.kind, TableProblem::Kind::Range);
    QCOMPARE(p.line, 3);
    QVERIFY(!readHorizonMask("0;3.5\n", &p));
    QCOMPARE(p.kind, TableProblem::Kind::Columns);
    QCOMPARE(p.line, 1);
  }

  // Saved whole; a refused file on disk is reported and leaves the table as it was.
  void tableFiles() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(kHorizonMaskFileName));
    HorizonMask m;
    QVERIFY(!loadHorizonMaskFile(path, &m).present);
    m.points = {{10, 2}, {200, 6}};
    QString reason;
    QVERIFY(saveTableFile(path, writeHorizonMask(m), false, &reason));
    HorizonMask read;
    const TableFileResult r = loadHorizonMaskFile(path, &read);
    QVERIFY(r.present && !r.problem);
    QCOMPARE(read, m);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no temporary left

    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("az,min_el\n10,2\n20,abc\n");
    f.close();
    HorizonMask kept = m;
    const TableFileResult bad = loadHorizonMaskFile(path, &kept);
    QVERIFY(bad.problem);
    QCOMPARE(bad.problem->line, 3);
    QCOMPARE(kept, m);

    QVERIFY(saveTableFile(path, {}, true, &reason));  // an empty table: no file
    QVERIFY(!QFile::exists(path));
  }

  // --- Azimuth ranges and cable wrap ---------------------------------------------

  void azimuthInRange_data() {
    QTest::addColumn<double>("az");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<double>("near");  // NaN: none
    QTest::addColumn<double>("want");  // NaN: none inside
    const double none = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("0-360 keeps the value") << 0.0 << 0.0 << 360.0 << none << 0.0;
    QTest::newRow("0-360 keeps 359.9") << 359.9 << 0.0 << 360.0 << none << 359.9;
    QTest::newRow("-180..180 west is negative") << 300.0 << -180.0 << 180.0 << none << -60.0;
    QTest::newRow("start at south") << 90.0 << 180.0 << 540.0 << none << 450.0;
    QTest::newRow("450: near the far side") << 30.0 << 0.0 << 450.0 << 400.0 << 390.0;
    QTest::newRow("450: near the low side") << 30.0 << 0.0 << 450.0 << 100.0 << 30.0;
    QTest::newRow("450: only one side") << 100.0 << 0.0 << 450.0 << 440.0 << 100.0;
    QTest::newRow("limited range, outside") << 300.0 << 0.0 << 270.0 << none << none;
  }
  void azimuthInRange() {
    QFETCH(double, az);
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(double, near);
    QFETCH(double, want);
    const auto got = ::azimuthInRange(az, lo, hi, std::isnan(near) ? std::nullopt : std::optional<double>(near));
    if (std::isnan(want)) {
      QCOMPARE(got, std::nullopt);
    } else {
      QVERIFY(got);
      QVERIFY2(std::abs(*got - want) < 1e-9, qPrintable(QString::number(*got)));
    }
  }

  void plans_data() {
    QTest::addColumn<int>("track");  // 0 across north, 1 across south, 2 keyhole
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<double>("elMax");
    QTest::addColumn<bool>("flip");
    QTest::addColumn<double>("from");  // NaN: unknown
    QTest::addColumn<bool>("fits");
    QTest::addColumn<bool>("flipped");
    QTest::addColumn<double>("start");
    const double none = std::numeric_limits<double>::quiet_NaN();
    // 0–450: the pass across north is followed from 300 on to 420, not through the stop at 0/360.
    QTest::newRow("north on 0-450") << 0 << 0.0 << 450.0 << 90.0 << false << none << true << false << 300.0;
    // −180–180 holds it around 0; across south it does not fit there.
    QTest::newRow("north on -180..180") << 0 << -180.0 << 180.0 << 90.0 << false << none << true << false << -60.0;
    QTest::newRow("south on -180..180") << 1 << -180.0 << 180.0 << 90.0 << false << none << false << false << 100.0;
    // A rotator with its stop at south (180–540) holds the north pass, not the south one.
    QTest::newRow("north on 180-540") << 0 << 180.0 << 540.0 << 90.0 << false << none << true << false << 300.0;
    QTest::newRow("south on 180-540") << 1 << 180.0 << 540.0 << 90.0 << false << none << false << false << 460.0;
    QTest::newRow("north on 0-360") << 0 << 0.0 << 360.0 << 90.0 << false << none << false << false << 300.0;
    // Flip: across north on a 0–360 rotator goes over the top through south.
    QTest::newRow("north on 0-360 flipped") << 0 << 0.0 << 360.0 << 180.0 << true << none << true << true << 120.0;
    // Flip needs the elevation axis to turn past 90.
    QTest::newRow("flip without 180 el") << 0 << 0.0 << 360.0 << 90.0 << true << none << false << false << 300.0;
    // The keyhole pass over the top: 240 down to 120 through south, no stop.
    QTest::newRow("keyhole flipped") << 2 << 0.0 << 360.0 << 180.0 << true << none << true << true << 240.0;
    QTest::newRow("keyhole without flip") << 2 << 0.0 << 360.0 << 180.0 << false << none << false << false << 60.0;
    // A 450° rotator holds it plainly, but a keyhole pass still goes over the top.
    QTest::newRow("keyhole on 0-450 flipped") << 2 << 0.0 << 450.0 << 180.0 << true << none << true << true << 240.0;
    QTest::newRow("keyhole on 0-450 plain") << 2 << 0.0 << 450.0 << 90.0 << false << none << true << false << 420.0;
    // Both sides fit: the one nearest where the rotator stands.
    QTest::newRow("north, wide, from 400") << 0 << -180.0 << 450.0 << 90.0 << false << 400.0 << true << false << 300.0;
    QTest::newRow("north, wide, from 0") << 0 << -180.0 << 450.0 << 90.0 << false << 0.0 << true << false << -60.0;
  }
  void plans() {
    QFETCH(int, track);
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(double, elMax);
    QFETCH(bool, flip);
    QFETCH(double, from);
    QFETCH(bool, fits);
    QFETCH(bool, flipped);
    QFETCH(double, start);
    const QList<std::pair<double, double>>& azEl = track == 0 ? kAcrossNorth : track == 1 ? kAcrossSouth : kKeyhole;
    const WrapSettings s{lo, hi, elMax, flip, 80};
    const QList<PassPlan> plans =
        planPasses(pass(azEl), s, std::isnan(from) ? std::nullopt : std::optional<double>(from));
    QCOMPARE(plans.size(), 1);
    QCOMPARE(plans[0].fits, fits);
    QCOMPARE(plans[0].flip, flipped);
    QCOMPARE(plans[0].startAzDeg, start);
    QCOMPARE(plans[0].rise, pass(azEl)[1].utc);
  }

  // Two passes: the second starts from where the first one ended.
  void nextPassStartsFromTheLastEnd() {
    QList<WrapSample> two = pass(kAcrossNorth);
    two.append(pass({{10, 1}, {30, 20}, {50, 1}}));
    for (int i = 0; i < two.size(); ++i) two[i].utc = two[0].utc.addSecs(600 * i);
    const QList<PassPlan> plans = planPasses(two, WrapSettings{0, 450, 90, false, 80}, std::nullopt);
    QCOMPARE(plans.size(), 2);
    QCOMPARE(plans[0].startAzDeg, 300.0);  // ends at 420
    QCOMPARE(plans[1].startAzDeg, 370.0);  // the side nearest 420, no unwind
  }
};

QTEST_GUILESS_MAIN(PointingGeometryTest)
#include "pointing_geometry_test.moc"
