#include "tracking/tracking_session.h"

#include <QTimeZone>
#include <QTimer>

#include "client/error_reply.h"
#include "client/next_rise.h"
#include "client/pass_reply.h"
#include "client/position_reply.h"
#include "rig/rig_link.h"
#include "rotator/rotator_link.h"
#include "shared/clock_log.h"
#include "shared/config_checks.h"
#include "shared/input_checks.h"
#include "shared/locator_numbers.h"
#include "shared/number_text.h"
#include "shared/seams.h"

namespace {

// A position or EME reply larger than this is not one.
constexpr qint64 kMaxReplyBytes = kMaxPositionReplyBytes;

// The next moonrise and moonset: asked again ten minutes after an answer
// without a change ahead.
constexpr qint64 kRiseSetRefreshSecs = 600;
constexpr int kRiseSetTimeoutMs = 30000;

// The sky plot's track: from 12 hours back to 24 hours ahead in 10-minute
// steps (the pass in progress, or the next one, whole with its margins),
// asked every ten minutes, a minute after a failure.
constexpr qint64 kMaxTrackReplyBytes = 1024 * 1024;
constexpr int kTrackTimeoutMs = 5000;
constexpr int kTrackStepMinutes = 10;
constexpr int kTrackHoursBack = 12;
constexpr int kTrackPoints = 36 * 6 + 1;
constexpr qint64 kTrackRefreshSecs = 10 * 60;
// A track that did not come is asked again after 2 s, then 4, 8 ... up to a
// minute: at start-up trackd may not be listening yet, and the sky plot
// should not wait a minute for it.
constexpr qint64 kTrackFirstRetrySecs = 1;  // doubled by the first failure
constexpr qint64 kTrackRetrySecs = 60;

}  // namespace

TrackingSession::TrackingSession(const Seams& seams, QObject* parent) : QObject(parent), seams_(seams) {
  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  timer_->setTimerType(Qt::PreciseTimer);  // to the millisecond, never early
  connect(timer_, &QTimer::timeout, this, &TrackingSession::onTimer);
  positionHttp_ = new LoopbackHttpClient(this);
  emeHttp_ = new LoopbackHttpClient(this);
  passHttp_ = new LoopbackHttpClient(this);
  skyHttp_ = new LoopbackHttpClient(this);
  targetHttp_ = new LoopbackHttpClient(this);
  floorHttp_ = new LoopbackHttpClient(this);
}

TrackingSession::~TrackingSession() { positionHttp_->abort(); }

namespace {
// The DX locator the figures are asked for: the box's text when it is a
// locator, none otherwise.
QString figuresDx(const StationInputs& inputs) {
  return isMaidenheadLocator(inputs.dxLocator) ? inputs.dxLocator : QString();
}
}  // namespace

QString TrackingSession::dxLocator() const { return figuresDx(inputs_); }

void TrackingSession::setInputs(const StationInputs& inputs) {
  const bool otherDx = figuresDx(inputs).trimmed() != dxLocator().trimmed();
  // Another DX station: on DX echo freezes its offset again.
  if (rig_ && otherDx) rig_->forgetDxEcho();
  // The figures asked for the DX station before are not this one's (without
  // a DX they would tell the radio's DX modes that none is set): dropped,
  // on their way, held for the tick or waiting for its position, and asked
  // again at the next tick.
  if (otherDx) {
    if (emeHttp_->busy()) emeHttp_->abort();
    ++emeSerial_;
    heldEmeReply_.reset();
    heldFigures_.reset();
    emeAskedAhead_ = QDateTime();
  }
  // Another station: its track is asked at the next tick.
  const bool moved = inputs.position.latText != inputs_.position.latText || inputs.position.lonText != inputs_.position.lonText;
  if (inputs.locator != inputs_.locator || moved) {
    skyTrackAskedUtc_ = QDateTime();
    hasSkyTrack_ = false;
    skyTrackRetrySecs_ = kTrackFirstRetrySecs;
    if (!isStationLocator(inputs.locator) || moved) rotatorMoon_.reset();
  }
  // Another target: what was asked for the one before is dropped.
  if (inputs.target != inputs_.target) {
    const bool sameAsked = inputs.target.asksTrackd() && inputs_.target.asksTrackd() &&
                           inputs.target.kind == inputs_.target.kind && inputs.target.sourceName == inputs_.target.sourceName &&
                           inputs.target.raDeg == inputs_.target.raDeg && inputs.target.decDeg == inputs_.target.decDeg;
    if (!sameAsked) {
      if (targetHttp_->busy()) targetHttp_->abort();
      ++targetSerial_;
      heldTarget_.reset();
      target_.reset();
      targetAskedAhead_ = QDateTime();
      targetFailing_ = false;
    }
  }
  inputs_ = inputs;
  inputs_.listingStartUtc = QDateTime();  // the listing windows' own
  if (inputs_.target.kind == RotatorTarget::Kind::Manual && inputs_.target.manualAzDeg && inputs_.target.manualElDeg) {
    target_ = Target{instant_, *inputs_.target.manualAzDeg, *inputs_.target.manualElDeg, QString(), std::nullopt, std::nullopt};
    emit targetChanged(*target_);
  }
}

