// The operator's words for the rotator link: the connect button's caption,
// the message box of a failure and the log lines. Pure functions.
#pragma once
#include "rotator/pointing_tables.h"
#include <QString>

#include "rotator/rotator_driver.h"
#include "rotator/rotator_link.h"

// "Desconectar" while a link is up or retrying, else "Conectar".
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
// Whether a failure is told in a message box (the serial port's and the
// network controller's); rotctld's are told in the frame's red line.
bool rotatorFailureInBox(const RotatorFailure& failure);
// The frame's red line for a rotctld failure: "rotctld 127.0.0.1:4533: ...".
QString rotatorFailureLine(const RotatorFailure& failure);
// rotctld lost, the link retrying: the red line and the one log line.
QString rotatorLostLine(const RotatorFailure& failure);
QString rotatorLostLogText(const RotatorFailure& failure);
// The red line while the Moon position is too old to follow.
QString rotatorStaleLine(qint64 ageSecs);
// The same for another target (its name).
QString rotatorTargetStaleLine(const QString& target, qint64 ageSecs);

// A table file of the settings folder that is not used, and why.
QString rotatorTableRefusedText(const char* file, const TableProblem& problem, const QString& readError);
// A table file that could not be written.
QString rotatorTableNotSavedText(const char* file, const QString& reason);
