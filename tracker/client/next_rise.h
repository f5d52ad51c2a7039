// The next moonrise read from a pass service reply: what the rotator
// pre-points at while the Moon is down; and the reply's passes whole, for the
// moonrise and moonset the tracking window counts down.
#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The next moonrise in a /moonpasses reply: the first pass whose AOS is
// after `now`, with the azimuth of its first DATA record.
struct NextRise {
  QDateTime aosUtc;
  double azDeg = 0;
};
std::optional<NextRise> nextRiseFromPasses(const QStringList& replyLines, const QDateTime& now);

// The window and the passes of a /moonpasses reply. A pass still under way at
// the window's end has the end as its LOS (setsInWindow false): its set is
// not known.
struct MoonPassList {
  struct Pass {
    QDateTime aosUtc, losUtc;
    bool setsInWindow = true;
  };
  QDateTime startUtc, endUtc;
  QList<Pass> passes;
};

// The reply read whole: nothing (and the service's words in *error, when it
// sent an ERROR record) unless it is a pass reply: "OK" first, the START and
// END header records, each PASS with its AOS and LOS in time order, and the
// bare "END" last.
std::optional<MoonPassList> readMoonPasses(const QStringList& replyLines, QString* error = nullptr);
