#include "wsjtx/wsjtx_message.h"

#include <QStringDecoder>
#include <QTimeZone>
#include <bit>
#include <cmath>

namespace {

constexpr quint32 kNullText = 0xffffffff;

// Reads fields from the front of a datagram. The first failure sticks: every
// later read fails too, and `refusal` says why.
class Cursor {
 public:
  explicit Cursor(QByteArrayView bytes) : bytes_(bytes) {}

  bool failed() const { return refusal_ != WsjtxRefusal::None; }
  WsjtxRefusal refusal() const { return refusal_; }
  bool atEnd() const { return !failed() && pos_ == bytes_.size(); }

  std::optional<quint64> unsignedBytes(int n) {
    if (failed()) return std::nullopt;
    if (bytes_.size() - pos_ < n) return fail(WsjtxRefusal::Truncated), std::nullopt;
    quint64 v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<quint8>(bytes_[pos_ + i]);
    pos_ += n;
    return v;
  }
  std::optional<quint32> u32() {
    const auto v = unsignedBytes(4);
    return v ? std::optional<quint32>(static_cast<quint32>(*v)) : std::nullopt;
  }
  std::optional<quint8> u8() {
    const auto v = unsignedBytes(1);
    return v ? std::optional<quint8>(static_cast<quint8>(*v)) : std::nullopt;
  }
  std::optional<qint32> i32() {
    const auto v = unsignedBytes(4);
    return v ? std::optional<qint32>(static_cast<qint32>(static_cast<quint32>(*v))) : std::nullopt;
  }
  std::optional<double> real() {
    const auto v = unsignedBytes(8);
    return v ? std::optional<double>(std::bit_cast<double>(*v)) : std::nullopt;
  }
  std::optional<bool> boolean() {
    const auto v = unsignedBytes(1);
    return v ? std::optional<bool>(*v != 0) : std::nullopt;
  }
  // A text of at most `maxBytes` bytes; null for the null length.
  std::optional<QString> text(quint32 maxBytes) {
    const auto length = u32();
    if (!length) return std::nullopt;
    if (*length == kNullText) return QString();
    if (*length > maxBytes || *length > quint64(bytes_.size() - pos_)) return fail(WsjtxRefusal::TextTooLong), std::nullopt;
    // A byte-order mark is kept as a character: the text is what was sent.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString s = decode(bytes_.sliced(pos_, *length));
    if (decode.hasError()) return fail(WsjtxRefusal::BadText), std::nullopt;
    pos_ += *length;
    if (s.isNull()) s = QStringLiteral("");  // present but empty: not null
    return s;
  }
  void fail(WsjtxRefusal why) {
    if (!failed()) refusal_ = why;
  }

