// The operator's rotator settings beyond the link kind and its port: the
// pointing rules, the park position, the Hamlib daemon and the start-up
// choice. Kept in Config.txt (see shared/config_file.h); the defaults keep
// the link as it always behaved.
#pragma once
#include <QMap>
#include <QString>
#include <QStringList>

#include "rotator/pointing_rules.h"
#include "rotator/pointing_tables.h"

struct RotatorSettings {
  PointingSettings pointing;
  // The park position; 0/0 (the default) means none is set, and a Hamlib
  // rotator then parks at the daemon's own park position.
  double parkAzDeg = 0, parkElDeg = 0;
  bool parkAfterSet = false;   // park once when the Moon goes below the lower limit
  bool connectAtStart = false; // connect in the chosen mode right after start-up
  bool serialReadBack = false; // ask a GS-232 controller for its position ("C2") each tick

  // Hamlib's rotctld: where it listens, and whether the program starts it.
  QString hamlibHost = QStringLiteral("127.0.0.1");
  QString hamlibPort = QStringLiteral("4533");
  bool startDaemon = false;
  int daemonModel = 1;  // rotctl -l number; 1 is Hamlib's dummy rotator
  QString daemonDevice;  // e.g. /dev/ttyUSB0; empty: the model's default
  int daemonSpeed = 9600;  // serial speed; 0: the model's default

  // Where the antenna really points: fixed offsets (AZOFFSET=, ELOFFSET=)
  // and the correction table (pointing_correction.csv), applied to what is
  // commanded, never to the Moon shown.
  PointingCorrection correction;
  // The station's horizon (horizon_mask.csv): never commanded below it.
  HorizonMask mask;
  // The visibility search takes the mask as the station's lowest elevation.
  bool maskInVisibility = false;
  // The tracking window's moonrise and moonset are where the Moon crosses the
  // floor (the higher of the lower limit and the mask), not the horizon.
  bool riseSetByFloor = false;
  // Follow passes that climb to keyholeElDeg over the top (elevation 0–180°).
  bool flip = false;
  double keyholeElDeg = 80;
};

// The lowest elevation the antenna is sent towards azDeg: the higher of the
// lower limit and the horizon mask there (the lower limit without a mask).
double elevationFloorDeg(const RotatorSettings& s, double azDeg);

// Whether the operator set a park position (anything but 0/0).
inline bool parkPositionSet(const RotatorSettings& s) { return s.parkAzDeg != 0 || s.parkElDeg != 0; }

// Settings from the values of Config.txt's rotator keys (key without "=");
// a missing value keeps its default; a value out of its range, unreadable or
// empty keeps its default too and is named once in *problems (see
// shared/config_checks.h), as is a pair of limits that does not make a range,
// which keeps the default pair.
RotatorSettings rotatorSettingsFromConfig(const QMap<QString, QString>& values, QStringList* problems = nullptr);
// The values written back, one for each rotator key; the pointing keys
// (kPointingKeys) only when they differ from their defaults.
QMap<QString, QString> rotatorSettingsToConfig(const RotatorSettings& s);
