// The Moon up or down over a stretch of time, from the pass service's passes
// or from the Moon's track against the antenna's floor, and what is known at
// an instant of the next moonrise or moonset. Values only: the session keeps
// one, the tracking window's line words it.
#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "client/next_rise.h"
#include "shared/moon_track_point.h"

// What the tracking window says of the next moonrise or moonset at an instant.
struct RiseSetOutlook {
  enum class Status {
    NoStation,  // the station's locator is not one: nothing is asked
    Asking,     // no answer yet for this station and rule (up: the state, when it is known)
    Known,      // up, and the next change (or none before untilUtc)
    Failed,     // the service did not answer or refused: nothing else is said
  };
  Status status = Status::Asking;
  bool byFloor = false;     // up means at or above the lower limit and the mask
  std::optional<bool> up;   // Known (and Asking once an event has passed)
  QDateTime eventUtc;       // Known: the next rise (down) or set (up); invalid: none before untilUtc
  QDateTime untilUtc;       // Known: how far the answer reaches
  // Failed: which service, and its own words (empty when it gave no reply, or
  // gave one that is not an answer: unreadable).
  QString service;
  QString failure;
  bool unreadable = false;
  bool operator==(const RiseSetOutlook&) const = default;
};

class RiseSetTimeline {
 public:
  // The longest the Moon stays up: its declination keeps one sign for about
  // 13.7 days, so at any latitude a pass under way at the start of a window
  // has ended this long after it.
  static constexpr qint64 kLongestUpSecs = 15 * 86400;

  // From passd's passes: up from each AOS to its LOS. Before the first AOS a
  // pass already under way at the window's start (which passd does not
  // report) may still run; from kLongestUpSecs after the start the state is
  // known all the same (down until the first AOS).
  static RiseSetTimeline fromPasses(const MoonPassList& list);
  // From the Moon's track against the floor: `coarse` from the instant asked,
  // and `fine`, one point a second over the step of `coarse` in which its
  // state first changed (empty when it did not change: then the state holds
  // to the track's last point). A point is up when its elevation is at least
  // `floor` at its azimuth.
  static RiseSetTimeline fromTrack(const QList<MoonTrackPoint>& coarse, const QList<MoonTrackPoint>& fine,
                                   const std::function<bool(const MoonTrackPoint&)>& up);

  RiseSetOutlook outlookAt(const QDateTime& t) const;
  // The first change after t (invalid: none known).
  QDateTime nextChangeAfter(const QDateTime& t) const;

 private:
  QDateTime knownFrom_, knownUntil_;
  bool upAtFrom_ = false;
  QList<QDateTime> changes_;  // each toggles the state, in time order
  bool endsKnown_ = true;     // no change between the last one and knownUntil_
};

// The index of the first point of `track` whose state differs from the first
// point's; nothing when none does.
std::optional<qsizetype> firstChange(const QList<MoonTrackPoint>& track,
                                     const std::function<bool(const MoonTrackPoint&)>& up);
