// Hamlib's rotctld network protocol, as `rotctl -m 2` (netrotctl) and Gpredict
// speak it to a rotator daemon: one command a line, short ("p") or long
// ("\get_pos"), optionally prefixed by "+" (extended replies, one field a
// line) or ";", "|", "," (extended, the fields on one line with that
// separator). Replies as Hamlib 4.5's rotctld writes them, checked against
// the real daemon (rotctld -m 1): a plain "p" answers the two numbers, a
// plain set, stop or park "RPRT 0", an error "RPRT -n" (Hamlib's error codes,
// negated); an extended reply starts with the command's long name and a
// colon and always ends with "RPRT n".
// Qt Core alone, for the fuzz target.
#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <optional>

// Hamlib's error codes (enum rig_errcode_e, Hamlib 4.5) this side answers.
namespace hamlib_code {
inline constexpr int kOk = 0;
inline constexpr int kInvalid = 1;         // RIG_EINVAL: a bad or out-of-range argument (as rotctld -m 1 answers)
inline constexpr int kNotImplemented = 4;  // RIG_ENIMPL: a command this side does not know
inline constexpr int kIo = 6;              // RIG_EIO: no position read back from the rotator
inline constexpr int kRejected = 9;        // RIG_ERJCTED: refused for coming too fast
inline constexpr int kNotAvailable = 11;   // RIG_ENAVAIL: commanding is not allowed to other programs
}  // namespace hamlib_code

enum class RotctldCommand {
  Empty,      // a blank line: no reply, as rotctld
  GetPos,     // p, \get_pos
  SetPos,     // P az el, \set_pos az el
  Stop,       // S, \stop
  Park,       // K, \park
  GetInfo,    // _, \get_info
  DumpState,  // \dump_state
  Quit,       // q, Q, \quit: the connection is closed, no reply
  Unknown,    // anything else: RPRT -4
};

// A line longer than this (without its end) closes the client.
inline constexpr int kMaxRotctldLineBytes = 256;

struct RotctldRequest {
  RotctldCommand command = RotctldCommand::Empty;
  char separator = 0;      // 0: plain replies; '\n' ("+"), ';', '|' or ',': extended
  bool badArguments = false;  // SetPos: missing, extra or not plain decimal numbers
  double azDeg = 0, elDeg = 0;  // SetPos, when the arguments are good
  QByteArray argumentText;      // SetPos: the arguments as typed, for the extended echo
  QByteArray longName() const;  // "get_pos", "set_pos", ... ("" for Empty, Quit, Unknown)
};

// Reads one line (without its "\n"; a trailing "\r" is dropped). The
// numbers must be plain decimals ("-12", "123.45", "1.5e2" refused): what
// rotctld's sscanf would read differently ("10,5", "0x10", "nan") is refused
// rather than guessed.
RotctldRequest readRotctldLine(QByteArrayView line);

// The rotator's range and name, as "\dump_state" and "_" tell them.
struct RotctldHubRange {
  double azMinDeg = -180, azMaxDeg = 450, elMinDeg = 0, elMaxDeg = 90;
};
inline constexpr int kHubRotatorModel = 2;  // Hamlib's model of a network rotator (netrotctl)

// The reply texts. `code` is a Hamlib code (positive, as above); 0 is success.
QByteArray rotctldPositionReply(const RotctldRequest& r, double azDeg, double elDeg);
QByteArray rotctldStatusReply(const RotctldRequest& r, int code);
QByteArray rotctldInfoReply(const RotctldRequest& r, const QByteArray& info);
QByteArray rotctldDumpStateReply(const RotctldRequest& r, const RotctldHubRange& range);
