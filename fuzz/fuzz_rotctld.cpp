// rotctld's line reader on arbitrary bytes: every line is read as one
// command or refused; a position read is finite and plain; the replies
// written for it are one line or lines ending in "\n", an extended one
// ending in "RPRT n"; a line read again from its own arguments reads the same.
#include <QByteArray>
#include <QList>
#include <cmath>
#include <cstdint>

#include "fuzz_check.h"
#include "hub/rotctld_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  for (const QByteArray& line : bytes.split('\n')) {
    if (line.size() > kMaxRotctldLineBytes) continue;  // the server closes such a client first
    const RotctldRequest r = readRotctldLine(line);
    FUZZ_CHECK(r.separator == 0 || r.separator == '\n' || r.separator == ';' || r.separator == '|' || r.separator == ',',
               "a separator that is none");
    if (r.command == RotctldCommand::SetPos && !r.badArguments) {
      FUZZ_CHECK(std::isfinite(r.azDeg) && std::isfinite(r.elDeg), "a position not finite");
      // The arguments as typed read back to the same numbers.
      const RotctldRequest again = readRotctldLine("P " + r.argumentText);
      FUZZ_CHECK(!again.badArguments && again.azDeg == r.azDeg && again.elDeg == r.elDeg, "arguments read differently");
    }
    for (const QByteArray& reply : {rotctldStatusReply(r, hamlib_code::kInvalid), rotctldPositionReply(r, 1.5, -2.25),
                                    rotctldInfoReply(r, "x"), rotctldDumpStateReply(r, {})}) {
      FUZZ_CHECK(reply.endsWith('\n'), "a reply without its line end");
      if (r.separator) FUZZ_CHECK(reply.contains("RPRT "), "an extended reply without RPRT");
      FUZZ_CHECK(reply.size() < 1024, "a reply out of bounds");
    }
  }
  return 0;
}
