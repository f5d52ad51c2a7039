// The windows' HTTP client against a fake server on 127.0.0.1: what goes on
// the wire, the kept connection, and every way a reply can end.
#include <QEventLoop>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <optional>

#include "client/loopback_http.h"
#include "support/fake_http_server.h"

Q_DECLARE_METATYPE(FakeHttpServer::Action)

using Action = FakeHttpServer::Action;
using Reply = LoopbackHttpClient::Reply;

namespace {

// One GET, waited for with the event loop running; nothing when no reply
// came within the time.
std::optional<Reply> fetch(LoopbackHttpClient& client, const QString& url, qint64 cap = 64 * 1024,
                           int timeoutMs = 0) {
  std::optional<Reply> got;
  QEventLoop loop;
  client.get(url, cap, timeoutMs, [&](const Reply& r) {
    got = r;
    loop.quit();
  });
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  if (!got) loop.exec();
  return got;
}

}  // namespace

class LoopbackHttpTest : public QObject {
  Q_OBJECT

 private slots:
  void onlyHostIsSentAndTheConnectionIsKept() {
    FakeHttpServer server;
    server.setBehaviour([](const FakeHttpServer::Request& r) { return Action::reply(200, r.target.toLatin1()); });
    LoopbackHttpClient client;
    for (int i = 0; i < 5; ++i) {
      const QString target = QStringLiteral("/moon?grid=JJ00AA&utc=2026-08-07%2011:50:30&n=%1").arg(i);
      const auto reply = fetch(client, server.base() + target);
      QVERIFY(reply);
      QCOMPARE(reply->status, 200);
      QVERIFY(reply->complete);
      QCOMPARE(reply->body, target.toLatin1());
    }
    QCOMPARE(server.connectionCount(), 1);
    const QByteArray expectedHead = "GET /moon?grid=JJ00AA&utc=2026-08-07%2011:50:30&n=0 HTTP/1.1\r\nHost: 127.0.0.1:" +
                                    QByteArray::number(server.port()) + "\r\n\r\n";
    QCOMPARE(server.requests().value(0).head, expectedHead);
  }

  // A JSON body goes with its type and length, on the kept connection, and
  // the GET after it on the same connection is read as its own request.
  void postCarriesItsBodyAndKeepsStep() {
    FakeHttpServer server;
    server.setBehaviour([](const FakeHttpServer::Request& r) { return Action::reply(200, r.method.toLatin1() + ' ' + r.body); });
    LoopbackHttpClient client;
    const QByteArray json = R"({"grid":"JO22DI","stations":[{"call":"K1JT","grid":"FN20QI"}],"note":"a, "b"
"})";
    std::optional<Reply> got;
    QEventLoop loop;
    QVERIFY(client.postJson(server.base() + QStringLiteral("/windows"), json, 64 * 1024, 5000, [&](const Reply& r) {
      got = r;
      loop.quit();
    }));
    QVERIFY(!client.postJson(server.base() + QStringLiteral("/windows"), json, 1024, 0, [](const Reply&) {}));  // busy
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    QVERIFY(got && got->complete);
    QCOMPARE(got->body, "POST " + json);
    const QByteArray head = server.requests().value(0).head;
    QVERIFY(head.startsWith("POST /windows HTTP/1.1\r\n"));
    QVERIFY(head.contains("\r\nContent-Type: application/json\r\n"));
    QVERIFY(head.contains("\r\nContent-Length: " + QByteArray::number(json.size()) + "\r\n"));
    const auto after = fetch(client, server.base() + QStringLiteral("/moon"));
    QVERIFY(after && after->complete);
    QCOMPARE(after->body, QByteArray("GET "));
    QCOMPARE(server.connectionCount(), 1);

    // A body past the cap is never sent: the caller hears why.
    std::optional<Reply> refused;
    QVERIFY(client.postJson(server.base() + QStringLiteral("/windows"),
                            QByteArray(LoopbackHttpClient::kMaxPostBytes + 1, ' '), 1024, 0, [&](const Reply& r) {
                              refused = r;
                              loop.quit();
                            }));
    loop.exec();
    QVERIFY(refused && !refused->complete && !refused->error.isEmpty());
    QCOMPARE(server.requestCount(), 2);
  }

