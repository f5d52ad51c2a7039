// The language of the desktop program's texts. Spanish is the language the
// texts are written in (no catalogue); every other language has a Qt
// Linguist catalogue compiled into the program (":/i18n/orvane_<code>.qm").
// The operator's choice is "auto" (the desktop's languages decide), or a
// language's code; it is kept in Config.txt and --language overrides it.
#pragma once
#include <QString>
#include <QStringList>
#include <QList>

class QTranslator;

struct UiLanguage {
  const char* code;  // ISO 639-1, as in Config.txt and --language
  const char* name;  // in the language itself (the menu shows it as is)
};

// Every language the program speaks, Spanish first. A new language is one
// line here plus its catalogue translations/orvane_<code>.ts.
const QList<UiLanguage>& uiLanguages();

inline constexpr const char* kAutomaticLanguage = "auto";

// True for "auto" and for the code of a language of the table.
bool isLanguageChoice(const QString& choice);

// The language a choice means: its code, or for "auto" (and anything not a
// choice) the first of `desktopLanguages` (as QLocale::uiLanguages gives
// them, "en-GB", "es_ES", "C") that the table has; none: Spanish.
QString resolveLanguage(const QString& choice, const QStringList& desktopLanguages);

// Installs the catalogue of `code` on the application (Spanish: none), in
// place of the one installed before; every window then gets a
// QEvent::LanguageChange. False when the catalogue could not be loaded
// (the program stays in Spanish).
bool applyLanguage(const QString& code);

// The language applied last ("es" before any).
QString currentLanguage();

// The catalogue installed now, or null in Spanish.
const QTranslator* currentTranslator();
