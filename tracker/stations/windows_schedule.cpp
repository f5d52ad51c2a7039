/*
 * Posts one request at a time: due() compares the present key and clock with those noted by the
 * last send(), and a refresh() while busy sets pending_, which makes the reply handler drop that
 * answer and send again.
 */
#include "windows_schedule.h"

#include <QTimer>

#include "client/loopback_http.h"
#include "client/windows_reply.h"

WindowsSchedule::WindowsSchedule(Hooks hooks, QObject* parent)
    : QObject(parent), hooks_(std::move(hooks)), http_(new LoopbackHttpClient(this)) {}

WindowsSchedule::~WindowsSchedule() { http_->abort(); }

bool WindowsSchedule::busy() const { return http_->busy(); }

bool WindowsSchedule::due() const {
  return hooks_.inputsKey() != sentKey_ || !sentAt_.isValid() || sentAt_.secsTo(hooks_.now()) >= kIntervalSecs;
}

void WindowsSchedule::refresh() {
  if (http_->busy()) {
    pending_ = true;
    return;
  }
  send();
}

void WindowsSchedule::send() {
  if (http_->busy()) {
    pending_ = true;
    return;
  }
  pending_ = false;
  // Noted before prepare(), so a turn with nothing to post counts too: due() stays false until the
  // key changes or 60 seconds pass.
  sentKey_ = hooks_.inputsKey();
  sentAt_ = hooks_.now();
  const std::optional<Post> post = hooks_.prepare();
  if (!post) return;
  const QString key = sentKey_;
  http_->postJson(post->url, post->body, kMaxWindowsReplyBytes, kWindowsTimeoutMs,
                  [this, key](const LoopbackHttpClient::Reply& r) {
                    if (pending_ || key != sentKey_) {
                      // The inputs changed while it was out: ask again, show nothing stale.
                      QTimer::singleShot(0, this, &WindowsSchedule::send);
                      return;
                    }
                    emit answered(r.status, r.body, r.error, r.timedOut);
                  });
}
