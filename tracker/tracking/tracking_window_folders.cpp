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
  for (const QString& line : StationFolders::placesReport(*seams_)) {
    std::fprintf(stderr, "orvane: %s\n", line.toLocal8Bit().constData());
    // The portable program folder holds everything, as it always has: its log
    // stays as it was.
    if (seams_->installed) addLog(ui->logList, formatUtc(seams_->utcNow()) + u' ' + line);
  }
}

void TrackingWindow::chooseSaveFolder() {
  const QString chosen =
      seams_->chooseFolder(this, tr("Carpeta de los archivos guardados"), StationFolders::saveFolder(*seams_));
  if (chosen.isEmpty()) return;
  const QFileInfo info(chosen);
  if (!info.isDir() || !info.isWritable()) {
    seams_->showMessage(this, QMessageBox::Warning, QStringLiteral("Orvane"),
                       tr("No se puede escribir en la carpeta:") + QStringLiteral("\r\n") + QDir::toNativeSeparators(chosen));
    return;
  }
  seams_->chosenSaveFolder = QDir::cleanPath(info.absoluteFilePath());
  addLog(ui->logList, formatUtc(seams_->utcNow()) + u' ' + tr("Archivos guardados en: %1").arg(
                          QDir::toNativeSeparators(StationFolders::saveFolder(*seams_))));
}
