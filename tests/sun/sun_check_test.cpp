// The Sun-noise check end to end: the window asks the real trackd for the
// Sun, the real rotctld -m 1 (6 deg/s) points the antenna, and orvane-simsky
// stands in for the radio, hearing the real Sun through a Gaussian beam with
// a planted pointing offset. The measurement gives the Y-factor the
// simulation was told, the scan finds the planted offset; the window refuses
// to start without its links or with the Sun below the horizon. Also the fit
// on its own and the level read from the real rigctld -m 1. On a radio
// source (Cas A in place of the Sun) the measurement gives the G/T of a
// system temperature planted in the simulation; a source the service does
// not know, or one without a flux, is refused with the reason.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTest>
#include <cmath>
#include <numbers>

#include "../rotator/rotctld_peer.h"
#include "rig/rig_link.h"
#include "rotator/rotator_link.h"
#include "service_process.h"
#include "shared/seams.h"
#include "shared/tracking_source.h"
#include "support/qt_test_helpers.h"
#include "sun/sun_check.h"
#include "sun/sun_log.h"
#include "sun/sun_noise_window.h"

namespace {

// The station and its clock: JO22DI, 2027-06-21 06:00 UTC onwards, when the
// Sun stands in the east-north-east about 25 deg high.
const QDateTime kMorning(QDate(2027, 6, 21), QTime(6, 0), QTimeZone::utc());
const QDateTime kNight(QDate(2027, 6, 21), QTime(0, 0), QTimeZone::utc());
// 22:00 UTC: the Sun below the horizon, Cas A about 36 deg high in the north-east.
const QDateTime kEvening(QDate(2027, 6, 21), QTime(22, 0), QTimeZone::utc());
constexpr double kBeamDeg = 3.0;

class Source : public TrackingSource {
 public:
  explicit Source(const QDateTime& start) {
    QElapsedTimer* run = &running_;
    run->start();
    seams_.clock = [start, run] { return start.addMSecs(run->elapsed()); };
    station_.locator = QStringLiteral("JO22DI");
    station_.bandMhz = 1296;
  }
  const StationInputs& inputs() const override { return station_; }
  const Seams& seams() const override { return seams_; }
  Seams seams_;

 private:
  QElapsedTimer running_;
  StationInputs station_;
};

// orvane-simsky on a free port, ended by its process id.
class SimSky {
 public:
  bool start(quint16 rotctldPort, const QDateTime& clockStart, double offsetAz, double offsetEl, double noiseDb,
             std::vector<std::string> more = {}, double beamDeg = kBeamDeg) {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost)) return false;
    port_ = probe.serverPort();
    probe.close();
    const std::string exe = ORVANE_PROGRAM_DIR "/orvane-simsky";
    std::vector<std::string> args{exe,
                                  "--port", std::to_string(port_),
                                  "--rotctld-port", std::to_string(rotctldPort),
                                  "--kernel-dir", ORVANE_PROGRAM_DIR,
                                  "--grid", "JO22DI", "--alt", "10",
                                  "--beam", std::to_string(beamDeg),
                                  "--offset-az", std::to_string(offsetAz),
                                  "--offset-el", std::to_string(offsetEl),
                                  "--sun-y-db", "15", "--floor-db", "-40", "--noise-db", std::to_string(noiseDb), "--seed", "7",
                                  "--clock-start", clockStart.toString("yyyy-MM-dd HH:mm:ss").toStdString()};
    args.insert(args.end(), more.begin(), more.end());
    return spawnListening(std::move(args), port_, &pid_);
  }
  ~SimSky() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  quint16 port() const { return port_; }

 private:
  quint16 port_ = 0;
  pid_t pid_ = -1;
};

// The station's figures as the test's window keeps them.
SunStation station() {
  SunStation s;
  s.dishM = 3;
  s.beamDeg = kBeamDeg;
  s.tsysK = 100;
  s.flux = {{1415, 100}, {2800, 120}};
  s.averageSecs = 1;
  return s;
}

