// At most N commands a second from one client: a bucket of N that refills at
// N a second. What comes over is refused and counted; the first refusal of
// a burst and its end (with the count) are each said once.
#pragma once
#include <QElapsedTimer>
#include <QtGlobal>

class CommandRate {
 public:
  explicit CommandRate(int perSecond = 10);
  // Whether one more command is taken now.
  bool admit();
  // True once, at the first refusal of a burst.
  bool burstStarted() const { return burstStarted_; }
  // The count of the burst that the last admitted command ended (0: none ended).
  int burstEnded() const { return burstEnded_; }

 private:
  int perSecond_;
  double tokens_;
  qint64 lastMs_ = 0;
  QElapsedTimer clock_;
  int refusedInBurst_ = 0;
  bool burstStarted_ = false;
  int burstEnded_ = 0;
};
