// The tracking window's keys: F5 to F8 reach the rotator frame whichever
// control has the focus, and in the position and rotator frames' boxes the
// menu's shortcuts (Ctrl+B, Ctrl+V, Ctrl+P, Ctrl+S) win over the boxes' own
// editing keys, so Ctrl+V opens the window search there. The EME and radio
// panels' boxes keep their editing keys: Ctrl+V pastes a DX locator or a sked.
#pragma once
#include <QList>
#include <QObject>
#include <functional>

class QAction;
class QLineEdit;
class QWidget;

class WindowKeys : public QObject {
  Q_OBJECT

 public:
  WindowKeys(QWidget* window, QList<QAction*> menuActions, const QList<QLineEdit*>& boxes,
             const std::function<void(int key)>& rotatorKey);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QList<QAction*> menuActions_;
};
