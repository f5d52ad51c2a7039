// The fake HTTP server the window tests stand on, checked over real loopback
// sockets: a fault here would let a window test pass against the wrong
// conversation.
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

#include "support/fake_http_server.h"

namespace {

using Action = FakeHttpServer::Action;

// Each extra header must bring its own "\r\n", because the blank line that ends the head follows
// directly.
QByteArray get(const QString& target, const QByteArray& extraHeaders = QByteArray()) {
  return "GET " + target.toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders + "\r\n";
}

// One response read from the socket: head and body by its Content-Length, or
// to the close when it has none. Empty when nothing complete came in time.
struct Response {
  QByteArray head, body;
  bool closedAfter = false;  // the server closed the connection after it
};
Response readResponse(QTcpSocket& socket, int timeoutMs = 5000) {
  QByteArray in;
  QElapsedTimer clock;
  clock.start();
  Response r;
  // Waits only when nothing is buffered, since bytes already there announce themselves no second
  // time. The timeout covers the whole response, not each wait, and is kept at 1 ms or more
  // because a negative one would wait without limit.
  const auto more = [&] {
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(std::max<qint64>(1, timeoutMs - clock.elapsed())))
      return false;
    in += socket.readAll();
    return true;
  };
  while (!in.contains("\r\n\r\n"))
    if (!more()) return r;
  const int end = in.indexOf("\r\n\r\n");
  r.head = in.left(end);
  in.remove(0, end + 4);
  const QByteArray lengthKey = "Content-Length: ";
  // The match is case-sensitive and relies on the spelling the server writes.
  const int at = r.head.indexOf(lengthKey);
  if (at >= 0) {
    const qint64 length = r.head.mid(at + lengthKey.size()).split('\r').value(0).toLongLong();
    // A close or timeout before the announced length keeps what did arrive, which is how the
    // cut-short reply can be checked: 7 body bytes out of 1007.
    while (in.size() < length)
      if (!more()) break;
    r.body = in.left(length);
    in.remove(0, length);
  } else {
    // Without a length the body runs until more() fails. The close does that, but so does the
    // timeout, and closedAfter tells the two apart.
    while (more()) {
    }
    r.body = in;
    in.clear();
  }
  // Gives the close up to 200 ms to arrive, as it may trail the last body byte. A connection that
  // is kept open costs this whole wait.
  if (socket.state() == QAbstractSocket::ConnectedState) socket.waitForReadyRead(200);
  r.closedAfter = socket.state() != QAbstractSocket::ConnectedState;
  return r;
}

bool connectTo(QTcpSocket& socket, const FakeHttpServer& server) {
  socket.connectToHost(QHostAddress::LocalHost, server.port());
  return socket.waitForConnected(5000);
}

}  // namespace

// Each test function, and each data row, builds its own server on its own port, so counters and
// numbering start from 0 without any cleanup.
class FakeHttpServerTest : public QObject {
  Q_OBJECT

 private slots:
  // Several requests on one connection while the replies keep it; the query
  // decoded; the behaviour chosen from the number and the path.
  void keepAliveServesRequestsOnOneConnection() {
    FakeHttpServer server;
    QVERIFY(server.listening());
    // The body carries the request's number and decoded grid value, so one comparison checks both
    // the numbering and the query parsing.
    server.setBehaviour([](const FakeHttpServer::Request& r) {
      return Action::reply(r.path == QLatin1String("/moon") ? 200 : 404,
                           QByteArray::number(r.number) + ':' + r.query.value(QStringLiteral("grid")).toUtf8());
    });
    QTcpSocket socket;
    QVERIFY(connectTo(socket, server));
    // The escaped '&' and '=' belong to the value of grid; decoding before splitting would yield
    // an extra key x and fail the comparison below.
    socket.write(get(QStringLiteral("/moon?grid=JJ%200%26x%3D1&utc=2026-08-07%2011:55:30")));
    Response first = readResponse(socket);
    QVERIFY(first.head.startsWith("HTTP/1.1 200 OK\r\n"));
    QVERIFY(!first.head.contains("Connection: close"));
    QCOMPARE(first.body, QByteArray("0:JJ 0&x=1"));
    QVERIFY(!first.closedAfter);
    socket.write(get(QStringLiteral("/other?grid=A")));
    const Response second = readResponse(socket);
    QVERIFY(second.head.startsWith("HTTP/1.1 404 "));
    QCOMPARE(second.body, QByteArray("1:A"));
    // Still one accepted connection after two answers, so the second request did travel over the
    // first one's socket.
    QCOMPARE(server.connectionCount(), 1);

    const QList<FakeHttpServer::Request> seen = server.requests();
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[0].target, QStringLiteral("/moon?grid=JJ%200%26x%3D1&utc=2026-08-07%2011:55:30"));
    QCOMPARE(seen[0].query.value(QStringLiteral("utc")), QStringLiteral("2026-08-07 11:55:30"));
    // The recorded head must match the sent bytes exactly, blank line included.
    QCOMPARE(seen[0].head, get(seen[0].target));
    QCOMPARE(seen[1].path, QStringLiteral("/other"));
    QCOMPARE(server.targets(), (QStringList{seen[0].target, seen[1].target}));

