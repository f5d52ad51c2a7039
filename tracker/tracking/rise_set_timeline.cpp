/*
 * Keeps the Moon's state as a starting value plus a time-ordered list of instants that toggle it,
 * valid between two known bounds. Either passes or a sampled track build it, and a query then
 * counts the toggles up to an instant and looks for the next one.
 */
#include "tracking/rise_set_timeline.h"

#include <algorithm>

RiseSetTimeline RiseSetTimeline::fromPasses(const MoonPassList& list) {
  RiseSetTimeline t;
  t.knownUntil_ = list.endUtc;
  t.endsKnown_ = true;
  // Without passes, a window of 30 days is known from day 15; a first AOS on day 2 moves that back
  // to day 2.
  t.knownFrom_ = list.startUtc.addSecs(kLongestUpSecs);
  if (!list.passes.isEmpty()) t.knownFrom_ = std::min(t.knownFrom_, list.passes.first().aosUtc);
  if (t.knownFrom_ > t.knownUntil_) t.knownFrom_ = t.knownUntil_;
  for (const MoonPassList::Pass& p : list.passes) {
    // When the range starts at the first AOS, that AOS becomes the initial state and the strict
    // test below keeps it from toggling again.
    if (p.aosUtc <= t.knownFrom_ && t.knownFrom_ < p.losUtc) t.upAtFrom_ = true;
    if (p.aosUtc > t.knownFrom_) t.changes_.append(p.aosUtc);
    // A pass still running at the window's end has no set to record.
    if (p.setsInWindow && p.losUtc > t.knownFrom_) t.changes_.append(p.losUtc);
  }
  return t;
}

std::optional<qsizetype> firstChange(const QList<MoonTrackPoint>& track,
                                     const std::function<bool(const MoonTrackPoint&)>& up) {
  if (track.isEmpty()) return std::nullopt;
  const bool first = up(track.first());
  for (qsizetype i = 1; i < track.size(); ++i)
    if (up(track[i]) != first) return i;
  return std::nullopt;
}

RiseSetTimeline RiseSetTimeline::fromTrack(const QList<MoonTrackPoint>& coarse, const QList<MoonTrackPoint>& fine,
                                           const std::function<bool(const MoonTrackPoint&)>& up) {
  RiseSetTimeline t;
  if (coarse.isEmpty()) return t;
  t.knownFrom_ = coarse.first().utc;
  t.upAtFrom_ = up(coarse.first());
  const std::optional<qsizetype> coarseChange = firstChange(coarse, up);
  if (!coarseChange) {
    t.knownUntil_ = coarse.last().utc;
    t.endsKnown_ = true;
    return t;
  }
  // The change to the second: the first point of the fine track in the new
  // state (the coarse point when the fine track does not show it).
  QDateTime at = coarse[*coarseChange].utc;
  for (const MoonTrackPoint& p : fine) {
    // Only fine points after the last unchanged coarse point, up to the changed one, can date the
    // change.
    if (p.utc <= coarse[*coarseChange - 1].utc || p.utc > at) continue;
    if (up(p) != t.upAtFrom_) {
      at = p.utc;
      break;
    }
  }
  t.changes_ = {at};
  t.knownUntil_ = at;
  t.endsKnown_ = false;  // what comes after the change is asked then
  return t;
}

QDateTime RiseSetTimeline::nextChangeAfter(const QDateTime& t) const {
  for (const QDateTime& c : changes_)
    if (c > t) return c;
  return QDateTime();
}

RiseSetOutlook RiseSetTimeline::outlookAt(const QDateTime& t) const {
  RiseSetOutlook o;
  // Outside the known range the default outlook, Asking without a state, is returned.
  if (!knownFrom_.isValid() || t < knownFrom_ || t > knownUntil_) return o;
  bool up = upAtFrom_;
  for (const QDateTime& c : changes_)
    if (c <= t) up = !up;
  o.up = up;
  o.eventUtc = nextChangeAfter(t);
  // At a track's change itself the state is already the new one, but the status stays Asking
  // because nothing later is known.
  if (o.eventUtc.isValid() || endsKnown_) {
    o.status = RiseSetOutlook::Status::Known;
    if (!o.eventUtc.isValid()) o.untilUtc = knownUntil_;
  }
  return o;
}
