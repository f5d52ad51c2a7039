// The operator's radio settings: the Doppler mode and schedule, where rigctld
// listens, the local rigctld the program may start, and the start-up choice.
// Kept in Config.txt (see shared/config_file.h).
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

  int effectiveStepHz() const { return stepHz >= 0 ? stepHz : defaultDopplerStepHz(skedHz); }
};

// RigSettings from Config.txt's rig keys (by key without "="); a missing
// value keeps its default; a value out of its range or unreadable keeps the
// default too and is named once in *problems (see shared/config_checks.h).
RigSettings rigSettingsFromConfig(const QMap<QString, QString>& values, QStringList* problems = nullptr);
QMap<QString, QString> rigSettingsToConfig(const RigSettings& s);
