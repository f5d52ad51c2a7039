/*
 * Builds the paths of the guide and of the licence file from the program's folder, the installed
 * flag and the tests' override. docsFolder() chooses the layout, and guideFolder() and the
 * installed licence path start from it, so the override moves them as well. A path returned here
 * may name nothing on the disk.
 */
#include "help_pages.h"

#include <QDir>
#include <QFileInfo>

#include "seams.h"

namespace HelpPages {

QStringList linkedPages() {
  QStringList pages;
  for (const char* page : {kContents, kTracking, kRotators, kRadio, kWsjtx, kPasses, kWindows, kPlanner, kStations, kSun})
    pages << QString::fromLatin1(page);
  return pages;
}

namespace {

QString cleanProgramFolder(const Seams& seams) {
  QString folder = seams.programFolder();
  while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
  return folder;
}

// The source tree this program was built from (its docs/ and LICENSE).
QString sourceTree() { return QStringLiteral(ORVANE_SOURCE_DIR); }

}  // namespace

QString docsFolder(const Seams& seams) {
  if (!seams.docsFolderOverride.isEmpty()) return seams.docsFolderOverride;
  const QString program = cleanProgramFolder(seams);
  // The program's folder sits beside share/, and cleanPath() folds the "..": /usr/bin gives
  // /usr/share/doc/orvane.
  if (seams.installed) return QDir::cleanPath(program + QStringLiteral("/../share/doc/orvane"));
  const QString beside = program + QStringLiteral("/docs");
  // A docs folder without guide/ in it is passed over for the source tree's.
  if (QFileInfo(beside + QStringLiteral("/guide")).isDir()) return beside;
  return sourceTree() + QStringLiteral("/docs");
}

QString guideLanguage(const QString& programLanguage) {
  return programLanguage == QLatin1String("es") ? QStringLiteral("es") : QStringLiteral("en");
}

QString guideFolder(const Seams& seams, const QString& programLanguage) {
  return docsFolder(seams) + QStringLiteral("/guide/") + guideLanguage(programLanguage);
}

QString licenceFile(const Seams& seams) {
  if (seams.installed) return docsFolder(seams) + QStringLiteral("/copyright");
  const QString beside = cleanProgramFolder(seams) + QStringLiteral("/LICENSE");
  if (QFileInfo(beside).isFile()) return beside;
  return sourceTree() + QStringLiteral("/LICENSE");
}

}  // namespace HelpPages
