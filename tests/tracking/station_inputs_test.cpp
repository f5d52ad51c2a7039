// The station's inputs as numbers: the tracking window's boxes write them as
// they are edited, a change from elsewhere (the station list, the settings
// file) shows in the boxes without taking what the operator is typing, and
// the session and the child windows read the figures, not the boxes.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "shared/config_file.h"
#include "shared/seams.h"
#include "shared/station_inputs.h"
#include "support/qt_test_helpers.h"
#include "tracking/tracking_window.h"

class StationInputsTest : public QObject {
  Q_OBJECT

  Seams seams_;
  std::unique_ptr<QTemporaryDir> dir_;

  void prepare(TrackingWindow& w) {
    w.endProgram = [] {};
    w.serviceImages.clear();
  }

 private slots:
  void init() {
    seams_ = Seams();
    dir_ = std::make_unique<QTemporaryDir>();
    seams_.programFolderOverride = dir_->path();
    seams_.trackdBase = seams_.passdBase = QStringLiteral("http://127.0.0.1:9");  // nothing answers
    seams_.clock = [] { return QDateTime(QDate(2025, 1, 31), QTime(23, 5, 0), Qt::UTC); };
  }

  // What each box holds, as the model and the session read it: empty beam or
  // Trx is none (the service's default), 0 is a figure; a decimal comma is a
  // point; the hidden height keeps its 10 m.
  void boxesWriteNumbers_data() {
    QTest::addColumn<QString>("beamText");
    QTest::addColumn<QString>("trxText");
    QTest::addColumn<std::optional<double>>("beam");
    QTest::addColumn<std::optional<double>>("trx");
    QTest::newRow("empty: the defaults") << "" << "" << std::optional<double>() << std::optional<double>();
    QTest::newRow("blanks: the defaults") << "  " << " " << std::optional<double>() << std::optional<double>();
    QTest::newRow("zero is a figure") << "0" << "0" << std::optional<double>(0.0) << std::optional<double>(0.0);
    QTest::newRow("decimal comma") << "2,5" << "45.5" << std::optional<double>(2.5) << std::optional<double>(45.5);
  }
  void boxesWriteNumbers() {
    QFETCH(QString, beamText);
    QFETCH(QString, trxText);
    QFETCH(std::optional<double>, beam);
    QFETCH(std::optional<double>, trx);
    TrackingWindow w(&seams_);
    prepare(w);
    QCOMPARE(w.inputs().heightM, 10.0);
    QCOMPARE(w.inputs().trxK, std::optional<double>(80.0));
    QCOMPARE(part<QLineEdit>(&w, "trxEdit")->text(), QStringLiteral("80"));
    part<QLineEdit>(&w, "beamEdit")->setText(beamText);
    part<QLineEdit>(&w, "trxEdit")->setText(trxText);
    auto* band = part<QComboBox>(&w, "bandCombo");
    band->setCurrentIndex(band->findText(QStringLiteral("1296")));
    QCOMPARE(w.inputs().beamDeg, beam);
    QCOMPARE(w.inputs().trxK, trx);
    QCOMPARE(w.inputs().bandMhz, 1296);
    QCOMPARE(w.session()->inputs().beamDeg, beam);
    QCOMPARE(w.session()->inputs().trxK, trx);
    QCOMPARE(w.session()->inputs().bandMhz, 1296);
  }

  // A DX station chosen from the list shows in the DX Grid box and reaches
  // the session; the Trx the operator is still typing stays as typed.
  void outsideChangeKeepsTyping() {
    TrackingWindow w(&seams_);
    prepare(w);
    auto* trx = part<QLineEdit>(&w, "trxEdit");
    trx->setText(QStringLiteral("1e"));  // on the way to 1e2
    const std::optional<double> typed = w.inputs().trxK;
    w.useDxStation(QStringLiteral("VK2ABC"), QStringLiteral("QF56OD"));
    QCOMPARE(part<QLineEdit>(&w, "dxLocatorEdit")->text(), QStringLiteral("QF56OD"));
    QCOMPARE(w.inputs().dxLocator, QStringLiteral("QF56OD"));
    QCOMPARE(w.session()->inputs().dxLocator, QStringLiteral("QF56OD"));
    QCOMPARE(trx->text(), QStringLiteral("1e"));
    QCOMPARE(w.inputs().trxK, typed);
  }

  // The model says so once a change: writing the same figures again is
  // silent, and the boxes' own edit does not echo back into them.
  void changeComesOnce() {
    TrackingWindow w(&seams_);
    prepare(w);
    auto* owner = w.findChild<StationInputsOwner*>();
    QVERIFY(owner);
    QSignalSpy changed(owner, &StationInputsOwner::changed);
    owner->update([](StationInputs& s) { s.dxLocator = QStringLiteral("PK23CF"); });
    owner->update([](StationInputs& s) { s.dxLocator = QStringLiteral("PK23CF"); });
    QCOMPARE(changed.count(), 1);
    part<QLineEdit>(&w, "beamEdit")->setText(QStringLiteral("3,0"));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(part<QLineEdit>(&w, "beamEdit")->text(), QStringLiteral("3,0"));
  }

  // The instant the listings start from is the tick the clock shows, and it
  // stands still while the display is held.
  void listingStartIsTheShownTick() {
    TrackingWindow w(&seams_);
    prepare(w);
    QVERIFY(!w.inputs().listingStartUtc.isValid());
    w.session()->tick();
    QCOMPARE(w.inputs().listingStartUtc, QDateTime(QDate(2025, 1, 31), QTime(23, 5, 0), Qt::UTC));
    QCOMPARE(instantQueryText(w.inputs().listingStartUtc), QStringLiteral("2025-01-31 23:05:00"));
    QCOMPARE(w.session()->inputs().listingStartUtc, QDateTime());  // not the session's
  }

