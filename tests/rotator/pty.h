// A pseudo-terminal pair standing in for a serial rotator controller: the
// program opens the slave side as its serial port, the test reads the master.
#pragma once
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>

class PtyPair {
 public:
  PtyPair() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0) return;
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
      close();
      return;
    }
    const char* name = ::ptsname(master_);
    if (!name) {
      close();
      return;
    }
    slave_ = QString::fromLocal8Bit(name);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~PtyPair() { close(); }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  bool ok() const { return master_ >= 0 && !slave_.isEmpty(); }
  QString slavePath() const { return slave_; }

  // Everything the controller has received since the last call.
  QByteArray take() {
    QByteArray out;
    if (master_ < 0) return out;
    char buf[256];
    for (;;) {
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<int>(n));
    }
    received_ += out;
    return out;
  }
  // All bytes received so far.
  QByteArray received() {
    take();
    return received_;
  }

  // The controller goes away (as an unplugged adapter does).
  void close() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1;
  QString slave_;
  QByteArray received_;
};
