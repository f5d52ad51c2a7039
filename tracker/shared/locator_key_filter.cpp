/*
 * Intercepts key presses on a line edit before the box handles them. A classifier without state
 * decides from the key, its modifiers, its text and the box's rules; the event filter then lets
 * the press through, swallows it or replaces it with a capital.
 */
#include "locator_key_filter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

bool isLocatorChar(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'/'; }

LocatorKeyAction classifyLocatorKey(int key, Qt::KeyboardModifiers modifiers, const QString& text,
                                    const LocatorKeyRules& rules) {
  // Tested before the modifiers, so that Ctrl+Enter is dropped as well as plain Enter.
  if (rules.editingKeysOnly) {
    switch (key) {
      case Qt::Key_Backspace:
      case Qt::Key_Delete:
      case Qt::Key_Left:
      case Qt::Key_Right:
      case Qt::Key_Home:
      case Qt::Key_End:
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
        return LocatorKeyAction::Pass;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        return LocatorKeyAction::Drop;
      default:
        break;
    }
  }
  if (text.isEmpty()) return LocatorKeyAction::Pass;
  // Shortcuts must leave before the character tests: Ctrl+C can carry a control character as its
  // text, which editingKeysOnly would drop.
  if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return LocatorKeyAction::Pass;
  if (text.size() != 1 && !rules.firstCharacterDecides) return LocatorKeyAction::Drop;
  const QChar c = text.at(0);
  // Backspace, Enter, Tab, Escape, Delete and the other control characters.
  if (c.unicode() < 0x20 || c.unicode() == 0x7f)
    return rules.editingKeysOnly ? LocatorKeyAction::Drop : LocatorKeyAction::Pass;
  // Only a to z are raised; an accented letter falls through and is dropped.
  if (c >= u'a' && c <= u'z') return LocatorKeyAction::Upcase;
  if (isLocatorChar(c)) return LocatorKeyAction::Pass;
  return LocatorKeyAction::Drop;
}

// The box is the QObject parent, so it deletes the filter along with itself.
LocatorKeyFilter::LocatorKeyFilter(QLineEdit* box, const LocatorKeyRules& rules) : QObject(box), rules_(rules) {}

LocatorKeyFilter* LocatorKeyFilter::install(QLineEdit* box, const LocatorKeyRules& rules) {
  auto* filter = new LocatorKeyFilter(box, rules);
  box->installEventFilter(filter);
  return filter;
}

bool LocatorKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  switch (classifyLocatorKey(key->key(), key->modifiers(), key->text(), rules_)) {
    case LocatorKeyAction::Pass:
      return false;
    case LocatorKeyAction::Drop:
      return true;
    case LocatorKeyAction::Upcase: {
      // The box is sent the same key, unshifted, typing the capital.
      QKeyEvent upcased(QEvent::KeyPress, key->key(), key->modifiers() & ~Qt::ShiftModifier,
                        QString(key->text().at(0).toUpper()), key->isAutoRepeat(), static_cast<ushort>(key->count()));
      // The new event passes through this filter again, where its single capital is classified as
      // Pass, so nothing loops. The original press is then swallowed, or the letter would be typed
      // twice.
      QCoreApplication::sendEvent(watched, &upcased);
      return true;
    }
  }
  return false;
}
