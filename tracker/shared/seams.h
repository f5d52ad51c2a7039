// Things a test can replace: the clock, the services' base addresses, the
// program folder, the layout, the message box and the folder dialog. The program uses the defaults.
#pragma once
#include <QDateTime>
#include <QMessageBox>
#include <QString>
#include <functional>

namespace Seams {

// Current UTC date-time (default: the system clock).
extern std::function<QDateTime()> clock;

// Base addresses of the two services, without a trailing "/".
extern QString trackdBase;  // default "http://127.0.0.1:5002"
extern QString passdBase;   // default "http://127.0.0.1:5555"

// Folder holding the programs, Config.txt and saved files. Empty means the
// folder of the running executable.
extern QString programFolderOverride;
QString programFolder();

// The installed layout (settings and saved files in the operator's home
// folders, services from the install tree; see station_folders.h) instead of
// the portable one. Default false; main() sets it at start.
extern bool installed;

// Asks the operator for a folder, starting at `start`; empty when cancelled.
// Default: a folder dialog.
using ChooseFolderFn = std::function<QString(QWidget* parent, const QString& caption, const QString& start)>;
extern ChooseFolderFn chooseFolder;

// Shows a message box and returns the button pressed. Default: a real modal
// QMessageBox. Tests replace it to record the call and answer it.
using MessageBoxFn = std::function<QMessageBox::StandardButton(
    QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons)>;
extern MessageBoxFn messageBox;

// Convenience: messageBox with an OK button.
QMessageBox::StandardButton showMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                        const QString& text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok);

// Puts every seam back to its default.
void reset();

}  // namespace Seams
