/*
 * Gives the horizon's lowest elevation at an azimuth from the points around the circle.
 */
#include "horizon_mask.h"

#include "shared/around_circle.h"

std::optional<double> HorizonMask::minElevationAt(double azDeg) const {
  if (points.isEmpty()) return std::nullopt;
  return aroundCircle(points, azDeg, [](const Point& p) { return p.azDeg; }, [](const Point& p) { return p.minElDeg; });
}
