// What the pointing hub tells other programs, handed to it by its owner (the
// tracking window) once a second; and the owner's own refusal rules, which
// every position another program asks for passes before it is handed on.
#pragma once
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

#include "client/eme_reply.h"

struct HubAzEl {
  double azDeg = 0, elDeg = 0;
  bool operator==(const HubAzEl&) const = default;
};

struct HubSnapshot {
  QDateTime utc;                 // the tick's whole UTC second
  QString targetName;            // what the rotator follows ("Moon", a source, "manual", ...)
  std::optional<HubAzEl> target;  // where that is now
  std::optional<HubAzEl> moon;
  std::optional<EmeFigures> eme;  // the EME panel's figures of this tick (none when the reply failed)
  std::optional<HubAzEl> commanded;  // the position last sent to the rotator
  std::optional<HubAzEl> readBack;   // the rotator's own reading (none: not connected or not read)
  double azMinDeg = 0, azMaxDeg = 360, elMinDeg = 0, elMaxDeg = 90;  // the rotator's limits
  std::optional<double> rxHz, txHz;  // the radio's frequencies (none: no radio link)
  QString dopplerMode;               // the radio's Doppler mode as its settings name it
  bool ptt = false;                  // the radio is keyed
  bool transmitting = false;         // the T/R cycle is in its transmit period
  QString dxCall, dxGrid;
};

// The owner's refusal rules for a requested position (limits, mask, ...):
// empty when it may be commanded, else the reason in the operator's words.
using HubCheck = std::function<QString(double azDeg, double elDeg)>;