void TrackingSession::setDigitalModeState(bool txEnabled, bool transmitting, int trPeriodS) {
  digitalTxEnabled_ = txEnabled;
  digitalTransmitting_ = transmitting;
  digitalTrPeriodS_ = trPeriodS > 0 ? trPeriodS : 0;
  if (!rig_) return;
  rig_->setDigitalTransmitting(transmitting);
  rig_->setDigitalTrPeriod(digitalTrPeriodS_);
}

bool TrackingSession::positionRequestPending() const { return positionHttp_->busy(); }

qint64 TrackingSession::positionAgeSecs() const {
  const QDateTime since = rotatorMoon_ ? rotatorMoon_->utc : firstInstant_;
  if (!instant_.isValid() || !since.isValid()) return 0;
  return qAbs(since.msecsTo(instant_)) / 1000;
}

void TrackingSession::startTicking() {
  ticking_ = true;
  awaitingFirstPosition_ = true;
  awaitingFirstEme_ = true;
  instant_ = QDateTime();  // a clock held still since is no reason to wait
  tick();
  arm(true);
}

void TrackingSession::stopTicking() {
  ticking_ = false;
  timer_->stop();
  timerDue_ = QDateTime();
  retryDue_ = false;
}

void TrackingSession::onTimer() {
  if (!ticking_) return;
  if (retryDue_) {
    // The tick's own second only, and only its position: nothing else of
    // that second is done again. Then the timer goes back to its aim.
    retryDue_ = false;
    if (instant_.isValid() && seams_.utcNow() == instant_) {
      if (awaitingFirstPosition_) requestPosition(instant_);
      const QString dx = dxLocator().trimmed();
      if (awaitingFirstEme_ && isStationLocator(inputs_.locator) && (dx.isEmpty() || isStationLocator(dx)))
        requestEme(instant_);
    }
    const qint64 nowMs = seams_.clock().toMSecsSinceEpoch();
    timer_->start(int(qMax<qint64>(0, timerDue_.toMSecsSinceEpoch() - nowMs)));
    return;
  }
  const bool tickNow = nextIsTick_;
  if (tickNow)
    tick();
  else
    askAhead();
  if (ticking_) arm(tickNow);
}

// Aims the timer, from the session's clock now, at the start of the coming
// second (the tick), or before it at the requests asked ahead for it.
void TrackingSession::arm(bool afterTick) {
  const qint64 nowMs = seams_.clock().toMSecsSinceEpoch();
  const qint64 intoSecond = ((nowMs % 1000) + 1000) % 1000;
  qint64 dueMs;
  // A clock that did not move a second since the tick before (one held
  // still) would be ticked at as fast as the timer goes: once a second then.
  if (afterTick && sameSecondAgain_ && intoSecond < 1000 - 10) {
    nextIsTick_ = true;
    dueMs = nowMs + 1000;
  } else {
    const qint64 boundaryMs = nowMs - intoSecond + 1000;
    const qint64 askMs = boundaryMs - askAheadMs_;
    nextIsTick_ = !afterTick || askAheadMs_ <= 0 || askMs <= nowMs + 10;
    dueMs = nextIsTick_ ? boundaryMs + kTickAfterSecondMs : askMs;
  }
  timerDue_ = QDateTime::fromMSecsSinceEpoch(dueMs, QTimeZone::utc());
  timer_->start(int(dueMs - nowMs));
}

// The tick's position and EME requests again (those still awaiting their
// first reply), kPositionRetryMs from now, when that is still before the
// timer's aim (the ask-ahead or the next tick). True when a retry is armed.
bool TrackingSession::armPositionRetry() {
  if (!ticking_ || !timerDue_.isValid()) return false;
  if (retryDue_) return true;
  const qint64 nowMs = seams_.clock().toMSecsSinceEpoch();
  const qint64 retryMs = nowMs + kPositionRetryMs;
  if (retryMs >= timerDue_.toMSecsSinceEpoch()) return false;
  retryDue_ = true;
  retryAt_ = QDateTime::fromMSecsSinceEpoch(retryMs, QTimeZone::utc());
  timer_->start(kPositionRetryMs);
  return true;
}

// The coming second's position and figures, asked before its tick.
void TrackingSession::askAhead() {
  const qint64 nowMs = seams_.clock().toMSecsSinceEpoch();
  const QDateTime next = QDateTime::fromSecsSinceEpoch(nowMs / 1000 + 1, QTimeZone::utc());
  if (requestPosition(next)) positionAskedAhead_ = next;
  const QString dx = dxLocator().trimmed();
  if (isStationLocator(inputs_.locator) && (dx.isEmpty() || isStationLocator(dx)) && requestEme(next))
    emeAskedAhead_ = next;
  if (inputs_.target.asksTrackd() && isStationLocator(inputs_.locator) && requestTarget(next)) targetAskedAhead_ = next;
}

