// The datagrams a digital-mode program (WSJT-X and those speaking its
// protocol) sends to its companions, read from bytes: no socket here.
//
// Every datagram is big-endian: the magic 0xadbccbda, the schema (2 or 3),
// the message type, the sender's Id, then the type's fields. Text is a
// 32-bit byte count and that many UTF-8 bytes; 0xffffffff is a null text.
// A datagram is read whole or refused whole: a field cut short, a text
// longer than the datagram or than kMaxTextBytes, text that is not UTF-8, a
// wrong magic or schema, or a datagram over kMaxDatagramBytes. Status and
// Heartbeat may end after any whole field (older senders stop earlier) and
// may carry more than is read here (newer senders add fields).
#pragma once
#include <QByteArrayView>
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

struct WsjtxMessage {
  quint32 schema = 0;
  quint32 type = 0;  // a WsjtxType, or a number no type has (ignored)
  QString id;        // the sender's Id, never empty
  std::optional<WsjtxHeartbeat> heartbeat;  // type Heartbeat
  std::optional<WsjtxStatus> status;        // type Status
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
};

struct WsjtxReading {
  std::optional<WsjtxMessage> message;  // set when the datagram was read
  WsjtxRefusal refusal = WsjtxRefusal::None;
};

WsjtxReading readWsjtxDatagram(QByteArrayView bytes);
