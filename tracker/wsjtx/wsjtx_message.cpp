#include "wsjtx/wsjtx_message.h"

#include <QStringDecoder>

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
  }
  // The other types are known by their number alone; their fields are not read.
  if (c.failed()) {
    r.refusal = c.refusal();
    return r;
  }
  r.message = std::move(m);
  return r;
}
