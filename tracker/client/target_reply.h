// Client side of trackd's target route (/target): what the rotator may point
// at besides the Moon (the Sun, a radio source of trackd's catalogue, a J2000
// RA/Dec), the request path and the reading of its JSON reply.
#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

#include "client/station_query.h"

struct TargetRequest {
  StationPlace station;
  QString utcText, height;  // as for the position request
  // Exactly one of: a body ("sun", "moon"), a source's name, or RA and Dec
  // (J2000, degrees).
  QString body;
  QString source;
  std::optional<double> raDeg, decDeg;
  std::optional<double> mhz;  // the source's flux at this frequency
  bool refraction = false;
};

// "/target?grid=..&utc=..&alt=..&source=Cas%20A" (or "&body=sun", or
// "&ra=..&dec=.."), then "&mhz=.." when given and "&refraction=0|1".
QString targetRequestPath(const TargetRequest& request);

struct TargetPlace {
  QString target;  // "sun", "moon", "source" or "radec"
  QString name;    // "Cas A", "Sun"; empty for RA/Dec
  double azDeg = 0, elDeg = 0;    // apparent topocentric; refracted when asked
  double raDeg = 0, decDeg = 0;   // topocentric apparent RA/Dec of date
  std::optional<double> distKm;   // the Sun and the Moon
  std::optional<double> sizeDeg;  // angular diameter, when it has one
  std::optional<double> mhz, fluxJy;
  bool refraction = false;
};

// The place of a 200 reply; nothing when the body is not the reply's JSON
// (a number missing or out of its range, a key of the wrong type).
std::optional<TargetPlace> parseTargetReply(const QByteArray& body);
