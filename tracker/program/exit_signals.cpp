/*
 * Turns process signals into one Qt signal through a non-blocking pipe: the handler writes, the
 * notifier wakes the event loop, and readPipe() drains and emits. The pipe is file-wide because a
 * signal handler gets no object pointer.
 */
#include "exit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

int signalPipe[2] = {-1, -1};
constexpr int kExitSignals[] = {SIGINT, SIGTERM, SIGHUP};

void onExitSignal(int signo) {
  // write() may change errno, which the interrupted code could be about to read.
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signo);
  [[maybe_unused]] const ssize_t n = write(signalPipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

ExitSignals::ExitSignals(QObject* parent) : QObject(parent) {
  if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::fprintf(stderr, "orvane: no pipe for the exit signals (%s)\n", std::strerror(errno));
    return;
  }
  notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
  notifier_->setEnabled(false);
  connect(notifier_, &QSocketNotifier::activated, this, &ExitSignals::readPipe);
  struct sigaction sa {};
  sa.sa_handler = onExitSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int signo : kExitSignals) sigaction(signo, &sa, nullptr);
}

ExitSignals::~ExitSignals() {
  struct sigaction sa {};
  sa.sa_handler = SIG_DFL;
  sigemptyset(&sa.sa_mask);
  // Default actions come back before the pipe closes, so a late signal does not write to a closed
  // descriptor.
  for (int signo : kExitSignals) sigaction(signo, &sa, nullptr);
  if (signalPipe[0] >= 0) {
    close(signalPipe[0]);
    close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
  }
}

void ExitSignals::listen() {
  if (notifier_) notifier_->setEnabled(true);
}

void ExitSignals::readPipe() {
  unsigned char byte = 0;
  // The loop ends when the empty pipe gives -1; of several waiting signals the last is emitted.
  int signo = 0;
  while (read(signalPipe[0], &byte, 1) == 1) signo = byte;
  if (signo == 0 || delivered_) return;
  delivered_ = true;
  emit received(signo);
}
