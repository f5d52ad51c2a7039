// Where a station is and how it sees the Moon, worked out here from what the
// tracking window already has: the centre of a locator, the distance between
// two stations, and the Moon's elevation at a DX station from the operator's
// own sighting (its apparent direction and distance).
#pragma once
#include <QString>
#include <optional>

#include "shared/tracking_source.h"

struct GroundPoint {
  double latDeg = 0, lonDeg = 0;  // geodetic (WGS84), north and east positive
};

// The centre of a 4- or 6-character locator (the services' rule: the
// subsquare's centre, or the square's); nothing when it is not one.
std::optional<GroundPoint> locatorCentre(const QString& locator);

// Great-circle distance in km on the mean Earth sphere (6371 km).
double distanceKm(const GroundPoint& a, const GroundPoint& b);

// The Moon's elevation in degrees at `dx` (on the ellipsoid), from where the
// station at `home` (height in metres) saw it: its apparent azimuth,
// elevation and distance. Within a few hundredths of a degree of the
// service's own figure for a sighting a few seconds old.
double dxMoonElevationDeg(const GroundPoint& home, double homeHeightM, const TrackingSource::MoonSighting& sighting,
                          const GroundPoint& dx);
