/*
 * Collects each connection's bytes in pending_ until the blank line that ends the headers, then
 * sends the reply set last by answer() or cutShort(), or leaves the socket open after hold(). A
 * null buffer in pending_ marks a held request and a non-null one an unfinished request, which is
 * how the disconnect handler knows what to count in dropped.
 */
#include "stub_passd.h"

#include <QTcpSocket>

StubPassd::StubPassd() {
  server_.listen(QHostAddress::LocalHost, 0);
  connect(&server_, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
      connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        if (pending_.contains(socket) && pending_.value(socket).isNull()) ++dropped;
        pending_.remove(socket);
        socket->deleteLater();
      });
    }
  });
}

QString StubPassd::base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

void StubPassd::answer(int status, const QByteArray& body) {
  hold_ = false;
  cut_ = false;
  status_ = status;
  body_ = body;
}

void StubPassd::hold() { hold_ = true; }

void StubPassd::cutShort(const QByteArray& body) {
  answer(200, body);
  // Set after answer(), which clears it.
  cut_ = true;
}

void StubPassd::onReadyRead(QTcpSocket* socket) {
  QByteArray& buffer = pending_[socket];
  // A new hash entry is null, which would read as held if the client left mid-header.
  if (buffer.isNull()) buffer = QByteArray("");
  buffer += socket->readAll();
  const int end = buffer.indexOf("\r\n\r\n");
  if (end < 0) return;
  const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
  targets << QString::fromLatin1(requestLine.value(1));
  if (hold_) {
    pending_[socket] = QByteArray();  // null: a held request
    emit requestSeen();
    return;
  }
  pending_.remove(socket);
  // When cut short, a 5-byte body is announced as 1005.
  QByteArray response = "HTTP/1.1 " + QByteArray::number(status_) + " Stub\r\n" +
                        "Content-Type: text/plain\r\nContent-Length: " + QByteArray::number(body_.size() + (cut_ ? 1000 : 0)) +
                        "\r\nConnection: close\r\n\r\n" + body_;
  socket->write(response);
  socket->disconnectFromHost();
  emit requestSeen();
}