void TrackingSession::tick() {
  const QDateTime before = instant_;
  instant_ = seams_.utcNow();
  sameSecondAgain_ = before.isValid() && before == instant_;
  if (!firstInstant_.isValid()) firstInstant_ = instant_;
  emit ticked(instant_);
  // What was asked ahead for this second is shown now.
  deliverHeld();
  // Nothing here throws: a request that fails is dropped (the next tick sends
  // another) and the links report their failures by signal.
  // The position boxes ask for whatever the locator box holds; nothing else
  // goes out, and the rotator and the radio get nothing, while the station's
  // or the DX station's locator is not one.
  const bool positionAsked = positionAskedAhead_.isValid() && positionAskedAhead_ == instant_;
  const bool emeAsked = emeAskedAhead_.isValid() && emeAskedAhead_ == instant_;
  const bool targetAsked = targetAskedAhead_.isValid() && targetAskedAhead_ == instant_;
  positionAskedAhead_ = emeAskedAhead_ = targetAskedAhead_ = QDateTime();
  if (!positionAsked) refreshPosition();
  const QString dx = dxLocator().trimmed();
  if (!isStationLocator(inputs_.locator)) {
    emit inputsRefused(stationLocatorRefusedText(inputs_.locator));
    return;
  }
  if (!dx.isEmpty() && !isStationLocator(dx)) {
    emit inputsRefused(dxLocatorRefusedText(dx));
  } else if (!emeAsked) {
    refreshEme();
  }
  refreshRiseSet();
  if (inputs_.target.asksTrackd() && !targetAsked) requestTarget(instant_);
  // The rotator follows the newest position that has arrived: the Moon's,
  // or the target's.
  if (rotator_ && inputs_.target.isMoon()) {
    rotator_->setPositionAge(positionStale() ? std::optional<qint64>(positionAgeSecs()) : std::nullopt);
    rotator_->step(rotatorMoon_ ? std::optional<double>(rotatorMoon_->azDeg) : std::nullopt,
                   rotatorMoon_ ? std::optional<double>(commandedElevation(*rotatorMoon_)) : std::nullopt);
  } else if (rotator_) {
    const std::optional<Target> t = rotatorTarget();
    // A target's position too old to follow moves nothing, as the Moon's.
    const qint64 since = (t ? t->utc : firstInstant_).isValid() ? qAbs((t ? t->utc : firstInstant_).msecsTo(instant_)) / 1000 : 0;
    const bool stale = inputs_.target.asksTrackd() && since > kStalePositionSecs;
    rotator_->setPositionAge(stale ? std::optional<qint64>(since) : std::nullopt);
    rotator_->step(t ? std::optional<double>(t->azDeg) : std::nullopt, t ? std::optional<double>(t->elDeg) : std::nullopt);
  }
  refreshSkyTrack();
}

std::optional<TrackingSession::Target> TrackingSession::rotatorTarget() const {
  if (inputs_.target.kind == RotatorTarget::Kind::Manual) {
    if (!inputs_.target.manualAzDeg || !inputs_.target.manualElDeg) return std::nullopt;
    return Target{instant_, *inputs_.target.manualAzDeg, *inputs_.target.manualElDeg, QString(), std::nullopt, std::nullopt};
  }
  return target_;
}

// The target's place for one second, through the same road as the Moon's:
// asked ahead, held for its tick.
bool TrackingSession::requestTarget(const QDateTime& at) {
  if (targetHttp_->busy()) return false;
  TargetRequest request;
  request.station = StationPlace(inputs_.locator, inputs_.position.latText, inputs_.position.lonText);
  request.utcText = at.isValid() ? formatUtc(at) : QString();
  request.height = heightQueryText(inputs_.heightM);
  const RotatorTarget& t = inputs_.target;
  if (t.kind == RotatorTarget::Kind::Sun)
    request.body = QStringLiteral("sun");
  else if (t.kind == RotatorTarget::Kind::Source)
    request.source = t.sourceName;
  else if (t.kind == RotatorTarget::Kind::RaDec) {
    request.raDeg = t.raDeg;
    request.decDeg = t.decDeg;
  } else {
    return false;
  }
  if (t.kind == RotatorTarget::Kind::Source && inputs_.bandMhz >= 28 && inputs_.bandMhz <= 300000)
    request.mhz = double(inputs_.bandMhz);
  request.refraction = inputs_.position.rotatorApparent;
  const quint64 serial = ++targetSerial_;
  targetHttp_->get(seams_.trackdBase + targetRequestPath(request), kMaxReplyBytes, positionTimeoutMs_,
                   [this, serial, at](const LoopbackHttpClient::Reply& reply) {
                     if (serial != targetSerial_) return;  // asked for another target
                     const std::optional<TargetPlace> place =
                         reply.status == 200 && reply.complete ? parseTargetReply(reply.body) : std::nullopt;
                     if (!place) {
                       if (reply.timedOut || targetFailing_) return;
                       targetFailing_ = true;
                       emit targetFailed(reply.status, reply.status != 0 ? errorReplyText(reply.body) : QString());
                       return;
                     }
                     targetFailing_ = false;
                     const Target t{at, roundTenthHalfEven(place->azDeg), roundTenthHalfEven(place->elDeg), place->name,
                                    place->fluxJy, place->sizeDeg};
                     if (at.isValid() && instant_.isValid() && at > instant_) {
                       heldTarget_ = t;
                       return;
                     }
                     deliverTarget(t);
                   });
  return true;
}

