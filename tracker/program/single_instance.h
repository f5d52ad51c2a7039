// One running copy of the program per settings folder. The first copy holds
// a lock file in the settings folder (a lock left by a copy that crashed is
// taken over) and listens on a local socket whose name comes from that
// folder; a second copy finds the lock held, asks the first over the socket
// to bring its window to the front, and exits. Only a peer of the same user
// is listened to.
#pragma once
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  explicit SingleInstance(const QString& settingsFolder, QObject* parent = nullptr);
  ~SingleInstance() override;

  enum class Outcome {
    First,      // this copy holds the lock and listens
    Raised,     // another copy runs and was asked to come to the front
    Unreached,  // another copy holds the lock but did not answer
    NoLock,     // the lock file could not be made: `error`
  };
  Outcome claim();
  QString error() const { return error_; }
  // The local socket's name for a settings folder.
  static QString serverName(const QString& settingsFolder);
  static QString lockFileName() { return QStringLiteral("orvane.lock"); }

 signals:
  // A second copy asked for the window.
  void raiseRequested();

 private:
  void onConnection();

  QString folder_;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer* server_ = nullptr;
  QString error_;
};
