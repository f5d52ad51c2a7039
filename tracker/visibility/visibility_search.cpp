/*
 * Runs the loop over the steps as a chain of callbacks. beginStep and continueStep move the
 * instant on, ask sends one request, onReply either asks for the DX station or hands over to
 * endStep, and endStep starts the next step or finishes. Report lines go out as signals while the
 * same rounded elevations go into the track, so text and chart share their numbers. A late
 * callback acts only if generation_ is still the one it captured, and each way of ending a search
 * changes that number.
 */
#include "visibility_search.h"

#include <QLocale>
#include <QTimer>

#include "charts/elevation_chart.h"
#include "shared/number_text.h"
#include "client/position_reply.h"
#include "shared/seams.h"
#include "shared/stop_requests.h"

const QColor VisibilitySearch::kHeadingColour(255, 255, 255);
const QColor VisibilitySearch::kVisibleColour(0, 255, 0);
const QColor VisibilitySearch::kLowColour(255, 0, 0);

namespace {

constexpr int kRequestTimeoutMs = 10000;

}  // namespace

VisibilitySearch::VisibilitySearch(const Seams& seams, const StopRequests* stops, QObject* parent)
    : QObject(parent), seams_(seams), stops_(stops) {}

// Refused only while a search is running, so a new one may follow an abandoned one. A start
// instant that cannot be read gives the track a start of 0; continueStep then abandons the search
// before any request is sent.
void VisibilitySearch::start(const Stations& stations) {
  if (state_ == State::Searching) return;
  stations_ = stations;
  instant_ = stations.startInstant;
  step_ = 0;
  minutesDone_ = 0;
  visibleSteps_ = 0;
  windowOpen_ = false;
  windowStart_.clear();
  mine_ = StationSample{};
  dx_ = StationSample{};
  track_.start(stations.myLocator, stations.dxLocator, stations.region,
               utcMsOf(stations.startInstant).value_or(0));
  state_ = State::Searching;
  ++generation_;
  emit lineReady(VisibilityReport::headingLine1(stations.myLocator, stations.dxLocator, stations.bandMhz),
                 kHeadingColour);
  emit lineReady(VisibilityReport::headingLine2(), kHeadingColour);
  beginStep();
}

// The instant announced here is the one before continueStep advances it, so the first step
// announces the start instant itself.
void VisibilitySearch::beginStep() {
  emit stepStarted(instant_);
  // The window's events (a repaint, an Escape key) run while each reply is
  // awaited; the first step waits for them once too.
  const quint64 generation = generation_;
  // Later steps are reached from a reply, so the event loop has already run in between.
  if (step_ > 0) {
    continueStep();
    return;
  }
  QTimer::singleShot(0, this, [this, generation] {
    if (generation == generation_ && state_ == State::Searching) continueStep();
  });
}

// No request is in flight at this point, so abandoning needs no abort. The instant moves on before
// the first request: a start at 10:00:00 is first sampled at 10:05:00.
void VisibilitySearch::continueStep() {
  if (instant_.isEmpty() || stops_->escapePressed) {
    abandon();
    return;
  }
  instant_ = VisibilityReport::advanceInstant(instant_, VisibilityReport::kStepMinutes);
  if (instant_.isEmpty()) {  // the start caption was not an instant
    abandon();
    return;
  }
  ask(Station::Mine);
}

// Both requests of a step carry the same instant_, so the two samples describe one moment. Only
// the operator's station can have an exact position; the DX station is known by its locator alone.
void VisibilitySearch::ask(Station station) {
  const StationPlace place = station == Station::Mine
                                 ? StationPlace(stations_.myLocator, stations_.myLatText, stations_.myLonText)
                                 : StationPlace(stations_.dxLocator);
  const QString url =
      seams_.trackdBase + positionRequestPath(place, instant_, stations_.height, stations_.refraction);
  const quint64 generation = generation_;
  http_.get(url, kMaxPositionReplyBytes, kRequestTimeoutMs, [this, station, generation](const LoopbackHttpClient::Reply& r) {
    if (generation == generation_ && state_ == State::Searching) onReply(station, r);
  });
}

