/*
 * Holds a stored language choice and one from the command line, and applies whichever is in force.
 * The setters and choose change these values and then call apply, which resolves the choice to a
 * language code, loads it if it is not the current one, and marks the menu entry. Clicks reach
 * choose through the action group.
 */
#include "tracking/language_menu.h"

#include <QActionGroup>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include "shared/program_language.h"

LanguageMenu::LanguageMenu(QMenuBar* bar, QMenu* menu, QAction* automatic, std::function<void(const QString&)> log,
                           QObject* parent)
    : QObject(parent), stored_(QString::fromLatin1(kAutomaticLanguage)), log_(std::move(log)) {
  // Beside the file menu, under its bilingual title.
  auto* opener = new QToolButton(bar);
  opener->setObjectName(QStringLiteral("languageButton"));
  opener->setText(menu->title());
  opener->setMenu(menu);
  opener->setPopupMode(QToolButton::InstantPopup);
  opener->setAutoRaise(true);
  opener->setFont(bar->font());
  bar->setCornerWidget(opener, Qt::TopRightCorner);
  group_ = new QActionGroup(this);
  // The form's own entry carries its choice as data like the added ones, so choose and checkAction
  // treat them alike.
  automatic->setData(QString::fromLatin1(kAutomaticLanguage));
  group_->addAction(automatic);
  // Each language named in its own language.
  for (const UiLanguage& language : uiLanguages()) {
    QAction* action = menu->addAction(QString::fromUtf8(language.name));
    action->setObjectName(QStringLiteral("languageAction_") + QLatin1String(language.code));
    action->setCheckable(true);
    action->setData(QString::fromLatin1(language.code));
    group_->addAction(action);
  }
  connect(group_, &QActionGroup::triggered, this, [this](QAction* action) { choose(action->data().toString()); });
  // Marks the entry without loading a language; that waits for a setter or a click.
  checkAction();
}

void LanguageMenu::choose(const QString& choice) {
  if (!isLanguageChoice(choice)) return;
  stored_ = choice;
  commandLine_.clear();  // the operator's choice wins over the command line's from now on
  apply();
}

void LanguageMenu::setCommandLineChoice(const QString& choice) {
  // An unknown choice clears the value, and the stored one is in force again.
  commandLine_ = isLanguageChoice(choice) ? choice : QString();
  apply();
}

void LanguageMenu::setStoredChoice(const QString& choice) {
  stored_ = isLanguageChoice(choice) ? choice : QString::fromLatin1(kAutomaticLanguage);
  apply();
}

QString LanguageMenu::effectiveChoice() const { return commandLine_.isEmpty() ? stored_ : commandLine_; }

void LanguageMenu::apply() {
  const QString code = resolveLanguage(effectiveChoice(), QLocale::system().uiLanguages());
  if (code != currentLanguage() && !applyLanguage(code)) log_(tr("No se pudo cargar el idioma %1").arg(code));
  // The mark shows the choice, not the language loaded: it stays on Automatic whatever that
  // resolves to.
  checkAction();
}

void LanguageMenu::checkAction() {
  const QString choice = effectiveChoice();
  // setChecked does not emit triggered, so this does not lead back into choose.
  for (QAction* action : group_->actions()) action->setChecked(action->data().toString() == choice);
}
