// Life cycle of the two local services, trackd and passd: a service runs
// when it answers its own request on its port (probeService); the program
// starts the missing ones from the program folder and, at exit, ends the
// processes it started and those left running from its own program files.
// The by-name helpers remain for tools and tests.
#pragma once
#include <QString>
#include <QByteArray>
#include <QList>
#include <QStringList>

// Image names of the services on this platform.
inline constexpr const char* kTrackdImage = "trackd";
inline constexpr const char* kPassdImage = "passd";

// Where and how a service is started.
struct ServiceLaunch {
  QString programFolder;  // holds the program file
  QString workingFolder;
  QString logFolder;      // "<image>.log" is appended there
  QStringList arguments;
};

// True when at least one live process of the current user has the given
// image name (compared without regard to case).
bool isProcessRunning(const QString& imageName);

// Starts folder/imageName detached, without arguments, with the folder as
// its working folder, and does not wait for it. Its standard input and
// output are the null device; its standard error is appended to
// "<imageName>.log" in the folder. False with a reason when the
// program file is missing or cannot be started.
bool startService(const QString& folder, const QString& imageName, QString* error);
// The same from launch.programFolder, with its arguments, working folder and log folder.
bool startService(const ServiceLaunch& launch, const QString& imageName, QString* error);

// The same, giving the started process's id.
bool startService(const ServiceLaunch& launch, const QString& imageName, QString* error, qint64* pid);

// One GET of `target` from the loopback service at `base` ("http://127.0.0.1:5002"):
// the HTTP status (0 when no reply came within timeoutMs) and the body.
struct ServiceProbe {
  int status = 0;
  QByteArray body;
};
ServiceProbe probeService(const QString& base, const QString& target, int timeoutMs);

// True while the process exists and has not ended.
bool isProcessAlive(qint64 pid);
// The live processes of the current user whose program file is `programFile`
// (its absolute path).
QList<qint64> processesOfProgram(const QString& programFile);
// Force-terminates these processes and waits (at most timeoutMs) until they
// are gone. Returns how many were signalled.
int killProcesses(const QList<qint64>& pids, int timeoutMs = 3000);

// Force-terminates every process of the current user with the given image
// name and waits (at most timeoutMs) until they are gone. Failures are
// skipped. Returns how many processes were signalled.
int killProcessesByName(const QString& imageName, int timeoutMs = 3000);
