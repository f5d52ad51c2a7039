// The files an operator saves, end to end: a three-day pass listing from the
// real passd and a full two-day visibility search against the real trackd,
// each saved by its window and compared byte for byte with the file kept
// beside this test. Set ORVANE_RECORD_LISTINGS=1 to write those files anew
// (only after checking by eye that the change in them is wanted).
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "passes/pass_list_window.h"
#include "support/qt_test_helpers.h"
#include "shared/seams.h"
#include "visibility/visibility_window.h"

namespace {

// The station of both searches: KP20LE at 10 m, 432 MHz, 2026-08-07 11:50:30.
FakeTracking fixedStation() {
  FakeTracking station;
  station.grid = QStringLiteral("KP20LE");
  station.band = QStringLiteral("432");
  return station;
}

}  // namespace

class SavedListingsTest : public QObject {
  Q_OBJECT

  Seams seams_;

  ServiceProcess passd_{"passd"};
  ServiceProcess trackd_{"trackd"};
  QTemporaryDir folder_;
  FakeTracking station_ = fixedStation();

  // The one file the window saved, compared with (or recorded as) `expected`.
  void checkSaved(const QString& expected) {
    const QStringList files = QDir(folder_.path()).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    const QByteArray saved = fileBytes(folder_.filePath(files.first()));
    const QString kept = QStringLiteral(ORVANE_LISTINGS_DIR "/") + expected;
    if (qEnvironmentVariableIsSet("ORVANE_RECORD_LISTINGS")) {
      QFile out(kept);
      QVERIFY(out.open(QIODevice::WriteOnly));
      out.write(saved);
      return;
    }
    QVERIFY2(saved == fileBytes(kept), qPrintable(files.first() + QStringLiteral(" differs from ") + kept));
  }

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
    part<QPushButton>(window, "saveButton")->click();
    checkSaved(QStringLiteral("pass_listing_KP20LE_3d_1296.txt"));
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
    part<QPushButton>(window, "saveButton")->click();
    checkSaved(QStringLiteral("visibility_KP20LE_PM95VQ.txt"));
  }
};

QTEST_MAIN(SavedListingsTest)
#include "saved_listings_test.moc"