 private:
  QByteArrayView bytes_;
  qsizetype pos_ = 0;
  WsjtxRefusal refusal_ = WsjtxRefusal::None;
};

// Milliseconds since midnight, below a day (a null time is refused).
std::optional<quint32> readTimeOfDay(Cursor& c) {
  const auto ms = c.u32();
  if (ms && *ms >= 86400000u) return c.fail(WsjtxRefusal::BadValue), std::nullopt;
  return ms;
}

// A date and time as QDataStream writes one, read as UTC: the Julian day,
// the time of day, the kind. Schema 2 (Qt 5.0's layout) always writes the
// UTC date and time, the kind (0 local, 1 UTC, 2 offset) only saying what it
// was. Schema 3 (Qt 5.4's) writes them as they were: UTC, or an offset from
// UTC with its 32-bit seconds following; a time of the sender's own zone
// cannot be placed, and is refused.
std::optional<QDateTime> readDateTime(Cursor& c, quint32 schema) {
  // Julian days of 1900-01-01 and 2200-01-01: a logged QSO lies between.
  constexpr qint64 kFirstDay = 2415021, kLastDay = 2524594;
  const auto day = c.unsignedBytes(8);
  const auto ms = readTimeOfDay(c);
  const auto kind = c.u8();
  if (c.failed()) return std::nullopt;
  const qint64 jd = static_cast<qint64>(*day);
  if (jd < kFirstDay || jd > kLastDay) return c.fail(WsjtxRefusal::BadValue), std::nullopt;
  qint32 offsetSecs = 0;
  if (schema < 3) {
    if (*kind > 2) return c.fail(WsjtxRefusal::BadValue), std::nullopt;
  } else if (*kind == 2) {
    const auto offset = c.i32();
    if (!offset) return std::nullopt;
    if (*offset < -14 * 3600 || *offset > 14 * 3600) return c.fail(WsjtxRefusal::BadValue), std::nullopt;
    offsetSecs = *offset;
  } else if (*kind != 1) {
    return c.fail(WsjtxRefusal::BadValue), std::nullopt;
  }
  const QDateTime t(QDate::fromJulianDay(jd), QTime::fromMSecsSinceStartOfDay(int(*ms)), Qt::UTC);
  return t.addSecs(-offsetSecs);
}

// Reads one optional trailing field: nothing once the datagram has ended at a
// field's edge, the value when it is whole, and a failure when it is cut.
template <typename Read>
auto trailing(Cursor& c, Read read) -> decltype(read()) {
  if (c.failed() || c.atEnd()) return std::nullopt;
  return read();
}

bool hasControlCharacters(const QString& s) {
  for (const QChar ch : s)
    if (ch.category() == QChar::Other_Control) return true;
  return false;
}

// The fields of a braced list are read in their order.
WsjtxHeartbeat readHeartbeat(Cursor& c) {
  return {trailing(c, [&] { return c.u32(); }), trailing(c, [&] { return c.text(kMaxTextBytes); }),
          trailing(c, [&] { return c.text(kMaxTextBytes); })};
}

void readStatus(Cursor& c, WsjtxStatus* s) {
  const auto text = [&] { return trailing(c, [&] { return c.text(kMaxTextBytes); }); };
  const auto flag = [&] { return trailing(c, [&] { return c.boolean(); }); };
  const auto u32 = [&] { return trailing(c, [&] { return c.u32(); }); };
  s->dialHz = trailing(c, [&] { return c.unsignedBytes(8); });
  s->mode = text();
  s->dxCall = text();
  s->report = text();
  s->txMode = text();
  s->txEnabled = flag();
  s->transmitting = flag();
  s->decoding = flag();
  s->rxDf = u32();
  s->txDf = u32();
  s->deCall = text();
  s->deGrid = text();
  s->dxGrid = text();
  s->txWatchdog = flag();
  s->subMode = text();
  s->fastMode = flag();
  s->specialOperation = trailing(c, [&] { return c.u8(); });
  s->frequencyTolerance = u32();
  s->trPeriodSecs = u32();
  s->configurationName = text();
  s->txMessage = text();
  // Anything after the fields read here is a newer sender's: not read.
}

void readDecode(Cursor& c, WsjtxDecode* d) {
  const auto isNew = c.boolean();
  const auto timeMs = readTimeOfDay(c);
  const auto snr = c.i32();
  const auto dt = c.real();
  const auto df = c.u32();
  const auto mode = c.text(kMaxTextBytes);
  const auto text = c.text(kMaxTextBytes);
  if (c.failed()) return;
  if (*snr < -kMaxDecodeSnrDb || *snr > kMaxDecodeSnrDb || !std::isfinite(*dt) || std::abs(*dt) > kMaxDecodeDtSecs ||
      *df > kMaxDecodeDfHz)
    return c.fail(WsjtxRefusal::BadValue);
  *d = {*isNew, *timeMs, *snr, *dt, *df, *mode, *text, std::nullopt, std::nullopt};
  d->lowConfidence = trailing(c, [&] { return c.boolean(); });
  d->offAir = trailing(c, [&] { return c.boolean(); });
}

void readQsoLogged(Cursor& c, quint32 schema, WsjtxQsoLogged* q) {
  const auto text = [&] { return c.text(kMaxTextBytes).value_or(QString()); };
  const auto later = [&] { return trailing(c, [&] { return c.text(kMaxTextBytes); }); };
  q->timeOff = readDateTime(c, schema).value_or(QDateTime());
  q->dxCall = text();
  q->dxGrid = text();
  q->txFrequencyHz = c.unsignedBytes(8).value_or(0);
  q->mode = text();
  q->reportSent = text();
  q->reportReceived = text();
  q->txPower = text();
  q->comments = text();
  q->name = text();
  q->timeOn = readDateTime(c, schema).value_or(QDateTime());
  q->operatorCall = later();
  q->myCall = later();
  q->myGrid = later();
  q->exchangeSent = later();
  q->exchangeReceived = later();
  q->propagationMode = later();
}

}  // namespace

