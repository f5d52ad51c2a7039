// The key rule of the locator boxes: letters are upper-cased as they are
// typed; letters, digits and "/" pass; any other character is dropped. Keys
// that type nothing (arrows, shortcuts) are left alone.
#pragma once
#include <QObject>
#include <QString>

class QLineEdit;

// A character a locator box holds: "A".."Z", "0".."9" or "/".
bool isLocatorChar(QChar c);

enum class LocatorKeyAction {
  Pass,    // the box takes the key as it is
  Drop,    // the key goes no further
  Upcase,  // the box is given the key's first character in upper case instead
};

// Where a box departs from the plain rule.
struct LocatorKeyRules {
  // Only the editing keys (Backspace, Delete, arrows, Home, End, Tab) pass
  // among the keys that type a control character; Return and Enter are
  // dropped with any modifier, so they never reach the window's default
  // button. Plain: every control character passes.
  bool editingKeysOnly = false;
  // A key that types several characters is judged, and upper-cased, by its
  // first. Plain: such a key is dropped.
  bool firstCharacterDecides = false;
};

// What the box does with a key press.
LocatorKeyAction classifyLocatorKey(int key, Qt::KeyboardModifiers modifiers, const QString& text,
                                    const LocatorKeyRules& rules = {});

// The rule on one box, as an event filter owned by the box.
class LocatorKeyFilter : public QObject {
 public:
  LocatorKeyFilter(QLineEdit* box, const LocatorKeyRules& rules);

  // Puts a filter on the box (before whatever is installed after it sees the key).
  static LocatorKeyFilter* install(QLineEdit* box, const LocatorKeyRules& rules = {});

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  LocatorKeyRules rules_;
};