// Everything a check needs, up and linked.
struct Station {
  explicit Station(const QDateTime& start) : source(start) {}

  bool startTrackd() {
    const int port = trackd.start();
    if (port <= 0) return false;
    source.seams_.trackdBase = QStringLiteral("http://127.0.0.1:%1").arg(port);
    source.seams_.programFolderOverride = folder.path();
    return true;
  }
  void connectRotator() {
    RotatorSettings s;
    s.hamlibHost = QStringLiteral("127.0.0.1");
    s.hamlibPort = rotctld.portText();
    rotator.setSettings(s);
    rotator.command(RotatorLink::Mode::Hamlib, QString(), QString(), QString());
  }
  void connectRadio(quint16 port) {
    RigSettings s;
    s.port = port;
    rig.setSettings(s);
    rig.connectRig();
  }
  SunNoiseWindow* makeWindow() {
    window = std::make_unique<SunNoiseWindow>(source, &rotator, &rig,
                                              [this](const RotatorSettings& s) { rotator.setSettings(s); });
    window->setStation(station());
    SunCheck::Settings c = window->check()->settings();
    c.settleMs = 100;
    c.scanHalfSteps = 2;  // 5 x 5 points a beam's third apart
    window->check()->setSettings(c);
    window->resize(760, 380);
    window->open();
    return window.get();
  }

  QTemporaryDir folder;
  Source source;
  ServiceProcess trackd{"trackd"};
  RotctldPeer rotctld;
  RotatorLink rotator;
  RigLink rig;
  std::unique_ptr<SunNoiseWindow> window;
};

}  // namespace

class SunCheckTest : public QObject {
  Q_OBJECT

 private slots:
  void theFitFindsTheBeamPeak_data() {
    QTest::addColumn<int>("halfSteps");
    QTest::addColumn<double>("x0");
    QTest::addColumn<double>("y0");
    QTest::addColumn<double>("elDeg");
    QTest::newRow("centred") << 4 << 0.0 << 0.0 << 30.0;
    QTest::newRow("off both ways") << 4 << 0.6 << -0.4 << 30.0;
    QTest::newRow("near an edge, high Sun") << 4 << -1.1 << 0.9 << 60.0;
    // Half power reaches two rows only: the quarter-power points decide.
    QTest::newRow("between two rows, 5 x 5") << 2 << 0.75 << -0.5 << 20.0;
  }
  void theFitFindsTheBeamPeak() {
    QFETCH(int, halfSteps);
    QFETCH(double, x0);
    QFETCH(double, y0);
    QFETCH(double, elDeg);
    // A 3 deg Gaussian beam, Y 15 dB over a -40 dB floor, on a grid 1 deg apart.
    QList<SunScanPoint> grid = scanGrid(halfSteps, 1.0);
    const int side = 2 * halfSteps + 1;
    QCOMPARE(grid.size(), side * side);
    QCOMPARE(grid[side - 1].xDeg, double(halfSteps));  // the first row left to right...
    QCOMPARE(grid[side].xDeg, double(halfSteps));      // ...the second back
    QCOMPARE(grid[2 * side - 1].xDeg, double(-halfSteps));
    for (SunScanPoint& p : grid) {
      const double d2 = (p.xDeg - x0) * (p.xDeg - x0) + (p.yDeg - y0) * (p.yDeg - y0);
      const double power = 1e-4 * (1 + (std::pow(10, 1.5) - 1) * std::exp(-4 * std::log(2) * d2 / 9));
      p.levelDb = 10 * std::log10(power);
    }
    const auto fit = fitBeamPeak(grid, -40, elDeg);
    QVERIFY(fit);
    QVERIFY(std::abs(fit->xDeg - x0) < 1e-6);
    QVERIFY(std::abs(fit->yDeg - y0) < 1e-6);
    QVERIFY(std::abs(fit->azOffsetDeg - x0 / std::cos(elDeg * std::numbers::pi / 180)) < 1e-6);
    QCOMPARE(fit->elOffsetDeg, fit->yDeg);
    QVERIFY(fit->pointsUsed >= 6);
  }

