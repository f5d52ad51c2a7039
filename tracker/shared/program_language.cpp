#include "shared/program_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace {

const QString kSource = QStringLiteral("es");

// Null while the source language is in use, because that one needs no catalogue.
std::unique_ptr<QTranslator>& installed() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}

// Qt's own texts (the standard buttons "Aceptar", "Cancelar", "Sí", the
// line editors' context menu, the file dialogs) in the program's language:
// Qt's catalogue for it, when the system has one (Debian's
// qt6-translations-l10n); English needs none.
std::unique_ptr<QTranslator>& qtInstalled() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}

void applyQtCatalogue(const QString& code) {
  if (qtInstalled()) QCoreApplication::removeTranslator(qtInstalled().get());
  qtInstalled().reset();
  if (code == QLatin1String("en")) return;
  auto qt = std::make_unique<QTranslator>();
  if (qt->load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(qt.get());
    qtInstalled() = std::move(qt);
  }
}

QString& current() {
  static QString code = kSource;
  return code;
}

}  // namespace

const QList<UiLanguage>& uiLanguages() {
  static const QList<UiLanguage> table = {
      {"es", "Español"},
      {"en", "English"},
  };
  return table;
}

bool isLanguageChoice(const QString& choice) {
  if (choice == QLatin1String(kAutomaticLanguage)) return true;
  for (const UiLanguage& l : uiLanguages())
    if (choice == QLatin1String(l.code)) return true;
  return false;
}

QString resolveLanguage(const QString& choice, const QStringList& desktopLanguages) {
  if (choice != QLatin1String(kAutomaticLanguage) && isLanguageChoice(choice)) return choice;
  for (const QString& tag : desktopLanguages) {
    // Keeps what stands before the first "-" or "_": "en-GB" gives "en" and "es_ES" gives "es".
    const QString primary = tag.section(u'-', 0, 0).section(u'_', 0, 0).toLower();
    for (const UiLanguage& l : uiLanguages())
      if (primary == QLatin1String(l.code)) return primary;
  }
  return kSource;
}

bool applyLanguage(const QString& code) {
  auto next = std::make_unique<QTranslator>();
  const bool source = code == kSource;
  if (!source && !next->load(QStringLiteral(":/i18n/orvane_%1.qm").arg(code))) return false;
  if (installed()) QCoreApplication::removeTranslator(installed().get());
  installed().reset();
  if (!source) {
    QCoreApplication::installTranslator(next.get());
    installed() = std::move(next);
  }
  applyQtCatalogue(code);
  // Installing or removing a catalogue posts every window a LanguageChange:
  // deliver them now, so the switch is done when this returns (the windows
  // already read the new language while they answer it).
  current() = code;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
  return true;
}

QString currentLanguage() { return current(); }

const QTranslator* currentTranslator() { return installed().get(); }