    server.clearRequests();
    // Goes over the same socket: clearing the list restarts the numbers without touching open
    // connections.
    socket.write(get(QStringLiteral("/moon?grid=B")));
    QCOMPARE(readResponse(socket).body, QByteArray("0:B"));  // numbering starts again
  }

  // Replies that end the connection: what the client reads, and that the
  // server closes after it.
  void closingReplies_data() {
    // The number is also the index into the actions array of closingReplies, so the two orders
    // must agree.
    QTest::addColumn<int>("kind");  // 0 closing reply, 1 client asks to close, 2 raw, 3 cut short
    QTest::addColumn<QByteArray>("headStart");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("Connection: close") << 0 << QByteArray("HTTP/1.1 500 ") << QByteArray("bad");
    QTest::newRow("the client's Connection: close") << 1 << QByteArray("HTTP/1.1 200 OK") << QByteArray("x");
    // The 20 bytes are the garbage without its final "\r\n\r\n", which readResponse cuts off as
    // the end of a head. The explicit length is needed for the leading NUL.
    QTest::newRow("not HTTP") << 2 << QByteArray("\x00\xff\x13 this is not HTTP", 20) << QByteArray();
    QTest::newRow("cut short") << 3 << QByteArray("HTTP/1.1 200 OK") << QByteArray("PASS|1\n");
  }
  void closingReplies() {
    QFETCH(int, kind);
    QFETCH(QByteArray, headStart);
    QFETCH(QByteArray, body);
    FakeHttpServer server;
    // The second action would keep the connection by itself, so in that row the close can only
    // come from the header the client sends.
    const Action actions[] = {Action::reply(500, body).closing(), Action::reply(200, body), Action::garbage(),
                              Action::cutShort(body, 1000)};
    server.setAction(actions[kind]);
    QTcpSocket socket;
    QVERIFY(connectTo(socket, server));
    socket.write(get(QStringLiteral("/x"), kind == 1 ? "Connection: close\r\n" : ""));
    const Response r = readResponse(socket);
    QVERIFY2(r.head.startsWith(headStart), r.head.constData());
    QCOMPARE(r.body, body);
    QVERIFY(r.closedAfter);
    if (kind == 0 || kind == 1) QVERIFY(r.head.contains("Connection: close"));
    // The announced length counts the missing bytes too: 7 sent plus 1000 gives 1007.
    if (kind == 3) QVERIFY(r.head.contains("Content-Length: " + QByteArray::number(body.size() + 1000)));
  }

  // A held request gets nothing; when the client gives up, the server counts it.
  void hangHoldsUntilTheClientCloses() {
    FakeHttpServer server;
    server.setAction(Action::hang());
    // Set up before the request is sent, so that the signal cannot be missed.
    QSignalSpy seen(&server, &FakeHttpServer::requestSeen);
    QTcpSocket socket;
    QVERIFY(connectTo(socket, server));
    socket.write(get(QStringLiteral("/moonpasses?dias=1")));
    QVERIFY(server.waitForRequests(1));
    // Retried because the worker records the request first and queues the signal afterwards;
    // waitForRequests may return between the two.
    QTRY_COMPARE(seen.count(), 1);
    QCOMPARE(seen[0][0].toInt(), 0);
    QVERIFY(!socket.waitForReadyRead(300));
    QCOMPARE(server.heldDropped(), 0);
    socket.abort();
    // The worker notices the abort on its own thread, hence the retry.
    QTRY_COMPARE(server.heldDropped(), 1);
  }

  void lateReplyComesAfterItsDelay() {
    FakeHttpServer server;
    server.setAction(Action::reply(200, "late").after(300));
    server.setDelayMs(100);
    QTcpSocket socket;
    QVERIFY(connectTo(socket, server));
    // Started before the request is written, so the measured time cannot come out shorter than the
    // server's wait, which is the sum 300 + 100 ms.
    QElapsedTimer clock;
    clock.start();
    socket.write(get(QStringLiteral("/moon")));
    QCOMPARE(readResponse(socket).body, QByteArray("late"));
    QVERIFY2(clock.elapsed() >= 400, qPrintable(QString::number(clock.elapsed())));
  }

  void streamSendsItsBody_data() {
    QTest::addColumn<bool>("declared");
    QTest::newRow("with Content-Length") << true;
    QTest::newRow("to the close") << false;
  }
  void streamSendsItsBody() {
    QFETCH(bool, declared);
    FakeHttpServer server;
    // 300000 bytes are 75000 whole pieces and more than four of the server's 64 KiB chunks, so the
    // body crosses chunk borders and ends in a partial chunk.
    server.setAction(Action::stream("0.5,", 300000, declared));
    QTcpSocket socket;
    QVERIFY(connectTo(socket, server));
    socket.write(get(QStringLiteral("/moon")));
    const Response r = readResponse(socket);
    QCOMPARE(r.head.contains("Content-Length: 300000"), declared);
    QCOMPARE(r.body.size(), 300000);
    QVERIFY(r.body.startsWith("0.5,0.5,"));
    // The server closes the connection only after recording this figure, and readResponse has
    // waited for that close.
    QCOMPARE(server.largestStreamSent(), qint64(300000));
    QCOMPARE(server.streamsCut(), 0);

    // A client that leaves mid-stream is counted.
    server.setAction(Action::stream("0.5,", qint64(1) << 32, declared));
    QTcpSocket leaving;
    QVERIFY(connectTo(leaving, server));
    leaving.write(get(QStringLiteral("/moon")));
    // The first bytes show that the stream has begun. Its 4 GiB total is far more than socket
    // buffers take in, so the server is still sending when the client aborts.
    QVERIFY(leaving.waitForReadyRead(5000));
    leaving.abort();
    QTRY_COMPARE(server.streamsCut(), 1);
  }
};

// Provides the application object that waitForRequests and the queued requestSeen signal depend
// on.
QTEST_MAIN(FakeHttpServerTest)
#include "fake_http_server_test.moc"