  void noPeakNoFit() {
    QList<SunScanPoint> flat = scanGrid(2, 1.0);
    for (SunScanPoint& p : flat) p.levelDb = -40;
    QVERIFY(!fitBeamPeak(flat, -40, 30));      // nothing above the floor
    QList<SunScanPoint> valley = scanGrid(2, 1.0);
    for (SunScanPoint& p : valley) p.levelDb = -30 + 0.5 * (p.xDeg * p.xDeg + p.yDeg * p.yDeg);
    QVERIFY(!fitBeamPeak(valley, -40, 30));    // a bowl has no peak
    QList<SunScanPoint> unmeasured = scanGrid(2, 1.0);
    QVERIFY(!fitBeamPeak(unmeasured, -40, 30));
    // Rising to a grid's edge: the peak lies beyond what was measured.
    QList<SunScanPoint> slope = scanGrid(2, 1.0);
    for (SunScanPoint& p : slope) p.levelDb = -40 + 10 * std::log10(1 + 30 * std::exp(-0.3 * std::pow(p.xDeg - 6, 2) - 0.3 * p.yDeg * p.yDeg));
    QVERIFY(!fitBeamPeak(slope, -40, 30));
  }

  void theLevelIsReadFromRigctld() {
    RotctldPeer peer(QStringLiteral("rigctld"), {"-P", "RIG"});
    QVERIFY(peer.start());
    RigLink rig;
    RigSettings s;
    s.port = peer.port();
    rig.setSettings(s);
    rig.connectRig();
    QTRY_VERIFY_WITH_TIMEOUT(rig.linked(), 10000);
    QList<double> levels;
    connect(&rig.client(), &RigctldClient::levelRead, this, [&](RigLevel level, double v) {
      if (level == RigLevel::Strength) levels << v;
    });
    QCOMPARE(rig.client().readLevel(RigLevel::Strength), QStringLiteral("l STRENGTH"));
    QTRY_COMPARE_WITH_TIMEOUT(levels.size(), 1, 5000);
    QVERIFY(levels[0] > -100 && levels[0] < 100);
    QVERIFY(rig.linked());  // the bare value line did not upset the link
  }

  void theFiguresFollowTheSessionsTick() {
    Station st(kMorning);
    QVERIFY(st.startTrackd());
    SunNoiseWindow* w = st.makeWindow();
    QTRY_VERIFY_WITH_TIMEOUT(w->figures().has_value(), 10000);
    QVERIFY(w->figures()->sunElDeg < 30);  // opened before any tick: the clock's morning
    // The session's tick at noon: the figures are the noon Sun's, high in the south.
    w->tick(QDateTime(QDate(2027, 6, 21), QTime(12, 0), QTimeZone::utc()));
    QTRY_VERIFY_WITH_TIMEOUT(w->figures()->sunElDeg > 55, 10000);
    QVERIFY(w->figures()->sunAzDeg > 160 && w->figures()->sunAzDeg < 200);
    // Refreshed on its own, it keeps to the latest tick's instant.
    int asked = 0;
    connect(w, &SunNoiseWindow::figuresChanged, this, [&] { ++asked; });
    w->refreshFigures();
    QTRY_COMPARE_WITH_TIMEOUT(asked, 1, 10000);
    QVERIFY(w->figures()->sunElDeg > 55);
    // Closed, the ticks ask for nothing.
    w->close();
    asked = 0;
    w->tick(kMorning);
    QTest::qWait(500);
    QCOMPARE(asked, 0);
  }

