// The rotor datagrams loggers and rotator programs send over UDP, read
// strictly (a well-formed XML document of the expected elements, each at
// most once, numbers plain decimals; anything else refused whole):
//  - N1MM Logger+'s rotor command (N1MM Logger+ documentation, "Rotator
//    Control", and the layout shown by the netrotor gateway's README):
//      <N1MMRotor><rotor>name</rotor><goazi>55.0</goazi><offset>0.0</offset>
//        <bidirectional>0</bidirectional><freqband>14</freqband></N1MMRotor>
//    and its stop, <N1MMRotor><stop><rotor>name</rotor><freqband>21</freqband></stop></N1MMRotor>.
//    N1MM turns an azimuth only; it expects no answer. An offset other than 0
//    or a bidirectional antenna is refused (which way the offset counts is the
//    rotor program's own convention, not to be guessed).
//  - PstRotator's UDP commands (PstRotator's manual as quoted by programs that
//    drive it, e.g. QLog's and Hamlib's PstRotator drivers):
//      <PST><AZIMUTH>180</AZIMUTH><ELEVATION>45</ELEVATION></PST> (either alone too,
//      optionally with <TRACK>0|1</TRACK>), <PST><STOP>1</STOP></PST>,
//      <PST><PARK>1</PARK></PST>, and the queries <PST>AZ?</PST>, <PST>EL?</PST>,
//    answered "AZ:180.0\r" / "EL:45.0\r" to the sender's address on the
//    listening port + 1.
// Qt Core alone, for the fuzz target.
#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

inline constexpr int kMaxRotorDatagramBytes = 512;

enum class RotorDatagramKind { Turn, Stop, Park, QueryAz, QueryEl };

struct RotorDatagram {
  RotorDatagramKind kind = RotorDatagramKind::Turn;
  std::optional<double> azDeg, elDeg;  // Turn: at least one of them
  QString rotorName;                   // N1MM: the rotor named (may be empty)
};

struct RotorDatagramReading {
  std::optional<RotorDatagram> datagram;
  QString refusal;  // why it was refused (English, for the log's detail); empty when read
};

RotorDatagramReading readN1mmDatagram(QByteArrayView bytes);
RotorDatagramReading readPstDatagram(QByteArrayView bytes);

// PstRotator's answer to a query: "AZ:123.4\r" or "EL:12.3\r".
QByteArray pstQueryAnswer(RotorDatagramKind query, double deg);
