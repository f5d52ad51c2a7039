// The menu "Idioma / Language" of the tracking window: "Automático" and one
// entry per language of the table (program_language.h), opened from the menu
// bar's right corner. It keeps the operator's choice (Config.txt's LANGUAGE=)
// and the command line's (--language, which wins for the run until the
// operator chooses), and applies the language they give.
#pragma once
#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;

class LanguageMenu : public QObject {
  Q_OBJECT

 public:
  // `automatic` is the form's "Automático" entry of `menu`; `log` adds a
  // line to the window's log when a catalogue cannot be loaded.
  LanguageMenu(QMenuBar* bar, QMenu* menu, QAction* automatic, std::function<void(const QString&)> log,
               QObject* parent);

  // "auto" or a code of the table; anything else is ignored.
  void choose(const QString& choice);
  void setCommandLineChoice(const QString& choice);
  // The stored choice, as Config.txt keeps it; a value the table does not
  // know reads as Automatic.
  QString storedChoice() const { return stored_; }
  void setStoredChoice(const QString& choice);

 private:
  QString effectiveChoice() const;
  void apply();
  void checkAction();

  QActionGroup* group_ = nullptr;
  QString stored_;
  QString commandLine_;
  std::function<void(const QString&)> log_;
};
