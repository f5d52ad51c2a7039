// One point of the Moon's track across the sky: its azimuth and elevation at
// an instant. The position service's track route gives them (read by
// client/moon_track_reply.h); the rotator and the sky plot use them.
#pragma once
#include <QDateTime>
#include <optional>

struct MoonTrackPoint {
  QDateTime utc;
  double azDeg = 0, elDeg = 0;
  std::optional<double> apparentElDeg = std::nullopt;  // when the track was asked with refraction
};
