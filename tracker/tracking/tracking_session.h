// The tracking session: the one-second clock of the tracking window and the
// requests it makes of the two services. The tick comes at the start of each
// UTC second of the session's clock (aimed anew at every second, so it never
// drifts), and the first one at once when ticking starts. A little before
// each second the position and the EME figures of that second are asked
// ahead, so that its tick shows them, drives the links and writes azel.dat
// with that second's own figures. Each tick it asks trackd for the
// Moon's position and the EME figures of the station, passd for the next
// moonrise and moonset (the rotator pre-points at the rise), and trackd for
// the Moon's track every few minutes; it hands the newest position to the rotator link and the
// Doppler to the radio link as numbers, and writes azel.dat (when the radio
// settings name one) with each EME reply. It owns no widget: the window gives
// it the station's inputs as a value and draws what it emits.
#pragma once
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

#include "client/eme_reply.h"
#include "client/loopback_http.h"
#include "client/moon_track_reply.h"
#include "client/target_reply.h"
#include "shared/horizon_mask.h"
#include "shared/station_inputs.h"
#include "tracking/azel_file.h"
#include "tracking/rise_set_timeline.h"

class QTimer;
struct Seams;
class RigLink;
class RotatorLink;

class TrackingSession : public QObject {
  Q_OBJECT

 public:
  // The Moon at one instant, as the window shows it: azimuth and elevation
  // rounded to a tenth (half to even), the sub-lunar point, the distance, and
  // the apparent elevation (radio refraction at the station's height; the
  // position request asks for it) rounded the same way.
  struct Moon {
    QDateTime utc;
    double azDeg = 0, elDeg = 0, distKm = 0, latDeg = 0, lonDeg = 0;
    std::optional<double> apparentElDeg;
  };

  // Where the rotator's target stands when it is not the Moon (the Sun, a
  // radio source, a J2000 RA/Dec from trackd's /target; a manual position
  // as the operator sent it), azimuth and elevation rounded as the Moon's;
  // the elevation is the apparent one when the rotator commands it.
  struct Target {
    QDateTime utc;
    double azDeg = 0, elDeg = 0;
    QString name;                  // trackd's name ("Cas A", "Sun"); empty for RA/Dec and manual
    std::optional<double> fluxJy;  // a source's flux at the band
    std::optional<double> sizeDeg;
  };

  // Why the EME figures did not come.
  struct EmeFailure {
    enum class Kind { Unreadable, Refused, NoReply } kind = Kind::NoReply;
    int status = 0;           // Refused: the HTTP status
    QString serviceMessage;   // Refused: the service's own words, when it gave any
  };

  // What kept the radio's correction from changing this tick.
  // StalePosition: the newest Moon position is older than kStalePositionSecs.
  enum class DopplerProblem { NoFigures, DxNeeded, StalePosition };

  // A Moon position older than this (against the tick's instant) moves
  // nothing: the rotator and the radio wait for a new one.
  static constexpr qint64 kStalePositionSecs = 3;

  // The clock and the services' addresses come from `seams`, which must
  // outlive the session.
  explicit TrackingSession(const Seams& seams, QObject* parent = nullptr);
  ~TrackingSession() override;

  // The station's inputs the requests carry (the DX locator only when it is
  // one; the listing's start instant is not the session's).
  void setInputs(const StationInputs& inputs);
  const StationInputs& inputs() const { return inputs_; }
  // The links the session drives (either may be absent).
  void setRotator(RotatorLink* rotator) { rotator_ = rotator; }
  void setRig(RigLink* rig) { rig_ = rig; }

  // What a digital-mode program (WSJT-X) says at each of its status
  // messages: TX enabled, transmitting (the radio is not retuned while it
  // is, and azel.dat says T), and its T/R period in seconds, used instead of
  // the setting while the program is followed (0: the setting again).
  void setDigitalModeState(bool txEnabled, bool transmitting, int trPeriodS);
  bool digitalTxEnabled() const { return digitalTxEnabled_; }
  bool digitalTransmitting() const { return digitalTransmitting_; }
  int digitalTrPeriodS() const { return digitalTrPeriodS_; }

