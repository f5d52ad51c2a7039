#include <QApplication>
#include <QCoreApplication>
#include <QLocale>

#include <cstdio>

#include "program/exit_signals.h"
#include "program/program_options.h"
#include "program/single_instance.h"
#include "shared/config_file.h"
#include "shared/program_language.h"
#include "shared/seams.h"
#include "shared/station_folders.h"
#include "tracking/tracking_window.h"

namespace {

// The language of this run: the command line's, else Config.txt's, else
// the desktop's (the window reads the file again at start-up).
QString startLanguage(const Seams& seams, const QString& commandLine) {
  QString language = commandLine;
  if (language.isEmpty()) {
    ConfigValues stored;
    QString error;
    if (readConfigFile(seams, &stored, &error)) language = stored.language.value_or(QString());
  }
  if (!isLanguageChoice(language)) language = QString::fromLatin1(kAutomaticLanguage);
  return resolveLanguage(language, QLocale::system().uiLanguages());
}

}  // namespace

int main(int argc, char* argv[]) {
  // Before QApplication: --help and --version need no display, and a bad
  // command line is told without one.
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  const ProgramCommand command = readProgramCommand(args);
  if (command.action != ProgramCommand::Action::Run) {
    // Help and errors in the operator's language, still without a display:
    // the catalogue goes on a core application, then the texts are made.
    QCoreApplication core(argc, argv);
    Seams seams;
    seams.installed = StationFolders::detectInstalled(QCoreApplication::applicationDirPath());
    applyLanguage(startLanguage(seams, command.language));
    const ProgramCommand told = readProgramCommand(args);
    switch (told.action) {
      case ProgramCommand::Action::Help:
        std::fputs(programUsage().toLocal8Bit().constData(), stdout);
        return 0;
      case ProgramCommand::Action::Version:
        std::printf("%s\n", programVersionLine().toLocal8Bit().constData());
        return 0;
      case ProgramCommand::Action::Error:
        std::fprintf(stderr, "orvane: %s\n%s", told.error.toLocal8Bit().constData(),
                     programUsage().toLocal8Bit().constData());
        return 2;
      case ProgramCommand::Action::Run:
        break;
    }
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Orvane"));
  Seams seams;
  seams.installed = StationFolders::detectInstalled(QCoreApplication::applicationDirPath());
  // One copy per settings folder: a second start brings the first one's
  // window to the front and ends here, before it touches the services.
  const QString settingsFolder = StationFolders::configFolder(seams);
  SingleInstance instance(settingsFolder);
  switch (instance.claim()) {
    case SingleInstance::Outcome::First:
      break;
    case SingleInstance::Outcome::Raised:
      std::fprintf(stderr, "orvane: Orvane ya se ejecuta con la configuración de %s; su ventana pasa al frente\n",
                   qPrintable(settingsFolder));
      return 0;
    case SingleInstance::Outcome::Unreached:
      std::fprintf(stderr, "orvane: otra copia de Orvane tiene %s/%s y no responde\n", qPrintable(settingsFolder),
                   qPrintable(SingleInstance::lockFileName()));
      return 1;
    case SingleInstance::Outcome::NoLock:
      std::fprintf(stderr, "orvane: sin bloqueo de una sola copia: %s\n", qPrintable(instance.error()));
      break;
  }
  // The language before the first window.
  applyLanguage(startLanguage(seams, command.language));
  TrackingWindow window(&seams);
  if (!command.language.isEmpty()) window.setCommandLineLanguage(command.language);
  QObject::connect(&instance, &SingleInstance::raiseRequested, &window, &TrackingWindow::raiseFromAnotherCopy);
  // Ctrl+C, SIGTERM or SIGHUP end the program as "Salir" answered Yes does,
  // without the question (a headless station is stopped this way).
  ExitSignals exitSignals;
  QObject::connect(&exitSignals, &ExitSignals::received, &window, &TrackingWindow::exitWithoutQuestion);
  window.startUp();
  window.show();
  exitSignals.listen();
  return app.exec();
}
