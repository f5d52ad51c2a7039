/*
 * Works out the folders for settings, saved files, logs and services, mainly from seams.installed.
 * The portable layout keeps them all in the program folder; the installed one uses the XDG
 * folders, the documents folder and the install tree. serviceLaunch gathers what startService
 * needs and tries to create the state folder, so placesReport, which calls it, can create that
 * folder too. detectInstalled only returns its answer and does not store it.
 */
#include "station_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

#include "seams.h"

namespace {
// The context of these texts in the catalogues.
struct FolderTexts {
  Q_DECLARE_TR_FUNCTIONS(FolderTexts)
};
}  // namespace


namespace StationFolders {

namespace {

const QString kAppFolder = QStringLiteral("orvane");
const QString kPassdImage = QStringLiteral("passd");

// An XDG base folder: the variable when it holds an absolute path, else the
// default below the home folder.
QString xdgFolder(const char* variable, const QString& homeRelative) {
  const QString value = qEnvironmentVariable(variable);
  if (!value.isEmpty() && QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
  return QDir::homePath() + u'/' + homeRelative;
}

QString programFolder(const Seams& seams) {
  QString folder = seams.programFolder();
  while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
  return folder;
}

bool servicesBesideProgram(const QString& folder) { return QFileInfo(folder + u'/' + kPassdImage).isFile(); }

QString installTreeFolder(const QString& folder, const QString& relative) {
  // cleanPath resolves ".." in the text alone: "/usr/bin" with "share/orvane" gives
  // "/usr/share/orvane".
  return QDir::cleanPath(folder + QStringLiteral("/../") + relative);
}

}  // namespace

bool detectInstalled(const QString& folder) {
  // "1" or "0" settles the layout; with another value, or none, the folder is examined.
  const QByteArray forced = qgetenv("ORVANE_INSTALLED");
  if (forced == "1") return true;
  if (forced == "0") return false;
  // The portable layout writes into this folder, so one without write access means installed. A
  // folder that does not exist fails here as well.
  if (::access(QFile::encodeName(folder).constData(), W_OK) != 0) return true;
  // A writable folder counts as installed only when passd is absent beside the program and present
  // in the install tree.
  return !servicesBesideProgram(folder) &&
         QFileInfo(installTreeFolder(folder, QStringLiteral("libexec/orvane")) + u'/' + kPassdImage).isFile();
}

QString configFolder(const Seams& seams) {
  if (!seams.installed) return programFolder(seams);
  return xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config")) + u'/' + kAppFolder;
}

QString defaultSaveFolder() {
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty()) documents = QDir::homePath() + QStringLiteral("/Documents");
  return QDir::cleanPath(documents) + QStringLiteral("/Orvane");
}

QString saveFolder(const Seams& seams) {
  if (!seams.installed) return programFolder(seams);
  return seams.chosenSaveFolder.isEmpty() ? defaultSaveFolder() : seams.chosenSaveFolder;
}

QString userDataFolder() { return xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share")) + u'/' + kAppFolder; }

QString stateFolder() { return xdgFolder("XDG_STATE_HOME", QStringLiteral(".local/state")) + u'/' + kAppFolder; }

ServiceLaunch serviceLaunch(const Seams& seams) {
  const QString folder = programFolder(seams);
  ServiceLaunch launch{folder, folder, folder, {}};
  if (!seams.installed) return launch;
  // Services beside the program (a read-only copy of a program folder) read
  // their data there; otherwise they are those of the install tree.
  const bool beside = servicesBesideProgram(folder);
  const QString data = beside ? folder : installTreeFolder(folder, QStringLiteral("share/orvane"));
  if (!beside) launch.programFolder = installTreeFolder(folder, QStringLiteral("libexec/orvane"));
  launch.arguments << QStringLiteral("--data-dir") << data;
  const QString ownKernel = userDataFolder() + QStringLiteral("/de440s.bsp");
  // The option is added only when the user's own file exists; otherwise the service gets no
  // --kernel argument.
  if (QFileInfo(ownKernel).isFile()) launch.arguments << QStringLiteral("--kernel") << ownKernel;
  // The IERS series get-iers --user leaves there.
  const QString ownSeries = userDataFolder() + QStringLiteral("/finals2000A.all");
  if (QFileInfo(ownSeries).isFile()) launch.arguments << QStringLiteral("--earth-orientation") << ownSeries;
  const QString state = stateFolder();
  launch.logFolder = state;
  // When the state folder cannot be made, the service works in its data folder. logFolder still
  // names the state folder, and startService then uses the null device for the log.
  launch.workingFolder = makeFolder(state, nullptr) ? state : data;
  return launch;
}

bool makeFolder(const QString& folder, QString* error) {
  // A plain file with this name is not accepted: mkpath then fails and the reason is reported.
  if (QFileInfo(folder).isDir()) return true;
  if (QDir().mkpath(folder)) return true;
  if (error) *error = FolderTexts::tr("no se pudo crear la carpeta %1").arg(QDir::toNativeSeparators(folder));
  return false;
}

QStringList placesReport(const Seams& seams) {
  const ServiceLaunch launch = serviceLaunch(seams);
  QStringList lines;
  lines << FolderTexts::tr("Configuración: %1/Config.txt").arg(QDir::toNativeSeparators(configFolder(seams)))
        << FolderTexts::tr("Archivos guardados en: %1").arg(QDir::toNativeSeparators(saveFolder(seams)))
        << FolderTexts::tr("Servicios: %1 (registros en %2)")
               .arg(QDir::toNativeSeparators(launch.programFolder), QDir::toNativeSeparators(launch.logFolder));
  return lines;
}

}  // namespace StationFolders
