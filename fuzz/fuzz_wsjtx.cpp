// The digital-mode program's datagram reader on arbitrary bytes: a datagram
// is read whole or refused with a reason; what is read keeps its bounds (and
// the call a decode carries, the ADIF record a logged QSO comes as, are
// read or refused too); and the fields read, written out again in the same
// layout (times as UTC), read back the same.
#include <QByteArray>
#include <bit>
#include <cmath>
#include <cstdint>

#include "fuzz_check.h"
#include "wsjtx/adif_record.h"
#include "wsjtx/message_calls.h"
#include "wsjtx/wsjtx_message.h"

namespace {

// Big-endian, most significant byte first, and only the low n bytes of v are kept: put(out, 2, 4)
// appends 00 00 00 02. Because of that cut, a negative number widened to 64 bits still comes out
// as its n-byte two's complement.
void put(QByteArray& out, quint64 v, int n) {
  for (int i = n - 1; i >= 0; --i) out.append(char((v >> (8 * i)) & 0xff));
}
// Keeps three states apart: an absent text writes nothing, a null one writes the length 0xffffffff
// and no bytes, an empty one writes length 0. The length counts UTF-8 bytes, not characters, so
// "Jörg" is written with length 5.
void putText(QByteArray& out, const std::optional<QString>& s) {
  if (!s) return;
  if (s->isNull()) return put(out, 0xffffffff, 4);
  const QByteArray bytes = s->toUtf8();
  put(out, quint64(bytes.size()), 4);
  out += bytes;
}
void putText(QByteArray& out, const QString& s) { putText(out, std::optional<QString>(s)); }
// A date and time as read (UTC): Julian day, time of day, kind 1.
void putDateTime(QByteArray& out, const QDateTime& t) {
  // Date and clock time are taken as they stand, with no conversion, so t must already be in UTC.
  put(out, quint64(t.date().toJulianDay()), 8);
  put(out, quint64(t.time().msecsSinceStartOfDay()), 4);
  // Kind 1 has no offset after it. A time that arrived as kind 2 with its four offset bytes is
  // therefore written four bytes shorter.
  put(out, 1, 1);
}
// An absent value leaves no mark in the output. A bool becomes 0 or 1, whatever nonzero byte it
// was read from.
template <typename T>
void putNumber(QByteArray& out, const std::optional<T>& v, int n) {
  if (v) put(out, quint64(*v), n);
}

// Fields follow one another without tags, so their order here must match the reader's, and an
// absent field reads back as absent only if nothing is written after it. A message with none of
// the bodies set comes out as the header and Id alone.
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
  if (const auto& d = m.decode) {
    put(out, d->isNew, 1);
    put(out, d->timeMs, 4);
    // Through quint32, -15 is written as fffffff1.
    put(out, quint32(d->snrDb), 4);
    // The bits of the double are copied; converting its value to an integer would lose the
    // fraction and turn 0.5 into 0.
    put(out, std::bit_cast<quint64>(d->dtSecs), 8);
    put(out, d->dfHz, 4);
    putText(out, d->mode);
    putText(out, d->text);
    putNumber(out, d->lowConfidence, 1);
    putNumber(out, d->offAir, 1);
  }
  if (const auto& c = m.clear) putNumber(out, c->window, 1);
  if (const auto& q = m.qsoLogged) {
    putDateTime(out, q->timeOff);
    // The frequency sits between the grid and the mode in the layout, which is why the texts are
    // split over two loops.
    for (const QString* t : {&q->dxCall, &q->dxGrid}) putText(out, *t);
    put(out, q->txFrequencyHz, 8);
    for (const QString* t : {&q->mode, &q->reportSent, &q->reportReceived, &q->txPower, &q->comments, &q->name})
      putText(out, *t);
    putDateTime(out, q->timeOn);
    for (const auto* t : {&q->operatorCall, &q->myCall, &q->myGrid, &q->exchangeSent, &q->exchangeReceived,
                          &q->propagationMode})
      putText(out, *t);
  }
  if (const auto& a = m.loggedAdif) putText(out, a->adif);
  return out;
}

