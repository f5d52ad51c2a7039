// The antenna rotator link of the tracking window over one driver per kind of
// controller (rotator_driver.h): a GS-232 controller on a serial port, the
// network controller KTR over TCP, or Hamlib's rotator daemon rotctld. What
// goes out follows the operator's pointing rules (pointing_rules.h):
// tolerance, limits, pre-pointing, park and the T/R seconds.
//
// The window keeps the controls and the words; this class keeps the state,
// the frames and the failure handling, so that the window's handlers stay thin:
//   connectButton / F5 -> command(mode, port item, address, port text)
//   each tick          -> step(azimuth, elevation)
//   stateChanged       -> caption of connectButton, enable/disableRotatorControls
//   framesChanged      -> sentFrameLabel and nextFrameLabel (the text sent)
//   readBackChanged    -> the actual position and its difference
//   logged(event)      -> a log line (tracking/rotator_texts.h words it)
//   failed(failure)    -> the frame's red line (a message box for the serial
//                         port and the network controller), then its log line
//   lost(failure)      -> rotctld went away: the red line and one log line;
//                         the link retries by itself (Retrying) and comes Up
//                         again without the operator
#pragma once
#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <functional>
#include <QString>
#include <map>
#include <memory>
#include <optional>

#include "rotator/cable_wrap.h"
#include "rotator/pointing_rules.h"
#include "rotator/rotator_driver.h"
#include "rotator/rotator_settings.h"
#include "rotator/serial_port_list.h"
#include "shared/moon_track_point.h"

class RotatorLink : public QObject {
  Q_OBJECT

 public:
  enum class State {
    Idle,        // nothing open
    Connecting,  // a connection under way, no frames yet
    Up,          // the link is up: positions go out
    Retrying,    // rotctld was lost: reconnecting by itself, nothing goes out
  };
  Q_ENUM(State)
  using Mode = RotatorMode;
  using Position = RotatorPosition;

  explicit RotatorLink(QObject* parent = nullptr);
  ~RotatorLink() override;

