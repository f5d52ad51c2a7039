// Client side of the position service's Sun-noise route: the request path and
// the reading of its JSON reply.
#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

struct SunRequest {
  QString locator, utcText, height;  // as for the position request
  QString bandText;                  // MHz
  QString fluxList;                  // "1415:95,2800:110"
  double dishM = 0;                  // 0: the antenna is known by gainDbi
  double efficiency = 0.55;
  double gainDbi = 0;
  double beamDeg = 0;                // 0: the service works it out
  double tsysK = 0;                  // 0: from nfDb and lossDb
  double nfDb = 0.5, lossDb = 0;
};

// "/sun?grid=..&utc=..&alt=..&mhz=..&flux=..", then the antenna ("&dish=..&eff=.."
// or "&gain=..", "&beam=.." when set) and the system temperature ("&tsys=.." or
// "&nf=..&loss=..").
QString sunRequestPath(const SunRequest& request);

struct SunFigures {
  double mhz = 0;
  double gainDbi = 0, beamDeg = 0, tsysK = 0;  // as the service worked them out
  double sunAzDeg = 0, sunElDeg = 0, sunSizeDeg = 0, fluxSfu = 0, bwcf = 0, sunY = 0, sunYDb = 0;
  double moonAzDeg = 0, moonElDeg = 0, moonBrightnessK = 0, moonFill = 0, moonY = 0, moonYDb = 0;
};

// The figures of a 200 reply; nothing when the body is not the reply's JSON.
std::optional<SunFigures> parseSunReply(const QByteArray& body);
