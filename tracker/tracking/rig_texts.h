// The operator's words for the radio link's events and failures: the log
// lines and the panel's red line. Pure functions.
#pragma once
#include <QString>

#include "rig/rig_link.h"

// The log line of an event (the window puts the clock before it).
QString rigEventText(const RigEvent& event);
// Call DX: why the dial is not used (the log line and the panel's red line).
QString rigDialIssueText(const RigEvent& event);
// The panel's red line when the radio refused TX while transmitting.
QString rigTxFollowRefusedText(const RigEvent& event);
// The panel's line for a failure: "rigctld 127.0.0.1:4532: ...".
QString rigFailureText(const RigFailure& failure);
// The log line of a failure: "Error rigctld: ...".
QString rigFailureLogText(const RigFailure& failure);
// rigctld lost, the link retrying: the panel's red line and the one log line.
QString rigLostText(const RigFailure& failure);
QString rigLostLogText(const RigFailure& failure);
