// The station's horizon: the lowest elevation the antenna sees past trees
// and roofs, by azimuth, interpolated linearly around the circle. The rotator
// reads and writes it as horizon_mask.csv (rotator/pointing_tables.h); the
// windows that draw or search the sky only read it.
#pragma once
#include <QList>
#include <optional>

struct HorizonMask {
  struct Point {
    double azDeg = 0, minElDeg = 0;
    bool operator==(const Point&) const = default;
  };
  QList<Point> points;  // sorted by azimuth, azimuths distinct in [0, 360)

  bool empty() const { return points.isEmpty(); }
  // The lowest elevation seen at this azimuth; nothing without points.
  std::optional<double> minElevationAt(double azDeg) const;
  bool operator==(const HorizonMask&) const = default;
};