  // The one-second clock: startTicking() ticks at once and then at the
  // start of every UTC second until stopTicking(); tick() is its step (a
  // test may call it alone). Until the first position after starting has
  // come, a tick's position request that got no reply at all (trackd is
  // still starting) is sent again for that same second every
  // kPositionRetryMs, and likewise its EME request until trackd first
  // answers one, so that the window need not wait for the next second;
  // the tick and the requests asked ahead keep their instants.
  void startTicking();
  void stopTicking();
  bool ticking() const { return ticking_; }
  void tick();
  // The instant of the session's clock the timer is aimed at next, and what
  // comes then: the tick, or the requests asked ahead for the coming second.
  QDateTime nextTimerDue() const { return retryDue_ ? retryAt_ : timerDue_; }
  bool nextIsTick() const { return nextIsTick_ && !retryDue_; }
  // The timer is aimed first at sending the tick's position request again.
  bool nextIsPositionRetry() const { return retryDue_; }
  static constexpr int kPositionRetryMs = 25;
  // The tick comes this long after the second's start (the timer never
  // comes early); the requests go out this long before it.
  static constexpr int kTickAfterSecondMs = 2;
  int askAheadMs() const { return askAheadMs_; }
  void setAskAheadMs(int ms) { askAheadMs_ = ms; }
  // The instant of the latest tick (invalid before the first), the one every
  // request of that tick carries.
  QDateTime instant() const { return instant_; }
  // The newest position that arrived.
  std::optional<Moon> moon() const { return moon_; }
  // Seconds between the latest tick and the newest position (before the
  // first position: since the first tick).
  qint64 positionAgeSecs() const;
  bool positionStale() const { return positionAgeSecs() > kStalePositionSecs; }

  // The newest position of the rotator's target when it is not the Moon
  // (nothing before the first; a manual one only once sent).
  std::optional<Target> target() const { return target_; }

  // Sends the position request for the latest instant unless one is still
  // waiting; its reply comes as moonChanged.
  void refreshPosition();
  bool positionRequestPending() const;
  // The next moonrise or moonset as known at `at` (a tick's instant). By the
  // horizon (passd's passes, with refraction when the rise and set setting
  // asks for it), or, when the rotator settings ask for it, by the floor the
  // antenna is sent to: where the elevation the rotator follows crosses the
  // higher of the lower limit and the mask, found on trackd's track to the
  // second. The services are asked again only when the event has passed, the
  // station, its height or a setting that moves it changed, or, after a
  // failure, once its back-off is over.
  RiseSetOutlook riseSetOutlook(const QDateTime& at) const;
  // Back-off after a failed ask: 5 s, doubled at each failure, at most 10 min.
  static constexpr qint64 kRiseSetFirstRetrySecs = 5;
  static constexpr qint64 kRiseSetLastRetrySecs = 600;
  // The passes asked: from kLongestUpSecs back (a pass under way is in the
  // answer whole) to two days ahead.
  static constexpr int kRiseSetAheadDays = 2;
  // The track against the floor: a point every two minutes over some 33
  // hours, then one a second over the two minutes of the first crossing.
  static constexpr int kFloorTrackStepSecs = 120;
  static constexpr int kFloorTrackPoints = 1000;

  // A position or EME request not answered within this time counts as failed.
  int positionTimeoutMs() const { return positionTimeoutMs_; }
  void setPositionTimeoutMs(int ms) { positionTimeoutMs_ = ms; }

 signals:
  void ticked(const QDateTime& utc);
  void moonChanged(const TrackingSession::Moon& moon);
  void emeChanged(const EmeFigures& figures);
  void emeFailed(const TrackingSession::EmeFailure& failure);
  // The radio got this tick's correction; or it did not, and why.
  void dopplerApplied();
  void dopplerFailed(TrackingSession::DopplerProblem problem);
  // The Moon's track for the sky plot, or a failure to get it.
  void skyTrackChanged(const QList<MoonTrackPoint>& points);
  void skyTrackFailed();
  // An answer (or a failure) about the next moonrise or moonset came.
  void riseSetChanged();
  // This tick sent nothing but the position request: the station's or the DX
  // locator is not one (the operator's sentence, from input_checks.h). The
  // rotator and the radio got nothing.
  void inputsRefused(const QString& why);
  // The target's position of this second arrived (or the manual one was
  // taken), or trackd refused or did not answer the target's request (the
  // service's own words when it gave any; told once until one comes again).
  void targetChanged(const TrackingSession::Target& target);
  void targetFailed(int status, const QString& serviceMessage);
  // azel.dat could not be written (told once until a write succeeds again):
  // the path and the reason.
  void azelFailed(const QString& reason);

