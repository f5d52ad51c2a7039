// The next moonrise read from a pass service reply: what the rotator
// pre-points at while the Moon is down.
#pragma once
#include <QDateTime>
#include <QStringList>
#include <optional>

// The next moonrise in a /moonpasses reply: the first pass whose AOS is
// after `now`, with the azimuth of its first DATA record.
struct NextRise {
  QDateTime aosUtc;
  double azDeg = 0;
};
std::optional<NextRise> nextRiseFromPasses(const QStringList& replyLines, const QDateTime& now);
