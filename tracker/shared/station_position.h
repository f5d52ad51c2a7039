// The station's exact position and the refraction settings: latitude and
// longitude (decimal degrees, WGS84) that replace the locator's centre in the
// requests to the services when given, whether the rotator is commanded the
// apparent elevation (radio refraction) instead of the geometric one, and
// whether rise and set are found on the apparent elevation. All off by
// default: the locator's centre and geometric elevations.
#pragma once
#include <QString>
#include <QStringList>

#include "config_file.h"

struct StationPosition {
  QString latText, lonText;        // both empty, or both a number in range (see positionRefusal)
  bool rotatorApparent = false;    // the rotator follows the apparent elevation
  bool riseSetRefraction = false;  // rise and set (pass listing, planner, pre-point) with refraction
  bool exact() const { return !latText.isEmpty(); }
  bool operator==(const StationPosition&) const = default;
};

// Why a latitude and longitude as typed are refused (empty when they are
// taken): both or neither given; a plain decimal number with a point or a
// comma, the latitude from -90 to 90, the longitude from -180 to 180.
QString positionRefusal(const QString& latText, const QString& lonText);

// The texts as the services read them: blanks trimmed, a decimal comma made
// a point.
QString positionNumberText(const QString& text);

// Config.txt's STATIONLAT=, STATIONLON=, ROTAPPARENT= and RISESETREFR=. A bad
// value falls back to the default (no exact position, off) and is named in
// `problems`.
StationPosition loadStationPosition(const ConfigValues& values, QStringList* problems);
void saveStationPosition(const StationPosition& position, SavedConfig* values);