void TrackingSession::deliverTarget(const Target& target) {
  target_ = target;
  emit targetChanged(target);
}

double TrackingSession::commandedElevation(const Moon& moon) const {
  return inputs_.position.rotatorApparent && moon.apparentElDeg ? *moon.apparentElDeg : moon.elDeg;
}

void TrackingSession::refreshPosition() { requestPosition(instant_); }

bool TrackingSession::requestPosition(const QDateTime& at) {
  // One request at a time: while one waits (at most the time-out), the tick
  // goes on without a new one.
  if (positionHttp_->busy()) return false;
  const QString utcText = at.isValid() ? formatUtc(at) : QString();
  const QString path = positionRequestPath({inputs_.locator, inputs_.position.latText, inputs_.position.lonText}, utcText,
                                           heightQueryText(inputs_.heightM), inputs_.position.rotatorApparent);
  const quint64 serial = ++positionSerial_;
  const QString locator = inputs_.locator;
  positionHttp_->get(seams_.trackdBase + path, kMaxReplyBytes, positionTimeoutMs_,
                     [this, serial, at, locator](const LoopbackHttpClient::Reply& reply) {
                       if (serial != positionSerial_) return;  // only the newest request may write
                       PositionReply r;
                       if (reply.status == 200 && reply.complete && parsePositionReply(reply.body, &r)) {
                         const Moon moon{at, roundTenthHalfEven(r.az), roundTenthHalfEven(r.el), r.distKm, r.lat, r.lon,
                                         r.apparentEl ? std::optional<double>(roundTenthHalfEven(*r.apparentEl))
                                                      : std::nullopt};
                         // Asked ahead: shown by its second's tick.
                         if (at.isValid() && instant_.isValid() && at > instant_) {
                           heldMoon_ = {moon, locator};
                           return;
                         }
                         deliverPosition(moon, locator);
                         return;
                       }
                       // No reply at all to the tick's own request: trackd may
                       // be starting; asked again within the second.
                       if (reply.status == 0 && !reply.timedOut && at.isValid() && at == instant_ &&
                           awaitingFirstPosition_)
                         armPositionRetry();
                       driveHeldDoppler();
                     });
  return true;
}

void TrackingSession::deliverPosition(const Moon& moon, const QString& locator) {
  moon_ = moon;
  awaitingFirstPosition_ = false;
  if (isStationLocator(locator) && locator == inputs_.locator) rotatorMoon_ = moon_;
  emit moonChanged(*moon_);
  driveHeldDoppler();
}

// The replies asked ahead whose second has come: the position first, so that
// the figures find it fresh.
void TrackingSession::deliverHeld() {
  if (heldMoon_ && heldMoon_->first.utc <= instant_) {
    const auto [moon, locator] = *heldMoon_;
    heldMoon_.reset();
    if (locator == inputs_.locator) deliverPosition(moon, locator);
  }
  if (heldTarget_ && heldTarget_->utc <= instant_) {
    const Target t = *heldTarget_;
    heldTarget_.reset();
    deliverTarget(t);
  }
  if (heldEmeReply_ && emeInstant_ <= instant_) {
    const auto [reply, serial] = *heldEmeReply_;
    heldEmeReply_.reset();
    applyEme(reply, serial);
  }
}

// One EME request a tick, at the band chosen: the panel's figures, the Sun
// on the sky plot, and the radio's Doppler (scaled to the sked frequency).
void TrackingSession::refreshEme() { requestEme(instant_); }

