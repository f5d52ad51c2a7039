// The digital-mode program's datagram reader on arbitrary bytes: a datagram
// is read whole or refused with a reason; what is read keeps its bounds; and
// the fields read, written out again in the same layout, read back the same.
#include <QByteArray>
#include <cstdint>

#include "fuzz_check.h"
#include "wsjtx/wsjtx_message.h"

namespace {

void put(QByteArray& out, quint64 v, int n) {
  for (int i = n - 1; i >= 0; --i) out.append(char((v >> (8 * i)) & 0xff));
}
void putText(QByteArray& out, const std::optional<QString>& s) {
  if (!s) return;
  if (s->isNull()) return put(out, 0xffffffff, 4);
  const QByteArray bytes = s->toUtf8();
  put(out, quint64(bytes.size()), 4);
  out += bytes;
}
template <typename T>
void putNumber(QByteArray& out, const std::optional<T>& v, int n) {
  if (v) put(out, quint64(*v), n);
}

QByteArray rewrite(const WsjtxMessage& m) {
  QByteArray out;
  put(out, kWsjtxMagic, 4);
  put(out, m.schema, 4);
  put(out, m.type, 4);
  putText(out, m.id);
  if (const auto& h = m.heartbeat) {
    putNumber(out, h->maxSchema, 4);
    putText(out, h->version);
    putText(out, h->revision);
  }
  if (const auto& s = m.status) {
    putNumber(out, s->dialHz, 8);
    putText(out, s->mode);
    putText(out, s->dxCall);
    putText(out, s->report);
    putText(out, s->txMode);
    putNumber(out, s->txEnabled, 1);
    putNumber(out, s->transmitting, 1);
    putNumber(out, s->decoding, 1);
    putNumber(out, s->rxDf, 4);
    putNumber(out, s->txDf, 4);
    putText(out, s->deCall);
    putText(out, s->deGrid);
    putText(out, s->dxGrid);
    putNumber(out, s->txWatchdog, 1);
    putText(out, s->subMode);
    putNumber(out, s->fastMode, 1);
    putNumber(out, s->specialOperation, 1);
    putNumber(out, s->frequencyTolerance, 4);
    putNumber(out, s->trPeriodSecs, 4);
    putText(out, s->configurationName);
    putText(out, s->txMessage);
  }
  return out;
}

bool textBounded(const std::optional<QString>& s) { return !s || s->toUtf8().size() <= qsizetype(kMaxTextBytes); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const WsjtxReading r = readWsjtxDatagram(bytes);
  FUZZ_CHECK(r.message.has_value() == (r.refusal == WsjtxRefusal::None), "read or refused, never both");
  if (!r.message) return 0;
  const WsjtxMessage& m = *r.message;
  FUZZ_CHECK(size <= size_t(kMaxDatagramBytes), "a datagram over the bound read");
  FUZZ_CHECK(m.schema == 2 || m.schema == 3, "a schema other than 2 or 3");
  FUZZ_CHECK(!m.id.trimmed().isEmpty() && m.id.toUtf8().size() <= qsizetype(kMaxIdBytes), "the Id's bounds");
  FUZZ_CHECK(!m.status || m.is(WsjtxType::Status), "a Status of another type");
  FUZZ_CHECK(!m.heartbeat || m.is(WsjtxType::Heartbeat), "a Heartbeat of another type");
  if (m.status) {
    const WsjtxStatus& s = *m.status;
    for (const auto* t : {&s.mode, &s.dxCall, &s.report, &s.txMode, &s.deCall, &s.deGrid, &s.dxGrid, &s.subMode,
                          &s.configurationName, &s.txMessage})
      FUZZ_CHECK(textBounded(*t), "a text over its bound");
  }
  // What was read, written again (booleans as 0 or 1), is as long as the
  // part of the input it came from, and reads back the same.
  const QByteArray again = rewrite(m);
  FUZZ_CHECK(again.size() <= bytes.size(), "more read than was there");
  const WsjtxReading second = readWsjtxDatagram(again);
  FUZZ_CHECK(second.message.has_value(), "a rewritten datagram refused");
  FUZZ_CHECK(rewrite(*second.message) == again, "a rewritten datagram read differently");
  return 0;
}
