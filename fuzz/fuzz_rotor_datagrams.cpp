// N1MM's and PstRotator's datagram readers on arbitrary bytes: read whole or
// refused with a reason, never both; what is read is bounded, its numbers
// finite, its kind matching what it carries.
#include <QByteArrayView>
#include <cmath>
#include <cstdint>

#include "fuzz_check.h"
#include "hub/rotor_datagrams.h"

namespace {
void check(const RotorDatagramReading& r, std::size_t size) {
  FUZZ_CHECK(r.datagram.has_value() == r.refusal.isEmpty(), "read and refused, or neither");
  if (!r.datagram) return;
  FUZZ_CHECK(size <= std::size_t(kMaxRotorDatagramBytes), "a datagram over the bound read");
  const RotorDatagram& d = *r.datagram;
  if (d.kind == RotorDatagramKind::Turn)
    FUZZ_CHECK(d.azDeg || d.elDeg, "a turn to nowhere");
  else
    FUZZ_CHECK(!d.azDeg && !d.elDeg, "a position on what is no turn");
  if (d.azDeg) FUZZ_CHECK(std::isfinite(*d.azDeg), "an azimuth not finite");
  if (d.elDeg) FUZZ_CHECK(std::isfinite(*d.elDeg), "an elevation not finite");
  FUZZ_CHECK(d.rotorName.size() <= 64, "a rotor name out of bounds");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  check(readN1mmDatagram(bytes), size);
  check(readPstDatagram(bytes), size);
  return 0;
}
