#include "tracking/window_keys.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>

WindowKeys::WindowKeys(QWidget* window, QList<QAction*> menuActions, const QList<QLineEdit*>& boxes,
                       const std::function<void(int key)>& rotatorKey)
    : QObject(window), menuActions_(std::move(menuActions)) {
  for (int key : {int(Qt::Key_F5), int(Qt::Key_F6), int(Qt::Key_F7), int(Qt::Key_F8)}) {
    auto* shortcut = new QShortcut(QKeySequence(key), window);
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setAutoRepeat(false);
    connect(shortcut, &QShortcut::activated, this, [rotatorKey, key] { rotatorKey(key); });
  }
  for (QLineEdit* edit : boxes) edit->installEventFilter(this);
}

bool WindowKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    for (QAction* action : menuActions_) {
      if (action->isEnabled() && action->shortcut() == pressed) {
        event->ignore();
        return true;  // not taken by the box: the menu shortcut runs
      }
    }
  }
  return QObject::eventFilter(watched, event);
}
