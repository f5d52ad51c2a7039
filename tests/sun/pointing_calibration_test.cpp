// The pointing calibration: the model fitted to Sun-scan fits recovers a
// mount's planted errors (offsets, collimation, a tilted azimuth axis, sag)
// to a tenth of the beam at every scanned direction. The needed corrections
// here come from the mount's exact geometry, worked in this file with 3 x 3
// rotation matrices and solved for by Newton's method, not from the
// small-angle terms the fitter uses. The proposed table, in
// pointing_correction.csv's form, points within the same bound at a day's
// Sun track; sets of fits that cannot separate the terms are refused with
// the term named; "Aplicar" writes the file whole after the confirmation,
// keeps the old one beside it, and hands the table to the rotator; every fit
// is logged.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <array>
#include <cmath>
#include <numbers>
#include <random>

#include "rig/rig_link.h"
#include "rotator/rotator_link.h"
#include "shared/seams.h"
#include "shared/tracking_source.h"
#include "sun/calibration_window.h"
#include "sun/pointing_model.h"
#include "sun/sun_noise_window.h"

namespace {

constexpr double kBeamDeg = 2.0;
constexpr double kDeg = std::numbers::pi / 180.0;

using Vec = std::array<double, 3>;
using Mat = std::array<Vec, 3>;

Mat multiply(const Mat& a, const Mat& b) {
  Mat m{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) m[i][j] += a[i][k] * b[k][j];
  return m;
}
Vec times(const Mat& m, const Vec& v) {
  Vec r{};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) r[i] += m[i][k] * v[k];
  return r;
}
// Right-handed rotations of the frame's vectors about the east (x) and north (y) axes.
Mat aboutEast(double t) { return {{{1, 0, 0}, {0, std::cos(t), -std::sin(t)}, {0, std::sin(t), std::cos(t)}}}; }
Mat aboutNorth(double t) { return {{{std::cos(t), 0, std::sin(t)}, {0, 1, 0}, {-std::sin(t), 0, std::cos(t)}}}; }

struct Mount {
  double ia = 0, ie = 0, ca = 0, tn = 0, te = 0, sag = 0;  // degrees
};

// The sky direction (east, north, up) the beam takes when the rotator reads
// (az, el): encoders off by ia and ie, the beam drooping by sag cos(el) and
// lying `ca` toward lower azimuth, the mount turned so that its azimuth
// axis's top leans north by tn and east by te.
Vec beam(const Mount& m, double azDeg, double elDeg) {
  const double a = (azDeg - m.ia) * kDeg, e = (elDeg - m.ie - m.sag * std::cos(elDeg * kDeg)) * kDeg;
  // The boresight turned about the mount's vertical axis... then down by the
  // collimation: built as a turn of the azimuth-zero beam.
  const Vec azZero{-std::sin(m.ca * kDeg), std::cos(m.ca * kDeg) * std::cos(e), std::cos(m.ca * kDeg) * std::sin(e)};
  const Mat turnAz{{{std::cos(a), std::sin(a), 0}, {-std::sin(a), std::cos(a), 0}, {0, 0, 1}}};  // clockwise from north
  // Leaning the top north is a turn about the east axis taking up toward
  // north (negative right-handed angle), east a turn about north.
  const Mat tilt = multiply(aboutNorth(m.te * kDeg), aboutEast(-m.tn * kDeg));
  return times(tilt, times(turnAz, azZero));
}

std::pair<double, double> azEl(const Vec& v) {
  double az = std::atan2(v[0], v[1]) / kDeg;
  if (az < 0) az += 360;
  return {az, std::asin(v[2]) / kDeg};
}

// What the rotator must read for the beam to stand on (azDeg, elDeg): Newton's
// method with a numerical Jacobian on the exact beam above.
std::pair<double, double> commandFor(const Mount& m, double azDeg, double elDeg) {
  double az = azDeg, el = elDeg;
  for (int i = 0; i < 30; ++i) {
    const auto [a0, e0] = azEl(beam(m, az, el));
    double fa = std::remainder(a0 - azDeg, 360.0), fe = e0 - elDeg;
    if (std::abs(fa) < 1e-10 && std::abs(fe) < 1e-10) break;
    const double h = 1e-6;
    const auto [a1, e1] = azEl(beam(m, az + h, el));
    const auto [a2, e2] = azEl(beam(m, az, el + h));
    const double j11 = std::remainder(a1 - a0, 360.0) / h, j21 = (e1 - e0) / h;
    const double j12 = std::remainder(a2 - a0, 360.0) / h, j22 = (e2 - e0) / h;
    const double det = j11 * j22 - j12 * j21;
    az -= (j22 * fa - j12 * fe) / det;
    el -= (-j21 * fa + j11 * fe) / det;
  }
  return {az, el};
}

