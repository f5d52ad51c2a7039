// When the stations window asks the pass service for the windows: at once
// when what they depend on changes, else once a minute; one request out at a
// time on a connection of its own, never waited for. A change while one is
// out asks again as soon as it is answered, and that answer (of inputs no
// longer shown) is dropped.
#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class LoopbackHttpClient;

class WindowsSchedule : public QObject {
  Q_OBJECT
 public:
  static constexpr int kIntervalSecs = 60;

  struct Post {
    QString url;
    QByteArray body;
  };
  struct Hooks {
    std::function<QDateTime()> now;
    std::function<QString()> inputsKey;  // what the windows depend on, as one text
    // What to post as a request goes out; nothing when there is nothing to
    // ask (the caller has said why).
    std::function<std::optional<Post>()> prepare;
  };

  explicit WindowsSchedule(Hooks hooks, QObject* parent = nullptr);
  ~WindowsSchedule() override;

  // The inputs changed since the newest request, or it is a minute old.
  bool due() const;
  // Asks now, or as soon as the request under way is answered.
  void refresh();
  bool busy() const;

 signals:
  // The answer for the newest inputs: status 0 when no HTTP reply came
  // (`error` says why, or `timedOut`).
  void answered(int status, const QByteArray& body, const QString& error, bool timedOut);

 private:
  void send();

  Hooks hooks_;
  LoopbackHttpClient* http_;
  QString sentKey_;       // the inputs of the newest request sent
  QDateTime sentAt_;      // when it was sent
  bool pending_ = false;  // send again when the request under way ends
};
