// Life cycle of the two local services, trackd and passd: started from the
// program folder when none of that image name runs, ended by image name.
#pragma once
#include <QString>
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

// Force-terminates every process of the current user with the given image
// name and waits (at most timeoutMs) until they are gone. Failures are
// skipped. Returns how many processes were signalled.
int killProcessesByName(const QString& imageName, int timeoutMs = 3000);
