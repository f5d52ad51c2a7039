// What went wrong between the program and one of Hamlib's daemons, kept as
// values: the client says what happened, the window words it for the operator
// (tracking/hamlib_texts.h).
#pragma once
#include <QMetaType>
#include <QString>
#include <QStringList>

struct HamlibFailure {
  enum class Kind {
    Socket,          // connecting failed or the connection broke: number, description
    NoReply,         // no reply to `command` within `number` milliseconds
    LongLine,        // more than `number` bytes without a line end
    StrayLine,       // a line while no command waits, or an RPRT line without a number: `line`
    ErrorReply,      // RPRT `number` (not 0) to `command`
    MissingValues,   // the reply to `command` lacks some of `keys`
    UnexpectedLine,  // a line of the reply to `command` that is not the protocol's: `line`
    BadValues,       // the reply to `command` gave `values` for `keys` that are not numbers
  };
  Kind kind = Kind::Socket;
  QString daemon;       // "rotctld", "rigctld"
  QString command{};    // the command's text without "+", "P 1.00 2.00"
  QString line{};       // the offending line, at most 80 characters
  int number = 0;       // see Kind
  QString description{};  // the socket's own words
  QStringList keys{};   // the value lines concerned
  QStringList values{};  // BadValues: what came for each key, at most 40 characters each
};
Q_DECLARE_METATYPE(HamlibFailure)

// Why a Hamlib daemon the program starts itself did not start.
struct DaemonStartFailure {
  enum class Kind {
    NotFound,       // `program` is not on PATH
    FailedToStart,  // `program` (its full path) did not start: `reason`
  };
  Kind kind = Kind::NotFound;
  QString program;
  QString reason;  // the system's words
};
