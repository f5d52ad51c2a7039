// Linear interpolation around the azimuth circle, for tables keyed by
// azimuth: between the last row and the first one through north.
#pragma once
#include <QList>
#include <algorithm>
#include <cmath>

// The value at azDeg over rows sorted by azimuth (distinct, in [0, 360));
// az(row) gives a row's azimuth, value(row) its value. The rows are not empty.
template <typename Row, typename Az, typename Value>
double aroundCircle(const QList<Row>& rows, double azDeg, Az az, Value value) {
  if (rows.size() == 1) return value(rows.front());
  double a = std::fmod(azDeg, 360.0);
  if (a < 0) a += 360.0;
  auto after = std::upper_bound(rows.begin(), rows.end(), a, [&](double x, const Row& r) { return x < az(r); });
  const Row& hi = after == rows.end() ? rows.front() : *after;
  const Row& lo = after == rows.begin() ? rows.back() : *(after - 1);
  double span = az(hi) - az(lo);
  double along = a - az(lo);
  if (span <= 0) span += 360.0;
  if (along < 0) along += 360.0;
  return value(lo) + (value(hi) - value(lo)) * along / span;
}
