// The tracking window's word on where things are kept, and the choice of the
// save folder in the installed layout.
#include <QDir>
#include <QFileInfo>
#include <QListWidget>

#include <cstdio>

#include "shared/clock_log.h"
#include "shared/seams.h"
#include "shared/station_folders.h"
#include "tracking/tracking_window.h"
#include "ui_tracking_window.h"

void TrackingWindow::reportPlaces() {
  for (const QString& line : StationFolders::placesReport()) {
    std::fprintf(stderr, "orvane: %s\n", line.toLocal8Bit().constData());
    // The portable program folder holds everything, as it always has: its log
    // stays as it was.
    if (Seams::installed) addLog(ui->logList, formatUtc(utcNow()) + u' ' + line);
  }
}

void TrackingWindow::chooseSaveFolder() {
  const QString chosen =
      Seams::chooseFolder(this, tr("Carpeta de los archivos guardados"), StationFolders::saveFolder());
  if (chosen.isEmpty()) return;
  const QFileInfo info(chosen);
  if (!info.isDir() || !info.isWritable()) {
    Seams::showMessage(this, QMessageBox::Warning, QStringLiteral("Orvane"),
                       tr("No se puede escribir en la carpeta:") + QStringLiteral("\r\n") + QDir::toNativeSeparators(chosen));
    return;
  }
  StationFolders::setChosenSaveFolder(QDir::cleanPath(info.absoluteFilePath()));
  addLog(ui->logList, formatUtc(utcNow()) + u' ' + tr("Archivos guardados en: %1").arg(
                          QDir::toNativeSeparators(StationFolders::saveFolder())));
}