bool textBounded(const std::optional<QString>& s) { return !s || s->toUtf8().size() <= qsizetype(kMaxTextBytes); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const WsjtxReading r = readWsjtxDatagram(bytes);
  // Comparing the two booleans also catches a reading that has neither a message nor a reason.
  FUZZ_CHECK(r.message.has_value() == (r.refusal == WsjtxRefusal::None), "read or refused, never both");
  if (!r.message) return 0;
  const WsjtxMessage& m = *r.message;
  FUZZ_CHECK(size <= size_t(kMaxDatagramBytes), "a datagram over the bound read");
  FUZZ_CHECK(m.schema == 2 || m.schema == 3, "a schema other than 2 or 3");
  FUZZ_CHECK(!m.id.trimmed().isEmpty() && m.id.toUtf8().size() <= qsizetype(kMaxIdBytes), "the Id's bounds");
  // One direction only: a body requires its type, but a message of that type without the body
  // passes.
  FUZZ_CHECK(!m.status || m.is(WsjtxType::Status), "a Status of another type");
  FUZZ_CHECK(!m.heartbeat || m.is(WsjtxType::Heartbeat), "a Heartbeat of another type");
  if (m.status) {
    const WsjtxStatus& s = *m.status;
    for (const auto* t : {&s.mode, &s.dxCall, &s.report, &s.txMode, &s.deCall, &s.deGrid, &s.dxGrid, &s.subMode,
                          &s.configurationName, &s.txMessage})
      FUZZ_CHECK(textBounded(*t), "a text over its bound");
  }
  FUZZ_CHECK(!m.decode || m.is(WsjtxType::Decode), "a Decode of another type");
  FUZZ_CHECK(!m.qsoLogged || m.is(WsjtxType::QsoLogged), "a QSO Logged of another type");
  FUZZ_CHECK(!m.loggedAdif || m.is(WsjtxType::LoggedAdif), "a Logged ADIF of another type");
  if (const auto& d = m.decode) {
    // The last millisecond of a day is 86399999. The time offset is a raw double, so arbitrary
    // bytes can spell a NaN or an infinity.
    FUZZ_CHECK(d->timeMs < 86400000u && std::isfinite(d->dtSecs) && std::abs(d->dtSecs) <= kMaxDecodeDtSecs &&
                   std::abs(d->snrDb) <= kMaxDecodeSnrDb && d->dfHz <= kMaxDecodeDfHz,
               "a decode's number out of its bounds");
    // The call a message carries is one, with a grid square or none.
    if (const auto calls = callsInMessage(d->text)) {
      FUZZ_CHECK(isCallsign(calls->call) && calls->baseCall == baseCallsign(calls->call), "a call that is none");
      FUZZ_CHECK(calls->grid.isEmpty() || isGridSquare(calls->grid), "a grid that is none");
    }
  }
  if (const auto& q = m.qsoLogged)
    FUZZ_CHECK(q->timeOff.isValid() && q->timeOn.isValid() && q->timeOff.timeSpec() == Qt::UTC, "a QSO's times");
  if (const auto& a = m.loggedAdif) {
    const AdifReading adif = readAdifRecord(a->adif);
    FUZZ_CHECK(adif.record.has_value() == (adif.refusal == AdifRefusal::None), "an ADIF read and refused");
    // Upper-cased first, so a call logged in lower case is accepted.
    if (adif.record) FUZZ_CHECK(isCallsign(adif.record->value(QStringLiteral("call")).toUpper()), "an ADIF call");
  }
  // What was read, written again (booleans as 0 or 1), is as long as the
  // part of the input it came from, and reads back the same.
  const QByteArray again = rewrite(m);
  FUZZ_CHECK(again.size() <= bytes.size(), "more read than was there");
  const WsjtxReading second = readWsjtxDatagram(again);
  FUZZ_CHECK(second.message.has_value(), "a rewritten datagram refused");
  // Rewritten bytes are compared with rewritten bytes, not with the input, which may hold a
  // boolean byte such as 5 or trailing bytes that were not read.
  FUZZ_CHECK(rewrite(*second.message) == again, "a rewritten datagram read differently");
  return 0;
}
