// The operator's words for what goes wrong with Hamlib's daemons (rotctld,
// rigctld): their replies and connections, and a local daemon that does not
// start. Pure functions; the rotator's and the radio's texts build on them.
#pragma once
#include <QString>

#include "hamlib/hamlib_failure.h"

// Hamlib's words for an RPRT code ("Invalid parameter" for -1 ...).
QString hamlibErrorText(int code);
// "rotctld respondió RPRT -1 a \"P 500.00 10.00\": Invalid parameter", ...
QString hamlibFailureText(const HamlibFailure& failure);
// "no se encontró rotctld (paquete libhamlib-utils)", ...
QString daemonStartFailureText(const DaemonStartFailure& failure);
