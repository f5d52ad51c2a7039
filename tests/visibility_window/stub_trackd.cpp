/*
 * Serves "/moon" from a background thread while the test changes the answer, the delay and the
 * request log, all guarded by one mutex. Construction returns only once the server is running.
 */
#include "stub_trackd.h"

#include <httplib.h>

#include <chrono>

StubTrackd::StubTrackd() : server_(std::make_unique<httplib::Server>()) {
  server_->Get("/moon", [this](const httplib::Request& req, httplib::Response& res) {
    Request r{req.get_param_value("grid"), req.get_param_value("utc"), req.get_param_value("alt"), req.target};
    AnswerFn fn;
    int delay = 0;
    {
      // Copying under the lock lets the sleep and the answer function run unlocked, so setters
      // don't wait behind a slow reply. The request is already counted during its delay.
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(r);
      fn = answer_;
      delay = delay_ms_;
    }
    if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    Answer a = fn ? fn(r.grid, r.utc) : Answer{404, "no answer"};
    res.status = a.status;
    res.set_content(a.body, "text/plain");
  });
  server_->set_tcp_nodelay(true);
  server_->set_keep_alive_timeout(1);  // a stopped stub lets go of its connections soon
  // Binding first fixes the port before base() can be called; listening blocks, hence the thread.
  port_ = server_->bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

StubTrackd::~StubTrackd() {
  // Ends the listening call, without which join() would wait forever.
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

QString StubTrackd::base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

void StubTrackd::setAnswer(AnswerFn fn) {
  std::lock_guard<std::mutex> lock(mutex_);
  answer_ = std::move(fn);
}

void StubTrackd::setDelayMs(int ms) {
  std::lock_guard<std::mutex> lock(mutex_);
  delay_ms_ = ms;
}

std::vector<StubTrackd::Request> StubTrackd::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

size_t StubTrackd::requestCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_.size();
}

void StubTrackd::clearRequests() {
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.clear();
}
