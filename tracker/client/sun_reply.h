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
  // A radio source measured in the Sun's place: a catalogue name (sourceName),
  // or a J2000 position (raDeg, decDeg); fluxJy its flux at the band when
  // the operator gives it (required with a position).
  QString sourceName;
  std::optional<double> raDeg, decDeg, fluxJy;
};

// "/sun?grid=..&utc=..&alt=..&mhz=..&flux=..", then the antenna ("&dish=..&eff=.."
// or "&gain=..", "&beam=.." when set) and the system temperature ("&tsys=.." or
// "&nf=..&loss=..") and the radio source ("&source=.." or "&ra=..&dec=..",
// "&jy=.." when given).
QString sunRequestPath(const SunRequest& request);

// The radio source's noise as the service works it out (its "source" object).
struct SourceFigures {
  QString name;  // empty for a J2000 position
  double azDeg = 0, elDeg = 0;
  std::optional<double> sizeDeg;  // none: a point
  double fluxJy = 0, bwcf = 1, y = 1, yDb = 0;
};

struct SunFigures {
  double mhz = 0;
  double gainDbi = 0, beamDeg = 0, tsysK = 0;  // as the service worked them out
  double sunAzDeg = 0, sunElDeg = 0, sunSizeDeg = 0, fluxSfu = 0, bwcf = 0, sunY = 0, sunYDb = 0;
  double moonAzDeg = 0, moonElDeg = 0, moonBrightnessK = 0, moonFill = 0, moonY = 0, moonYDb = 0;
  std::optional<SourceFigures> source;  // when the request named one
};

// The figures of a 200 reply; nothing when the body is not the reply's JSON.
std::optional<SunFigures> parseSunReply(const QByteArray& body);