  // The serial ports the GS-232 controller may sit on.
  void setSerialPorts(const SerialPortList& ports) { ports_ = ports; }
  // The clock of the T/R-second rule (default: the system clock, in UTC).
  void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }
  const SerialPortList& serialPorts() const { return ports_; }

  // The operator's rotator settings (defaults: the link as it always was).
  void setSettings(const RotatorSettings& s);
  const RotatorSettings& settings() const { return settings_; }
  // The T/R period of the digital-mode program followed, in seconds: the
  // T/R-second rule then counts in periods (pointing_rules.h); 0: in minutes.
  void setTrPeriodSecs(int secs) { trPeriodSecs_ = secs; }
  int trPeriodSecs() const { return trPeriodSecs_; }
  // The azimuth of the next moonrise, for pre-pointing; nothing when unknown.
  void setNextRiseAzimuth(std::optional<double> azDeg) { riseAz_ = azDeg; }
  // The Moon's track ahead (trackd's /moontrack): each pass's cable-wrap
  // side and flip are planned from it before the pass starts.
  void setMoonTrack(const QList<MoonTrackPoint>& points);
  // The plan of the pass in progress, else of the next one; nothing
  // without a track.
  std::optional<PassPlan> passPlan() const;

  // The connect button's action (and F5's): connects in the selected mode when
  // idle, disconnects an up link, and restarts a connection still under way.
  // rotctld's host and port come from the settings.
  void command(Mode mode, const QString& portItem, const QString& address, const QString& portText);
  void disconnectLink();
  // The Park button: sends the park position (rotctld: the configured park
  // position inside the limits, its own park "K" when none is set) and
  // holds the rotator there until pressed again; pressed while parked, tracking
  // resumes. Does nothing while no link is up.
  void parkOrResume();
  // Parks as the Park button does from tracking (also from a stop or a
  // pointing hold); nothing while parked already or while no link is up.
  void park();
  bool parked() const { return hold_ != Hold::None; }
  // How old the Moon position is when it is too old to follow (nothing is
  // sent while it is); nothing when it is fresh.
  void setPositionAge(std::optional<qint64> staleSecs) { staleSecs_ = staleSecs; }
  std::optional<qint64> stalePositionSecs() const { return staleSecs_; }
  // While Retrying: the delay before the next try, in milliseconds.
  int retryDelayMs() const { return retryDelayMs_; }
  static constexpr int kFirstRetryMs = 5000;
  static constexpr int kLastRetryMs = 60000;
  // Whether the latest step's target lay outside the limits (nothing sent).
  bool atLimit() const { return atLimit_; }
  // The position last commanded, and the rotator's own report, in the
  // rotator's terms (its azimuth range, a flipped elevation, the corrections
  // applied).
  std::optional<Position> commanded() const { return commanded_; }
  std::optional<Position> readBack() const { return readBack_; }
  // The same on the sky: unflipped, azimuth in 0..360, the corrections
  // taken away.
  std::optional<Position> commandedOnSky() const;
  std::optional<Position> readBackOnSky() const;
  // Where the rotator must be sent to look at a sky direction: the
  // corrections, the side of the pass and the flip applied; nothing when the
  // rotator's range does not hold it.
  std::optional<Position> rotatorPosition(double azDeg, double elDeg) const;

  // Points the antenna at a sky direction through the whole pipeline (the
  // horizon mask, the corrections, the azimuth range and flip, the
  // controller's own range) and holds it there, tracking paused, until
  // resumeTracking() or the Park button. What happened:
  enum class PointResult { Sent, NotUp, BelowFloor, OutOfRange };
  PointResult pointAt(double azDeg, double elDeg);
  void resumeTracking();
  // What step() follows: the Moon (the default), or another target named
  // `name` (the Sun, a radio source, a position of the operator's). Another
  // target is never raised to the lower limit nor pre-pointed at the
  // moonrise, and the Moon's pass plan does not choose its side or flip:
  // below its floor it is not commanded. The next step sends afresh.
  void setTarget(bool moon, const QString& name);
  bool targetIsMoon() const { return targetIsMoon_; }
  const QString& targetName() const { return targetName_; }
  // The next step sends its position even when it lies in the cell of the
  // last one sent (a manual position typed again or nudged).
  void sendAfresh();
  // Whether the latest step held the antenna because the target lay below
  // its floor (the mask or the lower limit), and that floor.
  bool belowFloor() const { return belowFloor_; }
  double lastFloorDeg() const { return lastFloorDeg_; }

  // At exit: closes whatever is open, without events.
  void shutdown();

  // The rotator step of each tick, from the Moon's azimuth and elevation as
  // the window shows them (nothing where none is known): builds the next
  // position in the current mode's form and sends it when a link is up and it
  // is due. While the Moon is below the floor (floorAt) nothing follows it:
  // the antenna holds where it is, or pre-points or parks as the settings
  // say, and the log tells once which; tracking picks up as it rises.
  void step(std::optional<double> azDeg, std::optional<double> elDeg);

  // Stops the rotator where it stands (rotctld's "S") and holds it there as
  // pointAt() does, until resumeTracking() or the Park button.
  void halt();
  // Asks the rotator where it stands now (readBackChanged follows), when the
  // link is up and the controller can tell.
  void refreshReadBack();
  // Whether pointAt() or a halt holds the rotator (tracking paused).
  bool heldByTarget() const { return hold_ == Hold::Pointed; }
  // The lowest elevation the antenna may point at an azimuth: the lower
  // limit, or the horizon mask where one is set.
  double floorAt(double azDeg) const;

  State state() const { return state_; }
  // The mode of the latest connect (the form of the frames shown).
  Mode mode() const { return mode_; }
  // Whether the mode controls (the options, the serial port list, the address
  // and port boxes) are enabled: only while idle.
  bool modeControlsEnabled() const { return state_ == State::Idle; }
  bool linkUp() const { return state_ == State::Up; }
  QString sentFrame() const { return sentFrame_; }  // last text sent, shown
  QString nextFrame() const { return nextFrame_; }  // text of the latest step in the current mode
  QString lastFrame() const { return lastFrame_; }  // what the latest sent step was judged by

 signals:
  void stateChanged(RotatorLink::State state);
  void framesChanged();  // sentFrame() or nextFrame() may have changed
  void logged(const RotatorEvent& event);
  // The link failed and is idle again: the window tells the operator.
  void failed(const RotatorFailure& failure);
  // The link to rotctld was lost; it retries by itself until it is Up again
  // (then Connected is logged) or the operator disconnects.
  void lost(const RotatorFailure& failure);
  void readBackChanged();

 private:
  enum class Hold { None, Manual, UntilRise, Pointed };
  // What the antenna does while the Moon is below its floor, as last logged.
  enum class Wait { None, Holding, PrePointing, Parked };
  void reportWait(const Aim& sky, double moonAzDeg, double moonElDeg, double floorDeg);
  // The sky aim in the rotator's terms; Kind::Limit when outside its range.
  Aim toRotator(const Aim& sky, std::optional<double>* moonAz, std::optional<double>* moonEl) const;
  void replan();

  RotatorDriver* driverFor(Mode mode);
  void open(const RotatorEndpoint& where);
  void setState(State s);
  void log(RotatorEvent::Kind kind, const QString& text = {});
  void clearFrames();
  // Forgets what was sent, the commanded and reported positions and a park.
  void forgetSent();
  void onUp();
  void onFailed(const RotatorFailure& failure);
  void sendPark();
  void retry();
  static bool isLoss(const RotatorFailure& failure);

  SerialPortList ports_;
  std::map<Mode, std::unique_ptr<RotatorDriver>> drivers_;
  RotatorDriver* driver_ = nullptr;  // the current mode's
  Mode mode_ = Mode::Com;
  State state_ = State::Idle;
  QString sentFrame_, nextFrame_, lastFrame_;
  RotatorSettings settings_;
  std::function<QDateTime()> clock_ = [] { return QDateTime::currentDateTimeUtc(); };
  std::optional<double> riseAz_;
  std::optional<Aim> lastAim_;        // the aim last sent
  std::optional<double> lastMoonEl_;  // the Moon's elevation on the previous step
  std::optional<Position> commanded_, readBack_;
  Hold hold_ = Hold::None;
  Wait wait_ = Wait::None;
  bool following_ = false;  // the latest position sent was the Moon's
  bool atLimit_ = false;
  std::optional<qint64> staleSecs_;
  int trPeriodSecs_ = 0;
  QList<MoonTrackPoint> track_;
  QList<PassPlan> plans_;
  bool refusedLogged_ = false;  // the controller's range refusal, logged once
  bool targetIsMoon_ = true;
  QString targetName_;
  bool belowFloor_ = false;
  double lastFloorDeg_ = 0;
  RotatorEndpoint where_;  // of the latest connect
  QTimer* retryTimer_ = nullptr;
  int retryDelayMs_ = 0;
};
