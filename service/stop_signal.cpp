#include "stop_signal.h"

#include <pthread.h>

#include <atomic>
#include <csignal>
#include <thread>

namespace orvane {
namespace {

sigset_t stop_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  return set;
}

}  // namespace

void block_stop_signals() {
  const sigset_t set = stop_signals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

int run_until_stop_signal(LoopbackService& service) {
  std::atomic<int> signo{0};
  std::thread watcher([&] {
    const sigset_t set = stop_signals();
    int sig = 0;
    while (sigwait(&set, &sig) != 0) {
    }
    signo = sig;
    service.stop();
  });
  service.run();
  // run() only returns after a stop; the watcher has its signal by then. Should
  // the server end on its own, wake the watcher so that it can be joined.
  if (signo == 0) pthread_kill(watcher.native_handle(), SIGTERM);
  watcher.join();
  return signo;
}

}  // namespace orvane
