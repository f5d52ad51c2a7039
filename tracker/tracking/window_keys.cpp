/*
 * Picks the menu's key sequences by language and lets them win inside the given edit boxes, beside
 * four function keys that work across the window. The constructor sets up the function keys, puts
 * one event filter on the boxes and the window, then assigns the menu's shortcuts. After that the
 * filter does the work: a language change on the window assigns them again, and a key pressed in a
 * box is compared with what the actions hold at that moment.
 */
#include "tracking/window_keys.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>

#include "shared/program_language.h"

QKeySequence menuShortcut(MenuKey entry, const QString& code) {
  const bool spanish = code == QLatin1String("es");
  switch (entry) {
    case MenuKey::PassSearch:
      return spanish ? QKeySequence(Qt::CTRL | Qt::Key_B) : QKeySequence(Qt::CTRL | Qt::Key_L);
    case MenuKey::Visibility:
      return spanish ? QKeySequence(Qt::CTRL | Qt::Key_V) : QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L);
    case MenuKey::Planner:
      return spanish ? QKeySequence(Qt::CTRL | Qt::Key_P) : QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P);
    case MenuKey::Stations:  // Ctrl+E is the end of the line in a box on X11 desktops
      return spanish ? QKeySequence(Qt::CTRL | Qt::Key_E) : QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E);
    case MenuKey::EmeLog:
      return spanish ? QKeySequence(Qt::CTRL | Qt::Key_R) : QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M);
    case MenuKey::Help:
      return QKeySequence(Qt::Key_F1);
    case MenuKey::Exit: {
      if (spanish) return QKeySequence(Qt::CTRL | Qt::Key_S);
      // The desktop's Quit key; a desktop without one (Windows' habits): Ctrl+Q all the same.
      const QList<QKeySequence> quit = QKeySequence::keyBindings(QKeySequence::Quit);
      return quit.isEmpty() ? QKeySequence(Qt::CTRL | Qt::Key_Q) : quit.first();
    }
  }
  return {};
}

WindowKeys::WindowKeys(QWidget* window, QList<MenuAction> menuActions, const QList<QLineEdit*>& boxes,
                       const std::function<void(int key)>& rotatorKey)
    : QObject(window), window_(window), menuActions_(std::move(menuActions)) {
  for (int key : {int(Qt::Key_F5), int(Qt::Key_F6), int(Qt::Key_F7), int(Qt::Key_F8)}) {
    auto* shortcut = new QShortcut(QKeySequence(key), window);
    shortcut->setContext(Qt::WindowShortcut);
    // Holding the key down calls the handler once, not over and over.
    shortcut->setAutoRepeat(false);
    // The handler is captured by value: the constructor's parameter is a reference and may be gone
    // when the key is pressed.
    connect(shortcut, &QShortcut::activated, this, [rotatorKey, key] { rotatorKey(key); });
  }
  for (QLineEdit* edit : boxes) edit->installEventFilter(this);
  window->installEventFilter(this);  // its language changes
  applyShortcuts();
}

void WindowKeys::applyShortcuts() {
  const QString code = currentLanguage();
  for (const MenuAction& m : menuActions_) m.action->setShortcut(menuShortcut(m.entry, code));
}

bool WindowKeys::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_) {
    if (event->type() == QEvent::LanguageChange) applyShortcuts();
    return QObject::eventFilter(watched, event);
  }
  if (event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    for (const MenuAction& m : menuActions_) {
      // A disabled entry is passed over, so its key stays with the box. With Visibility enabled in
      // Spanish, Ctrl+V matches here; the box, which would accept this event in order to paste,
      // never sees it, and Qt goes on to the shortcut.
      if (m.action->isEnabled() && m.action->shortcut() == pressed) {
        event->ignore();
        return true;  // not taken by the box: the menu shortcut runs
      }
    }
  }
  return QObject::eventFilter(watched, event);
}
