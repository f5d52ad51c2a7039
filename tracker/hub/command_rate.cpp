/*
 * Admits commands from a token bucket refilled by elapsed time, counting the refusals in each
 * burst.
 */
#include "hub/command_rate.h"

#include <algorithm>

CommandRate::CommandRate(int perSecond) : perSecond_(std::max(1, perSecond)), tokens_(perSecond_) { clock_.start(); }

bool CommandRate::admit() {
  const qint64 now = clock_.elapsed();
  // At 10 per second, 250 ms add 2.5 tokens; idle time saves no more than perSecond_.
  tokens_ = std::min<double>(perSecond_, tokens_ + double(now - lastMs_) * perSecond_ / 1000.0);
  lastMs_ = now;
  burstStarted_ = false;
  burstEnded_ = 0;
  if (tokens_ >= 1.0) {
    tokens_ -= 1.0;
    burstEnded_ = refusedInBurst_;
    refusedInBurst_ = 0;
    return true;
  }
  burstStarted_ = refusedInBurst_ == 0;
  ++refusedInBurst_;
  return false;
}