 private:
  void onTimer();
  void arm(bool afterTick);
  bool armPositionRetry();
  void askAhead();
  bool requestPosition(const QDateTime& at);  // false: one still waits
  void deliverPosition(const Moon& moon, const QString& locator);
  void deliverHeld();
  bool requestEme(const QDateTime& at);
  bool requestTarget(const QDateTime& at);
  void deliverTarget(const Target& target);
  // The position the rotator follows this tick when the target is not the
  // Moon, and how old it is.
  std::optional<Target> rotatorTarget() const;
  void refreshEme();
  void applyEme(const LoopbackHttpClient::Reply& reply, quint64 serial);
  void offerDoppler(const std::optional<EmeFigures>& figures);
  void driveRig(const EmeFigures& figures);
  void writeAzel(const EmeFigures& figures);
  void driveHeldDoppler();
  bool rigWantsDoppler() const;
  // What the rise and set were asked for: another value asks again.
  struct RiseSetAsk {
    QString locator, latText, lonText;
    double heightM = 0;
    bool refraction = false, byFloor = false, apparent = false, prePoint = false;
    double elMinDeg = 0;
    HorizonMask mask;
    bool operator==(const RiseSetAsk&) const = default;
  };
  RiseSetAsk riseSetAsk() const;
  // One service's part: its answer, when to ask next, how it failed.
  struct RiseSetSource {
    std::optional<RiseSetTimeline> timeline;
    QDateTime dueUtc;  // invalid: at once
    int failures = 0;
    bool failed = false, unreadable = false;
    QString failure;
    quint64 serial = 0;
  };
  void refreshRiseSet();
  void askPasses(const QDateTime& now);
  void askFloorTrack(const QDateTime& now);
  void riseSetFailed(RiseSetSource* source, const QDateTime& now, const LoopbackHttpClient::Reply& reply,
                     const QString& serviceWords, bool unreadable);
  void refreshSkyTrack();
  // The elevation the rotator is given: the apparent one when the operator
  // asked for it and the reply had it, else the geometric.
  double commandedElevation(const Moon& moon) const;

  StationInputs inputs_;
  QString dxLocator() const;  // the DX locator the figures are asked for; empty: none
  const Seams& seams_;
  QTimer* timer_ = nullptr;
  bool ticking_ = false;
  bool nextIsTick_ = true;
  QDateTime timerDue_;
  // A retry of the tick's position request comes before timerDue_.
  bool retryDue_ = false;
  QDateTime retryAt_;
  bool awaitingFirstPosition_ = false;  // since startTicking(), no position has come
  bool awaitingFirstEme_ = false;       // since startTicking(), trackd has answered no EME request
  int askAheadMs_ = 300;
  bool sameSecondAgain_ = false;  // the latest tick showed the second of the one before
  QDateTime positionAskedAhead_, emeAskedAhead_;  // the second asked ahead for, until its tick
  // Replies asked ahead that came before their second's tick.
  std::optional<std::pair<Moon, QString>> heldMoon_;  // with the locator asked for
  std::optional<std::pair<LoopbackHttpClient::Reply, quint64>> heldEmeReply_;
  QDateTime instant_;
  QDateTime firstInstant_;
  std::optional<Moon> moon_;
  // The newest position asked with a valid locator: the one the rotator follows.
  std::optional<Moon> rotatorMoon_;
  std::optional<EmeFigures> heldFigures_;  // an /eme reply waiting for the tick's position
  RotatorLink* rotator_ = nullptr;
  RigLink* rig_ = nullptr;
  LoopbackHttpClient* positionHttp_ = nullptr;
  LoopbackHttpClient* emeHttp_ = nullptr;
  LoopbackHttpClient* passHttp_ = nullptr;
  LoopbackHttpClient* skyHttp_ = nullptr;
  quint64 positionSerial_ = 0;
  quint64 emeSerial_ = 0;
  QDateTime emeInstant_;  // the instant the EME request in flight (or last answered) asked for
  int positionTimeoutMs_ = 700;
  LoopbackHttpClient* floorHttp_ = nullptr;  // trackd's track against the floor
  std::optional<RiseSetAsk> riseSetAsked_;
  RiseSetSource passes_, floorTrack_;
  QDateTime skyTrackAskedUtc_;  // when trackd was last asked for the track
  bool hasSkyTrack_ = false;    // a track of this station has arrived
  qint64 skyTrackRetrySecs_ = 1;  // the wait before a track that did not come is asked again
  bool digitalTxEnabled_ = false, digitalTransmitting_ = false;
  int digitalTrPeriodS_ = 0;
  AzelFile azel_;
  // The target other than the Moon.
  LoopbackHttpClient* targetHttp_ = nullptr;
  quint64 targetSerial_ = 0;
  QDateTime targetAskedAhead_;
  std::optional<Target> target_, heldTarget_;
  bool targetFailing_ = false;
};