  // Minimised or hidden, the window asks trackd nothing at the ticks; back
  // in sight it asks at once for the latest tick's instant, without waiting
  // for the next tick.
  void outOfSightAsksNothingAndCatchesUp() {
    Station st(kMorning);
    QVERIFY(st.startTrackd());
    SunNoiseWindow* w = st.makeWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTRY_VERIFY_WITH_TIMEOUT(w->figures().has_value() && !w->requestUnderWay(), 10000);
    QVERIFY(w->figures()->sunElDeg < 30);
    const QDateTime noon(QDate(2027, 6, 21), QTime(12, 0), QTimeZone::utc());
    w->showMinimized();
    QTRY_VERIFY(w->isMinimized());
    w->tick(noon);
    QVERIFY(!w->requestUnderWay());
    QVERIFY(w->figures()->sunElDeg < 30);
    w->showNormal();
    QTRY_VERIFY(!w->isMinimized());
    QTRY_VERIFY_WITH_TIMEOUT(w->figures()->sunElDeg > 55, 10000);  // noon's, with no tick since
    // Hidden (not closed): the same.
    QTRY_VERIFY_WITH_TIMEOUT(!w->requestUnderWay(), 10000);
    w->hide();
    w->tick(kMorning);
    QVERIFY(!w->requestUnderWay());
    w->show();
    QTRY_VERIFY_WITH_TIMEOUT(w->figures()->sunElDeg < 30, 10000);
  }

  void theWindowRefusesWithoutItsLinksOrTheSun() {
    Station st(kMorning);
    QVERIFY(st.startTrackd());
    QVERIFY(st.rotctld.start());
    RotctldPeer rigctld(QStringLiteral("rigctld"), {"-P", "RIG"});
    QVERIFY(rigctld.start());
    SunNoiseWindow* w = st.makeWindow();
    QTRY_VERIFY_WITH_TIMEOUT(w->figures().has_value(), 10000);

    w->measure();
    QVERIFY2(w->statusText().contains(QStringLiteral("el rotor no está conectado")), qPrintable(w->statusText()));
    st.connectRotator();
    QTRY_VERIFY_WITH_TIMEOUT(st.rotator.linkUp(), 10000);
    w->scan();
    QVERIFY2(w->statusText().contains(QStringLiteral("la radio no está conectada")), qPrintable(w->statusText()));
    QVERIFY(!w->check()->running());
    QVERIFY(!st.rotator.heldByTarget());

    // At midnight the Sun is below the horizon.
    Station night(kNight);
    QVERIFY(night.startTrackd());
    night.rotctld = RotctldPeer();
    QVERIFY(night.rotctld.start());
    night.connectRotator();
    night.connectRadio(rigctld.port());
    SunNoiseWindow* n = night.makeWindow();
    QTRY_VERIFY_WITH_TIMEOUT(night.rotator.linkUp() && night.rig.linked() && n->figures().has_value(), 10000);
    QVERIFY(n->figures()->sunElDeg < 0);
    n->measure();
    QVERIFY2(n->statusText().contains(QStringLiteral("el Sol está bajo el horizonte")), qPrintable(n->statusText()));
    QVERIFY(!n->check()->running());
    QVERIFY(!night.rotator.heldByTarget());
  }