  void endings_data() {
    QTest::addColumn<Action>("action");
    QTest::addColumn<qint64>("cap");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<bool>("tooLarge");
    QTest::addColumn<QByteArray>("body");
    const QByteArray hundred(100, 'x');
    QTest::newRow("whole reply") << Action::reply(200, "abc") << qint64(1000) << 200 << true << false << QByteArray("abc");
    QTest::newRow("error status, body kept") << Action::reply(404, "nope") << qint64(1000) << 404 << true << false
                                             << QByteArray("nope");
    QTest::newRow("closing reply") << Action::reply(200, "abc").closing() << qint64(1000) << 200 << true << false
                                   << QByteArray("abc");
    QTest::newRow("cut short after the headers") << Action::cutShort("ab", 10) << qint64(1000) << 200 << false
                                                 << false << QByteArray("ab");
    QTest::newRow("not HTTP") << Action::garbage() << qint64(1000) << 0 << false << false << QByteArray();
    QTest::newRow("announced over the cap") << Action::reply(200, hundred) << qint64(10) << 200 << false << true
                                            << QByteArray();
    QTest::newRow("endless, no length") << Action::stream("0123456789", 10'000'000, false) << qint64(64 * 1024)
                                        << 200 << false << true << QByteArray();
    QTest::newRow("chunked") << Action::raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                            "3\r\nabc\r\n2;x=y\r\nde\r\n0\r\n\r\n")
                             << qint64(1000) << 200 << true << false << QByteArray("abcde");
    QTest::newRow("chunked over the cap") << Action::raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                                         "8\r\n01234567\r\n8\r\n01234567\r\n0\r\n\r\n")
                                          << qint64(10) << 200 << false << true << QByteArray();
    QTest::newRow("body to the close") << Action::raw("HTTP/1.0 200 OK\r\n\r\nxyz") << qint64(1000) << 200 << true
                                       << false << QByteArray("xyz");
  }
  void endings() {
    QFETCH(Action, action);
    QFETCH(qint64, cap);
    FakeHttpServer server;
    server.setAction(action);
    LoopbackHttpClient client;
    const auto reply = fetch(client, server.base() + QStringLiteral("/x"), cap);
    QVERIFY(reply);
    QTEST(reply->status, "status");
    QTEST(reply->complete, "complete");
    QTEST(reply->tooLarge, "tooLarge");
    QTEST(reply->body, "body");
    QCOMPARE(reply->error.isEmpty(), reply->complete);
    QVERIFY(!client.busy());
  }

  void noServiceAndNoAnswer() {
    QTcpServer probe;  // a port that was free a moment ago
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 closed = probe.serverPort();
    probe.close();
    LoopbackHttpClient client;
    auto reply = fetch(client, QStringLiteral("http://127.0.0.1:%1/moon").arg(closed));
    QVERIFY(reply);
    QCOMPARE(reply->status, 0);
    QVERIFY(!reply->error.isEmpty());

    FakeHttpServer hung;
    hung.setAction(Action::hang());
    reply = fetch(client, hung.base() + QStringLiteral("/moon"), 1000, 200);
    QVERIFY(reply);
    QVERIFY(reply->timedOut);
    QCOMPARE(reply->status, 0);
    QVERIFY(!reply->complete);
  }

  // A kept connection the service has closed in the meantime: the next
  // request goes out again on a new one, unseen by the caller.
  void closedKeptConnectionIsOpenedAgain() {
    FakeHttpServer server;
    server.setAction(Action::raw("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"));  // then closes
    LoopbackHttpClient client;
    for (int i = 0; i < 3; ++i) {
      const auto reply = fetch(client, server.base() + QStringLiteral("/x"));
      QVERIFY(reply);
      QVERIFY2(reply->complete, qPrintable(reply->error));
      QCOMPARE(reply->body, QByteArray("ok"));
      QTest::qWait(50);  // the close reaches the client, or not yet: either way it must work
    }
    QCOMPARE(server.requestCount(), 3);
  }

  void abortDropsTheExchange() {
    FakeHttpServer server;
    server.setAction(Action::hang());
    LoopbackHttpClient client;
    bool called = false;
    QVERIFY(client.get(server.base() + QStringLiteral("/x"), 1000, 0, [&](const Reply&) { called = true; }));
    QVERIFY(client.busy());
    QVERIFY(!client.get(server.base() + QStringLiteral("/y"), 1000, 0, [](const Reply&) {}));  // one at a time
    QVERIFY(server.waitForRequests(1));
    client.abort();
    QVERIFY(!client.busy());
    QTRY_COMPARE(server.heldDropped(), 1);
    QVERIFY(!called);
    server.reply(200, "again");
    const auto reply = fetch(client, server.base() + QStringLiteral("/z"));
    QVERIFY(reply);
    QCOMPARE(reply->body, QByteArray("again"));
  }

  void addressesThatCannotGoOnTheWire() {
    LoopbackHttpClient client;
    for (const char* url : {"http://127.0.0.1:5002/moon?grid=a b", "http://127.0.0.1:5002/moon\r\nX: y",
                            "https://127.0.0.1:5002/moon", "http://127.0.0.1/moon"}) {
      const auto reply = fetch(client, QString::fromLatin1(url));
      QVERIFY(reply);
      QCOMPARE(reply->status, 0);
      QVERIFY(!reply->error.isEmpty());
    }
  }
};

QTEST_MAIN(LoopbackHttpTest)
#include "loopback_http_test.moc"