bool TrackingSession::requestEme(const QDateTime& at) {
  if (emeHttp_->busy()) return false;
  EmeRequest request;
  request.locator = inputs_.locator;
  request.utcText = at.isValid() ? formatUtc(at) : QString();
  request.height = heightQueryText(inputs_.heightM);
  request.bandText = QString::number(inputs_.bandMhz);
  request.dxLocator = dxLocator();
  if (inputs_.beamDeg) request.beamText = QString::number(*inputs_.beamDeg, 'g', 17);
  if (inputs_.trxK) request.trxText = QString::number(*inputs_.trxK, 'g', 17);
  request.latText = inputs_.position.latText;
  request.lonText = inputs_.position.lonText;
  request.uncertainty = true;
  request.refraction = true;
  const quint64 serial = ++emeSerial_;
  emeInstant_ = at;
  const StationInputs asked = inputs_;
  emeHttp_->get(seams_.trackdBase + emeRequestPath(request), kMaxReplyBytes, positionTimeoutMs_,
                [this, serial, asked, at](const LoopbackHttpClient::Reply& reply) {
                  // No reply at all to the tick's own request before the
                  // first figures: trackd may be starting; asked again
                  // within the second (the failure is said only when no
                  // retry fits before the timer's aim).
                  if (reply.status == 0 && !reply.timedOut && serial == emeSerial_ && awaitingFirstEme_ &&
                      at.isValid() && at == instant_ && armPositionRetry())
                    return;
                  // Asked ahead: applied (the panel, the radio, azel.dat) by its second's tick.
                  if (emeInstant_.isValid() && instant_.isValid() && emeInstant_ > instant_) {
                    // (The rotator's target is not the figures'.)
                    StationInputs now = inputs_;
                    now.target = asked.target;
                    if (serial == emeSerial_ && asked == now) heldEmeReply_ = {reply, serial};
                    return;
                  }
                  applyEme(reply, serial);
                });
  return true;
}

void TrackingSession::applyEme(const LoopbackHttpClient::Reply& reply, quint64 serial) {
  if (serial != emeSerial_) return;
  const std::optional<EmeFigures> figures =
      reply.status == 200 && reply.complete ? parseEmeReply(reply.body) : std::nullopt;
  if (reply.status != 0) awaitingFirstEme_ = false;
  if (figures) {
    emit emeChanged(*figures);
  } else if (reply.status == 200 && reply.complete) {
    emit emeFailed(EmeFailure{EmeFailure::Kind::Unreadable, 200, QString()});
  } else if (reply.status != 0) {
    emit emeFailed(EmeFailure{EmeFailure::Kind::Refused, reply.status, errorReplyText(reply.body)});
  } else if (!reply.timedOut) {
    emit emeFailed(EmeFailure{EmeFailure::Kind::NoReply, 0, QString()});
  }
  heldFigures_.reset();
  offerDoppler(figures);
  // azel.dat follows the figures, with the correction the radio just got.
  if (figures) writeAzel(*figures);
}

// This tick's figures for the radio: sent when its position is fresh; held
// while that position may still come; else the radio is told why not.
void TrackingSession::offerDoppler(const std::optional<EmeFigures>& figures) {
  if (!rigWantsDoppler()) return;
  if (positionStale()) {
    // The tick's own position may still be on its way: the radio waits for it.
    if (figures && positionRequestPending()) {
      heldFigures_ = figures;
      return;
    }
    emit dopplerFailed(DopplerProblem::StalePosition);
    return;
  }
  if (!figures) {
    emit dopplerFailed(DopplerProblem::NoFigures);
    return;
  }
  driveRig(*figures);
}

// The figures that waited for the tick's position: they reach the radio
// when that position is fresh, else the radio is told why nothing went out.
void TrackingSession::driveHeldDoppler() {
  if (!heldFigures_) return;
  const EmeFigures figures = *heldFigures_;
  heldFigures_.reset();
  if (!rigWantsDoppler()) return;
  if (positionStale()) {
    emit dopplerFailed(DopplerProblem::StalePosition);
    return;
  }
  driveRig(figures);
}

bool TrackingSession::rigWantsDoppler() const {
  if (!rig_) return false;
  const RigSettings& s = rig_->settings();
  // Call DX works from the radio's dial: it needs no sked.
  return s.mode != DopplerMode::Off && (s.skedHz > 0 || s.mode == DopplerMode::CallDx) && rig_->linked();
}

// Doppler is proportional to the frequency, so the figures of the reply's
// own frequency give the sked's exactly.
void TrackingSession::driveRig(const EmeFigures& figures) {
  const RigSettings& s = rig_->settings();
  if (dopplerModeNeedsDx(s.mode) && !figures.dx) {
    // With a DX grid set, figures without its part are trackd's failing.
    emit dopplerFailed(dxLocator().isEmpty() ? DopplerProblem::DxNeeded : DopplerProblem::NoFigures);
    return;
  }
  const double replyMhz = figures.mhz > 0 ? figures.mhz : double(inputs_.bandMhz);
  if (!(replyMhz > 0)) {
    emit dopplerFailed(DopplerProblem::NoFigures);
    return;
  }
  const double scale = s.skedHz > 0 ? (double(s.skedHz) / 1e6) / replyMhz : 1.0;
  emit dopplerApplied();
  DopplerFigures d{figures.dopplerHz * scale, figures.dopplerRateHzMin * scale, std::nullopt, 0};
  d.atHz = s.skedHz > 0 ? double(s.skedHz) : replyMhz * 1e6;
  if (figures.dx) {
    d.dxHz = figures.dx->dopplerHz * scale;
    d.dxRateHzMin = figures.dx->dopplerRateHzMin * scale;
  }
  // The figures are those of the instant the request carried.
  rig_->applyDoppler(d, (emeInstant_.isValid() ? emeInstant_ : seams_.utcNow()).toMSecsSinceEpoch());
}

