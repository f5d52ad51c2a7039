// The tracking window's keys: F5 to F8 reach the rotator frame whichever
// control has the focus, and in the position and rotator frames' boxes the
// menu's shortcuts win over the boxes' own editing keys, so Ctrl+V opens the
// window search there in Spanish. The EME and radio panels' boxes keep their
// editing keys: Ctrl+V pastes a DX locator or a sked.
//
// The menu's shortcuts follow the language, switched at run time too. In
// Spanish they are the station's own: Buscar Ctrl+B, Ventanas Ctrl+V,
// Planificador Ctrl+P, Estaciones Ctrl+E, Registro EME Ctrl+R, Ayuda F1, Salir
// Ctrl+S. In any other
// language the desktop's habits hold: Save, Paste, Bold and Print keep their
// meaning, and the listings go on keys that mean nothing else: Search (the
// pass listing) Ctrl+L, Windows (the visibility listing) Ctrl+Shift+L,
// Planner Ctrl+Shift+P, Stations Ctrl+Shift+E (Ctrl+E ends the line in a
// box on X11 desktops), EME log Ctrl+Shift+M (Ctrl+R reloads in a
// desktop's habits), Help F1, Exit on the desktop's Quit key (Ctrl+Q).
#pragma once
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <functional>

class QAction;
class QLineEdit;
class QWidget;

// The menu entries that have a shortcut.
enum class MenuKey { PassSearch, Visibility, Planner, Stations, EmeLog, Help, Exit };

// The shortcut of `entry` in the language `code` ("es", "en", ...).
QKeySequence menuShortcut(MenuKey entry, const QString& code);

class WindowKeys : public QObject {
  Q_OBJECT

 public:
  struct MenuAction {
    MenuKey entry;
    QAction* action;
  };
  WindowKeys(QWidget* window, QList<MenuAction> menuActions, const QList<QLineEdit*>& boxes,
             const std::function<void(int key)>& rotatorKey);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void applyShortcuts();

  QWidget* window_;
  QList<MenuAction> menuActions_;
};
