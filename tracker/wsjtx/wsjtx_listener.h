// Listens for a digital-mode program's datagrams (wsjtx_message.h) on a UDP
// port of this machine or a multicast group, keeps the senders heard, and
// hands on the Status, decodes and logged QSOs of the one followed: the
// sender chosen by its Id, or whichever sent a Status last (the first heard,
// until one does). Malformed datagrams are dropped whole and counted; so are
// datagrams from outside this machine's networks. It also sends datagrams
// back (wsjtx_sender.h): to the address and port a sender's datagrams come
// from, out of the listening socket.
// What it reports are values; the frame (tracking/wsjtx_frame.h) words them.
#pragma once
#include <QDateTime>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

#include "wsjtx/wsjtx_message.h"
#include "wsjtx/wsjtx_settings.h"

class QTimer;
class QUdpSocket;
struct Seams;

class WsjtxListener : public QObject {
  Q_OBJECT

 public:
  enum class State {
    Off,        // not enabled
    Failed,     // the port or group could not be opened: bindError()
    Listening,  // open, the followed sender not heard yet
    Following,  // the followed sender spoke within kQuietSecs
    Quiet,      // nothing from the followed sender for kQuietSecs
  };
  struct Sender {
    QString id{};
    QString version{};   // from its Heartbeat (empty until one came)
    QString revision{};
    QDateTime lastHeard{};
    QHostAddress address{};  // where its datagrams come from (null: not over UDP)
    quint16 port = 0;
    quint32 schema = 2;    // the newest schema both it and this side speak
  };
  static constexpr qint64 kQuietSecs = 30;
  static constexpr int kMaxSenders = 16;
  // Datagrams read in one turn of the event loop; more are read in the next
  // turn, at once (a busy band sends hundreds back to back).
  static constexpr int kDatagramsPerTurn = 1024;

  // The clock comes from `seams`, which must outlive the listener.
  explicit WsjtxListener(const Seams& seams, QObject* parent = nullptr);
  ~WsjtxListener() override;

  // Closes what is open and opens what the settings say (nothing when off).
  void setSettings(const WsjtxSettings& s);
  const WsjtxSettings& settings() const { return settings_; }

  State state() const { return state_; }
  QString bindError() const { return bindError_; }
  // The port actually listened on (the settings' own, or the system's
  // choice when they asked for none); 0 while closed.
  quint16 localPort() const;
  // The sender followed (empty: none yet) and what it said of itself.
  std::optional<Sender> followed() const;
  QList<Sender> senders() const { return senders_; }
  // Seconds since the followed sender was last heard (0 when none).
  qint64 quietSecs() const;
  qint64 malformedCount() const { return malformed_; }
  qint64 foreignCount() const { return foreign_; }

  // Reads one datagram as if it had come from `from` (the socket's path;
  // tests may call it directly).
  void take(QByteArrayView bytes, const QHostAddress& from, quint16 fromPort = 0);
  // Sends `datagram` to the sender's address and port; false (nothing sent)
  // while closed, for a sender not heard over UDP, or when the socket refuses.
  bool sendTo(const Sender& to, const QByteArray& datagram);
  // Brings the state up to the clock and reads what waits on the socket
  // (the once-a-second timer calls it).
  void refresh();

 signals:
  // The followed sender's Status.
  void statusReceived(const QString& id, const WsjtxStatus& status);
  // The followed sender's decodes, cleared windows and logged QSOs (each
  // logged QSO comes twice: its fields, then as an ADIF record).
  void decodeReceived(const QString& id, const WsjtxDecode& decode);
  void cleared(const QString& id, const WsjtxClear& clear);
  void qsoLogged(const QString& id, const WsjtxQsoLogged& qso);
  void adifLogged(const QString& id, const QString& adif);
  // state(), the senders, the counts or the followed sender changed.
  void changed();

 private:
  void open();
  void close();
  void drain();
  Sender* senderFor(const QString& id);
  bool follows(const QString& id) const;
  // The subnets of this machine's interfaces, read when the socket opens and
  // once a second after (not once a datagram).
  void readOwnNetworks();
  bool fromOwnNetworks(const QHostAddress& from) const;
  void setState(State s);

  const Seams& seams_;
  WsjtxSettings settings_;
  QUdpSocket* socket_ = nullptr;
  QTimer* timer_ = nullptr;
  State state_ = State::Off;
  QString bindError_;
  QList<Sender> senders_;  // most recently heard last
  QString followedId_;
  qint64 malformed_ = 0;
  qint64 foreign_ = 0;
  bool drainQueued_ = false;
  QList<QPair<QHostAddress, int>> ownNetworks_;
};
