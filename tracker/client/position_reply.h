// Client side of the position service: the request path and the reply reading.
#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

#include "client/station_query.h"

// A position reply is a few dozen bytes; anything larger than this is not one.
inline constexpr qint64 kMaxPositionReplyBytes = 64 * 1024;

struct PositionReply {
  double az = 0, el = 0, distKm = 0, lat = 0, lon = 0;
  std::optional<double> apparentEl;  // the sixth field, when refraction was asked for
};

// "/moon?grid=" + locator (or "lat=..&lon=.." for an exact position) + "&utc="
// + instant (its blank as "%20") + "&alt=" + height, each value as queryValue
// writes it; "&refraction=1" when asked (the apparent elevation comes too).
QString positionRequestPath(const StationPlace& place, const QString& utcText, const QString& height,
                            bool refraction = false);

// Cuts the body at every "," and reads the first five fields with
// parseDecimal, and a sixth (the apparent elevation) when there is one.
// False when there are fewer than five fields.
bool parsePositionReply(const QByteArray& body, PositionReply* out);
