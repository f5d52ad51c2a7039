// The About box: the build's version, the licence and where its full text
// is, and the kernel and Earth-orientation series the real trackd runs on,
// with their spans; "not running" when trackd does not answer. Reached from
// the tracking window's Help menu.
#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

#include "service_process.h"
#include "shared/program_language.h"
#include "shared/seams.h"
#include "support/clipped_texts.h"
#include "support/qt_test_helpers.h"
#include "tracking/about_dialog.h"
#include "tracking/tracking_window.h"

namespace fs = std::filesystem;

namespace {
// Finds a label by its name through part and returns the text it shows at that moment, so the
// dialog's answer has to be in before this is called.
QString label(const QWidget& w, const char* name) { return part<QLabel>(w, name)->text(); }
}  // namespace

// The tests share seams_ and dir_. Those that need a live trackd start it on dir_, store its
// address in seams_.trackdBase and only then build the dialog, wait for answered(), and compare
// the label texts.
class AboutDialogTest : public QObject {
  Q_OBJECT
  Seams seams_;
  std::unique_ptr<QTemporaryDir> dir_;

 private slots:
  // Runs before every test and every data row, so the "en" row again starts from an empty folder;
  // copy_file would throw if the series of the "es" row were still there.
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    resetSeamsOffline(seams_, dir_->path());
  }
  void cleanup() {
    // The language outlives a test, and withoutASeries expects Spanish without choosing it, so an
    // English row must not leave its language behind.
    applyLanguage(QStringLiteral("es"));
    // A test's local trackd is destroyed before cleanup runs, so the folder goes after the service
    // that used it.
    dir_.reset();
  }

  void theHelpMenuHasIt() {
    MessageLog messages(seams_);
    TrackingWindow w(&seams_);
    auto* helpMenu = w.menuBar()->findChild<QMenu*>(QStringLiteral("helpMenu"));
    QVERIFY(helpMenu);
    QStringList entries;
    for (QAction* a : helpMenu->actions()) entries << a->text();
    QCOMPARE(entries, (QStringList{QStringLiteral("Ayuda"), QStringLiteral("Acerca de Orvane...")}));
    // The same menu object is read again after the change, so its actions must be retranslated
    // while the window is open. Comparing whole lists also fixes the order and rules out extra
    // entries.
    w.chooseLanguage(QStringLiteral("en"));
    entries.clear();
    for (QAction* a : helpMenu->actions()) entries << a->text();
    QCOMPARE(entries, (QStringList{QStringLiteral("Help"), QStringLiteral("About Orvane...")}));
    QCOMPARE(helpMenu->title(), QStringLiteral("Help"));
  }

  void versionLicenceAndTheServicesFiles_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("es") << "es";
    QTest::newRow("en") << "en";
  }
  void versionLicenceAndTheServicesFiles() {
    QFETCH(QString, language);
    applyLanguage(language);
    const bool es = language == QLatin1String("es");
    // trackd with the IERS fixture in its data folder.
    const fs::path data = dir_->path().toStdString();
    const fs::path series = data / "finals2000A.all";
    fs::copy_file(std::string(ORVANE_TEST_DATA) + "/iers/finals2000A_2015-03.all", series);
    // The path is resolved here because the same string is passed to trackd and later expected,
    // letter for letter, in the dialog.
    const std::string kernel = fs::canonical(ORVANE_TEST_KERNEL).string();
    ServiceProcess trackd("trackd", data);
    trackd.set_arguments({"--data-dir", data.string(), "--kernel", kernel});
    QVERIFY2(trackd.start() > 0, trackd.log().c_str());
    seams_.trackdBase = QString::fromStdString(trackd.base());

    AboutDialog about(seams_, nullptr);
    // Runs the event loop until the dialog has its answer; the labels checked below are read only
    // after that.
    QTRY_VERIFY_WITH_TIMEOUT(about.answered(), 30000);
    QCOMPARE(label(about, "versionLabel"), QStringLiteral("Orvane 1.0.0"));
    const QString licence = label(about, "licenceLabel");
    QVERIFY2(licence.contains(QStringLiteral("GPL-3.0-or-later")), qPrintable(licence));
    const QString licenceFile = QStringLiteral(ORVANE_SOURCE_DIR "/LICENSE");
    QVERIFY2(licence.endsWith(licenceFile), qPrintable(licence));
    QVERIFY(QFileInfo(licenceFile).isFile());

    // The kernel's span as trackd logs it at start.
    const std::string log = trackd.log();
    const auto at = log.find(", covering ");
    QVERIFY(at != std::string::npos);
    // The marker ", covering " is 11 characters long. With it at 40 and " UTC" at 75, the text
    // starts at 51 and is 75 - 40 - 11 = 24 characters long, such as "A to B" with two dates.
    const QString covering = QString::fromStdString(log.substr(at + 11, log.find(" UTC", at) - at - 11));
    const QString kernelLine = label(about, "kernelLabel");
    // replace() changes its string in place, hence the copy of covering. The two-argument arg()
    // fills both places in one pass, so a "%2" inside the path would stay as it is.
    const QString expectedKernel = (es ? QStringLiteral("Efemérides: %1, de %2 UTC") : QStringLiteral("Ephemeris: %1, %2 UTC"))
                                       .arg(QString::fromStdString(kernel),
                                            QString(covering).replace(QStringLiteral(" to "), es ? QStringLiteral(" a ") : QStringLiteral(" to ")));
    QCOMPARE(kernelLine, expectedKernel);
    // The line above only shows that the dialog agrees with trackd's log; this one ties the span
    // to fixed years.
    QVERIFY(kernelLine.contains(QStringLiteral("1960-")) && kernelLine.contains(QStringLiteral("2060-")));
    // The fixture's own heading: 2015-03-11 to 2015-03-26, observed to 2015-03-19.
    QCOMPARE(label(about, "earthLabel"),
             es ? QStringLiteral("Orientación de la Tierra (IERS): %1, de 2015-03-11 a 2015-03-26 (observada hasta "
                                 "2015-03-19); fuera de ella UT1 = UTC")
                      .arg(QString::fromStdString(series.string()))
                : QStringLiteral("Earth orientation (IERS): %1, 2015-03-11 to 2015-03-26 (observed to 2015-03-19); "
                                 "UT1 = UTC outside it")
                      .arg(QString::fromStdString(series.string())));
    // Its texts whole, the long file paths too.
    const QStringList faults = clippedTextsShown(&about);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n  "))));
    saveScreenshot(&about, QStringLiteral("about_") + language);
  }

  // No series is copied into the new folder, so the dialog must say that UT1 = UTC applies.
  void withoutASeries() {
    const fs::path data = dir_->path().toStdString();
    ServiceProcess trackd("trackd", data);
    trackd.set_arguments({"--data-dir", data.string(), "--kernel", fs::canonical(ORVANE_TEST_KERNEL).string()});
    QVERIFY2(trackd.start() > 0, trackd.log().c_str());
    seams_.trackdBase = QString::fromStdString(trackd.base());
    AboutDialog about(seams_, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(about.answered(), 30000);
    QCOMPARE(label(about, "earthLabel"),
             QStringLiteral("Orientación de la Tierra (IERS): ninguna serie, UT1 = UTC (scripts/get-iers la descarga)"));
  }

  void trackdNotRunning_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("said");
    QTest::newRow("es") << "es" << "trackd no está en marcha (http://127.0.0.1:1)";
    QTest::newRow("en") << "en" << "trackd is not running (http://127.0.0.1:1)";
  }
  // No service is started and trackdBase stays as init left it. answered() must become true on a
  // failed request too, or the wait would time out.
  void trackdNotRunning() {
    QFETCH(QString, language);
    QFETCH(QString, said);
    applyLanguage(language);
    AboutDialog about(seams_, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(about.answered(), 30000);
    const QString text = label(about, "kernelLabel");
    QVERIFY2(text.startsWith(said), qPrintable(text));
    // The version must show even though trackd gave nothing.
    QVERIFY(label(about, "versionLabel").endsWith(QStringLiteral("1.0.0")));
  }
};

QTEST_MAIN(AboutDialogTest)
#include "about_dialog_test.moc"
