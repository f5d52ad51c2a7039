// The datagrams a digital-mode program (WSJT-X and those speaking its
// protocol) sends to its companions, read from bytes: no socket here.
//
// Every datagram is big-endian: the magic 0xadbccbda, the schema (2 or 3),
// the message type, the sender's Id, then the type's fields. Text is a
// 32-bit byte count and that many UTF-8 bytes; 0xffffffff is a null text.
// A datagram is read whole or refused whole: a field cut short, a text
// longer than the datagram or than kMaxTextBytes, text that is not UTF-8, a
// wrong magic or schema, or a datagram over kMaxDatagramBytes, and a number
// outside what its field can mean (a time past midnight, a NaN). The fields
// older senders did not have yet may be missing at the end (a datagram may
// end after any whole one of those), and a datagram may carry more than is
// read here (newer senders add fields).
//
// Numbers as Qt's QDataStream writes them: a double is its 8 IEEE bytes; a
// time of day is milliseconds since midnight (32 bits); a date and time is
// the Julian day (64 bits), the time of day, and its kind (8 bits; in schema
// 2 the date and time are UTC whatever the kind, in schema 3 kind 1 is UTC,
// 2 an offset from UTC with its 32-bit seconds following, and the sender's
// local time or zone is refused); a colour
// is its kind (8 bits: 0 none, 1 RGB), then alpha, red, green, blue and a
// pad, 16 bits each.
#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <optional>

inline constexpr quint32 kWsjtxMagic = 0xadbccbda;
inline constexpr qsizetype kMaxDatagramBytes = 64 * 1024;
// A call, a grid, a mode, a message or a configuration name: far below this.
inline constexpr quint32 kMaxTextBytes = 1024;
inline constexpr quint32 kMaxIdBytes = 128;

enum class WsjtxType : quint32 {
  Heartbeat = 0,
  Status = 1,
  Decode = 2,
  Clear = 3,
  Reply = 4,
  QsoLogged = 5,
  Close = 6,
  Replay = 7,
  HaltTx = 8,
  FreeText = 9,
  WsprDecode = 10,
  Location = 11,
  LoggedAdif = 12,
  HighlightCallsign = 13,
  SwitchConfiguration = 14,
  Configure = 15,
};

struct WsjtxHeartbeat {
  std::optional<quint32> maxSchema;
  std::optional<QString> version;
  std::optional<QString> revision;
};

// A Status as far as the sender wrote it: each field present was read, the
// rest are unset. A text field may be null (present, QString::isNull()).
struct WsjtxStatus {
  std::optional<quint64> dialHz;
  std::optional<QString> mode;
  std::optional<QString> dxCall;
  std::optional<QString> report;
  std::optional<QString> txMode;
  std::optional<bool> txEnabled;
  std::optional<bool> transmitting;
  std::optional<bool> decoding;
  std::optional<quint32> rxDf;
  std::optional<quint32> txDf;
  std::optional<QString> deCall;
  std::optional<QString> deGrid;
  std::optional<QString> dxGrid;
  std::optional<bool> txWatchdog;
  std::optional<QString> subMode;
  std::optional<bool> fastMode;
  std::optional<quint8> specialOperation;
  std::optional<quint32> frequencyTolerance;
  std::optional<quint32> trPeriodSecs;
  std::optional<QString> configurationName;
  std::optional<QString> txMessage;
};

// One decoded message (type Decode), a line of the sender's band activity.
inline constexpr qint32 kMaxDecodeSnrDb = 100;   // |SNR| beyond this is refused
inline constexpr double kMaxDecodeDtSecs = 600;  // |DT| beyond this is refused
inline constexpr quint32 kMaxDecodeDfHz = 100000;
struct WsjtxDecode {
  bool isNew = true;   // false when the sender replays its band activity
  quint32 timeMs = 0;  // the period's start, milliseconds since 00:00 UTC
  qint32 snrDb = 0;
  double dtSecs = 0;   // the signal's time offset
  quint32 dfHz = 0;    // its audio frequency
  QString mode;        // the mode's one-character mark ("~" FT8, ":" Q65, ...)
  QString text;        // the message decoded
  std::optional<bool> lowConfidence;  // senders before 2.0 do not say
  std::optional<bool> offAir;         // decoded from a file, not the air
};

