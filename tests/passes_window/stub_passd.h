// A tiny HTTP responder on 127.0.0.1 standing in for passd: it records each
// request line and answers with a fixed status and body, or holds the
// request open until the client gives up.
#pragma once
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

class StubPassd : public QObject {
  Q_OBJECT
 public:
  StubPassd();
  QString base() const;  // "http://127.0.0.1:<port>"

  void answer(int status, const QByteArray& body);
  void hold();  // never answer
  void cutShort(const QByteArray& body);  // status 200, then the connection drops mid-body

  QStringList targets;   // request targets ("/moonpasses?...") in order
  int dropped = 0;       // held connections the client closed

 signals:
  void requestSeen();

 private:
  void onReadyRead(QTcpSocket* socket);
  QHash<QTcpSocket*, QByteArray> pending_;
  QTcpServer server_;  // after pending_: its sockets go first
  bool hold_ = false;
  bool cut_ = false;
  int status_ = 200;
  QByteArray body_;
};
