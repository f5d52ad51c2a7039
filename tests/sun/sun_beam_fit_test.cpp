// The pointing scan's fit on its own: a noise-free elliptical Gaussian beam,
// on the scan's grid and on scattered offsets, gives back its centre and its
// widths; noisy scans rounded as a radio reports them give what numpy's
// least squares finds in them (tests/data/sun_beam_fit, made by the script
// there).
#include <QFile>
#include <QTest>
#include <cmath>
#include <numbers>

#include "sun/sun_beam_fit.h"
#include "sun/sun_check.h"

namespace {

// Used both to build the levels and as the floor handed to fitBeamPeak, so the two agree exactly.
constexpr double kFloorDb = -40;

// The level of an elliptical Gaussian beam, Y over the floor at its centre.
double beamLevelDb(double x, double y, double x0, double y0, double wx, double wy, double yDb) {
  // Floor and beam add as linear powers, not in dB. With yDb 15 the centre comes to -40 + 15 = -25
  // dB, and far from it the level settles at -40.
  const double floor = std::pow(10, kFloorDb / 10);
  // The factor 4 ln 2 makes wx and wy full widths at half power: at x - x0 = wx / 2 and y = y0 the
  // exponent is -ln 2 and g is 0.5.
  const double g = std::exp(-4 * std::numbers::ln2 * ((x - x0) * (x - x0) / (wx * wx) + (y - y0) * (y - y0) / (wy * wy)));
  return 10 * std::log10(floor + floor * (std::pow(10, yDb / 10) - 1) * g);
}

// One scan from the reference file. The fit stays empty until a "fit" row for the scan is read,
// and the test checks it before use.
struct ReferenceScan {
  QString name;
  double floorDb = 0, elDeg = 0;
  QList<SunScanPoint> points;
  std::optional<SunScanFit> fit;
};

// Rows are tab-separated and tagged by their first field. "point" and "fit" rows belong to the
// last "scan" row above them; a row with another tag or field count is skipped. A file that cannot
// be opened gives an empty list, which the test's count of scans turns into a failure.
QList<ReferenceScan> readReference() {
  QFile file(QStringLiteral(ORVANE_TEST_DATA "/sun_beam_fit/beam_fit_reference.tsv"));
  QList<ReferenceScan> scans;
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return scans;
  while (!file.atEnd()) {
    const QStringList f = QString::fromUtf8(file.readLine()).trimmed().split(u'\t');
    if (f[0] == QLatin1String("scan") && f.size() == 4) {
      scans.append(ReferenceScan{f[1], f[2].toDouble(), f[3].toDouble(), {}, {}});
    } else if (f[0] == QLatin1String("point") && f.size() == 4 && !scans.isEmpty()) {
      scans.last().points.append(SunScanPoint{f[1].toDouble(), f[2].toDouble(), f[3].toDouble()});
    } else if (f[0] == QLatin1String("fit") && f.size() == 6 && !scans.isEmpty()) {
      SunScanFit fit;
      fit.pointsUsed = f[1].toInt();
      fit.xDeg = f[2].toDouble();
      fit.yDeg = f[3].toDouble();
      fit.xWidthDeg = f[4].toDouble();
      fit.yWidthDeg = f[5].toDouble();
      scans.last().fit = fit;
    }
  }
  return scans;
}

}  // namespace

class SunBeamFitTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test finds these rows by the slot's name plus "_data", so the two must be renamed together.
  void aNoiseFreeBeamGivesBackItsCentreAndWidths_data() {
    QTest::addColumn<bool>("scattered");  // offsets off the grid, in no order
    QTest::addColumn<double>("x0");
    QTest::addColumn<double>("y0");
    QTest::addColumn<double>("wx");
    QTest::addColumn<double>("wy");
    // The elevation plays no part in the synthetic levels; it only enters the conversion of x into
    // an azimuth offset.
    QTest::addColumn<double>("elDeg");
    QTest::newRow("round beam on the grid") << false << 0.3 << -0.7 << 3.0 << 3.0 << 25.0;
    QTest::newRow("wide across, narrow in elevation") << false << -0.9 << 0.4 << 4.2 << 2.4 << 50.0;
    QTest::newRow("scattered offsets") << true << 0.55 << 0.25 << 2.8 << 3.3 << 10.0;
  }
  void aNoiseFreeBeamGivesBackItsCentreAndWidths() {
    QFETCH(bool, scattered);
    QFETCH(double, x0);
    QFETCH(double, y0);
    QFETCH(double, wx);
    QFETCH(double, wy);
    QFETCH(double, elDeg);
    QList<SunScanPoint> points = scanGrid(4, 1.0);
    if (scattered) {
      // A golden-angle spiral out to 4 deg: no two points share an offset.
      points.clear();
      // The square root spreads the points evenly over the disc's area, with radii from about 0.37
      // to 3.98 deg. Levels stay unset until the loop below fills them.
      for (int i = 0; i < 60; ++i) {
        const double r = 4.0 * std::sqrt((i + 0.5) / 60.0), a = i * 2.399963229728653;
        points.append(SunScanPoint{r * std::cos(a), r * std::sin(a), std::nullopt});
      }
    }
    for (SunScanPoint& p : points) p.levelDb = beamLevelDb(p.xDeg, p.yDeg, x0, y0, wx, wy, 15);
    const auto fit = fitBeamPeak(points, kFloorDb, elDeg);
    QVERIFY(fit);
    QVERIFY2(std::abs(fit->xDeg - x0) < 1e-9 && std::abs(fit->yDeg - y0) < 1e-9,
             qPrintable(QStringLiteral("%1 %2").arg(fit->xDeg).arg(fit->yDeg)));
    QVERIFY2(std::abs(fit->xWidthDeg - wx) < 1e-9 && std::abs(fit->yWidthDeg - wy) < 1e-9,
             qPrintable(QStringLiteral("%1 %2").arg(fit->xWidthDeg).arg(fit->yWidthDeg)));
    // x is an angle on the sky, so the azimuth turn is larger by 1 / cos(elevation): -0.9 deg at
    // 50 deg elevation needs about -1.40 deg of azimuth.
    QVERIFY(std::abs(fit->azOffsetDeg - x0 / std::cos(elDeg * std::numbers::pi / 180)) < 1e-9);
    QCOMPARE(fit->elOffsetDeg, fit->yDeg);
  }

  void noisyScansFitAsNumpysLeastSquares() {
    const QList<ReferenceScan> scans = readReference();
    // Without this count an absent or empty file would pass, since the loop would have nothing to
    // check.
    QCOMPARE(scans.size(), 4);
    for (const ReferenceScan& scan : scans) {
      QVERIFY2(scan.fit, qPrintable(scan.name));
      const auto fit = fitBeamPeak(scan.points, scan.floorDb, scan.elDeg);
      QVERIFY2(fit, qPrintable(scan.name));
      QCOMPARE(fit->pointsUsed, scan.fit->pointsUsed);
      const double worst = std::max({std::abs(fit->xDeg - scan.fit->xDeg), std::abs(fit->yDeg - scan.fit->yDeg),
                                     std::abs(fit->xWidthDeg - scan.fit->xWidthDeg),
                                     std::abs(fit->yWidthDeg - scan.fit->yWidthDeg)});
      QVERIFY2(worst < 1e-7, qPrintable(QStringLiteral("%1: off by %2").arg(scan.name).arg(worst)));
      // The reference rows carry no azimuth offset, so this is checked against the fit's own x,
      // hence the tighter bound.
      QVERIFY(std::abs(fit->azOffsetDeg - fit->xDeg / std::cos(scan.elDeg * std::numbers::pi / 180)) < 1e-12);
    }
  }
};

QTEST_MAIN(SunBeamFitTest)
#include "sun_beam_fit_test.moc"
