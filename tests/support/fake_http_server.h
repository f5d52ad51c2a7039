// A fake HTTP server for the tests, on 127.0.0.1 at any free port. It runs on
// threads of its own, so it answers whatever the test's or the window's event
// loop is doing. A function of each request (its number, target and decoded
// query) chooses what that request gets: a reply that keeps the connection
// for the next request or closes it, raw bytes, no answer at all, a reply cut
// short, an endless body; any of them after a delay.
#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class FakeHttpServer : public QObject {
  Q_OBJECT

 public:
  struct Request {
    int number = 0;                 // arrival order, from 0 (since the start or clearRequests)
    QString target;                 // path and query as sent
    QString path;                   // the target up to '?'
    QMap<QString, QString> query;   // the query's keys and values, percent-decoded
    QByteArray head;                // request line and headers as received, blank line included
    QString method;                 // "GET", "POST" ...
    QByteArray body;                // the body announced by Content-Length
  };

  struct Action {
    enum class Kind { Reply, Raw, Hang, CutShort, Stream };
    Kind kind = Kind::Reply;
    int status = 200;            // Reply, CutShort
    QByteArray bytes;            // Reply, CutShort: the body (the part sent); Raw: every byte sent
    bool keepAlive = true;       // Reply: the connection takes the next request, else "Connection: close"
    qint64 missing = 0;          // CutShort: body bytes announced by Content-Length and never sent
    qint64 total = 0;            // Stream: body size, `bytes` repeated
    bool declareLength = true;   // Stream: Content-Length given, else the body runs to the close
    int delayMs = 0;             // wait this long before answering

    // A well-formed reply, text/plain with Content-Length (HTTP/1.1 keep-alive).
    static Action reply(int status, const QByteArray& body);
    // These bytes as they are, then the connection closes.
    static Action raw(const QByteArray& bytes);
    // Bytes that are not HTTP at all, then the close.
    static Action garbage();
    // The connection is held open and never answered.
    static Action hang();
    // Status 200 announcing `sent.size() + missing` body bytes, `sent` only, then the close.
    static Action cutShort(const QByteArray& sent, qint64 missing);
    // Status 200 whose body is `piece` repeated up to `total` bytes, sent as fast as the client takes it.
    static Action stream(const QByteArray& piece, qint64 total, bool declareLength);
    // The same with "Connection: close".
    Action closing() const;
    // The same, answered `ms` later.
    Action after(int ms) const;
  };
  using Behaviour = std::function<Action(const Request&)>;

  FakeHttpServer();  // listening at once (see listening())
  ~FakeHttpServer() override;
  FakeHttpServer(const FakeHttpServer&) = delete;
  FakeHttpServer& operator=(const FakeHttpServer&) = delete;

  bool listening() const { return listenFd_ >= 0; }
  quint16 port() const { return port_; }
  QString base() const;  // "http://127.0.0.1:<port>"

  // What each request gets; until set, a 200 reply with an empty body.
  void setBehaviour(Behaviour behaviour);
  void setAction(const Action& action);  // the same for every request
  void reply(int status, const QByteArray& body) { setAction(Action::reply(status, body)); }
  // Every answer waits this long first, on top of its own delay.
  void setDelayMs(int ms) { delayMs_ = ms; }

  // Safe from any thread.
  QList<Request> requests() const;
  // Every request, or only those to `path` (the target up to '?') when given.
  QStringList targets(const QString& path = QString()) const;
  int requestCount(const QString& path = QString()) const;
  void clearRequests();  // forgets them; the numbering starts again at 0
  int connectionCount() const { return connections_.load(); }  // connections accepted so far
  int heldDropped() const { return heldDropped_.load(); }      // held (hang) connections the client closed
  int streamsCut() const { return streamsCut_.load(); }        // streams ended by the client going away
  qint64 largestStreamSent() const { return largestStreamSent_.load(); }  // most body bytes a stream got out

  // Runs the Qt event loop until `n` requests have come in; false at the timeout.
  bool waitForRequests(int n, int timeoutMs = 10000);

 signals:
  // Each request as it comes in, emitted in this object's thread (queued).
  void requestSeen(int number);

 private:
  void acceptLoop();
  void serve(int fd);
  bool hold(int fd);
  void closeAfterReply(int fd);
  void pause(int ms) const;
  void sendStream(int fd, const Action& action);

  int listenFd_ = -1;
  quint16 port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> delayMs_{0};
  std::thread acceptThread_;
  mutable std::mutex mutex_;
  Behaviour behaviour_;
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::vector<Worker> workers_;
  std::vector<int> openFds_;
  QList<Request> requests_;
  std::atomic<int> connections_{0};
  std::atomic<int> heldDropped_{0};
  std::atomic<int> streamsCut_{0};
  std::atomic<qint64> largestStreamSent_{0};
};
