// Client side of the position service's EME route: the request path and the
// reading of its JSON reply.
#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

#include "client/station_query.h"

// What the tracking window asks for each second.
struct EmeRequest {
  QString locator, utcText, height;  // as for the position request
  QString bandText;                  // MHz
  QString dxLocator;                 // empty: no DX station
  QString beamText;                  // degrees; empty: the band's default
  QString trxText;                   // kelvin; empty: the service's default
  bool uncertainty = false;          // ask for the Doppler's spread over each locator's square
  bool refraction = false;           // ask for the Moon's apparent elevation too
  QString latText{}, lonText{};      // the exact position; empty: the locator's centre
};

// "/eme?grid=..&utc=..&alt=..&mhz=.." (lat and lon in place of grid for an
// exact position) and, for those given, "&dx=..&beam=..&trx=..", then
// "&uncertainty=1" and "&refraction=1" when asked.
// Numbers typed with a decimal comma go out with a point.
QString emeRequestPath(const EmeRequest& request);

struct EmeFigures {
  double mhz = 0;                              // the frequency the figures are for; 0 when not said
  std::optional<double> moonAzDeg, moonElDeg;  // the Moon seen here, when the reply gives it
  double dopplerHz = 0, dopplerRateHzMin = 0;  // own echo
  double echoDelayS = 0;
  double spreadHz = 0;                         // own echo, limb to limb
  double polAngleDeg = 0;
  double sunAzDeg = 0, sunElDeg = 0, sunMoonDeg = 0;
  double decDeg = 0;
  std::optional<double> tskyK, dgrdDb;         // absent without the sky map
  // ± Hz of the own echo's Doppler over the station's locator square (asked
  // with uncertainty; absent otherwise).
  std::optional<double> dopplerUncertaintyHz;
  // The Moon's apparent elevation here (asked with refraction; absent otherwise).
  std::optional<double> apparentElDeg;
  struct Dx {
    double azDeg = 0, elDeg = 0;                 // the Moon as the DX station sees it
    double dopplerHz = 0, dopplerRateHzMin = 0;  // the DX signal heard here
    double spreadHz = 0;
    double dpolDeg = 0, dpolLossDb = 0;
    std::optional<double> dopplerUncertaintyHz;  // ± Hz over the DX locator's square
    std::optional<double> mnrDb;                 // absent from a trackd that does not give it
  };
  std::optional<Dx> dx;
};

// The figures of a 200 reply; nothing when the body is not the reply's JSON
// (a number missing or of the wrong type).
std::optional<EmeFigures> parseEmeReply(const QByteArray& body);
