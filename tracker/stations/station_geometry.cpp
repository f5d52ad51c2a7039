/*
 * Turns locators into coordinates and works out distances and the Moon's elevation at another
 * station. The distance uses a sphere, while the elevation uses Earth-fixed positions on the WGS84
 * ellipsoid. Angles enter and leave in degrees and lengths are in km, except station heights,
 * which are in metres.
 */
#include "station_geometry.h"

#include <array>
#include <cmath>

#include "shared/input_checks.h"

namespace {

using Vec = std::array<double, 3>;
constexpr double kDeg = M_PI / 180.0;
constexpr double kWgs84A = 6378.137;              // km
constexpr double kWgs84F = 1.0 / 298.257223563;

// Earth-fixed position in km of a point at geodetic latitude, longitude and height.
Vec earthFixed(const GroundPoint& p, double heightM) {
  const double lat = p.latDeg * kDeg, lon = p.lonDeg * kDeg;
  const double e2 = kWgs84F * (2.0 - kWgs84F);
  // Radius of curvature in the prime vertical: 6378.137 km at the equator, about 6399.594 at a
  // pole. There the factor (1 - e2) below brings the z coordinate to about 6356.752, the polar
  // radius.
  const double n = kWgs84A / std::sqrt(1.0 - e2 * std::sin(lat) * std::sin(lat));
  const double h = heightM / 1000.0;
  return {(n + h) * std::cos(lat) * std::cos(lon), (n + h) * std::cos(lat) * std::sin(lon),
          (n * (1.0 - e2) + h) * std::sin(lat)};
}

// Unit normal of the ellipsoid, which is what geodetic latitude is measured by.
Vec up(const GroundPoint& p) {
  const double lat = p.latDeg * kDeg, lon = p.lonDeg * kDeg;
  return {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}

double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

std::optional<GroundPoint> locatorCentre(const QString& locator) {
  const QString g = locator.trimmed().toUpper();
  if (!isStationLocator(g)) return std::nullopt;
  // "JN58" gives a corner at longitude -180 + 180 + 10 = 10 and latitude -90 + 130 + 8 = 48. Its
  // centre is 11, 48.5; for "JN58TD" it is 11.625, about 48.146.
  double lon = -180.0 + 20.0 * (g[0].unicode() - 'A') + 2.0 * (g[2].unicode() - '0');
  double lat = -90.0 + 10.0 * (g[1].unicode() - 'A') + (g[3].unicode() - '0');
  if (g.size() >= 6) {
    lon += (g[4].unicode() - 'A' + 0.5) / 12.0;
    lat += (g[5].unicode() - 'A' + 0.5) / 24.0;
  } else {
    lon += 1.0;
    lat += 0.5;
  }
  return GroundPoint{lat, lon};
}

double distanceKm(const GroundPoint& a, const GroundPoint& b) {
  // No wrap is needed at the date line: 179 and -179 differ by -358 degrees, whose squared
  // half-angle sine equals that of 2.
  const double dLat = (b.latDeg - a.latDeg) * kDeg, dLon = (b.lonDeg - a.lonDeg) * kDeg;
  const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(a.latDeg * kDeg) * std::cos(b.latDeg * kDeg) * std::sin(dLon / 2) * std::sin(dLon / 2);
  // Rounding can lift the root just above 1 for opposite points, where asin would give NaN.
  return 2.0 * 6371.0 * std::asin(std::min(1.0, std::sqrt(h)));
}

double dxMoonElevationDeg(const GroundPoint& home, double homeHeightM, const TrackingSource::MoonSighting& s,
                          const GroundPoint& dx) {
  const double lat = home.latDeg * kDeg, lon = home.lonDeg * kDeg;
  // The Moon is near enough for two stations to see it in different directions, so its position in
  // space is found first. These are home's east and north axes in the Earth-fixed frame.
  const Vec east{-std::sin(lon), std::cos(lon), 0.0};
  const Vec north{-std::sin(lat) * std::cos(lon), -std::sin(lat) * std::sin(lon), std::cos(lat)};
  const Vec zenith = up(home);
  const double az = s.azDeg * kDeg, el = s.elDeg * kDeg;
  // Azimuth runs from north through east: 90 at elevation 0 gives e = 1, n = 0, u = 0.
  const double e = std::sin(az) * std::cos(el), n = std::cos(az) * std::cos(el), u = std::sin(el);
  const Vec origin = earthFixed(home, homeHeightM);
  Vec moon{};
  for (int i = 0; i < 3; ++i) moon[i] = origin[i] + s.distKm * (e * east[i] + n * north[i] + u * zenith[i]);
  const Vec dxAt = earthFixed(dx, 0.0);
  const Vec sight{moon[0] - dxAt[0], moon[1] - dxAt[1], moon[2] - dxAt[2]};
  // Dividing by the length of `sight` leaves the sine of the elevation, negative when the Moon is
  // below the horizon.
  return std::asin(dot(up(dx), sight) / std::sqrt(dot(sight, sight))) / kDeg;
}
