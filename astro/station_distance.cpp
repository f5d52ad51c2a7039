/*
 * Works out the central angle between two points by the haversine and scales it by the sphere's
 * radius.
 */
#include "station_distance.h"

#include <algorithm>
#include <cmath>

namespace astro {

double great_circle_km(const LatLon& a, const LatLon& b) {
  constexpr double kDeg = M_PI / 180.0;
  const double d_lat = (b.lat_deg - a.lat_deg) * kDeg, d_lon = (b.lon_deg - a.lon_deg) * kDeg;
  const double s_lat = std::sin(d_lat / 2), s_lon = std::sin(d_lon / 2);
  const double h = s_lat * s_lat + std::cos(a.lat_deg * kDeg) * std::cos(b.lat_deg * kDeg) * s_lon * s_lon;
  // Rounding can lift h a hair above 1 near antipodal points, where asin would return NaN, hence
  // the cap.
  return 2.0 * kMeanEarthRadius_km * std::asin(std::min(1.0, std::sqrt(h)));
}

}  // namespace astro
