// The operator's words for the rotator link: the connect button's caption,
// the message box of a failure and the log lines. Pure functions.
#pragma once
#include <QString>

#include "rotator/rotator_driver.h"
#include "rotator/rotator_link.h"

// "Desconectar" while a link is up, else "Conectar".
QString rotatorButtonCaption(RotatorLink::State state);
// The log line of an event, after the clock: "Conectado a pty0", "W123 045".
QString rotatorEventText(const RotatorEvent& event);
// The message box of a failure: its title ("MSComm Error", "KTR TCP/IP",
// "Hamlib rotctld") and text.
QString rotatorFailureTitle(const RotatorFailure& failure);
QString rotatorFailureText(const RotatorFailure& failure);
// The log line after the box ("ErrorDePuerto", "Error rotctld: ..."); empty
// when the failure is not logged (the network controller's).
QString rotatorFailureLogText(const RotatorFailure& failure);
