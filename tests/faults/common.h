// Small helpers shared by the fault tests: finding controls, recording the
// message boxes the program shows.
#pragma once
#include <QList>
#include <QMessageBox>
#include <QString>
#include <QWidget>

#include "shared/seams.h"

template <class T>
T* Part(QWidget* w, const char* name) {
  T* found = w->findChild<T*>(QLatin1String(name));
  if (!found) qFatal("no control %s", name);
  return found;
}

// Every message box the program shows, answered with `answer` when the box
// offers it (OK otherwise).
class MessageLog {
 public:
  struct Entry {
    QMessageBox::Icon icon;
    QString title, text;
  };
  MessageLog() : previous_(Seams::messageBox) {
    Seams::messageBox = [this](QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text,
                               QMessageBox::StandardButtons buttons) {
      entries << Entry{icon, title, text};
      return (buttons & answer) ? answer : QMessageBox::Ok;
    };
  }
  ~MessageLog() { Seams::messageBox = previous_; }
  QString texts() const {
    QString all;
    for (const Entry& e : entries) all += e.title + u':' + e.text + u'\n';
    return all;
  }
  QList<Entry> entries;
  QMessageBox::StandardButton answer = QMessageBox::Ok;

 private:
  Seams::MessageBoxFn previous_;
};
