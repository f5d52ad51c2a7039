// Client side of the position service's track route: the request path and
// the reading of its JSON reply (the Moon's azimuth and elevation at evenly
// spaced instants).
#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "client/station_query.h"
#include "shared/moon_track_point.h"

// "/moontrack?grid=..&utc=..&alt=..&step=..&count=.." (lat and lon in place
// of grid for an exact position), each value as queryValue writes it.
QString moonTrackRequestPath(const StationPlace& place, const QString& fromUtcText, const QString& height,
                             int stepMinutes, int count);

// The same with `stepSeconds` between the points ("&step_s=.."), and
// "&refraction=1" when the apparent elevations are wanted too.
QString moonTrackSecondsRequestPath(const StationPlace& place, const QString& fromUtcText, const QString& height,
                                    int stepSeconds, int count, bool refraction);

// The points of a 200 reply in time order (with the apparent elevation when
// the reply has it); nothing when the body is not the reply's JSON (a point
// without its instant or a number).
std::optional<QList<MoonTrackPoint>> parseMoonTrackReply(const QByteArray& body);
