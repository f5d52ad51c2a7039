// The antenna's beam peak found in a pointing scan around the Sun: a
// Gaussian fitted by least squares to the levels measured on a grid of
// offsets. Pure functions of the points; the check (sun_check.h) measures
// them.
#pragma once
#include <QList>
#include <optional>

// One point of the pointing scan: its offsets from the Sun, cross-elevation
// (xDeg: the azimuth offset times cos(elevation)) and in elevation, and the
// level measured there (dB as the radio reports it).
struct SunScanPoint {
  double xDeg = 0, yDeg = 0;
  std::optional<double> levelDb;
};

// The beam's peak fitted to a scan: where it lies (cross-elevation and
// elevation offsets from the Sun) and the pointing offsets that put it on
// the Sun (azimuth xDeg / cos(elevation), elevation yDeg), to be added to
// what is commanded; the fitted beam's half-power widths across and in
// elevation (near the antenna's beamwidth on a sound scan).
struct SunScanFit {
  double xDeg = 0, yDeg = 0;
  double azOffsetDeg = 0, elOffsetDeg = 0;
  double xWidthDeg = 0, yWidthDeg = 0;
  int pointsUsed = 0;
};

// A Gaussian beam fitted by least squares to the points within half power of
// the strongest, in linear power above floorDb: ln(P - floor) = a + b x + c y
// + d x^2 + e y^2, the peak at x = -b/2d, y = -c/2e, the half-power widths
// 2 sqrt(ln 2 / -d) and 2 sqrt(ln 2 / -e). When those points do
// not pin it down (fewer than six, or on fewer than three offsets along an
// axis), the points within a quarter power. Nothing when neither does, the
// fitted surface has no peak, or its peak lies beyond the grid.
std::optional<SunScanFit> fitBeamPeak(const QList<SunScanPoint>& points, double floorDb, double elDeg);
