/*
 * Checks the program's arguments and turns them into a ProgramCommand, and holds the usage and
 * version texts. One pass looks for a help or version request, which wins over everything else; a
 * second reads the arguments in order and stops at the first wrong one with an error text. Options
 * meant for Qt are stepped over with their values. The list must not include the program's own
 * name, which would be refused as an unexpected argument.
 */
#include "program_options.h"

#include <QCoreApplication>

#include "orvane_version.h"
#include "shared/program_language.h"

namespace {

// Options QGuiApplication and QApplication take out of the command line
// themselves, with and without a value.
const QStringList kQtOptionsWithValue = {
    QStringLiteral("platform"), QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
    QStringLiteral("plugin"),   QStringLiteral("display"),            QStringLiteral("geometry"),
    QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"), QStringLiteral("qwindowtitle"),
    QStringLiteral("style"),    QStringLiteral("stylesheet"),         QStringLiteral("session"),
    QStringLiteral("title"),    QStringLiteral("name"),               QStringLiteral("font"),
    QStringLiteral("fn"),       QStringLiteral("bg"),                 QStringLiteral("fg"),
    QStringLiteral("visual"),   QStringLiteral("ncols"),              QStringLiteral("cmap")};
const QStringList kQtFlags = {QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
                              QStringLiteral("dograb"),  QStringLiteral("sync"),        QStringLiteral("testability")};

// A good --language beside --help: the language the help is told in.
QString helpLanguage(const QStringList& args) {
  // The first acceptable value wins and a bad one is passed over without an error, so that a
  // mistyped language does not keep the help from being shown.
  for (qsizetype i = 0; i < args.size(); ++i) {
    QString value;
    if (args[i].startsWith(QLatin1String("--language="))) value = args[i].section(u'=', 1);
    else if (args[i] == QLatin1String("--language") && i + 1 < args.size()) value = args[i + 1];
    if (isLanguageChoice(value)) return value;
  }
  return QString();
}

}  // namespace

ProgramCommand readProgramCommand(const QStringList& args) {
  ProgramCommand cmd;
  // Looked for in the whole list before anything is checked, so "--unknown --help" gives the help
  // and not an error, and "--language --help" does not complain of a missing value.
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    const bool help = arg == QLatin1String("--help") || arg == QLatin1String("-h");
    if (help || arg == QLatin1String("--version")) {
      cmd.action = help ? ProgramCommand::Action::Help : ProgramCommand::Action::Version;
      cmd.language = helpLanguage(args);
      return cmd;
    }
  }
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    if (arg == QLatin1String("--language") || arg.startsWith(QLatin1String("--language="))) {
      const bool inlineLanguage = arg.contains(u'=');
      if (!inlineLanguage && i + 1 >= args.size()) {
        cmd.action = ProgramCommand::Action::Error;
        cmd.error = QCoreApplication::translate("ProgramOptions", "falta el valor de %1").arg(arg);
        return cmd;
      }
      // Everything after the first "=" is the value, so a further "=" stays part of it. In the
      // two-word form ++i also steps over the value, which would otherwise be read as an argument
      // of its own.
      const QString value = inlineLanguage ? arg.section(u'=', 1) : args[++i];
      if (!isLanguageChoice(value)) {
        cmd.action = ProgramCommand::Action::Error;
        cmd.error = QCoreApplication::translate("ProgramOptions", "idioma desconocido \"%1\"").arg(value);
        return cmd;
      }
      // A later --language replaces an earlier one.
      cmd.language = value;
      continue;
    }
    // Qt takes "-name" and "--name", and a value as the next argument or after "=".
    QString name = arg.startsWith(QLatin1String("--")) ? arg.mid(2) : arg.startsWith(u'-') ? arg.mid(1) : QString();
    // "-platform=offscreen" has its "=" at 8, is cut to "platform" and uses no further argument;
    // "-platform offscreen" has none, so the next argument is taken as its value.
    const qsizetype eq = name.indexOf(u'=');
    const bool inlineValue = eq >= 0;
    if (inlineValue) name.truncate(eq);
    if (!name.isEmpty() && kQtOptionsWithValue.contains(name)) {
      // ++i runs only without an inline value. The argument stepped over is not looked at, even if
      // it starts with a dash; running off the end means the value is missing.
      if (!inlineValue && ++i >= args.size()) {
        cmd.action = ProgramCommand::Action::Error;
        cmd.error = QCoreApplication::translate("ProgramOptions", "falta el valor de %1").arg(arg);
        return cmd;
      }
      continue;
    }
    // Flags take no value: "-sync" passes, while "-sync=1" goes on to the error below.
    if (!name.isEmpty() && !inlineValue && kQtFlags.contains(name)) continue;
    if (name.startsWith(QLatin1String("qmljsdebugger"))) continue;
    // A word without a dash has left name empty, matches none of the lists and is told as an
    // unexpected argument. A lone "-" also has an empty name but is told as an unknown option.
    cmd.action = ProgramCommand::Action::Error;
    cmd.error = arg.startsWith(u'-') ? QCoreApplication::translate("ProgramOptions", "opción desconocida %1").arg(arg)
                                     : QCoreApplication::translate("ProgramOptions", "argumento inesperado \"%1\"").arg(arg);
    return cmd;
  }
  return cmd;
}

QString programUsage() {
  // The whole text is one catalogue entry: after any change to it the old translation no longer
  // matches, and the help appears in Spanish until the catalogue follows.
  return QCoreApplication::translate("ProgramOptions",
      "uso: orvane [--help] [--version] [opciones de Qt, p. ej. -platform offscreen]\n"
      "Orvane: seguimiento de la Luna para estaciones de rebote lunar (EME).\n"
      "\n"
      "  --help      muestra esta ayuda y termina\n"
      "  --version   muestra la versión y termina\n"
      "  --language es|en|auto\n"
      "              el idioma de la ventana en esta ejecución (si no, el de\n"
      "              LANGUAGE= en Config.txt; auto: el del escritorio)\n"
      "\n"
      "Si la carpeta del programa se puede escribir (uso portátil), Config.txt, los\n"
      "archivos guardados y los registros de los servicios quedan en ella. Si no\n"
      "(programa instalado), Config.txt va en $XDG_CONFIG_HOME/orvane (~/.config/orvane),\n"
      "los archivos guardados en ~/Documents/Orvane o la carpeta elegida en el menú\n"
      "Archivo, los registros de passd y trackd en $XDG_STATE_HOME/orvane\n"
      "(~/.local/state/orvane), y un de440s.bsp descargado se lee de\n"
      "$XDG_DATA_HOME/orvane (~/.local/share/orvane). ORVANE_INSTALLED=1 (o 0) fuerza\n"
      "un modo u otro.\n");
}

// ORVANE_VERSION has to be a string literal, as it is joined to the text at compile time.
QString programVersionLine() { return QStringLiteral("orvane " ORVANE_VERSION); }
