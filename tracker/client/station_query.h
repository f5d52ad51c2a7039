// Where the requests put the station: its locator, or its exact latitude and
// longitude when the operator gave them (the services take either).
#pragma once
#include <QString>

struct StationPlace {
  QString locator;
  QString latText, lonText;  // both empty: the locator's centre
  StationPlace() = default;
  // A station at its locator's centre (what every request sent before the
  // exact position existed).
  StationPlace(const QString& locatorText) : locator(locatorText) {}  // NOLINT: implicit on purpose
  StationPlace(const QString& locatorText, const QString& lat, const QString& lon)
      : locator(locatorText), latText(lat), lonText(lon) {}
  bool exact() const { return !latText.isEmpty() && !lonText.isEmpty(); }
};

// "grid=<locator>", or "lat=<lat>&lon=<lon>" for an exact position, the
// values as queryValue writes them. `prefix` goes before each key ("dx" for
// the DX station: "dx=", "dxlat=", "dxlon=").
QString stationQuery(const StationPlace& place, const QString& prefix = QString());