WsjtxReading readWsjtxDatagram(QByteArrayView bytes) {
  WsjtxReading r;
  if (bytes.size() > kMaxDatagramBytes) {
    r.refusal = WsjtxRefusal::TooLarge;
    return r;
  }
  Cursor c(bytes);
  const auto magic = c.u32();
  if (!magic || *magic != kWsjtxMagic) {
    r.refusal = WsjtxRefusal::BadMagic;
    return r;
  }
  const auto schema = c.u32();
  if (schema && *schema != 2 && *schema != 3) c.fail(WsjtxRefusal::BadSchema);
  const auto type = c.u32();
  const auto id = c.text(kMaxIdBytes);
  if (id && (id->isEmpty() || id->trimmed().isEmpty())) c.fail(WsjtxRefusal::NoId);
  if (id && hasControlCharacters(*id)) c.fail(WsjtxRefusal::BadText);
  if (c.failed()) {
    r.refusal = c.refusal();
    return r;
  }
  WsjtxMessage m;
  m.schema = *schema;
  m.type = *type;
  m.id = *id;
  if (m.is(WsjtxType::Heartbeat)) {
    m.heartbeat = readHeartbeat(c);
  } else if (m.is(WsjtxType::Status)) {
    readStatus(c, &m.status.emplace());
  } else if (m.is(WsjtxType::Decode)) {
    readDecode(c, &m.decode.emplace());
  } else if (m.is(WsjtxType::Clear)) {
    m.clear.emplace().window = trailing(c, [&] { return c.u8(); });
    if (m.clear->window && *m.clear->window > 2) c.fail(WsjtxRefusal::BadValue);
  } else if (m.is(WsjtxType::QsoLogged)) {
    readQsoLogged(c, m.schema, &m.qsoLogged.emplace());
  } else if (m.is(WsjtxType::LoggedAdif)) {
    const auto adif = c.text(kMaxAdifBytes);
    if (adif) m.loggedAdif.emplace().adif = *adif;
  }
  // The other types are known by their number alone; their fields are not read.
  if (c.failed()) {
    r.refusal = c.refusal();
    return r;
  }
  r.message = std::move(m);
  return r;
}

namespace {

class Writer {
 public:
  Writer(quint32 type, const QString& id, quint32 schema) { u32(kWsjtxMagic).u32(schema).u32(type).text(id); }
  Writer& u32(quint32 v) { return put(v, 4); }
  Writer& u16(quint16 v) { return put(v, 2); }
  Writer& u8(quint8 v) { return put(v, 1); }
  Writer& flag(bool v) { return u8(v ? 1 : 0); }
  Writer& text(const QString& s) {
    const QByteArray b = s.toUtf8();
    u32(quint32(b.size()));
    out_ += b;
    return *this;
  }
  // QColor's layout: kind, then alpha, red, green, blue as 16 bits (the
  // 8-bit value doubled up, 0xab -> 0xabab), and a pad. None is kind 0,
  // written as Qt writes an invalid colour (alpha full, the rest 0).
  Writer& colour(const std::optional<WsjtxColour>& c) {
    if (!c) return u8(0).u16(0xffff).u16(0).u16(0).u16(0).u16(0);
    return u8(1).u16(quint16(c->alpha * 257)).u16(quint16(c->red * 257)).u16(quint16(c->green * 257))
        .u16(quint16(c->blue * 257)).u16(0);
  }
  QByteArray bytes() const { return out_; }

 private:
  Writer& put(quint64 v, int n) {
    for (int i = n - 1; i >= 0; --i) out_.append(char((v >> (8 * i)) & 0xff));
    return *this;
  }
  QByteArray out_;
};

}  // namespace

QByteArray writeWsjtxConfigure(const QString& id, const WsjtxConfigure& c, quint32 schema) {
  return Writer(quint32(WsjtxType::Configure), id, schema)
      .text(c.mode)
      .u32(c.frequencyTolerance.value_or(kWsjtxLeaveUnchanged))
      .text(c.subMode)
      .flag(c.fastMode)
      .u32(c.trPeriodSecs.value_or(kWsjtxLeaveUnchanged))
      .u32(c.rxDf.value_or(kWsjtxLeaveUnchanged))
      .text(c.dxCall)
      .text(c.dxGrid)
      .flag(c.generateMessages)
      .bytes();
}

QByteArray writeWsjtxHighlight(const QString& id, const WsjtxHighlight& h, quint32 schema) {
  return Writer(quint32(WsjtxType::HighlightCallsign), id, schema)
      .text(h.call)
      .colour(h.background)
      .colour(h.foreground)
      .flag(h.lastOnly)
      .bytes();
}
