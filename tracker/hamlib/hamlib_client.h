// A client of Hamlib's network daemons (rotctld, rigctld) over TCP, in their
// extended protocol: one command a line, each prefixed with "+"; the daemon
// echoes the command's long name ("set_freq:"), gives the values as "Key:
// value" lines and ends every reply with "RPRT n" (n = 0 for success, -n a
// Hamlib error). Asynchronous on the caller's thread: commands are written at
// once and their replies read line by line as they arrive, in order. An error
// reply (unless the command accepts errors), a line that does not belong to
// the protocol, no reply within the time-out, or the connection lost:
// failed() once with what happened, and the client stops.
#pragma once
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>
#include <functional>

#include "hamlib/hamlib_failure.h"

class HamlibClient : public QObject {
  Q_OBJECT

 public:
  // `daemon` names the peer in failures ("rotctld", "rigctld").
  explicit HamlibClient(const QString& daemon, QObject* parent = nullptr);

  // Starts connecting; connected() or failed() follows.
  void connectTo(const QString& host, quint16 port);
  // Drops the connection and whatever is unanswered, without signals.
  void close();
  bool isConnected() const { return socket_.state() == QAbstractSocket::ConnectedState; }

  // The values of a reply by key ("Frequency" -> "145000000") and its RPRT code.
  using Values = QHash<QString, QString>;
  using Done = std::function<void(int code, const Values& values)>;

  struct Command {
    QString text;      // without "+" and line end, e.g. "F 145000000"
    QString echo;      // the long name the daemon echoes, e.g. "set_freq"
    QStringList keys;  // the value lines the reply must carry
    Done done;         // called with the reply (may be empty)
    bool acceptErrors = false;  // an RPRT -n goes to `done` instead of failing
    // A reply that gives its value on a line of its own, without a key
    // (rigctld's "get_level: STRENGTH" then "-35"): that line's value, under
    // this key. Empty: every value line has its key.
    QString bareValueKey = QString();
    // A reply of many lines (rotctld's dump_state): every "Key: value" line
    // is kept, those without a key are passed over.
    bool otherLines = false;
  };
  // Sends a command; false (nothing sent) when not connected.
  bool send(Command command);
  // Whether a command with this echo is still unanswered.
  bool isPending(const QString& echo) const;
  // Reports values of a reply to `command` that are not numbers: failed()
  // once, and the client stops.
  void failBadValues(const QString& command, const QStringList& keys, const QStringList& values);

  int pendingCount() const { return pending_.size(); }
  const QString& daemon() const { return daemon_; }

 signals:
  void connected();
  void failed(const HamlibFailure& failure);

 private:
  struct Pending {
    Command command;
    Values values;
  };

  void onReadyRead();
  void onLine(const QString& line);
  void onSocketError(QAbstractSocket::SocketError error);
  void armTimer();
  // A failure of this daemon, of `kind`, about `command`.
  HamlibFailure failure(HamlibFailure::Kind kind, const QString& command = {}) const;
  void fail(const HamlibFailure& failure);

  QString daemon_;
  QTcpSocket socket_;
  QTimer timer_;
  QByteArray buffer_;
  QQueue<Pending> pending_;
  int timeoutMs_ = 3000;
  bool failing_ = false;
};
