// The two layouts of the program's folders: which one a program folder is,
// where the installed layout keeps settings and saved files (the XDG folders
// of a home made for the test), how it starts the services, and the save
// folder the operator chooses, kept in Config.txt.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "shared/config_file.h"
#include "shared/seams.h"
#include "shared/station_folders.h"
#include "shared/window_common.h"
#include "support/qt_test_helpers.h"
#include "tracking/tracking_window.h"

namespace {

// The environment variables the folder rules depend on. init() saves and clears them and cleanup()
// puts them back; a further variable that steers the folders belongs in this list, or the user's
// own setting would leak into the tests.
const char* const kXdgVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "ORVANE_INSTALLED"};

// Creates the parent folders as well, so a test can name a deep path straight away. A failing
// QVERIFY ends this helper but not the test that called it.
void touch(const QString& path, const QByteArray& bytes = "x") {
  QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lists names relative to the folder, going down into subfolders: bin holding orvane gives "bin"
// and "bin/orvane". Hidden entries are included. Comparing two such lists shows files added or
// removed, but not changed contents.
QStringList filesUnder(const QString& folder) {
  QStringList out;
  const QDir dir(folder);
  for (const QFileInfo& i : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
    out << i.fileName();
    if (i.isDir())
      for (const QString& f : filesUnder(i.filePath())) out << i.fileName() + u'/' + f;
  }
  return out;
}

}  // namespace

// Each test gets a fresh temporary tree with an install prefix and an empty home folder. The
// folder rules are then asked directly, or through the settings file, the listing file and the
// tracking window. seams_ carries the layout, the program folder and the chosen save folder
// between them, and init() and cleanup() reset it together with the environment.
class StationFoldersTest : public QObject {
  Q_OBJECT

  Seams seams_;

  // Held by pointer so that init() can make a new folder for each test and cleanup() can remove it
  // at a chosen moment, after the permissions are restored.
  std::unique_ptr<QTemporaryDir> tmp_;
  // Holds only the variables that were set when the test began, so cleanup() can leave the others
  // unset instead of setting them to empty text.
  QMap<QByteArray, QByteArray> savedEnv_;
  QString home() const { return tmp_->path() + QStringLiteral("/home"); }
  QString prefix() const { return tmp_->path() + QStringLiteral("/usr"); }
  QString bin() const { return prefix() + QStringLiteral("/bin"); }

