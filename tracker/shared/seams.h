// What the program takes from around it and a test can replace: the clock,
// the services' base addresses, the program folder and layout, the message
// box and the folder dialog; the save folder the operator chose and the
// character set of saved text files. One value, made by main() (or a test)
// and handed to the tracking window, which hands it to the session, the
// frames and the windows it opens. Nothing of it is global.
#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QMessageBox>
#include <QString>
#include <functional>

struct Seams {
  // Shows a message box and returns the button pressed. Default: a real
  // modal QMessageBox. Tests replace it to record the call and answer it.
  using MessageBoxFn = std::function<QMessageBox::StandardButton(
      QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
      QMessageBox::StandardButtons buttons)>;
  // Asks the operator for a folder, starting at `start`; empty when
  // cancelled. Default: a folder dialog.
  using ChooseFolderFn = std::function<QString(QWidget* parent, const QString& caption, const QString& start)>;

  // Asks the operator for a file to read, starting at `start`, offering
  // `filter` ("Listas (*.csv *.txt)"); empty when cancelled. Default: a file
  // dialog.
  using ChooseFileFn =
      std::function<QString(QWidget* parent, const QString& caption, const QString& start, const QString& filter)>;

  Seams();

  // Current UTC date-time (default: the system clock).
  std::function<QDateTime()> clock;
  // Base addresses of the two services, without a trailing "/".
  QString trackdBase = QStringLiteral("http://127.0.0.1:5002");
  QString passdBase = QStringLiteral("http://127.0.0.1:5555");
  // Folder holding the programs, Config.txt and saved files. Empty means
  // the folder of the running executable.
  QString programFolderOverride;
  // The installed layout (settings and saved files in the operator's home
  // folders, services from the install tree; see station_folders.h) instead
  // of the portable one. main() sets it at start.
  bool installed = false;
  ChooseFolderFn chooseFolder;
  ChooseFileFn chooseFile;
  MessageBoxFn messageBox;
  // Hamlib's programs that list the rotator and radio models (`rotctl -l`,
  // `rigctl -l`) for the settings dialogs.
  QString rotatorListProgram = QStringLiteral("rotctl");
  QString rigListProgram = QStringLiteral("rigctl");
  // The operator's choice of save folder in the installed layout (SAVEDIR=
  // of Config.txt, "Carpeta de archivos..."); empty: the default one.
  QString chosenSaveFolder;
  // The folder holding the operator's guide (guide/<language>/*.md and
  // screenshots/); empty: where the layout puts it (see help_pages.h).
  QString docsFolderOverride;
  // The character set saved text files (listings, reports, CSV exports) are
  // written in, as the C library names it ("UTF-8", "ISO-8859-1"); empty: the
  // locale's.
  QByteArray savedTextCodeset;

  QString programFolder() const;
  // The current UTC instant in whole seconds (milliseconds dropped, never
  // rounded), from `clock`.
  QDateTime utcNow() const;
  // messageBox with an OK button unless told otherwise.
  QMessageBox::StandardButton showMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                          const QString& text,
                                          QMessageBox::StandardButtons buttons = QMessageBox::Ok) const;
};
