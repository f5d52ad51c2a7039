// Who sent a decoded message, read from its text: the standard messages of
// the digital modes,
//   CQ [DX|EME|NA|290...] CALL [GRID]      QRZ CALL [GRID]
//   CALL1 CALL2 [GRID | R GRID | report | R report | RRR | RR73 | 73] [OOO]
// where CALL2 (or the CQ's CALL) is the station transmitting and GRID its
// grid square. Calls may be compound (PJ4/K1ABC, K1ABC/P) or hashed
// (<K1ABC>; "<...>" is a call the receiver could not recover). The marks a
// receiver appends to a line (a1..a7, q0..q9, "?") are passed over. Anything
// else (free text, a telemetry word, a contest exchange) carries no call
// here: refused rather than guessed.
#pragma once
#include <QString>
#include <optional>

struct MessageCalls {
  QString call;      // the station transmitting, as written (compound kept, brackets dropped)
  QString baseCall;  // its call without prefix or suffix ("K1ABC" of "PJ4/K1ABC")
  QString grid;      // its 4-character grid square, upper case; empty when the message has none
  QString to;        // the call addressed, empty for a CQ or QRZ (or a hashed call not recovered)
};

std::optional<MessageCalls> callsInMessage(const QString& text);

// A call of the standard form: a prefix of one or two letters, or a digit
// and one or two letters, or a letter and a digit; then one to four digits
// and one to four letters (K1JT, DL7YC, 2E0ABC, 3DA0RU, E51WL, DL2022WM).
bool isBaseCallsign(const QString& call);
// A base call with at most one prefix and one suffix of 1 to 4 letters and
// digits around it, split by "/" (PJ4/K1ABC, K1ABC/P, VP2E/K1ABC/QRP is refused).
bool isCallsign(const QString& call);
// The base call of a call isCallsign() accepts; empty otherwise.
QString baseCallsign(const QString& call);
// A grid square: two letters A-R and two digits, maybe then two letters A-X
// (any case).
bool isGridSquare(const QString& grid);
