// The distance between two stations along the Earth's surface.
#pragma once
#include "locator.h"

namespace astro {

// The mean Earth sphere's radius the distances are measured on, km.
inline constexpr double kMeanEarthRadius_km = 6371.0;

// Great-circle distance in km between two points (geodetic latitude and
// longitude taken on the mean sphere), by the haversine: to well under a
// metre of the sphere's exact figure from nearby to antipodal points. The
// WGS84 ellipsoid's geodesic differs from it by at most about 0.5 %.
double great_circle_km(const LatLon& a, const LatLon& b);

}  // namespace astro
