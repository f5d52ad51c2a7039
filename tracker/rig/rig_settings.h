// The operator's radio settings: the Doppler mode and schedule, where rigctld
// listens, the local rigctld the program may start, the start-up choice, and
// the digital-mode companions: one TX correction a transmission with its T/R
// period or TX following the Doppler while transmitting, and the azel.dat file rotator programs read. Kept in Config.txt
// (see shared/config_file.h).
#pragma once
#include <QMap>
#include <QString>
#include <QStringList>

#include "rig/doppler_rules.h"

struct RigSettings {
  DopplerMode mode = DopplerMode::Off;
  qint64 skedHz = 0;         // 0: none typed
  int stepHz = -1;           // -1: the default for the band; 0: every second
  QString host = QStringLiteral("127.0.0.1");
  quint16 port = 4532;
  bool startDaemon = false;  // start a local rigctld on connect
  int daemonModel = 1;
  QString daemonDevice;
  int daemonSpeed = 9600;
  bool autoConnect = false;  // connect the radio right after start-up
  // For radios that cannot change frequency while transmitting: TX is
  // computed once for the middle of each T/R period and held through it.
  bool txOncePerPeriod = false;
  int trPeriodS = kDefaultTrPeriodS;  // one of isTrPeriodSetting's
  // For radios that take a frequency while transmitting: TX follows the
  // Doppler at the step through the transmission (RX is left until it
  // ends). Turned off by the link when the radio refuses such a change.
  bool txFollowWhileTransmitting = false;
  // azel.dat, rewritten each second (empty: none), WSJT-X's four lines with
  // or without a fifth of polarisation and sky figures and the correction.
  QString azelPath;
  bool azelExtraLine = false;

  int effectiveStepHz() const { return stepHz >= 0 ? stepHz : defaultDopplerStepHz(skedHz); }
};

// RigSettings from Config.txt's rig keys (by key without "="); a missing
// value keeps its default; a value out of its range or unreadable keeps the
// default too and is named once in *problems (see shared/config_checks.h).
RigSettings rigSettingsFromConfig(const QMap<QString, QString>& values, QStringList* problems = nullptr);
// The keys of the digital-mode companions are given only when they differ
// from their defaults, so a file saved without them keeps its bytes.
QMap<QString, QString> rigSettingsToConfig(const RigSettings& s);

// Why an azel.dat path cannot be used (empty when it can, or when it is
// empty: no file): it must be absolute, name a file (not a folder) in a
// folder that exists, and hold no control character.
QString azelPathProblem(const QString& path);
