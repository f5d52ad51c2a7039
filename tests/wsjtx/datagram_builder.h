// Datagrams as a digital-mode program writes them, built field by field:
// big-endian numbers, texts as a 32-bit byte count and UTF-8 bytes, the null
// text as the count 0xffffffff.
#pragma once
#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <optional>

class Datagram {
 public:
  // The header: magic, schema, type, Id.
  Datagram(quint32 type, const QString& id, quint32 schema = 3, quint32 magic = 0xadbccbda) {
    u32(magic).u32(schema).u32(type).text(id);
  }
  Datagram& u64(quint64 v) { return put(v, 8); }
  Datagram& u32(quint32 v) { return put(v, 4); }
  Datagram& u8(quint8 v) { return put(v, 1); }
  Datagram& flag(bool v) { return u8(v ? 1 : 0); }
  Datagram& text(const QString& s) { return bytes(s.toUtf8()); }
  Datagram& nullText() { return u32(0xffffffff); }
  // A text of raw bytes (maybe not UTF-8).
  Datagram& bytes(const QByteArray& b) {
    u32(quint32(b.size()));
    data_ += b;
    return *this;
  }
  Datagram& raw(const QByteArray& b) {
    data_ += b;
    return *this;
  }
  const QByteArray& data() const { return data_; }
  operator QByteArray() const { return data_; }

 private:
  Datagram& put(quint64 v, int n) {
    for (int i = n - 1; i >= 0; --i) data_.append(char((v >> (8 * i)) & 0xff));
    return *this;
  }
  QByteArray data_;
};

// What a Status carries, in the order it is written; `fields` says how many
// of the 21 fields are written (older senders write fewer).
struct StatusFields {
  quint64 dialHz = 1296065000;
  QString mode = QStringLiteral("Q65"), dxCall = QStringLiteral("K1JT"), report = QStringLiteral("-20"),
          txMode = QStringLiteral("Q65");
  bool txEnabled = true, transmitting = false, decoding = false;
  quint32 rxDf = 1000, txDf = 1000;
  QString deCall = QStringLiteral("EA1ABC"), deGrid = QStringLiteral("IN53"), dxGrid = QStringLiteral("FN20");
  bool txWatchdog = false;
  QString subMode = QStringLiteral("A");
  bool fastMode = false;
  quint8 specialOp = 0;
  quint32 tolerance = 100, trPeriod = 60;
  QString configName = QStringLiteral("EME"), txMessage = QStringLiteral("K1JT EA1ABC IN53");
  int fields = 21;
};

inline Datagram statusDatagram(const QString& id, const StatusFields& f, quint32 schema = 3) {
  Datagram d(1, id, schema);
  int n = 0;
  const auto more = [&] { return n++ < f.fields; };
  if (more()) d.u64(f.dialHz);
  if (more()) d.text(f.mode);
  if (more()) d.text(f.dxCall);
  if (more()) d.text(f.report);
  if (more()) d.text(f.txMode);
  if (more()) d.flag(f.txEnabled);
  if (more()) d.flag(f.transmitting);
  if (more()) d.flag(f.decoding);
  if (more()) d.u32(f.rxDf);
  if (more()) d.u32(f.txDf);
  if (more()) d.text(f.deCall);
  if (more()) d.text(f.deGrid);
  if (more()) d.text(f.dxGrid);
  if (more()) d.flag(f.txWatchdog);
  if (more()) d.text(f.subMode);
  if (more()) d.flag(f.fastMode);
  if (more()) d.u8(f.specialOp);
  if (more()) d.u32(f.tolerance);
  if (more()) d.u32(f.trPeriod);
  if (more()) d.text(f.configName);
  if (more()) d.text(f.txMessage);
  return d;
}

inline Datagram heartbeatDatagram(const QString& id, const QString& version, const QString& revision = QStringLiteral("abc123"),
                                  quint32 schema = 3) {
  return Datagram(0, id, schema).u32(3).text(version).text(revision);
}

// A Decode (type 2): one decoded message, as the program sends one a line
// of its band activity.
inline Datagram decodeDatagram(const QString& id, const QString& message, quint32 timeMs = 36000000, quint32 schema = 3) {
  return Datagram(2, id, schema)
      .flag(true)             // new
      .u32(timeMs)            // the period's time, milliseconds since midnight
      .u32(quint32(-18))      // SNR, dB
      .u64(0x3fc999999999999aULL)  // delta time 0.2 s, a double
      .u32(1210)              // delta frequency, Hz
      .text(QStringLiteral("`"))  // the mode's character (Q65: "`")
      .text(message)
      .flag(false)            // low confidence
      .flag(false);           // off air
}