// A fit as a Sun scan at (az, el) would give it with no correction in force,
// its offsets disturbed by `noiseDeg` (seeded).
CalibrationFit fitAt(const Mount& m, double azDeg, double elDeg, std::mt19937* noise = nullptr, double noiseDeg = 0) {
  const auto [az, el] = commandFor(m, azDeg, elDeg);
  CalibrationFit f;
  f.utc = QDateTime(QDate(2027, 6, 21), QTime(6, 0), QTimeZone::utc());
  f.azDeg = azDeg;
  f.elDeg = elDeg;
  f.dAzDeg = std::remainder(az - azDeg, 360.0);
  f.dElDeg = el - elDeg;
  if (noise) {
    std::normal_distribution<double> g(0.0, noiseDeg);
    f.dAzDeg += g(*noise) / std::cos(elDeg * kDeg);
    f.dElDeg += g(*noise);
  }
  f.beamXDeg = f.beamElDeg = kBeamDeg;
  f.peakYDb = 15;
  return f;
}

const Mount kPlanted{0.30, -0.20, 0.15, 0.12, -0.08, 0.25};

// A day's Sun track: azimuth 70 to 290, up to 55 degrees high at noon.
QList<CalibrationFit> sunTrack(const Mount& m, double step = 10) {
  QList<CalibrationFit> fits;
  for (double az = 70; az <= 290; az += step)
    fits.append(fitAt(m, az, 8 + 47 * std::sin(std::numbers::pi * (az - 70) / 220)));
  return fits;
}

// The exact correction's miss by a correction function, as a sky angle.
template <typename Correction>
double missDeg(const Mount& m, double azDeg, double elDeg, Correction correction) {
  const auto [az, el] = correction(azDeg, elDeg);
  const auto [skyAz, skyEl] = azEl(beam(m, az, el));
  return std::hypot(std::remainder(skyAz - azDeg, 360.0) * std::cos(elDeg * kDeg), skyEl - elDeg);
}

class Source : public TrackingSource {
 public:
  explicit Source(const QString& folder) {
    seams_.clock = [] { return QDateTime(QDate(2027, 6, 21), QTime(12, 34, 56), QTimeZone::utc()); };
    seams_.programFolderOverride = folder;
    seams_.trackdBase = QStringLiteral("http://127.0.0.1:9");  // never asked in these tests
    station_.locator = QStringLiteral("JO22DI");
    station_.bandMhz = 10368;
  }
  const StationInputs& inputs() const override { return station_; }
  const Seams& seams() const override { return seams_; }
  Seams seams_;

