// The Sun-noise check's station figures: the pasted flux list and its
// refusals, Config.txt's keys (a file that never set them written back as it
// was; bad values logged and replaced), the flux table of the dialog, and the
// measurement log written whole with its header once.
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTest>

#include "rotator/rotator_settings.h"
#include "shared/config_file.h"
#include "sun/sun_log.h"
#include "sun/sun_station.h"
#include "sun/sun_station_dialog.h"
#include "support/qt_test_helpers.h"

// Qt Test runs the private slots as separate tests; the one ending in _data only fills the table
// for the test of the same name. The class has no fields, so no test depends on what another left
// behind.
class SunStationTest : public QObject {
  Q_OBJECT

 private slots:
  // A row with badLine 0 must be accepted, and its list column is the Config.txt form expected
  // from it. In the other rows badLine is the refused line, counted from 1, and list is not
  // compared.
  void pastedFluxListsAreCheckedLineByLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("badLine");  // 0: accepted
    QTest::addColumn<QString>("list");
    QTest::newRow("observatory table") << "245 32\n410 45\r\n610 57\n1415 78\n2695 110\n2800 112\n4995 160\n8800 240\n15400 520"
                                       << 0 << "245:32,410:45,610:57,1415:78,2695:110,2800:112,4995:160,8800:240,15400:520";
    // Comment and blank lines pass, a decimal comma reads as a point (112,5 gives 112.5), and the
    // result is sorted: 2800 is pasted before 1415 but listed after it.
    QTest::newRow("tabs, comma, comments, any order") << "# today\n2800\t112,5\n\n 1415   78 \n" << 0 << "1415:78,2800:112.5";
    QTest::newRow("three numbers") << "1415 78 3" << 1 << "";
    QTest::newRow("not a number") << "1415 78\n2800 lots" << 2 << "";
    QTest::newRow("zero flux") << "1415 0" << 1 << "";
    QTest::newRow("negative flux") << "1415 -5" << 1 << "";
    QTest::newRow("frequency too high") << "400000 80" << 1 << "";
    QTest::newRow("frequency too low") << "1415 78\n27 40" << 2 << "";
    QTest::newRow("frequency twice") << "1415 78\n2800 110\n1415 80" << 3 << "";
    QTest::newRow("infinite") << "1415 inf" << 1 << "";
    QString many;
    // Line i holds the frequency i * 100, so no line repeats another and the refusal falls on the
    // first line past the limit, number kMaxFluxValues + 1.
    for (int i = 1; i <= kMaxFluxValues + 1; ++i) many += QStringLiteral("%1 50\n").arg(i * 100);
    QTest::newRow("too many values") << many << kMaxFluxValues + 1 << "";
  }
  void pastedFluxListsAreCheckedLineByLine() {
    QFETCH(QString, text);
    QFETCH(int, badLine);
    QFETCH(QString, list);
    int bad = 0;
    const auto flux = parseFluxText(text, &bad);
    QCOMPARE(flux.has_value(), badLine == 0);
    if (flux) {
      QCOMPARE(fluxListText(*flux), list);
      QCOMPARE(parseFluxList(list), flux);  // the Config.txt form reads back
    } else {
      QCOMPARE(bad, badLine);
    }
  }

  void aFileThatNeverSetTheFiguresIsWrittenBackAsItWas() {
    // The default text must supply the keys that are dereferenced below without a check. The three
    // appended lines set no station figure and no offset.
    const QByteArray before = defaultConfigText() + "ROTTOL=1\r\nBAND=1296\r\nLANGUAGE=en\r\n";
    ConfigValues read = parseConfigText(before);
    SavedConfig saved;
    saved.gridLoc = *read.gridLoc;
    saved.rotorSerial = *read.rotorSerial;
    saved.rotCom = *read.rotCom;
    saved.rotTcpA = *read.rotTcpA;
    saved.rotTcpP = *read.rotTcpP;
    const RotatorSettings rotator = rotatorSettingsFromConfig(read.rotator);
    saved.rotator = rotatorSettingsToConfig(rotator);
    // Converting there and back must give an empty map: a figure at its default is not written, so
    // saving a file without these keys adds none.
    saved.sun = sunStationToConfig(sunStationFromConfig(read.sun));
    QVERIFY(saved.sun.isEmpty());
    QVERIFY(!saved.rotator.contains("AZOFFSET"));
    QVERIFY(!formatConfigText(saved).contains("SUN"));
    QVERIFY(!formatConfigText(saved).contains("OFFSET"));
  }

  void figuresAndOffsetsGoAfterTheRadiosLaterKeysAndReadBack() {
    SunStation s;
    s.dishM = 3;
    s.efficiency = 0.6;
    s.tsysK = 90;
    s.flux = {{1415, 78}, {2800, 112}};
    s.averageSecs = 5;
    RotatorSettings r;
    r.correction.azOffsetDeg = 0.35;
    r.correction.elOffsetDeg = -0.2;
    SavedConfig saved;
    saved.gridLoc = "JO22DI";
    saved.rotator = rotatorSettingsToConfig(r);
    saved.sun = sunStationToConfig(s);
    saved.saveDir = "/tmp/x";
    saved.rig = {{"RIGTXHOLD", "1"}};
    saved.language = "en";
    const QByteArray text = formatConfigText(saved);
    // indexOf gives -1 for a missing line, so the rising chain checked below proves presence as
    // well as order. The value called saveDir is the place of the RIGTXHOLD line.
    const qsizetype saveDir = text.indexOf("RIGTXHOLD=1\r\n"), az = text.indexOf("AZOFFSET=0.35\r\n"),
                    el = text.indexOf("ELOFFSET=-0.2\r\n"), dish = text.indexOf("SUNDISH=3\r\n"),
                    flux = text.indexOf("SUNFLUX=1415:78,2800:112\r\n"), language = text.indexOf("LANGUAGE=en");
    QVERIFY(saveDir > 0 && saveDir < az && az < el && el < dish && dish < flux && flux < language);
    QVERIFY(!text.contains("SUNNF="));  // still its default
    const ConfigValues read = parseConfigText(text);
    QCOMPARE(sunStationFromConfig(read.sun), s);
    const RotatorSettings back = rotatorSettingsFromConfig(read.rotator);
    QCOMPARE(back.correction.azOffsetDeg, 0.35);
    QCOMPARE(back.correction.elOffsetDeg, -0.2);
  }

  void badValuesKeepTheirDefaultsAndAreNamed() {
    QStringList problems;
    // Four of the five values are refused: a negative dish, an efficiency of 2, a zero flux and a
    // fractional number of seconds. SUNNF is good and must be taken although its neighbours fail.
    const SunStation s = sunStationFromConfig(
        {{"SUNDISH", "-3"}, {"SUNEFF", "2"}, {"SUNFLUX", "1415:0"}, {"SUNAVG", "10.5"}, {"SUNNF", "0.7"}}, &problems);
    QCOMPARE(s.dishM, 0.0);
    QCOMPARE(s.efficiency, 0.55);
    QVERIFY(s.flux.isEmpty());
    // Cutting 10.5 down to 10 would give this value too; the count of four problems is what shows
    // that it was refused.
    QCOMPARE(s.averageSecs, 10);
    QCOMPARE(s.nfDb, 0.7);
    QCOMPARE(problems.size(), 4);
    QVERIFY(problems.join('\n').contains("SUNFLUX"));
    QStringList offsetProblems;
    const RotatorSettings r = rotatorSettingsFromConfig({{"AZOFFSET", "45"}, {"ELOFFSET", "x"}}, &offsetProblems);
    QCOMPARE(r.correction.azOffsetDeg, 0.0);
    QCOMPARE(r.correction.elOffsetDeg, 0.0);
    QCOMPARE(offsetProblems.size(), 2);
  }

  void theDialogTakesAPastedListAndRefusesABadRow() {
    SunStation s;
    s.flux = {{1296, 90}};  // a frequency of its own joins the observatories'
    SunStationDialog dialog(s);
    auto* table = dialog.findChild<QTableWidget*>("fluxTable");
    QVERIFY(table);
    // The nine frequencies of the observatory table and 1296 make ten rows.
    QCOMPARE(table->rowCount(), 10);
    QVERIFY(!dialog.pasteFlux("1415 78\n2800 oops"));
    QVERIFY(dialog.findChild<QLabel*>("problemLabel")->text().contains("2"));
    QCOMPARE(dialog.station()->flux, s.flux);  // the table as it was
    // A good paste replaces the former values: 1296 is absent from the list expected below.
    QVERIFY(dialog.pasteFlux("1415 78\n2800 112"));
    dialog.resize(dialog.sizeHint().width(), 560);
    saveScreenshot(&dialog, QStringLiteral("sun-station-dialog"));
    QCOMPARE(dialog.station()->flux, (QList<SolarFlux>{{1415, 78}, {2800, 112}}));
    // A typed flux at a frequency no observatory has, on a row of its own.
    table->setRowCount(table->rowCount() + 1);
    table->setItem(table->rowCount() - 1, 0, new QTableWidgetItem("432"));
    table->setItem(table->rowCount() - 1, 1, new QTableWidgetItem("-1"));
    // A flux of -1 leaves station() without a result, and the label must name the row counted from
    // 1, which for the last row equals rowCount().
    QVERIFY(!dialog.station());
    QVERIFY(dialog.findChild<QLabel*>("problemLabel")->text().contains(QString::number(table->rowCount())));
  }

  void theLogGetsItsHeaderOnceAndEveryRow() {
    QTemporaryDir dir;
    const QString path = dir.filePath(kSunLogFileName);
    // The expected text shows the rounding and the sign: flux 97.68 is written as 97.7, and the
    // difference is measured less expected, 10.50 - 10.87 = -0.37.
    const SunLogRow row{QDateTime(QDate(2027, 6, 21), QTime(12, 0), QTimeZone::utc()), 1296, 97.68, 10.87, 10.5};
    QString reason;
    QVERIFY(appendSunLog(path, row, &reason));
    // The second call meets a file that already has its header and must add only the row.
    QVERIFY(appendSunLog(path, row, &reason));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("utc,band_mhz,flux_sfu,expected_db,measured_db,difference_db\r\n"
                                     "2027-06-21 12:00:00,1296,97.7,10.87,10.50,-0.37\r\n"
                                     "2027-06-21 12:00:00,1296,97.7,10.87,10.50,-0.37\r\n"));
    // A folder that is not there: refused with a reason, nothing written.
    QVERIFY(!appendSunLog(dir.filePath("missing/log.csv"), row, &reason));
    QVERIFY(!reason.isEmpty());
  }
};

// The dialog test needs a QApplication, which QTEST_MAIN creates when Qt Widgets is in use. The
// .moc include is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(SunStationTest)
#include "sun_station_test.moc"
