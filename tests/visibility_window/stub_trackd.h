// A stand-in for the position service, in the test process: a real HTTP
// server on 127.0.0.1 (any free port) whose "/moon" answers come from a
// function of the locator and the instant. It records every request.
#pragma once
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib { class Server; }

class StubTrackd {
 public:
  struct Answer {
    int status = 200;
    std::string body;
  };
  struct Request {
    std::string grid, utc, alt;  // decoded query keys
    std::string target;          // path and query as sent
  };
  using AnswerFn = std::function<Answer(const std::string& grid, const std::string& utc)>;

  StubTrackd();
  ~StubTrackd();

  QString base() const;  // "http://127.0.0.1:<port>"
  void setAnswer(AnswerFn fn);
  void setDelayMs(int ms);
  std::vector<Request> requests() const;
  size_t requestCount() const;
  void clearRequests();

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  AnswerFn answer_;
  int delay_ms_ = 0;
  std::vector<Request> requests_;
};