// azel.dat, at the sked's frequency when the radio has one (else the band's).
void TrackingSession::writeAzel(const EmeFigures& figures) {
  if (!rig_) return;
  const RigSettings& s = rig_->settings();
  azel_.setPath(s.azelPath);
  if (s.azelPath.isEmpty()) return;
  const double replyMhz = figures.mhz > 0 ? figures.mhz : double(inputs_.bandMhz);
  if (!(replyMhz > 0)) return;
  const double mhz = s.skedHz > 0 ? double(s.skedHz) / 1e6 : replyMhz;
  const double scale = mhz / replyMhz;
  AzelFigures a;
  a.utc = emeInstant_.isValid() ? emeInstant_ : seams_.utcNow();
  a.moonAzDeg = figures.moonAzDeg.value_or(moon_ ? moon_->azDeg : 0);
  a.moonElDeg = figures.moonElDeg.value_or(moon_ ? moon_->elDeg : 0);
  a.sunAzDeg = figures.sunAzDeg;
  a.sunElDeg = figures.sunElDeg;
  // The Source line: the radio source the rotator follows, of this second.
  const bool source = inputs_.target.kind == RotatorTarget::Kind::Source || inputs_.target.kind == RotatorTarget::Kind::RaDec;
  if (source && target_ && target_->utc.isValid() && qAbs(target_->utc.secsTo(a.utc)) <= kStalePositionSecs) {
    a.sourceAzDeg = target_->azDeg;
    a.sourceElDeg = target_->elDeg;
  }
  a.mhz = mhz;
  a.selfDopplerHz = figures.dopplerHz * scale;
  a.selfRateHzMin = figures.dopplerRateHzMin * scale;
  a.spreadHz = figures.spreadHz * scale;
  a.polDeg = figures.polAngleDeg;
  a.dgrdDb = figures.dgrdDb.value_or(0);
  if (figures.dx) {
    a.dxDopplerHz = figures.dx->dopplerHz * scale;
    a.dxRateHzMin = figures.dx->dopplerRateHzMin * scale;
    a.dxSpreadHz = figures.dx->spreadHz * scale;
    a.dpolDeg = figures.dx->dpolDeg;
    a.mnrDb = figures.dx->mnrDb.value_or(0);
  }
  const auto correction = rig_->lastComputed();
  a.correctionHz = rigWantsDoppler() && correction ? correction->correctionHz : 0;
  a.transmitting = rig_->transmitting() || digitalTransmitting_;
  QString failure;
  if (!azel_.write(a, s.azelExtraLine, &failure) && !failure.isEmpty()) emit azelFailed(failure);
}

TrackingSession::RiseSetAsk TrackingSession::riseSetAsk() const {
  RiseSetAsk a;
  a.locator = inputs_.locator;
  a.heightM = inputs_.heightM;
  a.refraction = inputs_.position.riseSetRefraction;
  if (!rotator_) return a;
  const RotatorSettings& s = rotator_->settings();
  a.prePoint = s.pointing.prePoint;
  a.byFloor = s.riseSetByFloor;
  if (a.byFloor) {
    // The track is the exact position's, with the elevation the rotator follows.
    a.latText = inputs_.position.latText;
    a.lonText = inputs_.position.lonText;
    a.apparent = inputs_.position.rotatorApparent;
    a.elMinDeg = s.pointing.elMinDeg;
    a.mask = s.mask;
  }
  return a;
}

void TrackingSession::refreshRiseSet() {
  const QDateTime now = seams_.utcNow();
  const RiseSetAsk ask = riseSetAsk();
  if (!riseSetAsked_ || !(*riseSetAsked_ == ask)) {
    // Another station or rule: nothing known, asked at once (an answer on its
    // way is for the old one).
    const bool passesAlone = riseSetAsked_ && riseSetAsked_->locator == ask.locator &&
                             riseSetAsked_->heightM == ask.heightM && riseSetAsked_->refraction == ask.refraction;
    riseSetAsked_ = ask;
    if (!passesAlone) {
      passHttp_->abort();
      passes_ = RiseSetSource{{}, {}, 0, false, false, {}, passes_.serial + 1};
    }
    floorHttp_->abort();
    floorTrack_ = RiseSetSource{{}, {}, 0, false, false, {}, floorTrack_.serial + 1};
    emit riseSetChanged();
  }
  // passd for the rise and set by the horizon, and for the rise the rotator
  // pre-points at.
  if ((!ask.byFloor || ask.prePoint) && !passHttp_->busy() && (!passes_.dueUtc.isValid() || passes_.dueUtc <= now))
    askPasses(now);
  if (ask.byFloor && !floorHttp_->busy() && (!floorTrack_.dueUtc.isValid() || floorTrack_.dueUtc <= now))
    askFloorTrack(now);
}