  void theMeasurementGivesTheSimulatedSunNoise() {
    Station st(kMorning);
    QVERIFY(st.startTrackd());
    QVERIFY(st.rotctld.start());
    SimSky sky;
    // Whole-dB readings with a little noise, two seconds at each point.
    QVERIFY(sky.start(st.rotctld.port(), kMorning, 0, 0, 0.2));
    st.connectRotator();
    st.connectRadio(sky.port());
    SunNoiseWindow* w = st.makeWindow();
    QTRY_VERIFY_WITH_TIMEOUT(st.rotator.linkUp() && st.rig.linked() && w->figures().has_value(), 10000);
    QVERIFY(w->figures()->sunElDeg > 15);
    SunStation twoSeconds = w->station();
    twoSeconds.averageSecs = 2;
    w->setStation(twoSeconds);
    QString logged;
    connect(w, &SunNoiseWindow::measurementLogged, this, [&](const QString& path) { logged = path; });

    w->measure();
    QVERIFY2(w->check()->running(), qPrintable(w->statusText()));
    QVERIFY(st.rotator.heldByTarget());
    QTRY_VERIFY_WITH_TIMEOUT(!w->resultText().isEmpty(), 120000);
    // 15 dB told to the simulation, read in whole dB with 0.2 dB of noise.
    QVERIFY2(w->resultText().contains(QStringLiteral("Y = 1")), qPrintable(w->resultText()));
    const double y = w->resultText().section(QStringLiteral("Y = "), 1).section(u' ', 0, 0).toDouble();
    QVERIFY2(std::abs(y - 15.0) < 0.5, qPrintable(w->resultText()));
    QVERIFY(w->resultText().contains(QStringLiteral("Esperado")));
    QVERIFY(!st.rotator.heldByTarget());  // back to the Moon
    QCOMPARE(logged, QDir(st.folder.path()).filePath(kSunLogFileName));
    QFile log(logged);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    QCOMPARE(lines[0].trimmed(), sunLogHeader().toLatin1());
    QVERIFY(lines[1].startsWith("2027-06-21 06:"));
    QVERIFY(lines[1].contains(",1296,"));

    // Escape stops the rotator and the measurement; it stays halted.
    w->measure();
    QTRY_VERIFY_WITH_TIMEOUT(st.rotctld.position().first > 1.0 || w->check()->step() != SunCheck::Step::ToSun, 10000);
    QTest::keyClick(w, Qt::Key_Escape);
    QVERIFY(!w->check()->running());
    QVERIFY(st.rotator.heldByTarget());
    QVERIFY(w->statusText().contains(QStringLiteral("Detenido")));
    w->close();
    QVERIFY(!st.rotator.heldByTarget());
  }

  void theScanFindsThePlantedOffset() {
    Station st(kMorning);
    QVERIFY(st.startTrackd());
    QVERIFY(st.rotctld.start());
    SimSky sky;
    const double plantedAz = 0.8, plantedEl = -0.5;
    // Enough noise to dither the whole-dB readings between neighbouring points.
    QVERIFY(sky.start(st.rotctld.port(), kMorning, plantedAz, plantedEl, 0.5));
    st.connectRotator();
    st.connectRadio(sky.port());
    SunNoiseWindow* w = st.makeWindow();
    QTRY_VERIFY_WITH_TIMEOUT(st.rotator.linkUp() && st.rig.linked() && w->figures().has_value(), 10000);
    RotatorSettings before = st.rotator.settings();
    before.correction.azOffsetDeg = 0.1;  // an offset already set: the scan measures what is left
    st.rotator.setSettings(before);

    w->scan();
    QVERIFY2(w->check()->running(), qPrintable(w->statusText()));
    QCOMPARE(w->check()->scanPoints().size(), 25);
    QTRY_VERIFY_WITH_TIMEOUT(!w->fitText().isEmpty(), 170000);
    QVERIFY2(w->applyButton()->isEnabled(), qPrintable(w->fitText()));
    for (const SunScanPoint& p : w->check()->scanPoints()) QVERIFY(p.levelDb.has_value());

    // The rotator went where the sky points plus the offset already set, so
    // the scan found what was left of the planted one; added to it, the
    // offsets are the planted ones within a tenth of the beamwidth.
    w->applyOffsets();
    const PointingCorrection& after = st.rotator.settings().correction;
    const double cosEl = std::cos(w->figures()->sunElDeg * std::numbers::pi / 180);
    QVERIFY2(std::abs((after.azOffsetDeg - plantedAz) * cosEl) < kBeamDeg / 10, qPrintable(w->fitText()));
    QVERIFY2(std::abs(after.elOffsetDeg - plantedEl) < kBeamDeg / 10, qPrintable(w->fitText()));
    QVERIFY(!w->applyButton()->isEnabled());  // once

    // The measurement beside the scan, for the picture.
    w->measure();
    QTRY_VERIFY_WITH_TIMEOUT(!w->resultText().isEmpty(), 120000);
    saveScreenshot(w, QStringLiteral("sun-noise-scan"));
  }

