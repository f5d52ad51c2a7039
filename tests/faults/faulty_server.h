// A misbehaving HTTP server on 127.0.0.1 (any free port), run on threads of
// its own so that it goes on misbehaving whatever the window's event loop
// does. Each request gets what the test asks for: a reply (well formed or
// raw bytes), no answer at all, or an endless body streamed as fast as the
// client takes it.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class FaultyServer {
 public:
  struct Action {
    enum class Kind { Reply, Hang, Stream } kind = Kind::Reply;
    QByteArray bytes;           // Reply: every byte sent, status line included
    bool keepOpen = false;      // Reply: the connection takes the next request (else it closes)
    QByteArray line;            // Stream: the piece repeated to make the body
    qint64 total = 0;           // Stream: body size
    bool declareLength = true;  // Stream: Content-Length in the header, else the body runs to the close
  };
  // Chooses the action for the n-th request (counted from 0) and its target.
  using Behaviour = std::function<Action(int n, const QString& target)>;

  FaultyServer();
  ~FaultyServer();
  FaultyServer(const FaultyServer&) = delete;
  FaultyServer& operator=(const FaultyServer&) = delete;

  bool listening() const { return listenFd_ >= 0; }
  quint16 port() const { return port_; }
  QString base() const;

  void setBehaviour(Behaviour behaviour);
  // Shorthands: the same action for every request.
  void reply(int status, const QByteArray& body);
  void replyRaw(const QByteArray& bytes);
  void hang();
  void stream(const QByteArray& line, qint64 total, bool declareLength);

  static Action ReplyAction(int status, const QByteArray& body);
  static Action StreamAction(const QByteArray& line, qint64 total, bool declareLength);

  int requestCount() const { return requests_.load(); }
  QStringList targets() const;
  // Streams so far: how many ended because the client went away, and the
  // largest number of body bytes any stream got out.
  int streamsCut() const { return streamsCut_.load(); }
  qint64 largestStreamSent() const { return largestStreamSent_.load(); }

 private:
  void acceptLoop();
  void serve(int fd);
  void hold(int fd);
  void sendStream(int fd, const Action& action);

  int listenFd_ = -1;
  quint16 port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptThread_;
  mutable std::mutex mutex_;
  Behaviour behaviour_;
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::vector<Worker> workers_;
  std::vector<int> openFds_;
  QStringList targets_;
  std::atomic<int> requests_{0};
  std::atomic<int> streamsCut_{0};
  std::atomic<qint64> largestStreamSent_{0};
};
