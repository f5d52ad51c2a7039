// The Sun-noise check of a receiving station, driven through the rotator and
// radio links: the measurement (the radio's level averaged on the Sun, on
// cold sky beside it at the same elevation, and on the Sun again: the
// Y-factor) and the pointing scan (the level on a grid of offsets around the
// Sun, and the beam's peak fitted to it: the antenna's pointing offsets).
// The rotator is held on the check's own targets while it runs (the Moon's
// steps move nothing) and given back to the Moon when it ends; a stop halts
// it where it stands and holds it there until release(). Results and
// failures are reported as values; the window words them.
#pragma once
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <optional>

#include "sun/sun_beam_fit.h"

class RigLink;
class RotatorLink;
enum class RigLevel;

// Where the Sun stands, degrees.
struct SunPlace {
  double azDeg = 0, elDeg = 0;
};

// Whether the antenna may be pointed at the Sun: it stands above the
// station's horizon there (floorDeg: the rotator's lower limit or its horizon
// mask at that azimuth, RotatorLink::floorAt).
bool sunClearOfHorizon(double azDeg, double elDeg, double floorDeg);

// The grid of a scan: offsets from -halfSteps to +halfSteps steps of stepDeg
// in both axes, row by row in elevation, each row the other way round from
// the one before (the rotator never runs back across the grid).
QList<SunScanPoint> scanGrid(int halfSteps, double stepDeg);

class SunCheck : public QObject {
  Q_OBJECT

 public:
  struct Settings {
    double beamDeg = 2;           // the antenna's half-power beamwidth
    int averageSecs = 10;         // level averaged this long at each point
    double coldAzOffsetDeg = 0;   // cold sky this far in azimuth; 0: ten beamwidths across the sky
    int scanHalfSteps = 4;        // scan grid: 2 n + 1 points a side ...
    double scanStepBeams = 1.0 / 3;  // ... of this many beamwidths
    int moveTimeoutSecs = 120;    // the rotator must be there within this
    int settleMs = 500;           // wait this long once there before averaging
  };
  // Why a check does not start.
  enum class Refusal { Busy, RotatorNotUp, RadioNotLinked, SunUnknown, SunBelowHorizon, ColdSkyTooClose };
  // Why a running check ended.
  struct Failure {
    enum class Kind { RotatorTimeout, OutsideLimits, BelowHorizon, RotatorLost, RadioLost, LevelUnavailable } kind;
    int seconds = 0;  // RotatorTimeout: the time allowed
    int code = 0;     // LevelUnavailable: the radio's RPRT code
  };
  enum class Step { Idle, ToSun, OnSun, ToCold, OnCold, ScanMove, ScanAverage };
  struct Measurement {
    double sunDb = 0, coldDb = 0;  // averages of the radio's level (Sun: both visits)
    double yDb = 0;                // sunDb - coldDb
  };

  SunCheck(RotatorLink* rotator, RigLink* rig, QObject* parent = nullptr);
  ~SunCheck() override;

  void setSettings(const Settings& s) { settings_ = s; }
  const Settings& settings() const { return settings_; }
  // The Sun's newest position (the window asks the service at each tick).
  void setSun(std::optional<SunPlace> sun) { sun_ = sun; }

  std::optional<Refusal> startMeasurement();
  std::optional<Refusal> startScan();
  // Stops the check and halts the rotator where it stands (held until release()).
  void stop();
  // Gives the rotator back to the Moon.
  void release();
  bool running() const { return step_ != Step::Idle; }
  Step step() const { return step_; }
  // The azimuth offset of cold sky for the Sun at elDeg (see Settings).
  double coldAzOffsetDeg(double elDeg) const;
  const QList<SunScanPoint>& scanPoints() const { return scan_; }

 signals:
  // Progress: `done` of `total` points; the step under way.
  void progressed(int done, int total, SunCheck::Step step);
  void measured(const SunCheck::Measurement& m);
  void scanPointMeasured(int index, const SunScanPoint& point);
  // The scan ended: its fit, or nothing when the points show no peak.
  void scanned(const std::optional<SunScanFit>& fit, double floorDb);
  void failed(const SunCheck::Failure& failure);
  void stopped();

 private:
  struct Target {
    enum class Kind { Sun, Cold, ScanPoint } kind = Kind::Sun;
    int scanIndex = -1;
  };
  std::optional<Refusal> refusal() const;
  void begin(QList<Target> plan);
  void tick();
  void startTarget();
  // Sends the target; what the rotator link made of it.
  int command();
  std::optional<SunPlace> targetPlace() const;
  bool arrived() const;
  void onLevel(RigLevel level, double value);
  void pointDone();
  void finish();
  void fail(Failure f);
  void failToPoint(int result);  // a RotatorLink::PointResult other than Sent
  void end();

  // The links may go before the check does (both are the tracking window's).
  QPointer<RotatorLink> rotator_;
  QPointer<RigLink> rig_;
  Settings settings_;
  std::optional<SunPlace> sun_;
  Step step_ = Step::Idle;
  QTimer timer_;
  QList<Target> plan_;
  int planIndex_ = 0;
  bool scanning_ = false;
  QList<SunScanPoint> scan_;
  double coldSign_ = 1;
  std::optional<SunPlace> commanded_;
  QElapsedTimer sinceCommand_, sinceArrival_, sinceAverage_;
  int readBacksSinceCommand_ = 0;
  bool settled_ = false;
  double powerSum_ = 0;
  int samples_ = 0;
  QList<double> sunPowers_;  // linear, per visit
  std::optional<double> coldPower_;
};
