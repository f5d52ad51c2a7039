// The command line of the desktop program, read before any window exists (so
// that --help and --version work without a display): --help, --version and
// --language es|en, and the options Qt itself takes (-platform offscreen, -display :1, -style ...).
#pragma once
#include <QString>
#include <QStringList>

struct ProgramCommand {
  enum class Action { Run, Help, Version, Error } action = Action::Run;
  QString error;  // for Error: one line saying what is wrong
  QString language;  // --language: a code of program_language.h's table or "auto"; empty without it
                     // (also beside --help and --version, when good; and up to an error after it)
};

// Reads the arguments after the program name.
ProgramCommand readProgramCommand(const QStringList& args);

// The text of --help (also printed on stderr after a bad command line), in
// the language installed (the error texts above too).
QString programUsage();

// "orvane <version>"
QString programVersionLine();