 private slots:
  void init() {
    seams_ = Seams();
    seams_.chosenSaveFolder = QString();
    for (const char* v : kXdgVariables) {
      // The value is saved before the variable is cleared. An empty but set variable counts as set
      // and is restored as such.
      if (qEnvironmentVariableIsSet(v)) savedEnv_.insert(v, qgetenv(v));
      qunsetenv(v);
    }
    tmp_ = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp_->isValid());
    // An install tree: bin/orvane, libexec/orvane/{passd,trackd}, share/orvane/.
    touch(bin() + QStringLiteral("/orvane"));
    // The services lie in libexec and not beside the program, which makes this tree count as
    // installed until a test puts passd into bin.
    touch(prefix() + QStringLiteral("/libexec/orvane/passd"));
    touch(prefix() + QStringLiteral("/libexec/orvane/trackd"));
    touch(prefix() + QStringLiteral("/share/orvane/de405.bsp"));
    QVERIFY(QDir().mkpath(home()));
    // HOME is set after the clearing loop, which also removes it. The XDG defaults then fall
    // inside the temporary tree, away from the user's own files.
    qputenv("HOME", home().toLocal8Bit());
    seams_.programFolderOverride = bin();
  }
  // Write permission on bin comes back first, because a row of layoutIsDetected may have taken it
  // away and tmp_.reset() could then not delete the files in it.
  void cleanup() {
    ::chmod(QFile::encodeName(bin()).constData(), 0755);
    seams_ = Seams();
    seams_.chosenSaveFolder = QString();
    // Clearing everything first also removes variables that a test set but that were not set
    // before it; restoring the saved ones alone would leave those behind.
    for (const char* v : kXdgVariables) qunsetenv(v);
    for (auto it = savedEnv_.cbegin(); it != savedEnv_.cend(); ++it) qputenv(it.key().constData(), it.value());
    savedEnv_.clear();
    tmp_.reset();
  }

  void layoutIsDetected_data() {
    QTest::addColumn<bool>("servicesBeside");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QByteArray>("forced");
    QTest::addColumn<bool>("installed");
    // An empty forced value means that ORVANE_INSTALLED is not set at all.
    QTest::newRow("program folder with its services") << true << false << QByteArray() << false;
    QTest::newRow("install tree, services in libexec") << false << false << QByteArray() << true;
    // Services beside the program are not enough for the portable layout: the folder must be
    // writable too, since settings and saved files go there.
    QTest::newRow("read-only program folder") << true << true << QByteArray() << true;
    QTest::newRow("ORVANE_INSTALLED=1 on a program folder") << true << false << QByteArray("1") << true;
    QTest::newRow("ORVANE_INSTALLED=0 on an install tree") << false << false << QByteArray("0") << false;
    // Values other than 0 and 1 leave the decision to the folder itself, which here has its
    // services beside it and counts as portable.
    QTest::newRow("any other value is not a choice") << true << false << QByteArray("yes") << false;
  }
  void layoutIsDetected() {
    QFETCH(bool, servicesBeside);
    QFETCH(bool, readOnly);
    QFETCH(QByteArray, forced);
    QFETCH(bool, installed);
    if (readOnly && ::geteuid() == 0) QSKIP("root writes a read-only folder all the same");
    // passd alone is put beside the program; trackd stays in libexec, and the folder still counts
    // as portable.
    if (servicesBeside) touch(bin() + QStringLiteral("/passd"));
    if (readOnly) QCOMPARE(::chmod(QFile::encodeName(bin()).constData(), 0555), 0);
    if (!forced.isEmpty()) qputenv("ORVANE_INSTALLED", forced);
    QCOMPARE(StationFolders::detectInstalled(bin()), installed);
  }

  void foldersFollowTheLayout() {
    // Portable: everything in the program folder, services without arguments.
    QCOMPARE(StationFolders::configFolder(seams_), bin());
    QCOMPARE(StationFolders::saveFolder(seams_), bin());
    const ServiceLaunch portable = StationFolders::serviceLaunch(seams_);
    QCOMPARE(QStringList({portable.programFolder, portable.workingFolder, portable.logFolder}),
             QStringList({bin(), bin(), bin()}));
    QVERIFY(portable.arguments.isEmpty());

    // Installed, the XDG defaults below the home folder.
    seams_.installed = true;
    QCOMPARE(StationFolders::configFolder(seams_), home() + QStringLiteral("/.config/orvane"));
    QCOMPARE(StationFolders::saveFolder(seams_), home() + QStringLiteral("/Documents/Orvane"));
    // The last two folders take no seams: they depend on the environment alone.
    QCOMPARE(StationFolders::userDataFolder(), home() + QStringLiteral("/.local/share/orvane"));
    QCOMPARE(StationFolders::stateFolder(), home() + QStringLiteral("/.local/state/orvane"));
    // The variables when they hold absolute paths; a relative one is ignored.
    qputenv("XDG_CONFIG_HOME", (tmp_->path() + QStringLiteral("/cfg")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (tmp_->path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_STATE_HOME", "relative/state");
    // "orvane" is added below the folder named by the variable, while the operator's save folder
    // further down is used exactly as chosen.
    QCOMPARE(StationFolders::configFolder(seams_), tmp_->path() + QStringLiteral("/cfg/orvane"));
    QCOMPARE(StationFolders::userDataFolder(), tmp_->path() + QStringLiteral("/data/orvane"));
    QCOMPARE(StationFolders::stateFolder(), home() + QStringLiteral("/.local/state/orvane"));
    // The operator's choice wins over the documents folder.
    seams_.chosenSaveFolder = tmp_->path() + QStringLiteral("/logs");
    QCOMPARE(StationFolders::saveFolder(seams_), tmp_->path() + QStringLiteral("/logs"));

    const QStringList report = StationFolders::placesReport(seams_);
    // value() gives an empty string when the report is too short, so a missing line fails the
    // comparison instead of stopping the program.
    QCOMPARE(report.value(0), QStringLiteral("Configuración: %1/cfg/orvane/Config.txt").arg(tmp_->path()));
    QCOMPARE(report.value(1), QStringLiteral("Archivos guardados en: %1/logs").arg(tmp_->path()));
  }

  void installedServicesComeFromTheInstallTree() {
    seams_.installed = true;
    const QString state = home() + QStringLiteral("/.local/state/orvane");
    ServiceLaunch launch = StationFolders::serviceLaunch(seams_);
    QCOMPARE(launch.programFolder, prefix() + QStringLiteral("/libexec/orvane"));
    QCOMPARE(launch.arguments, QStringList({QStringLiteral("--data-dir"), prefix() + QStringLiteral("/share/orvane")}));
    QCOMPARE(launch.workingFolder, state);
    QCOMPARE(launch.logFolder, state);
    // The test never makes this folder, so serviceLaunch must have created it; otherwise the
    // services would have no folder to run in or to log to.
    QVERIFY(QFileInfo(state).isDir());

    // A de440s.bsp the operator downloaded is handed over.
    const QString own = home() + QStringLiteral("/.local/share/orvane/de440s.bsp");
    // The argument depends on the file being there: the launch above, asked before it existed, had
    // no --kernel. The launch is asked again after each change because it is a snapshot.
    touch(own);
    launch = StationFolders::serviceLaunch(seams_);
    QCOMPARE(launch.arguments, QStringList({QStringLiteral("--data-dir"), prefix() + QStringLiteral("/share/orvane"),
                                            QStringLiteral("--kernel"), own}));
    // And the IERS series get-iers --user leaves beside it.
    const QString series = home() + QStringLiteral("/.local/share/orvane/finals2000A.all");
    touch(series);
    launch = StationFolders::serviceLaunch(seams_);
    QCOMPARE(launch.arguments, QStringList({QStringLiteral("--data-dir"), prefix() + QStringLiteral("/share/orvane"),
                                            QStringLiteral("--kernel"), own, QStringLiteral("--earth-orientation"),
                                            series}));

    // A read-only copy of a program folder: its own services and data.
    touch(bin() + QStringLiteral("/passd"));
    // With passd in bin, programs and data are taken from there instead of libexec and share. The
    // logs stay in the state folder, since the program folder may be read-only.
    launch = StationFolders::serviceLaunch(seams_);
    QCOMPARE(launch.programFolder, bin());
    // Only the first two arguments are compared, because the kernel and series files made above
    // still add theirs after them.
    QCOMPARE(launch.arguments.mid(0, 2), QStringList({QStringLiteral("--data-dir"), bin()}));
    QCOMPARE(launch.logFolder, state);
  }

  // Settings and saved files land in the home folders; nothing in the tree.
  void installedFilesGoToTheHomeFolders() {
    seams_.installed = true;
    MessageLog messages(seams_);
    // Taken before anything is saved, so the comparison below shows that neither the settings nor
    // the listing left a file in the install tree.
    const QStringList treeBefore = filesUnder(prefix());
    QString error;
    QVERIFY2(ensureConfigFile(seams_, &error), qPrintable(error));
    QCOMPARE(readFile(home() + QStringLiteral("/.config/orvane/Config.txt")), defaultConfigText());

    const QString saved = saveListingFile(seams_, nullptr, QStringLiteral("PASS\nAOS"), QStringLiteral("Moon_JJ00AA_x.txt"));
    QCOMPARE(saved, home() + QStringLiteral("/Documents/Orvane/Moon_JJ00AA_x.txt"));
    // Line feeds become CR LF, and the last line, which came without an end, gets one too.
    QCOMPARE(readFile(saved), QByteArray("PASS\r\nAOS\r\n"));
    QCOMPARE(filesUnder(prefix()), treeBefore);

    // A save folder that cannot be made: the operator is told, nothing written.
    touch(tmp_->path() + QStringLiteral("/afile"));
    // The chosen path runs through an ordinary file, so the folder cannot be made, whatever rights
    // the user has.
    seams_.chosenSaveFolder = tmp_->path() + QStringLiteral("/afile/Orvane");
    messages.entries.clear();
    QVERIFY(saveListingFile(seams_, nullptr, QStringLiteral("PASS"), QStringLiteral("Moon_b.txt")).isEmpty());
    // The count is checked before the first entry is read; with no message the test ends here
    // instead of reading past the end of the list.
    QCOMPARE(messages.entries.size(), 1);
    QVERIFY2(messages.entries[0].text.startsWith(QStringLiteral("No se pudo escribir el archivo:")),
             qPrintable(messages.texts()));
  }

  void saveFolderIsKeptInConfig() {
    // Any folder name survives the 8-bit file, as the file system spells it.
    SavedConfig values;
    values.saveDir = QStringLiteral("/home/operador/Documentos/Ñandú EME");
    const QByteArray text = formatConfigText(values);
    // The folder is written as UTF-8, so the Ñ takes two bytes in the file, and reading must
    // decode it the same way to get the name back.
    QVERIFY(text.endsWith("SAVEDIR=" + values.saveDir.toUtf8() + "\r\n"));
    QCOMPARE(parseConfigText(text).saveDir.value_or(QString()), values.saveDir);
    // Not chosen: no line, so a portable Config.txt stays as it always was.
    values.saveDir.clear();
    QVERIFY(!formatConfigText(values).contains("SAVEDIR"));
  }

  // The radio's later keys come after the save folder and before the
  // language, the azel.dat path as UTF-8 like the folder's.
  void laterRadioKeysSitBetweenTheSaveFolderAndTheLanguage() {
    SavedConfig values;
    values.saveDir = QStringLiteral("/home/operador/EME");
    values.language = QStringLiteral("en");
    // The keys are given here in another order than the file shows. The written order is fixed by
    // the file's form: RIGAUTOCON before SAVEDIR, then RIGTRPERIOD, AZELPATH and AZELEXTRA, and
    // LANGUAGE last.
    values.rig = {{QStringLiteral("RIGAUTOCON"), QStringLiteral("0")},
                  {QStringLiteral("AZELEXTRA"), QStringLiteral("1")},
                  {QStringLiteral("AZELPATH"), QStringLiteral("/home/operador/Ñandú/azel.dat")},
                  {QStringLiteral("RIGTRPERIOD"), QStringLiteral("120")}};
    const QByteArray text = formatConfigText(values);
    QVERIFY2(text.endsWith("RIGAUTOCON=0\r\nSAVEDIR=/home/operador/EME\r\nRIGTRPERIOD=120\r\nAZELPATH=" +
                           QStringLiteral("/home/operador/Ñandú/azel.dat").toUtf8() + "\r\nAZELEXTRA=1\r\nLANGUAGE=en\r\n"),
             text.constData());
    // Reading must gather the radio keys from both sides of the SAVEDIR line into the same set.
    QCOMPARE(parseConfigText(text).rig, values.rig);
  }

  void trackingWindowChoosesAndKeepsTheSaveFolder() {
    seams_.installed = true;
    MessageLog messages(seams_);
    const QString chosen = tmp_->path() + QStringLiteral("/EME logs");
    QVERIFY(QDir().mkpath(chosen));
    QString offeredStart;
    QString answer = tmp_->path() + QStringLiteral("/missing");
    // Stands in for the folder dialog. It captures by reference, so changing answer between two
    // calls changes what the operator picks, and offeredStart shows where the dialog would have
    // opened.
    seams_.chooseFolder = [&](QWidget*, const QString&, const QString& start) {
      offeredStart = start;
      return answer;
    };
    {
      TrackingWindow w(&seams_);
      w.loadSettings();
      // A folder that is not there is refused; the default stays.
      w.chooseSaveFolder();
      // The refused folder must have been offered from the default save folder, and the refusal
      // costs exactly one message.
      QCOMPARE(offeredStart, home() + QStringLiteral("/Documents/Orvane"));
      QCOMPARE(messages.entries.size(), 1);
      QCOMPARE(StationFolders::saveFolder(seams_), home() + QStringLiteral("/Documents/Orvane"));
      answer = chosen;
      w.chooseSaveFolder();
      QCOMPARE(StationFolders::saveFolder(seams_), chosen);
      QString error;
      // Choosing changes the save folder at once, but this call is what writes it to Config.txt
      // for the next run.
      QVERIFY2(w.saveSettings(&error), qPrintable(error));
    }
    const QByteArray config = readFile(home() + QStringLiteral("/.config/orvane/Config.txt"));
    // SAVEDIR ends the file here because no language line follows it.
    QVERIFY2(config.endsWith("SAVEDIR=" + chosen.toUtf8() + "\r\n"), config.constData());
    // The next run reads it back.
    seams_.chosenSaveFolder = QString();
    // The choice in seams_ was emptied just above, so the folder can come back only through
    // loadSettings() reading Config.txt. The first window is already gone at this point, as it
    // would be after a restart.
    TrackingWindow next(&seams_);
    next.loadSettings();
    QCOMPARE(StationFolders::saveFolder(seams_), chosen);
  }
};

QTEST_MAIN(StationFoldersTest)
#include "station_folders_test.moc"
