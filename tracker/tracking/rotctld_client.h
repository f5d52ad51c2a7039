// A client of Hamlib's rotator daemon rotctld over TCP, in its extended
// protocol: one command a line, each prefixed with "+", each reply ending
// with a "RPRT n" line (n = 0 for success, -n a Hamlib error). Asynchronous on
// the caller's thread: commands are written at once and their replies read
// line by line as they arrive, in order. An error reply, a line that does not
// belong to the protocol, no reply within the time-out, or the connection
// lost: failed() once with a text for the operator, and the client closes.
#pragma once
#include <QByteArray>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

class RotctldClient : public QObject {
  Q_OBJECT

 public:
  explicit RotctldClient(QObject* parent = nullptr);

  // Starts connecting; connected() or failed() follows.
  void connectTo(const QString& host, quint16 port);
  // Drops the connection and whatever is unanswered, without signals.
  void close();
  bool isConnected() const { return socket_.state() == QAbstractSocket::ConnectedState; }
  bool isConnecting() const;

  // The commands; each returns the text sent (without "+" and line end), for
  // the operator's display and log. Nothing is sent when not connected.
  QString setPosition(double azDeg, double elDeg);  // "P az el"
  // "p"; not sent again while an earlier one is unanswered (empty then).
  QString readPosition();
  QString stop();  // "S"
  QString park();  // "K"

  void setTimeoutMs(int ms) { timeoutMs_ = ms; }
  int pendingCount() const { return pending_.size(); }

  // "P 123.40 45.60": two decimals, "." as point.
  static QString positionCommand(double azDeg, double elDeg);
  // Hamlib's words for an RPRT code ("Invalid parameter" for -1 ...).
  static QString errorText(int code);

 signals:
  void connected();
  void positionRead(double azDeg, double elDeg);
  void failed(const QString& text);

 private:
  enum class Kind { SetPos, GetPos, Stop, Park };
  struct Pending {
    Kind kind;
    QString text;  // the command as sent, for messages
    QString echo;  // the long name the daemon echoes ("set_pos")
    bool gotAz = false, gotEl = false;
    double az = 0, el = 0;
  };

  QString send(Kind kind, const QString& text, const QString& echo);
  void onReadyRead();
  void onLine(const QString& line);
  void onSocketError(QAbstractSocket::SocketError error);
  void fail(const QString& text);
  void armTimer();

  QTcpSocket socket_;
  QTimer timer_;
  QByteArray buffer_;
  QQueue<Pending> pending_;
  int timeoutMs_ = 3000;
  bool failing_ = false;
};
