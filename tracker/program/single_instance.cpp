/*
 * Decides through a lock file which copy is the first, and lets a later copy reach it over a local
 * socket. claim() plays both sides: with the lock won it starts the server, with the lock held
 * elsewhere it becomes a client that sends one line and waits for one line back. Both sides derive
 * the socket name from the folder, so they meet without sharing anything else.
 */
#include "program/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr int kAskTimeoutMs = 3000;
const QByteArray kRaise = "raise\n";
const QByteArray kDone = "ok\n";

// The uid of the process at the other end of a local socket, or -1.
qint64 peerUid(qintptr descriptor) {
#ifdef SO_PEERCRED
  // uid_t is unsigned and is widened to qint64, so the -1 of a failed lookup cannot equal a real
  // uid.
  struct ucred cred {};
  socklen_t size = sizeof cred;
  if (descriptor >= 0 && getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0)
    return cred.uid;
#else
  Q_UNUSED(descriptor);
#endif
  return -1;
}

}  // namespace

SingleInstance::SingleInstance(const QString& settingsFolder, QObject* parent)
    : QObject(parent), folder_(settingsFolder) {}

SingleInstance::~SingleInstance() {
  if (server_) server_->close();
  if (lock_) lock_->unlock();
}

QString SingleInstance::serverName(const QString& settingsFolder) {
  // The canonical path gives a folder reached through a symbolic link the same name. It is empty
  // for a folder that does not exist, which is why claim() creates the folder before asking for
  // the name.
  const QString canonical = QFileInfo(settingsFolder).canonicalFilePath();
  const QByteArray hash = QCryptographicHash::hash((canonical.isEmpty() ? settingsFolder : canonical).toUtf8(),
                                                   QCryptographicHash::Sha256)
                              .toHex()
                              .left(16);
  return QStringLiteral("orvane-%1-%2").arg(getuid()).arg(QString::fromLatin1(hash));
}

SingleInstance::Outcome SingleInstance::claim() {
  if (!QDir().mkpath(folder_)) {
    error_ = QStringLiteral("no se puede crear %1").arg(QDir::toNativeSeparators(folder_));
    return Outcome::NoLock;
  }
  lock_ = std::make_unique<QLockFile>(QDir(folder_).filePath(lockFileName()));
  // Only a live holder counts: the lock of a copy that ended without
  // unlocking (its process is gone) is taken over.
  lock_->setStaleLockTime(0);
  const QString name = serverName(folder_);
  if (lock_->tryLock(0)) {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Removal has to follow the won lock: done earlier, a second copy would delete the running
    // copy's socket.
    QLocalServer::removeServer(name);  // a crashed copy's socket file
    if (!server_->listen(name)) {
      error_ = server_->errorString();
      // The lock alone still keeps a second copy out.
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
    return Outcome::First;
  }
  // LockFailedError means that another copy holds the lock; other errors mean that the file itself
  // could not be made.
  if (lock_->error() != QLockFile::LockFailedError) {
    error_ = QStringLiteral("no se puede escribir %1").arg(QDir::toNativeSeparators(lock_->fileName()));
    lock_.reset();
    return Outcome::NoLock;
  }
  lock_.reset();
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(kAskTimeoutMs)) return Outcome::Unreached;
  socket.write(kRaise);
  if (!socket.waitForBytesWritten(kAskTimeoutMs)) return Outcome::Unreached;
  // The newline marks a complete answer. The timeout applies to each wait, not to the whole
  // exchange, and a partial answer counts as Unreached.
  QByteArray answer;
  while (!answer.contains('\n') && socket.waitForReadyRead(kAskTimeoutMs)) answer += socket.readAll();
  return answer == kDone ? Outcome::Raised : Outcome::Unreached;
}

void SingleInstance::onConnection() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (peerUid(socket->socketDescriptor()) != static_cast<qint64>(getuid())) {
      socket->abort();
      continue;
    }
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
      const QByteArray line = socket->readAll();
      if (line != kRaise) {
        socket->abort();
        return;
      }
      // Directly connected slots run before the answer goes out.
      emit raiseRequested();
      socket->write(kDone);
      socket->flush();
      socket->disconnectFromServer();
    });
  }
}
