/*
 * Fills the replaceable clock and dialog functions with the real ones. The const methods call
 * whichever function is set at that moment, so a replacement assigned after construction takes
 * effect at once.
 */
#include "seams.h"

#include <QCoreApplication>
#include <QFileDialog>

Seams::Seams()
    : clock([] { return QDateTime::currentDateTimeUtc(); }),
      chooseFolder([](QWidget* parent, const QString& caption, const QString& start) {
        return QFileDialog::getExistingDirectory(parent, caption, start);
      }),
      chooseFile([](QWidget* parent, const QString& caption, const QString& start, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, caption, start, filter);
      }),
      messageBox([](QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                    QMessageBox::StandardButtons buttons) {
        QMessageBox box(icon, title, text, buttons, parent);
        return static_cast<QMessageBox::StandardButton>(box.exec());
      }) {}

QString Seams::programFolder() const {
  if (!programFolderOverride.isEmpty()) return programFolderOverride;
  // Qt needs the application object for this path, so without an override call it only after that
  // object exists.
  return QCoreApplication::applicationDirPath();
}

QDateTime Seams::utcNow() const {
  // A replacement clock may return local time; it is converted here.
  QDateTime now = clock().toUTC();
  const QTime t = now.time();
  // Rebuilt without milliseconds: 12:00:59.999 becomes 12:00:59.
  now.setTime(QTime(t.hour(), t.minute(), t.second()));
  return now;
}

QMessageBox::StandardButton Seams::showMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                               const QString& text, QMessageBox::StandardButtons buttons) const {
  return messageBox(parent, icon, title, text, buttons);
}
