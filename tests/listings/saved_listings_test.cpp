// The files an operator saves, end to end: a three-day pass listing from the
// real passd and a full two-day visibility search against the real trackd,
// each saved by its window and compared byte for byte with the file kept
// beside this test, in the character set of the locale: the kept files are
// Latin-1 (as a Latin-1 locale writes them), a UTF-8 locale (the test runs
// under C.UTF-8) writes the same characters in UTF-8. Then a saved text's
// bytes in real locales made for the test (C.UTF-8, a Latin-1 one made with
// localedef, the C locale) and in character sets named through the seam.
// Set ORVANE_RECORD_LISTINGS=1 to write the kept files anew (only after
// checking by eye that the change in them is wanted).
#include <clocale>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "passes/pass_list_window.h"
#include "support/qt_test_helpers.h"
#include "shared/listing_file.h"
#include "shared/seams.h"
#include "shared/window_common.h"
#include "visibility/visibility_window.h"

namespace {

// The station of both searches: KP20LE at 10 m, 432 MHz, 2026-08-07 11:50:30.
FakeTracking fixedStation() {
  FakeTracking station;
  station.grid = QStringLiteral("KP20LE");
  station.band = QStringLiteral("432");
  return station;
}

// The locale made for the test: en_US in Latin-1, compiled by localedef into
// `folder` (the C library finds it there through LOCPATH). Empty when it
// could not be made.
QString makeLatin1Locale(const QString& folder) {
  const QString name = QStringLiteral("en_US.ISO-8859-1");
  QProcess localedef;
  localedef.start(QStringLiteral("localedef"), {QStringLiteral("-c"), QStringLiteral("-i"), QStringLiteral("en_US"),
                                                QStringLiteral("-f"), QStringLiteral("ISO-8859-1"), folder + u'/' + name});
  if (!localedef.waitForFinished(60000) || !QFile::exists(folder + u'/' + name + QStringLiteral("/LC_CTYPE"))) return QString();
  return name;
}

}  // namespace

class SavedListingsTest : public QObject {
  Q_OBJECT

  Seams seams_;

  ServiceProcess passd_{"passd"};
  ServiceProcess trackd_{"trackd"};
  QTemporaryDir folder_;
  FakeTracking station_ = fixedStation();

  // Presses the window's Save with the seam naming `codeset` (empty: the
  // locale's) and returns the bytes of the one file saved.
  QByteArray saveOnce(QPushButton* save, const QByteArray& codeset) {
    for (const QString& f : QDir(folder_.path()).entryList(QDir::Files)) QFile::remove(folder_.filePath(f));
    seams_.savedTextCodeset = codeset;
    save->click();
    seams_.savedTextCodeset.clear();
    const QStringList files = QDir(folder_.path()).entryList(QDir::Files);
    return files.size() == 1 ? fileBytes(folder_.filePath(files.first())) : QByteArray("<not one file>");
  }

  // The window's listing saved in the UTF-8 locale and in Latin-1, each
  // compared with the file kept (or the Latin-1 one recorded as it).
  void checkSaved(QPushButton* save, const QString& expected) {
    const QString kept = QStringLiteral(ORVANE_LISTINGS_DIR "/") + expected;
    const QByteArray latin1 = saveOnce(save, "ISO-8859-1");
    if (qEnvironmentVariableIsSet("ORVANE_RECORD_LISTINGS")) {
      QFile out(kept);
      QVERIFY(out.open(QIODevice::WriteOnly));
      out.write(latin1);
      return;
    }
    const QByteArray keptBytes = fileBytes(kept);
    QVERIFY2(latin1 == keptBytes, qPrintable(QStringLiteral("the Latin-1 file differs from ") + kept));
    // The test runs in a UTF-8 locale: the same characters, in UTF-8.
    QCOMPARE(localeCodeset(), QByteArray("UTF-8"));
    const QByteArray utf8 = saveOnce(save, QByteArray());
    QVERIFY2(utf8 == QString::fromLatin1(keptBytes).toUtf8(),
             qPrintable(QStringLiteral("the UTF-8 file is not ") + kept + QStringLiteral(" in UTF-8")));
    QVERIFY(utf8 != keptBytes);  // the listing has letters beyond ASCII
    lastUtf8_ = utf8;
  }
  QByteArray lastUtf8_;

