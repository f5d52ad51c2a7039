// A small HTTP/1.1 client for the local services. GET, and POST with a JSON
// body; one exchange at a time, on the user-interface thread (no worker thread between the window and
// the socket). The connection stays open between requests to the same
// service, so a search that asks a thousand times connects once. Only the
// Host header is sent. The body is read as it arrives and capped: a reply
// that announces or delivers more than the cap is cut off at once.
#pragma once
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

class QTcpSocket;

class LoopbackHttpClient : public QObject {
  Q_OBJECT
 public:
  struct Reply {
    int status = 0;          // HTTP status; 0 when no HTTP reply came at all
    QByteArray body;         // what arrived of the body (emptied when too large)
    bool complete = false;   // the whole body arrived
    bool tooLarge = false;   // announced or delivered more than the cap
    bool timedOut = false;   // the time-out ran out first
    QString error;           // why the reply is not complete; empty when it is
  };
  using Done = std::function<void(const Reply&)>;

  explicit LoopbackHttpClient(QObject* parent = nullptr);
  ~LoopbackHttpClient() override;

  // Sends GET for `url` ("http://host:port/path?query", sent as written) and
  // calls `done` once with the outcome, unless abort() comes first. A body
  // larger than maxBodyBytes is refused; timeoutMs 0 waits for ever. False
  // (and no call) while another exchange is under way.
  bool get(const QString& url, qint64 maxBodyBytes, int timeoutMs, Done done);
  // The same with POST and `json` as the body (Content-Type:
  // application/json, Content-Length). A body above kMaxPostBytes is not
  // sent: `done` says why.
  bool postJson(const QString& url, const QByteArray& json, qint64 maxBodyBytes, int timeoutMs, Done done);
  static constexpr qint64 kMaxPostBytes = 4 * 1024 * 1024;
  // Drops the exchange under way and its connection; `done` is not called.
  void abort();
  bool busy() const { return stage_ != Stage::Idle; }

 private:
  bool start(const QString& url, qint64 maxBodyBytes, int timeoutMs, Done done);
  enum class Stage { Idle, Connecting, Head, Body };

  void openConnection();
  void sendRequest();
  void onReadyRead();
  void onClosed();
  bool readHead();
  bool readBody();
  bool readChunks();
  void finish(bool keepConnection);
  void fail(const QString& why);
  void dropConnection();

  QPointer<QTcpSocket> socket_;
  QString host_;
  quint16 port_ = 0;
  bool reusable_ = false;  // the open connection may carry the next request

  Stage stage_ = Stage::Idle;
  QByteArray target_;
  QByteArray postBody_;  // empty with GET
  bool post_ = false;
  qint64 maxBody_ = 0;
  Done done_;
  Reply reply_;
  QByteArray buffer_;
  qint64 contentLength_ = -1;  // -1: not announced
  bool chunked_ = false;
  qint64 chunkLeft_ = -1;      // bytes left in the current chunk; -1: a size line comes next
  bool reused_ = false;        // this exchange went out on a kept connection
  bool gotBytes_ = false;      // anything of the reply has arrived
  QTimer timeout_;
};