void VisibilitySearch::onReply(Station station, const LoopbackHttpClient::Reply& reply) {
  if (reply.status == 0) {
    // No HTTP reply at all: the service is not there or the transfer broke.
    stopUnreachable(reply.error);
    return;
  }
  PositionReply moon;
  if (reply.status == 200 && reply.complete && parsePositionReply(reply.body, &moon)) {
    StationSample& sample = station == Station::Mine ? mine_ : dx_;
    // Rounding comes before the visibility tests, so a row is judged by the value it shows: -0.04
    // becomes zero and does not count as below 0.
    sample.azDeg = roundTenthHalfEven(moon.az);
    sample.elDeg = roundTenthHalfEven(stations_.refraction && moon.apparentEl ? *moon.apparentEl : moon.el);
    sample.distKm = moon.distKm;
  }
  // Any other reply leaves that station's sample as it was.
  if (station == Station::Mine)
    ask(Station::Dx);
  else
    endStep();
}

void VisibilitySearch::endStep() {
  // The step's instant (instant_) as milliseconds: the start plus whole steps.
  const qint64 stepMs = track_.startMs() + qint64(step_ + 1) * VisibilityReport::kStepMinutes * 60 * 1000;
  track_.addStep(stepMs, mine_.elDeg, dx_.elDeg);
  // With the horizon mask, the station sees the Moon from the mask's
  // elevation at the Moon's azimuth up.
  const std::optional<double> floor = stations_.mask.minElevationAt(mine_.azDeg);
  // The mask applies to the operator's station only. With a floor of 12.0, an elevation of 10.0 is
  // not visible.
  const bool mineVisible = floor ? mine_.elDeg >= *floor : VisibilityReport::isVisible(mine_);
  if (mineVisible && VisibilityReport::isVisible(dx_)) {
    ++visibleSteps_;
    if (!windowOpen_) {
      windowStart_ = instant_;
      windowOpen_ = true;
      track_.openWindow(stepMs);
    }
    // A visible step can still lie below 0: a mask floor of -1.0 admits -0.5, and the row is then
    // red.
    const bool low = mine_.elDeg < 0.0 || dx_.elDeg < 0.0;
    emit lineReady(VisibilityReport::row(instant_, mine_, dx_, stations_.bandMhz, QLocale()),
                   low ? kLowColour : kVisibleColour);
  } else if (windowOpen_) {
    // The window ends at the first step without visibility: rows at 10:05 and 10:10 and none at
    // 10:15 make 10 minutes.
    const int minutes = VisibilityReport::minutesBetween(windowStart_, instant_);
    emit lineReady(minutes < 60 ? VisibilityReport::shortDurationLine(minutes)
                                : VisibilityReport::longDurationLine(minutes, windowStart_, instant_, QLocale()),
                   kHeadingColour);
    emit lineReady(VisibilityReport::separatorLine(), kHeadingColour);
    windowOpen_ = false;
    track_.closeWindow(stepMs);
  }
  minutesDone_ += VisibilityReport::kStepMinutes;
  emit progressed(minutesDone_);
  ++step_;
  if (step_ < VisibilityReport::kSteps)
    beginStep();
  else
    finish();
}

void VisibilitySearch::finish() {
  if (windowOpen_) {
    // A window still open after the last step: always the short form.
    emit lineReady(VisibilityReport::shortDurationLine(VisibilityReport::minutesBetween(windowStart_, instant_)),
                   kHeadingColour);
    emit lineReady(VisibilityReport::separatorLine(), kHeadingColour);
    windowOpen_ = false;
    // No later step exists to end this window, so it closes at the last one; a window opened at
    // that very step has zero length.
    if (!track_.isEmpty()) track_.closeWindow(track_.points().last().utcMs);
  }
  if (visibleSteps_ == 0)
    emit lineReady(VisibilityReport::noWindowLine(stations_.myLocator, stations_.dxLocator, stations_.region),
                   kLowColour);
  state_ = State::Idle;
  // State and generation change before the signal, so a slot connected to it finds the search no
  // longer running.
  ++generation_;
  emit ended(Outcome::Finished, QString());
}

// The search is marked as ended before the abort, so a callback the abort might trigger is ignored
// by the check in ask.
void VisibilitySearch::stopUnreachable(const QString& why) {
  state_ = State::Idle;
  ++generation_;
  http_.abort();
  emit lineReady(tr("Búsqueda interrumpida: sin respuesta del servicio de posición."), kLowColour);
  emit ended(Outcome::Unreachable, why);
}

void VisibilitySearch::abandon() {
  // What was reported stays; the window leaves its controls as they are.
  state_ = State::Abandoned;
  ++generation_;
  emit ended(Outcome::Abandoned, QString());
}

// Unlike the other endings this emits no signal. An idle search stays idle.
void VisibilitySearch::cancel() {
  ++generation_;
  if (state_ == State::Searching) state_ = State::Abandoned;
  http_.abort();
}
