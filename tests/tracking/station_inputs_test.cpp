// The station's inputs as numbers: the tracking window's boxes write them as
// they are edited, a change from elsewhere (the station list, the settings
// file) shows in the boxes without taking what the operator is typing, and
// the session and the child windows read the figures, not the boxes.
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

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
};

QTEST_MAIN(StationInputsTest)
#include "station_inputs_test.moc"