// The sender cleared its band activity (type Clear): 0 the band activity,
// 1 the Rx frequency window, 2 both; older senders do not say which.
struct WsjtxClear {
  std::optional<quint8> window;
};

// A QSO the operator logged (type QsoLogged). Times are UTC; texts may be
// empty or null. The fields after timeOn came with later senders.
struct WsjtxQsoLogged {
  QDateTime timeOff;
  QString dxCall;
  QString dxGrid;
  quint64 txFrequencyHz = 0;  // the dial frequency
  QString mode;
  QString reportSent;
  QString reportReceived;
  QString txPower;
  QString comments;
  QString name;
  QDateTime timeOn;
  std::optional<QString> operatorCall;
  std::optional<QString> myCall;
  std::optional<QString> myGrid;
  std::optional<QString> exchangeSent;
  std::optional<QString> exchangeReceived;
  std::optional<QString> propagationMode;  // ADIF's PROP_MODE ("EME")
};

// A logged QSO as an ADIF text (type LoggedAdif): a header and one record.
inline constexpr quint32 kMaxAdifBytes = 16 * 1024;
struct WsjtxLoggedAdif {
  QString adif;
};

struct WsjtxMessage {
  quint32 schema = 0;
  quint32 type = 0;  // a WsjtxType, or a number no type has (ignored)
  QString id;        // the sender's Id, never empty
  std::optional<WsjtxHeartbeat> heartbeat;  // type Heartbeat
  std::optional<WsjtxStatus> status;        // type Status
  std::optional<WsjtxDecode> decode;        // type Decode
  std::optional<WsjtxClear> clear;          // type Clear
  std::optional<WsjtxQsoLogged> qsoLogged;  // type QsoLogged
  std::optional<WsjtxLoggedAdif> loggedAdif;  // type LoggedAdif
  // Close has no fields; the other types are known by their number alone.
  bool is(WsjtxType t) const { return type == static_cast<quint32>(t); }
};

// Why a datagram was refused.
enum class WsjtxRefusal {
  None,
  TooLarge,       // over kMaxDatagramBytes
  BadMagic,       // not one of these datagrams (or shorter than the magic)
  BadSchema,      // a schema other than 2 or 3
  Truncated,      // a field cut short
  TextTooLong,    // a text longer than its bound or than the datagram
  BadText,        // text that is not UTF-8 (or control characters in the Id)
  NoId,           // the sender's Id missing, null or empty
  BadValue,       // a number its field cannot hold (a time past midnight, a NaN, a time of no zone)
};

struct WsjtxReading {
  std::optional<WsjtxMessage> message;  // set when the datagram was read
  WsjtxRefusal refusal = WsjtxRefusal::None;
};

WsjtxReading readWsjtxDatagram(QByteArrayView bytes);

// What goes to the sender: Configure and HighlightCallsign, addressed to its
// Id, in the schema given (2 or 3; the fields are the same in both).

// A field left unset is sent as "leave it as it is": an empty text, or the
// largest 32-bit number. Fast mode and "generate messages" are plain flags
// with no such value; both false is what the DX is sent with (WSJT-X 2.6.1
// then kept fast mode off, as it was, and its DX call and grid took the
// values sent). What true does to a sender is not relied on here.
struct WsjtxConfigure {
  QString mode;
  std::optional<quint32> frequencyTolerance;
  QString subMode;
  bool fastMode = false;
  std::optional<quint32> trPeriodSecs;
  std::optional<quint32> rxDf;
  QString dxCall;
  QString dxGrid;
  bool generateMessages = false;
};
inline constexpr quint32 kWsjtxLeaveUnchanged = 0xffffffff;

// An RGB colour with alpha; none (std::nullopt) clears what the sender shows.
struct WsjtxColour {
  quint8 red = 0, green = 0, blue = 0, alpha = 255;
  bool operator==(const WsjtxColour&) const = default;
};

// Highlight `call` in the sender's band activity with these colours (both
// none: the highlight is taken away); `lastOnly` highlights only its last
// decode, otherwise every one.
struct WsjtxHighlight {
  QString call;
  std::optional<WsjtxColour> background;
  std::optional<WsjtxColour> foreground;
  bool lastOnly = true;
};

QByteArray writeWsjtxConfigure(const QString& id, const WsjtxConfigure& c, quint32 schema = 3);
QByteArray writeWsjtxHighlight(const QString& id, const WsjtxHighlight& h, quint32 schema = 3);