 private:
  StationInputs station_;
};

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class PointingCalibrationTest : public QObject {
  Q_OBJECT

 private slots:
  void theExactMountAgreesWithTheSmallAngleTermsToSecondOrder() {
    // Not the test of the fitter, the test of this file's geometry: its
    // corrections and the model's at the planted terms differ by their
    // squares only.
    PointingModel model{kPlanted.ia, kPlanted.ie, kPlanted.ca, kPlanted.tn, kPlanted.te, kPlanted.sag};
    for (double az : {0.0, 45.0, 135.0, 250.0})
      for (double el : {5.0, 30.0, 60.0}) {
        const auto [cAz, cEl] = commandFor(kPlanted, az, el);
        const auto [mAz, mEl] = model.correction(az, el);
        QVERIFY2(std::abs(std::remainder(cAz - az, 360.0) - mAz) * std::cos(el * kDeg) < 0.005,
                 qPrintable(QStringLiteral("az %1 el %2").arg(az).arg(el)));
        QVERIFY(std::abs(cEl - el - mEl) < 0.005);
      }
  }

  void theFitRecoversAPlantedMount_data() {
    QTest::addColumn<double>("noiseDeg");
    QTest::newRow("exact fits") << 0.0;
    QTest::newRow("fits scattered 0.03 deg") << 0.03;
  }
  void theFitRecoversAPlantedMount() {
    QFETCH(double, noiseDeg);
    // Two days' tracks, summer and winter, plus a few points between.
    std::mt19937 noise(11);
    QList<CalibrationFit> fits;
    for (double az = 60; az <= 300; az += 15) {
      fits.append(fitAt(kPlanted, az, 6 + 56 * std::sin(std::numbers::pi * (az - 60) / 240), &noise, noiseDeg));
      if (az >= 130 && az <= 230) fits.append(fitAt(kPlanted, az, 6 + 10 * std::sin(std::numbers::pi * (az - 130) / 100), &noise, noiseDeg));
    }
    const ModelResult r = fitPointingModel(fits);
    QVERIFY(!r.refusal);
    QVERIFY(r.model);
    const PointingModel& m = *r.model;
    const double termTolerance = noiseDeg == 0 ? 0.003 : 0.03;
    qInfo("recovered IA %.4f IE %.4f CA %.4f TN %.4f TE %.4f S %.4f", m.iaDeg, m.ieDeg, m.caDeg, m.tnDeg, m.teDeg,
          m.sagDeg);
    // The azimuth offset and the collimation differ only by sec E: with
    // scattered fits they trade against each other far more than the
    // pointing they give does.
    const double iaCaTolerance = noiseDeg == 0 ? 0.003 : 0.1;
    QVERIFY2(std::abs(m.iaDeg - kPlanted.ia) < iaCaTolerance, qPrintable(QString::number(m.iaDeg)));
    QVERIFY2(std::abs(m.ieDeg - kPlanted.ie) < termTolerance, qPrintable(QString::number(m.ieDeg)));
    QVERIFY2(std::abs(m.caDeg - kPlanted.ca) < iaCaTolerance, qPrintable(QString::number(m.caDeg)));
    QVERIFY2(std::abs(m.tnDeg - kPlanted.tn) < termTolerance, qPrintable(QString::number(m.tnDeg)));
    QVERIFY2(std::abs(m.teDeg - kPlanted.te) < termTolerance, qPrintable(QString::number(m.teDeg)));
    QVERIFY2(std::abs(m.sagDeg - kPlanted.sag) < termTolerance, qPrintable(QString::number(m.sagDeg)));
    // At every scanned direction the model points within a tenth of the beam.
    double worst = 0;
    for (const CalibrationFit& f : fits)
      worst = std::max(worst, missDeg(kPlanted, f.azDeg, f.elDeg, [&](double a, double e) {
                         const auto [da, de] = m.correction(a, e);
                         return std::pair{a + da, e + de};
                       }));
    qInfo("worst miss at the %d scanned directions: %.4f deg", int(fits.size()), worst);
    QVERIFY2(worst < kBeamDeg / 10, qPrintable(QString::number(worst)));
    if (noiseDeg == 0) QVERIFY2(worst < 0.005, qPrintable(QString::number(worst)));
    // Uncorrected the same mount misses by several tenths.
    QVERIFY(missDeg(kPlanted, 180, 50, [](double a, double e) { return std::pair{a, e}; }) > 0.3);
  }

  void theProposedTablePointsAlongTheSunsTrack() {
    // The fixed offsets stay in Config.txt, some correction already in force.
    const QList<CalibrationFit> fits = sunTrack(kPlanted);
    const ModelResult r = fitPointingModel(fits);
    QVERIFY(r.model);
    PointingCorrection c;
    c.azOffsetDeg = 0.1;
    c.elOffsetDeg = -0.05;
    const auto table = proposedTable(*r.model, fits, c.azOffsetDeg, c.elOffsetDeg);
    QVERIFY(table);
    QCOMPARE(table->byAz.size(), 24);
    QCOMPARE(table->byEl.size(), 10);
    // What the file holds is what is read back.
    TableProblem problem;
    QCOMPARE(readCorrectionTable(writeCorrectionTable(*table), &problem), table);
    c.table = *table;
    double worst = 0;
    for (double az = 70; az <= 290; az += 2.5) {
      const double el = 8 + 47 * std::sin(std::numbers::pi * (az - 70) / 220);
      worst = std::max(worst, missDeg(kPlanted, az, el, [&](double a, double e) { return c.apply(a, e); }));
    }
    QVERIFY2(worst < kBeamDeg / 10, qPrintable(QString::number(worst)));
    // The fits' own misses: before (none in force) the mount's, after a few thousandths.
    QList<PointingMiss> before, after;
    for (const CalibrationFit& f : fits) {
      before.append(missBefore(f));
      after.append(missWith(f, c));
    }
    QVERIFY(rmsDeg(before) > 0.3);
    QVERIFY2(rmsDeg(after) < 0.02, qPrintable(QString::number(rmsDeg(after))));
  }

  void setsThatCannotSeparateTheTermsAreRefused_data() {
    QTest::addColumn<QList<CalibrationFit>>("fits");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("term");
    const auto K = [](ModelRefusal::Kind k) { return int(k); };
    QList<CalibrationFit> three = sunTrack(kPlanted, 100);
    QTest::newRow("three fits") << three.mid(0, 3) << K(ModelRefusal::Kind::TooFewFits) << QString();
    QList<CalibrationFit> oneEl, oneAz, high = sunTrack(kPlanted, 40);
    for (double az : {90.0, 140.0, 200.0, 250.0, 300.0}) oneEl.append(fitAt(kPlanted, az, 30));
    for (double el : {10.0, 25.0, 40.0, 55.0, 70.0}) oneAz.append(fitAt(kPlanted, 180, el));
    // One elevation: the collimation is the azimuth offset over again.
    QTest::newRow("one elevation") << oneEl << K(ModelRefusal::Kind::Degenerate) << QStringLiteral("CA");
    // One azimuth, south: the north tilt is an elevation offset there.
    QTest::newRow("one azimuth") << oneAz << K(ModelRefusal::Kind::Degenerate) << QStringLiteral("TN");
    high.append(fitAt(kPlanted, 180, 84));
    QTest::newRow("a fit near the zenith") << high << K(ModelRefusal::Kind::TooHigh) << QString();
  }
  void setsThatCannotSeparateTheTermsAreRefused() {
    QFETCH(QList<CalibrationFit>, fits);
    QFETCH(int, kind);
    QFETCH(QString, term);
    const ModelResult r = fitPointingModel(fits);
    QVERIFY(!r.model);
    QVERIFY(r.refusal);
    QCOMPARE(int(r.refusal->kind), kind);
    QCOMPARE(r.refusal->term, term);
  }

  void applyWritesTheFileWholeAndKeepsTheOldOne() {
    QTemporaryDir folder;
    Source source(folder.path());
    const QString path = folder.path() + QStringLiteral("/pointing_correction.csv");
    const QByteArray old = "kind,angle,daz,del\naz,0,0.100,-0.050\nel,10,,0.150\n";
    {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(old);
    }
    RotatorLink rotator;
    RigLink rig;
    RotatorSettings settings;
    TableProblem problem;
    settings.correction.table = *readCorrectionTable(old, &problem);
    rotator.setSettings(settings);
    QList<QString> questions;
    QMessageBox::StandardButton answer = QMessageBox::No;
    source.seams_.messageBox = [&](QWidget*, QMessageBox::Icon, const QString&, const QString& text,
                                   QMessageBox::StandardButtons) {
      questions.append(text);
      return answer;
    };
    SunNoiseWindow sun(source, &rotator, &rig, [&](const RotatorSettings& s) { rotator.setSettings(s); });
    CalibrationWindow* w = sun.calibrationWindow();
    QVERIFY(w);
    QVERIFY(!w->applyButton()->isEnabled());
    // The fits as scans made with the old table in force would find them.
    const QList<CalibrationFit> track = sunTrack(kPlanted, 20);
    for (int i = 0; i < track.size(); ++i) {
      CalibrationFit f = track[i];
      const auto [az, el] = settings.correction.apply(f.azDeg, f.elDeg);
      f.appliedDAzDeg = az - f.azDeg;
      f.appliedDElDeg = el - f.elDeg;
      f.dAzDeg -= f.appliedDAzDeg;
      f.dElDeg -= f.appliedDElDeg;
      w->addFit(f);
      QCOMPARE(w->applyButton()->isEnabled(), i + 1 >= kMinCalibrationFits);
    }
    QVERIFY(w->proposed());
    const CorrectionTable proposed = *w->proposed();
    // The model is the mount's, whatever table the scans were made with.
    QVERIFY(std::abs(w->model()->tnDeg - kPlanted.tn) < 0.003);
    QVERIFY(std::abs(w->model()->sagDeg - kPlanted.sag) < 0.003);

    // Declined: nothing written.
    w->apply();
    QCOMPARE(questions.size(), 1);
    QCOMPARE(readAll(path), old);
    QCOMPARE(rotator.settings().correction.table, settings.correction.table);

    answer = QMessageBox::Yes;
    w->apply();
    QCOMPARE(questions.size(), 2);
    const QString backup = path + QStringLiteral(".bak-20270621-123456");
    QVERIFY2(questions.back().contains(QStringLiteral("pointing_correction.csv.bak-20270621-123456")),
             qPrintable(questions.back()));
    QCOMPARE(readAll(backup), old);
    QCOMPARE(readAll(path), writeCorrectionTable(proposed));
    QCOMPARE(rotator.settings().correction.table, proposed);
    // Nothing else left in the folder but the log of the fits.
    QStringList names = QDir(folder.path()).entryList(QDir::Files);
    names.sort();
    QCOMPARE(names, (QStringList{QStringLiteral("pointing_calibration_log.csv"), QStringLiteral("pointing_correction.csv"),
                                 QStringLiteral("pointing_correction.csv.bak-20270621-123456")}));
    const QList<QByteArray> log = readAll(folder.path() + QStringLiteral("/pointing_calibration_log.csv")).split('\n');
    QCOMPARE(log.size(), track.size() + 2);  // header, rows, the last line's end
    QCOMPARE(log[0].trimmed(), calibrationLogHeader().toUtf8());
    QVERIFY(log[1].startsWith("2027-06-21 06:00:00,70.000,8.000,"));
  }
};

QTEST_MAIN(PointingCalibrationTest)
#include "pointing_calibration_test.moc"