void TrackingSession::riseSetFailed(RiseSetSource* source, const QDateTime& now, const LoopbackHttpClient::Reply& reply,
                                    const QString& serviceWords, bool unreadable) {
  source->failed = true;
  source->unreadable = unreadable;
  source->failure = serviceWords;
  if (source->failure.isEmpty() && reply.status != 0 && reply.status != 200)
    source->failure = errorReplyText(reply.body);
  if (source->failure.isEmpty() && reply.status != 0 && reply.status != 200)
    source->failure = QStringLiteral("HTTP %1").arg(reply.status);
  const qint64 wait = std::min<qint64>(kRiseSetLastRetrySecs, kRiseSetFirstRetrySecs << std::min(source->failures, 10));
  ++source->failures;
  source->dueUtc = now.addSecs(wait);
  emit riseSetChanged();
}

void TrackingSession::askPasses(const QDateTime& now) {
  const QDateTime from = now.addSecs(-RiseSetTimeline::kLongestUpSecs);
  const int days = int(RiseSetTimeline::kLongestUpSecs / 86400) + kRiseSetAheadDays;
  const QString path = passRequestPath(inputs_.locator, formatUtc(from), days, heightQueryText(inputs_.heightM),
                                       QString::number(inputs_.bandMhz), inputs_.position.riseSetRefraction);
  const quint64 serial = passes_.serial;
  passes_.dueUtc = now.addSecs(kRiseSetLastRetrySecs);  // until the answer says otherwise
  passHttp_->get(seams_.passdBase + path, kMaxPassReplyBytes, kRiseSetTimeoutMs,
                 [this, now, serial](const LoopbackHttpClient::Reply& r) {
                   if (serial != passes_.serial) return;  // asked for another station
                   const QDateTime answered = seams_.utcNow();
                   const QStringList lines = passReplyLines(r.body);
                   QString refusal;
                   const std::optional<MoonPassList> list = readMoonPasses(lines, &refusal);
                   if (!r.complete || r.status != 200) {
                     // passd's own error record, whatever the status it came with.
                     riseSetFailed(&passes_, answered, r, r.complete ? refusal : QString(), false);
                     return;
                   }
                   if (!list) {
                     riseSetFailed(&passes_, answered, r, refusal, refusal.isEmpty());
                     return;
                   }
                   const std::optional<NextRise> rise = nextRiseFromPasses(lines, now);
                   if (rotator_) rotator_->setNextRiseAzimuth(rise ? std::optional<double>(rise->azDeg) : std::nullopt);
                   passes_.timeline = RiseSetTimeline::fromPasses(*list);
                   passes_.failed = passes_.unreadable = false;
                   passes_.failure.clear();
                   passes_.failures = 0;
                   // Asked again once the next rise or set has passed.
                   const QDateTime next = passes_.timeline->nextChangeAfter(now);
                   passes_.dueUtc = next.isValid() ? next : now.addSecs(kRiseSetRefreshSecs);
                   emit riseSetChanged();
                 });
}