 private slots:
  void initTestCase() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QString why = startStaged(passd_);
    if (why.isEmpty()) why = startStaged(trackd_);
    if (!why.isEmpty()) QFAIL(qPrintable(why));
    seams_ = Seams();
    station_.env = &seams_;
    seams_.passdBase = baseOf(passd_);
    seams_.trackdBase = baseOf(trackd_);
    seams_.programFolderOverride = folder_.path();
    seams_.clock = [] { return QDateTime(QDate(2026, 8, 7), QTime(9, 50, 30), Qt::UTC); };
    seams_.messageBox = [](QWidget*, QMessageBox::Icon, const QString&, const QString&,
                           QMessageBox::StandardButtons) { return QMessageBox::Ok; };
  }
  void init() {
    for (const QString& f : QDir(folder_.path()).entryList(QDir::Files)) QFile::remove(folder_.filePath(f));
  }

  void passListingOfThreeDays() {
    PassListWindow window(&station_, &station_.stops);
    window.show();
    part<QComboBox>(window, "daysCombo")->setCurrentIndex(2);  // 3 days
    part<QComboBox>(window, "bandCombo")->setCurrentIndex(2);  // 1296 MHz
    QVERIFY(runPassSearch(&window, 60000));
    checkSaved(part<QPushButton>(window, "saveButton"), QStringLiteral("pass_listing_KP20LE_3d_1296.txt"));
    if (QTest::currentTestFailed() || qEnvironmentVariableIsSet("ORVANE_RECORD_LISTINGS")) return;
    // The columns stand where they stood, counted in characters: the
    // second heading line with its two degree marks, two bytes each in UTF-8.
    const QList<QByteArray> lines = lastUtf8_.split('\n');
    QVERIFY(lines.size() > 3);
    const QString heading = QString::fromUtf8(lines[1]);
    QCOMPARE(heading, QStringLiteral("   UTC") + QString(20, u' ') + QStringLiteral("\u00BA") + QString(6, u' ') +
                          QStringLiteral("\u00BA") + QString(6, u' ') + QStringLiteral("km") + QString(10, u' ') +
                          QStringLiteral("dB\r"));
    QCOMPARE(lines[1].size(), heading.size() + 2);
    QVERIFY(lines[1].contains("\xC2\xBA"));
  }

  void visibilityReportOfTwoDays() {
    VisibilityWindow window(&station_, &station_.stops);
    window.show();
    auto* regions = part<QComboBox>(window, "regionCombo");
    regions->setCurrentIndex(0);  // Japón
    emit regions->activated(0);
    QSignalSpy ended(&window, &VisibilityWindow::searchEnded);
    part<QPushButton>(window, "searchButton")->click();
    QVERIFY(ended.wait(120000));
    QCOMPARE(window.searchState(), VisibilityWindow::SearchState::Idle);
    checkSaved(part<QPushButton>(window, "saveButton"), QStringLiteral("visibility_KP20LE_PM95VQ.txt"));
    if (QTest::currentTestFailed() || qEnvironmentVariableIsSet("ORVANE_RECORD_LISTINGS")) return;
    QVERIFY(lastUtf8_.contains("Duraci\xC3\xB3n de la ventana"));
  }

  // A saved text's bytes: in real locales (set in this process as the
  // program's start sets them from the environment), and in character sets
  // named through the seam; a character the set lacks becomes one "?".
  void textInTheLocalesCharacterSet_data() {
    QTest::addColumn<QByteArray>("locale");   // set for LC_CTYPE; empty: as the test started (C.UTF-8)
    QTest::addColumn<QByteArray>("codeset");  // the seam's; empty: the locale's
    QTest::addColumn<QByteArray>("expected");
    const QByteArray utf8 = "A\xC3\xB1o \xC3\xA1 12\xC2\xBA \xE2\x82\xAC \xC4\x80\r\nb\r\n\r\n";
    const QByteArray windows1252 = "A\xF1o \xE1 12\xBA \x80 ?\r\nb\r\n\r\n";
    QTest::newRow("C.UTF-8 locale") << QByteArray("C.UTF-8") << QByteArray() << utf8;
    QTest::newRow("Latin-1 locale") << QByteArray("latin-1") << QByteArray() << windows1252;
    QTest::newRow("C locale: one byte a character as before") << QByteArray("C") << QByteArray() << windows1252;
    QTest::newRow("seam: ISO-8859-1") << QByteArray() << QByteArray("ISO-8859-1") << windows1252;
    QTest::newRow("seam: utf8 spelt otherwise") << QByteArray("C") << QByteArray("utf8") << utf8;
    QTest::newRow("seam: ISO-8859-15") << QByteArray() << QByteArray("ISO-8859-15")
                                       << QByteArray("A\xF1o \xE1 12\xBA \xA4 ?\r\nb\r\n\r\n");
  }
  void textInTheLocalesCharacterSet() {
    QFETCH(QByteArray, locale);
    QFETCH(QByteArray, codeset);
    QFETCH(QByteArray, expected);
    QTemporaryDir locales;
    const QByteArray started = std::setlocale(LC_CTYPE, nullptr);
    const auto restore = qScopeGuard([&] { std::setlocale(LC_CTYPE, started.constData()); });
    if (locale == "latin-1") {
      const QString name = makeLatin1Locale(locales.path());
      if (name.isEmpty()) QSKIP("localedef could not make a Latin-1 locale here; the seam's rows check the bytes");
      qputenv("LOCPATH", locales.path().toLocal8Bit());
      locale = name.toLatin1();
    }
    const auto noLocPath = qScopeGuard([] { qunsetenv("LOCPATH"); });
    if (!locale.isEmpty()) QVERIFY2(std::setlocale(LC_CTYPE, locale.constData()), locale.constData());
    if (locale.endsWith("ISO-8859-1")) QCOMPARE(localeCodeset(), QByteArray("ISO-8859-1"));
    for (const QString& f : QDir(folder_.path()).entryList(QDir::Files)) QFile::remove(folder_.filePath(f));
    seams_.savedTextCodeset = codeset;
    const QString path = saveListingFile(seams_, nullptr, QStringLiteral("A\u00F1o \u00E1 12\u00BA \u20AC \u0100\nb\r\n"),
                                         QStringLiteral("texto.txt"));
    seams_.savedTextCodeset.clear();
    QVERIFY(!path.isEmpty());
    QCOMPARE(fileBytes(path), expected);
  }
};

QTEST_MAIN(SavedListingsTest)
#include "saved_listings_test.moc"