  // A 25 m dish at 1296 MHz (efficiency 0.55) on Cas A. The window's figures
  // say Tsys 40 K; the simulated sky is given the Y-factor of a 60 K system,
  // worked out from the aperture (Y - 1 = S Ae / (2 k T K)), so the G/T
  // measured must come out as the planted one, 1.76 dB under the expected.
  void theGOverTOfCasAIsMeasured() {
    Station st(kEvening);
    QVERIFY(st.startTrackd());
    QVERIFY(st.rotctld.start());
    SunNoiseWindow* w = st.makeWindow();
    SunStation big = station();
    big.dishM = 25;
    big.efficiency = 0.55;
    big.beamDeg = 0;  // 70 lambda / D
    big.tsysK = 40;
    big.averageSecs = 8;
    w->setStation(big);
    QTRY_VERIFY_WITH_TIMEOUT(w->figures().has_value(), 10000);
    QVERIFY(!w->figures()->source);  // the Sun until told otherwise
    QTRY_VERIFY_WITH_TIMEOUT(!w->sources().isEmpty(), 10000);
    auto* combo = w->findChild<QComboBox*>(QStringLiteral("targetCombo"));
    QVERIFY(combo);
    QCOMPARE(combo->currentText(), QStringLiteral("Sol"));
    const int casA = combo->findText(QStringLiteral("Cas A"));
    QVERIFY(casA > 0);
    combo->setCurrentIndex(casA);
    emit combo->activated(casA);
    QCOMPARE(w->target().kind, SunTarget::Kind::Source);
    QTRY_VERIFY_WITH_TIMEOUT(w->figures() && w->figures()->source, 10000);
    const SunFigures f = *w->figures();
    const SourceFigures cas = *f.source;
    QVERIFY2(cas.elDeg > 30 && cas.elDeg < 42 && cas.azDeg > 30 && cas.azDeg < 45, qPrintable(w->statusText()));
    QVERIFY(f.sunElDeg < -5);
    QVERIFY(cas.fluxJy > 1500 && cas.fluxJy < 2000);

    constexpr double kBoltzmann = 1.380649e-23;
    const double lambda = 299792458.0 / 1296e6;
    const double apertureM2 = 0.55 * std::numbers::pi * 25 * 25 / 4;
    const double plantedTsys = 60;
    const double plantedY = 1 + cas.fluxJy * 1e-26 * apertureM2 / (2 * kBoltzmann * plantedTsys * cas.bwcf);
    const double plantedGOverT = 10 * std::log10(4 * std::numbers::pi * apertureM2 / (lambda * lambda) / plantedTsys);
    // The expected Y is the station's 40 K one, worked out the same way.
    const double expectedY = 1 + cas.fluxJy * 1e-26 * apertureM2 / (2 * kBoltzmann * 40 * cas.bwcf);
    QVERIFY2(std::abs(cas.yDb - 10 * std::log10(expectedY)) < 0.01, qPrintable(QString::number(cas.yDb)));

    const auto& src = w->sources()[casA - 1];
    SimSky sky;
    // The simulation's clock set to the window's, so that both see Cas A at one place.
    QVERIFY(sky.start(st.rotctld.port(), st.source.seams().utcNow(), 0, 0, 0.5,
                      {"--source-ra", std::to_string(src.raDeg), "--source-dec", std::to_string(src.decDeg),
                       "--source-y-db", std::to_string(10 * std::log10(plantedY))},
                      f.beamDeg));
    st.connectRotator();
    st.connectRadio(sky.port());
    QTRY_VERIFY_WITH_TIMEOUT(st.rotator.linkUp() && st.rig.linked(), 10000);
    QString logged;
    connect(w, &SunNoiseWindow::measurementLogged, this, [&](const QString& path) { logged = path; });

    w->measure();
    QVERIFY2(w->check()->running(), qPrintable(w->statusText()));
    QVERIFY(!combo->isEnabled());  // the target stays while the check runs
    QTRY_VERIFY_WITH_TIMEOUT(w->statusText().contains(QStringLiteral("Llevando el rotor a Cas A")) ||
                                 w->check()->step() != SunCheck::Step::ToSun,
                             10000);
    QTRY_VERIFY_WITH_TIMEOUT(!w->resultText().isEmpty(), 150000);
    const QString result = w->resultText();
    const double y = result.section(QStringLiteral("Y = "), 1).section(u' ', 0, 0).toDouble();
    const double gt = result.section(QStringLiteral("G/T medida: "), 1).section(u' ', 0, 0).toDouble();
    qInfo("Cas A: expected Y %.2f dB, planted %.2f dB, measured %.2f dB; planted G/T %.2f dB/K, measured %.2f dB/K",
          cas.yDb, 10 * std::log10(plantedY), y, plantedGOverT, gt);
    QVERIFY2(result.startsWith(QStringLiteral("Medido: Cas A")), qPrintable(result));
    QVERIFY2(std::abs(y - 10 * std::log10(plantedY)) < 0.4, qPrintable(result));
    // Whole-dB readings dithered by 0.5 dB of noise, 8 s at each point.
    QVERIFY2(std::abs(gt - plantedGOverT) < 0.5, qPrintable(result));
    QVERIFY2(result.contains(QStringLiteral("esperada %1 dB/K").arg(f.gainDbi - 10 * std::log10(40), 0, 'f', 2)),
             qPrintable(result));
    QVERIFY(!st.rotator.heldByTarget());

    // The radio sources' log names the target; the Sun's log is not touched.
    QCOMPARE(logged, QDir(st.folder.path()).filePath(kSourceLogFileName));
    QVERIFY(!QFile::exists(QDir(st.folder.path()).filePath(kSunLogFileName)));
    QFile log(logged);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    QCOMPARE(lines[0].trimmed(), sourceLogHeader().toLatin1());
    QVERIFY2(lines[1].startsWith("2027-06-21 22:") && lines[1].contains(",Cas A,350.85000,58.81500,1296,"),
             lines[1].constData());
    QCOMPARE(lines[1].trimmed().split(',').size(), 12);
    QVERIFY(std::abs(lines[1].trimmed().split(',')[10].toDouble() - gt) < 0.006);
    saveScreenshot(w, QStringLiteral("sun-noise-cas-a"));
  }

