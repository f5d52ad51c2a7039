#include "seams.h"

#include <QCoreApplication>
#include <QFileDialog>

namespace Seams {

namespace {
QMessageBox::StandardButton realMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                           const QString& text, QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, title, text, buttons, parent);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}
QString realChooseFolder(QWidget* parent, const QString& caption, const QString& start) {
  return QFileDialog::getExistingDirectory(parent, caption, start);
}
QDateTime systemClock() { return QDateTime::currentDateTimeUtc(); }
}  // namespace

std::function<QDateTime()> clock = systemClock;
QString trackdBase = QStringLiteral("http://127.0.0.1:5002");
QString passdBase = QStringLiteral("http://127.0.0.1:5555");
QString programFolderOverride;
MessageBoxFn messageBox = realMessageBox;
bool installed = false;
ChooseFolderFn chooseFolder = realChooseFolder;

QString programFolder() {
  if (!programFolderOverride.isEmpty()) return programFolderOverride;
  return QCoreApplication::applicationDirPath();
}

QMessageBox::StandardButton showMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                        const QString& text, QMessageBox::StandardButtons buttons) {
  return messageBox(parent, icon, title, text, buttons);
}

void reset() {
  clock = systemClock;
  trackdBase = QStringLiteral("http://127.0.0.1:5002");
  passdBase = QStringLiteral("http://127.0.0.1:5555");
  programFolderOverride.clear();
  messageBox = realMessageBox;
  installed = false;
  chooseFolder = realChooseFolder;
}

}  // namespace Seams