  // The station's height shows in the window's "Altura (m)" box and follows
  // the inputs both ways: typed into the box it reaches the session (a
  // decimal comma taken, a height no station has refused with the reason in
  // the line under the Moon's frame, the last good one kept); set from
  // Config.txt it shows in the box; a height other than 10 m is saved.
  void heightShownAndFollowed() {
    TrackingWindow w(&seams_);
    prepare(w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* box = part<QLineEdit>(&w, "heightEdit");
    QVERIFY(box->isVisible());
    QVERIFY(!box->isReadOnly());
    QCOMPARE(box->text(), QStringLiteral("10"));
    const struct {
      const char* typed;
      double kept;
      bool refused;
    } cases[] = {{"1234", 1234, false}, {"12,5", 12.5, false}, {" -20.25 ", -20.25, false}, {"9001", -20.25, true},
                 {"1e3", -20.25, true}, {"abc", -20.25, true}, {"-500", -500, false}, {"9000", 9000, false}};
    for (const auto& c : cases) {
      box->setText(QString::fromLatin1(c.typed));
      emit box->textEdited(box->text());
      QCOMPARE(w.inputs().heightM, c.kept);
      QCOMPARE(w.session()->inputs().heightM, c.kept);
      auto* note = part<QLabel>(&w, "firstStartLabel");
      QCOMPARE(note->isVisible(), c.refused);
      if (c.refused) QVERIFY2(note->text().contains(QString::fromLatin1(c.typed)), qPrintable(note->text()));
    }
    QString error;
    QVERIFY(w.saveSettings(&error));
    QFile saved(QDir(dir_->path()).filePath(QStringLiteral("Config.txt")));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().contains("\r\nSTATIONHEIGHT=9000\r\n"));
    saved.close();

    // Config.txt's height shows in the box of the next start; a bad one is logged and 10 m kept.
    TrackingWindow next(&seams_);
    prepare(next);
    next.loadSettings();
    QCOMPARE(next.inputs().heightM, 9000.0);
    QCOMPARE(part<QLineEdit>(&next, "heightEdit")->text(), QStringLiteral("9000"));
    QVERIFY(saved.open(QIODevice::WriteOnly | QIODevice::Truncate));
    saved.write("GRIDLOC=JO22DI\r\nROTORES=1\r\nROTCOM=COM1\r\nROTTCPA=127.0.0.1\r\nROTTCPP=3000\r\nSTATIONHEIGHT=99999\r\n");
    saved.close();
    TrackingWindow bad(&seams_);
    prepare(bad);
    bad.loadSettings();
    QCOMPARE(bad.inputs().heightM, 10.0);
    QCOMPARE(part<QLineEdit>(&bad, "heightEdit")->text(), QStringLiteral("10"));
  }

  // A first start (no Config.txt) says in the window, without a box to
  // answer, that the station's locator and height are the defaults and where
  // to set them; with a Config.txt nothing is said; the line says what is
  // left as the operator sets the locator and the height, and goes once both
  // are set or the settings are saved.
  void firstStartLine() {
    const auto note = [](TrackingWindow& w) { return part<QLabel>(&w, "firstStartLabel"); };
    {
      TrackingWindow w(&seams_);
      prepare(w);
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      w.loadSettings();
      QVERIFY(w.stationNoteShown());
      QVERIFY(note(w)->isVisible());
      QVERIFY2(note(w)->text().contains(QStringLiteral("«Mi Grid»")) && note(w)->text().contains(QStringLiteral("«Altura (m)»")),
               qPrintable(note(w)->text()));
      QVERIFY(note(w)->toolTip().contains(QStringLiteral("JJ00AA")));
      auto* locator = part<QLineEdit>(&w, "myLocatorEdit");
      QTest::keyClick(locator, Qt::Key_End);
      for (int i = 0; i < 6; ++i) QTest::keyClick(locator, Qt::Key_Backspace);
      QTest::keyClicks(locator, QStringLiteral("jo22di"));
      QCOMPARE(w.inputs().locator, QStringLiteral("JO22DI"));
      QVERIFY(w.stationNoteShown());  // the height is still the default
      QVERIFY(!note(w)->text().contains(QStringLiteral("«Mi Grid»")));
      QVERIFY(note(w)->text().contains(QStringLiteral("«Altura (m)»")));
      auto* height = part<QLineEdit>(&w, "heightEdit");
      height->selectAll();
      QTest::keyClicks(height, QStringLiteral("35"));
      QCOMPARE(w.inputs().heightM, 35.0);
      QVERIFY(!w.stationNoteShown());
    }
    {
      // The same first start left as it is: saving the settings (the exit) ends it.
      QFile::remove(QDir(dir_->path()).filePath(QStringLiteral("Config.txt")));
      TrackingWindow w(&seams_);
      prepare(w);
      w.loadSettings();
      QVERIFY(w.stationNoteShown());
      QString error;
      QVERIFY(w.saveSettings(&error));
      QVERIFY(!w.stationNoteShown());
    }
    {
      // A Config.txt there (the one just saved): nothing to say.
      TrackingWindow w(&seams_);
      prepare(w);
      w.loadSettings();
      QVERIFY(!w.stationNoteShown());
      QCOMPARE(note(w)->text(), QString());
    }
  }
};

QTEST_MAIN(StationInputsTest)
#include "station_inputs_test.moc"