  // A name the service does not know, a source without a catalogue flux at
  // the band, a typed position without its flux or with a position that is
  // not one: each is refused with its reason and nothing moves; given what
  // was missing, the figures come; back on the Sun, they are the Sun's.
  void theTargetIsRefusedUntilItIsWhole() {
    Station st(kEvening);
    QVERIFY(st.startTrackd());
    QVERIFY(st.rotctld.start());
    RotctldPeer rigctld(QStringLiteral("rigctld"), {"-P", "RIG"});
    QVERIFY(rigctld.start());
    st.connectRotator();
    st.connectRadio(rigctld.port());
    SunNoiseWindow* w = st.makeWindow();
    QTRY_VERIFY_WITH_TIMEOUT(st.rotator.linkUp() && st.rig.linked() && w->figures().has_value(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!w->sources().isEmpty(), 10000);
    auto* combo = w->findChild<QComboBox*>(QStringLiteral("targetCombo"));
    auto* ra = w->findChild<QLineEdit*>(QStringLiteral("raEdit"));
    auto* dec = w->findChild<QLineEdit*>(QStringLiteral("decEdit"));
    auto* flux = w->findChild<QLineEdit*>(QStringLiteral("fluxEdit"));
    QVERIFY(combo && ra && dec && flux);
    auto choose = [&](const QString& text) {
      const int i = combo->findText(text);
      QVERIFY2(i >= 0, qPrintable(text));
      combo->setCurrentIndex(i);
      emit combo->activated(i);
    };
    auto type = [&](QLineEdit* edit, const QString& text) {
      edit->setText(text);
      emit edit->editingFinished();
    };
    auto refused = [&](const QString& why) {
      w->measure();
      QVERIFY2(w->statusText().startsWith(QStringLiteral("No se puede empezar")) && w->statusText().contains(why),
               qPrintable(w->statusText()));
      QVERIFY(!w->check()->running());
      QVERIFY(!st.rotator.heldByTarget());
    };

    // trackd's own reason for a name it does not have.
    SunTarget unknown;
    unknown.kind = SunTarget::Kind::Source;
    unknown.name = QStringLiteral("Nowhere A");
    QSignalSpy answered(w, &SunNoiseWindow::figuresChanged);
    w->setTarget(unknown);
    QTRY_VERIFY_WITH_TIMEOUT(answered.count() > 0, 10000);
    QVERIFY(!w->figures());
    refused(QStringLiteral("Nowhere A"));
    QVERIFY2(w->statusText().contains(QStringLiteral("source")), qPrintable(w->statusText()));

    // Orion A has no standard spectrum: the flux is asked for.
    choose(QStringLiteral("Orion A"));
    QVERIFY(flux->isVisibleTo(w) && !ra->isVisibleTo(w));
    refused(QStringLiteral("El catálogo no da el flujo de Orion A a 1296 MHz"));
    type(flux, QStringLiteral("abc"));
    refused(QStringLiteral("El flujo no es un número"));
    type(flux, QStringLiteral("2e7"));
    refused(QStringLiteral("queda fuera de 0.001 a 1000000 Jy"));
    type(flux, QStringLiteral("420,5"));
    QTRY_VERIFY_WITH_TIMEOUT(w->figures() && w->figures()->source, 10000);
    QCOMPARE(w->figures()->source->fluxJy, 420.5);
    QCOMPARE(w->figures()->source->name, QStringLiteral("Orion A"));

    // A typed position: its flux is needed, its numbers must be a position.
    choose(QStringLiteral("Posición J2000 (AR/Dec)"));
    QVERIFY(ra->isVisibleTo(w) && dec->isVisibleTo(w) && flux->text().isEmpty());
    refused(QStringLiteral("Falta el flujo de la posición a 1296 MHz"));
    type(ra, QStringLiteral("399"));
    type(flux, QStringLiteral("50"));
    refused(QStringLiteral("La ascensión recta 399° queda fuera de 0 a 360°"));
    type(ra, QStringLiteral("300"));
    type(dec, QStringLiteral("norte"));
    refused(QStringLiteral("La declinación no es un número: «norte»"));
    type(dec, QStringLiteral("40.7"));
    QTRY_VERIFY_WITH_TIMEOUT(w->figures() && w->figures()->source, 10000);
    QCOMPARE(w->figures()->source->fluxJy, 50.0);
    QVERIFY(w->figures()->source->name.isEmpty());
    QVERIFY(w->figures()->source->elDeg > 0);

    // Back on the Sun: its figures alone, and its refusal as before.
    choose(QStringLiteral("Sol"));
    QCOMPARE(w->target(), SunTarget());
    QTRY_VERIFY_WITH_TIMEOUT(w->figures().has_value(), 10000);
    QVERIFY(!w->figures()->source);
    refused(QStringLiteral("el Sol está bajo el horizonte"));
  }
};

QTEST_MAIN(SunCheckTest)
#include "sun_check_test.moc"