void TrackingSession::askFloorTrack(const QDateTime& now) {
  const RiseSetAsk ask = *riseSetAsked_;
  const StationPlace place{inputs_.locator, ask.latText, ask.lonText};
  const QString height = heightQueryText(inputs_.heightM);
  const quint64 serial = floorTrack_.serial;
  floorTrack_.dueUtc = now.addSecs(kRiseSetLastRetrySecs);
  // Up as the rotator counts it: the elevation it follows at or above the floor.
  RotatorSettings floor;
  floor.pointing.elMinDeg = ask.elMinDeg;
  floor.mask = ask.mask;
  const auto up = [floor, apparent = ask.apparent](const MoonTrackPoint& p) {
    const double el = apparent && p.apparentElDeg ? *p.apparentElDeg : p.elDeg;
    return el >= elevationFloorDeg(floor, p.azDeg);
  };
  // The answer is the track's, or the reason it is not.
  const auto finish = [this, serial, now](const LoopbackHttpClient::Reply& r, std::optional<QList<MoonTrackPoint>>* points) {
    if (serial != floorTrack_.serial) return false;
    if (r.complete && r.status == 200) *points = parseMoonTrackReply(r.body);
    if (*points && !(*points)->isEmpty()) return true;
    const bool answered = r.complete && r.status == 200;
    riseSetFailed(&floorTrack_, seams_.utcNow(), r, QString(), answered);
    return false;
  };
  const QString coarsePath = moonTrackSecondsRequestPath(place, formatUtc(now), height, kFloorTrackStepSecs,
                                                         kFloorTrackPoints, ask.apparent);
  floorHttp_->get(
      seams_.trackdBase + coarsePath, kMaxTrackReplyBytes, kRiseSetTimeoutMs,
      [this, finish, up, place, height, ask, now, serial](const LoopbackHttpClient::Reply& r) {
        std::optional<QList<MoonTrackPoint>> coarse;
        if (!finish(r, &coarse)) return;
        const std::optional<qsizetype> change = firstChange(*coarse, up);
        const auto settle = [this, up, now](const QList<MoonTrackPoint>& c, const QList<MoonTrackPoint>& fine) {
          floorTrack_.timeline = RiseSetTimeline::fromTrack(c, fine, up);
          floorTrack_.failed = floorTrack_.unreadable = false;
          floorTrack_.failure.clear();
          floorTrack_.failures = 0;
          const QDateTime next = floorTrack_.timeline->nextChangeAfter(now);
          floorTrack_.dueUtc = next.isValid() ? next : now.addSecs(kRiseSetRefreshSecs);
          emit riseSetChanged();
        };
        if (!change) {
          settle(*coarse, {});
          return;
        }
        // The crossing to the second, over the step it lies in.
        const QString finePath = moonTrackSecondsRequestPath(place, formatUtc((*coarse)[*change - 1].utc), height, 1,
                                                             kFloorTrackStepSecs + 1, ask.apparent);
        const QList<MoonTrackPoint> c = *coarse;
        QTimer::singleShot(0, this, [this, finish, settle, finePath, c, serial] {
          if (serial != floorTrack_.serial || floorHttp_->busy()) return;  // asked again meanwhile
          floorHttp_->get(seams_.trackdBase + finePath, kMaxTrackReplyBytes, kRiseSetTimeoutMs,
                          [finish, settle, c](const LoopbackHttpClient::Reply& r2) {
                            std::optional<QList<MoonTrackPoint>> fine;
                            if (!finish(r2, &fine)) return;
                            settle(c, *fine);
                          });
        });
      });
}

RiseSetOutlook TrackingSession::riseSetOutlook(const QDateTime& at) const {
  RiseSetOutlook o;
  if (!isStationLocator(inputs_.locator)) {
    o.status = RiseSetOutlook::Status::NoStation;
    return o;
  }
  const RiseSetAsk ask = riseSetAsk();
  const bool current = riseSetAsked_ && *riseSetAsked_ == ask;
  const RiseSetSource& source = ask.byFloor ? floorTrack_ : passes_;
  if (current && source.failed) {
    o.status = RiseSetOutlook::Status::Failed;
    o.service = ask.byFloor ? QStringLiteral("trackd") : QStringLiteral("passd");
    o.failure = source.failure;
    o.unreadable = source.unreadable;
  } else if (current && source.timeline) {
    o = source.timeline->outlookAt(at);
  }
  o.byFloor = ask.byFloor;
  return o;
}

void TrackingSession::refreshSkyTrack() {
  if (skyHttp_->busy()) return;
  const QDateTime now = seams_.utcNow();
  const qint64 wait = hasSkyTrack_ ? kTrackRefreshSecs : skyTrackRetrySecs_;
  if (skyTrackAskedUtc_.isValid() && skyTrackAskedUtc_ <= now && skyTrackAskedUtc_.secsTo(now) < wait) return;
  skyTrackAskedUtc_ = now;
  // Whole 10 minutes, so that the whole hours are points of the track.
  const qint64 step = kTrackStepMinutes * 60;
  const qint64 back = now.toSecsSinceEpoch() - kTrackHoursBack * 3600;
  const QDateTime from = QDateTime::fromSecsSinceEpoch(back - ((back % step) + step) % step, QTimeZone::utc());
  const QString locator = inputs_.locator;
  const QString path = moonTrackRequestPath({locator, inputs_.position.latText, inputs_.position.lonText}, formatUtc(from),
                                            heightQueryText(inputs_.heightM), kTrackStepMinutes, kTrackPoints);
  skyHttp_->get(seams_.trackdBase + path, kMaxTrackReplyBytes, kTrackTimeoutMs,
                [this, locator](const LoopbackHttpClient::Reply& reply) {
                  if (locator != inputs_.locator) return;  // asked for another station
                  const auto points =
                      reply.complete && reply.status == 200 ? parseMoonTrackReply(reply.body) : std::nullopt;
                  if (!points || points->isEmpty()) {
                    skyTrackRetrySecs_ = std::min(kTrackRetrySecs, skyTrackRetrySecs_ * 2);
                    emit skyTrackFailed();  // a track already shown stays until the next refresh
                    return;
                  }
                  hasSkyTrack_ = true;
                  skyTrackRetrySecs_ = kTrackFirstRetrySecs;
                  if (rotator_) rotator_->setMoonTrack(*points);
                  emit skyTrackChanged(*points);
                });
}
