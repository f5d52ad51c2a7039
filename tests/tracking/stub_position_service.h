// A tiny HTTP responder on 127.0.0.1 standing in for the position service.
// It records every request path and answers as the test tells it: a status
// and body, nothing at all (hung), bytes that are not HTTP, or a late reply.
#pragma once
#include <QHostAddress>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

class StubPositionService : public QObject {
  Q_OBJECT
 public:
  enum class Mode { Reply, Hang, Garbage, Late };

  StubPositionService() {
    connect(&server_, &QTcpServer::newConnection, this, &StubPositionService::accept);
    server_.listen(QHostAddress::LocalHost, 0);
  }
  quint16 port() const { return server_.serverPort(); }
  QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

  void reply(const QByteArray& body, int status = 200) {
    mode = Mode::Reply;
    body_ = body;
    status_ = status;
  }
  void hang() { mode = Mode::Hang; }
  void garbage() { mode = Mode::Garbage; }
  void late(const QByteArray& body, int delayMs) {
    mode = Mode::Late;
    body_ = body;
    status_ = 200;
    delayMs_ = delayMs;
  }

  Mode mode = Mode::Reply;
  QStringList paths;  // request targets in arrival order

 private:
  void accept() {
    while (QTcpSocket* s = server_.nextPendingConnection()) {
      connect(s, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
      connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }
  }
  void onData(QTcpSocket* s) {
    QByteArray& buf = buffers_[s];
    buf += s->readAll();
    if (!buf.contains("\r\n\r\n")) return;
    const QList<QByteArray> requestLine = buf.left(buf.indexOf("\r\n")).split(' ');
    buf.clear();
    if (requestLine.size() >= 2) paths << QString::fromLatin1(requestLine[1]);
    switch (mode) {
      case Mode::Reply:
        send(s, status_, body_);
        break;
      case Mode::Hang:
        break;  // keep the connection open, never answer
      case Mode::Garbage:
        s->write(QByteArray("\x00\xff\x13 this is not HTTP\r\n\r\n", 24));
        s->disconnectFromHost();
        break;
      case Mode::Late: {
        QPointer<QTcpSocket> guard(s);
        const QByteArray body = body_;
        QTimer::singleShot(delayMs_, this, [this, guard, body] {
          if (guard) send(guard, 200, body);
        });
        break;
      }
    }
  }
  static void send(QTcpSocket* s, int status, const QByteArray& body) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Error") +
                      "\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n";
    s->write(head + body);
    s->disconnectFromHost();
  }

  QTcpServer server_;
  QHash<QTcpSocket*, QByteArray> buffers_;
  QByteArray body_;
  int status_ = 200;
  int delayMs_ = 0;
};
