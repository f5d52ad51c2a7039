// The rotator settings dialog: what it shows is what it gives back, and its
// model list comes from the real `rotctl -l` (or a fallback without it).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QFile>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

#include "support/qt_test_helpers.h"
#include "rotator/pointing_table_editor.h"
#include "rotator/rotator_settings_dialog.h"
#include "shared/config_file.h"

namespace {

// Settings that differ from the defaults in every field.
RotatorSettings unusual() {
  // Distinct values make a lost field visible: a box the dialog forgot to fill or read would come
  // back with another value than the one set here.
  RotatorSettings s;
  s.pointing.toleranceDeg = 2.5;
  s.pointing.azMinDeg = 10;
  s.pointing.azMaxDeg = 350;
  s.pointing.elMinDeg = 5;
  s.pointing.elMaxDeg = 80;
  s.pointing.prePoint = true;
  s.pointing.moveFromSecond = 48;
  s.parkAzDeg = 180;
  s.parkElDeg = 12;
  s.parkAfterSet = true;
  s.connectAtStart = true;
  s.serialReadBack = true;
  s.hamlibHost = QStringLiteral("192.0.2.7");
  s.hamlibPort = QStringLiteral("4599");
  s.startDaemon = true;
  s.daemonModel = 1;
  s.daemonDevice = QStringLiteral("/dev/ttyUSB3");
  s.daemonSpeed = 19200;
  s.correction.azOffsetDeg = 0.35;
  s.correction.elOffsetDeg = -0.2;
  // An azimuth row holds the angle, then the azimuth and elevation corrections. An elevation row
  // holds only the angle and the elevation correction.
  s.correction.table.byAz = {{0, 0.1, 0}, {180, -0.2, 0.15}};
  s.correction.table.byEl = {{10, 0.3}};
  // Each point is an azimuth with the lowest usable elevation there.
  s.mask.points = {{0, 3}, {90, 12.5}, {200, 6}};
  s.maskInVisibility = true;
  s.flip = true;
  s.keyholeElDeg = 75;
  return s;
}

// Hamlib's own model list.
const QString kListProgram = QStringLiteral("rotctl");

}  // namespace

// Lets the enum travel in a QVariant, which addColumn() and QFETCH in addRowTakesTyping need. The
// macro has to stand outside any namespace and before that use.
Q_DECLARE_METATYPE(PointingTableEditor::Kind)

class RotatorSettingsDialogTest : public QObject {
  Q_OBJECT

 private slots:

  // Every field goes through the dialog unchanged, and so through Config.txt.
  void roundTrip() {
    const RotatorSettings in = unusual();
    RotatorSettingsDialog dialog(in, kListProgram);
    QSignalSpy listed(&dialog, &RotatorSettingsDialog::modelsListed);
    // wait() notices only a signal that comes while it waits, so one already counted is accepted
    // first. The settings are read after the list has arrived, since the model is chosen from it.
    QVERIFY(listed.count() > 0 || listed.wait(10000));
    const RotatorSettings out = dialog.settings();
    // Fields are compared one by one so that a failure names the field. A new setting needs a
    // value in unusual() and a line here.
    QCOMPARE(out.pointing.toleranceDeg, in.pointing.toleranceDeg);
    QCOMPARE(out.pointing.azMinDeg, in.pointing.azMinDeg);
    QCOMPARE(out.pointing.azMaxDeg, in.pointing.azMaxDeg);
    QCOMPARE(out.pointing.elMinDeg, in.pointing.elMinDeg);
    QCOMPARE(out.pointing.elMaxDeg, in.pointing.elMaxDeg);
    QCOMPARE(out.pointing.prePoint, in.pointing.prePoint);
    QCOMPARE(out.pointing.moveFromSecond, in.pointing.moveFromSecond);
    QCOMPARE(out.parkAzDeg, in.parkAzDeg);
    QCOMPARE(out.parkElDeg, in.parkElDeg);
    QCOMPARE(out.parkAfterSet, in.parkAfterSet);
    QCOMPARE(out.connectAtStart, in.connectAtStart);
    QCOMPARE(out.serialReadBack, in.serialReadBack);
    QCOMPARE(out.hamlibHost, in.hamlibHost);
    QCOMPARE(out.hamlibPort, in.hamlibPort);
    QCOMPARE(out.startDaemon, in.startDaemon);
    QCOMPARE(out.daemonModel, in.daemonModel);
    QCOMPARE(out.daemonDevice, in.daemonDevice);
    QCOMPARE(out.daemonSpeed, in.daemonSpeed);
    QCOMPARE(out.correction, in.correction);
    QCOMPARE(out.mask, in.mask);
    QCOMPARE(out.maskInVisibility, in.maskInVisibility);
    QCOMPARE(out.flip, in.flip);
    QCOMPARE(out.keyholeElDeg, in.keyholeElDeg);
    // Sends the dialog's result through the config form and back, then compares the config maps,
    // so a key that is written but not read back would show.
    QCOMPARE(rotatorSettingsToConfig(rotatorSettingsFromConfig(rotatorSettingsToConfig(out))),
             rotatorSettingsToConfig(in));
  }

  // The models as `rotctl -l` lists them; the dummy rotator among them.
  void modelsFromRotctl() {
    RotatorSettingsDialog dialog(RotatorSettings{}, kListProgram);
    QSignalSpy listed(&dialog, &RotatorSettingsDialog::modelsListed);
    QVERIFY(listed.count() > 0 || listed.wait(10000));
    // Without a name findChild() takes the first combo box in the dialog's child tree. That has to
    // be the model list, although rangeCombo is a combo box as well.
    auto* models = dialog.findChild<QComboBox*>();
    QVERIFY(models);
    // More than ten entries tells the program's list from the fallback, which keeps just the
    // current model.
    QVERIFY2(models->count() > 10, qPrintable(QString::number(models->count())));
    bool dummy = false;
    for (int i = 0; i < models->count(); ++i) dummy = dummy || models->itemText(i).contains(QLatin1String("Dummy"));
    QVERIFY(dummy);
    QCOMPARE(dialog.settings().daemonModel, 1);
  }

  // Closed while the model list is still being read (a slow rotctl): the
  // list ends with the dialog and reaches none of its gone boxes.
  void closedWhileListing() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString slow = dir.filePath(QStringLiteral("rotctl"));
    QFile script(slow);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The five seconds of sleep are far longer than the 100 ms the dialog lives, so each delete
    // falls while the script is still running.
    script.write("#!/bin/sh\nsleep 5\necho ' 1  Hamlib  Dummy  0.5  Stable  ROT_MODEL_DUMMY'\n");
    script.close();
    // A newly created file isn't executable, and without this bit the script couldn't be started
    // at all.
    QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
    for (int i = 0; i < 3; ++i) {
      // Created on the heap so that the test decides the moment of destruction. There is nothing
      // to compare afterwards: a late callback into a deleted box would show as a crash.
      auto* dialog = new RotatorSettingsDialog(RotatorSettings{}, slow);
      dialog->show();
      // Runs the event loop so that the listing can start before the dialog is deleted.
      QTest::qWait(100);
      delete dialog;
    }
  }

  // Without rotctl the current model stays and a number can be typed.
  void fallbackWithoutRotctl() {
    RotatorSettings current;
    current.daemonModel = 603;
    // The path doesn't exist, so the program can't start. modelsListed must be emitted all the
    // same, or code that waits for it would never go on.
    RotatorSettingsDialog dialog(current, QStringLiteral("/nonexistent/rotctl"));
    QSignalSpy listed(&dialog, &RotatorSettingsDialog::modelsListed);
    QVERIFY(listed.count() > 0 || listed.wait(5000));
    QCOMPARE(dialog.settings().daemonModel, 603);
  }

  // The new keys: written only away from their defaults (a default file
  // keeps its bytes), read back, and a bad value keeps the default with a line.
  void pointingKeysInConfig() {
    const QMap<QString, QString> plain = rotatorSettingsToConfig(RotatorSettings{});
    // Each key loses its last character before the lookup, to match the bare names the map uses,
    // such as AZOFFSET.
    for (const char* key : kPointingKeys) QVERIFY(!plain.contains(QString::fromLatin1(key).chopped(1)));
    SavedConfig saved;
    saved.rotator = rotatorSettingsToConfig(unusual());
    saved.language = QStringLiteral("en");
    const QByteArray text = formatConfigText(saved);
    // One unbroken piece of text is searched for, so this fixes the order of the keys, the line
    // ends and the place before LANGUAGE as well as the values.
    QVERIFY2(text.contains("AZOFFSET=0.35\r\nELOFFSET=-0.2\r\nROTFLIP=1\r\nROTKEYHOLE=75\r\nROTMASKVIS=1\r\n"
                           "LANGUAGE=en\r\n"),
             text.constData());
    const RotatorSettings back = rotatorSettingsFromConfig(parseConfigText(text).rotator);
    QCOMPARE(back.correction.azOffsetDeg, 0.35);
    QCOMPARE(back.flip, true);

    QStringList problems;
    // Both values are refused, the 12 although it is a number, and each refusal adds one line to
    // problems. The offsets then stay at 0.
    const RotatorSettings bad = rotatorSettingsFromConfig(
        {{QStringLiteral("AZOFFSET"), QStringLiteral("12")}, {QStringLiteral("ELOFFSET"), QStringLiteral("x")}},
        &problems);
    QCOMPARE(bad.correction.azOffsetDeg, 0.0);
    QCOMPARE(bad.correction.elOffsetDeg, 0.0);
    QCOMPARE(problems.size(), 2);
  }

  // The tables are edited in their own editor: a bad row is refused with its
  // number and keeps the editor open; import and export go through files.
  void tableEditors() {
    QTemporaryDir dir;
    RotatorSettingsDialog dialog(RotatorSettings{}, kListProgram);
    QString problem;
    // The dialog calls this hook with the editor it has just opened, so it must be set before the
    // click. The lambda plays the operator, and the checks after the click read what it left
    // behind.
    dialog.editorOpened = [&](PointingTableEditor* editor) {
      auto* rows = editor->findChild<QTableWidget*>(QStringLiteral("rows"));
      QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("addRowButton")), Qt::LeftButton);
      QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("addRowButton")), Qt::LeftButton);
      rows->setItem(0, 0, new QTableWidgetItem(QStringLiteral("90")));
      rows->setItem(0, 1, new QTableWidgetItem(QStringLiteral("12,5")));  // a decimal comma
      rows->setItem(1, 0, new QTableWidgetItem(QStringLiteral("200")));
      // 99 is no valid elevation, so the first accept() has to fail on this row, while the row
      // above with its comma passes.
      rows->setItem(1, 1, new QTableWidgetItem(QStringLiteral("99")));
      editor->accept();
      problem = editor->findChild<QLabel*>(QStringLiteral("problemLabel"))->text();
      // After a refusal the editor must not count as accepted, or the dialog would take over the
      // bad table.
      QVERIFY(editor->result() != QDialog::Accepted);
      editor->show();
      saveScreenshot(editor, QStringLiteral("horizon-mask-editor"));
      rows->item(1, 1)->setText(QStringLiteral("6"));
      // Exported after the correction, so the file is a valid mask; the second half of the test
      // uses it as a file of the wrong kind.
      QVERIFY(editor->exportFile(dir.filePath(QStringLiteral("mask.csv"))));
      editor->accept();
    };
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("editMaskButton")), Qt::LeftButton);
    // Rows are counted from 1 for the operator, so index 1 is "Fila 2".
    QCOMPARE(problem, QStringLiteral("Fila 2 rechazada: un valor está fuera de su margen"));
    QCOMPARE(dialog.settings().mask.points, (QList<HorizonMask::Point>{{90, 12.5}, {200, 6}}));
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("maskSummaryLabel"))->text(), QStringLiteral("2 puntos"));

    // A mask file is no correction table: refused, naming its line; a good one imports.
    dialog.editorOpened = [&](PointingTableEditor* editor) {
      QVERIFY(!editor->importFile(dir.filePath(QStringLiteral("mask.csv"))));
      problem = editor->findChild<QLabel*>(QStringLiteral("problemLabel"))->text();
      QFile good(dir.filePath(QStringLiteral("table.csv")));
      QVERIFY(good.open(QIODevice::WriteOnly));
      // The elevation row leaves daz empty, since such a row corrects only the elevation:
      // "el,30,,0.05" becomes {30, 0.05}.
      good.write("kind,angle,daz,del\naz,45,0.2,-0.1\nel,30,,0.05\n");
      // Closing writes out the buffered text, which has to be on disk before importFile() opens
      // the file by name.
      good.close();
      QVERIFY(editor->importFile(good.fileName()));
      editor->accept();
    };
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("editTableButton")), Qt::LeftButton);
    QVERIFY2(problem.contains(QStringLiteral("línea 1: número de columnas incorrecto")), qPrintable(problem));
    CorrectionTable want;
    want.byAz = {{45, 0.2, -0.1}};
    want.byEl = {{30, 0.05}};
    QCOMPARE(dialog.settings().correction.table, want);
  }

  // "Añadir fila" hands the keyboard to the new row: what the operator types
  // next lands in its first value (the azimuth, the angle after the kind).
  void addRowTakesTyping_data() {
    QTest::addColumn<PointingTableEditor::Kind>("kind");
    QTest::addColumn<QByteArray>("csv");
    // Where typing must land: column 0 for a mask, column 1 for a correction, whose column 0 holds
    // the kind.
    QTest::addColumn<int>("column");
    QTest::newRow("empty mask") << PointingTableEditor::Kind::Mask << QByteArray("az,min_el\n") << 0;
    QTest::newRow("mask with rows") << PointingTableEditor::Kind::Mask << QByteArray("az,min_el\n0,3\n90,12.5\n")
                                    << 0;
    QTest::newRow("correction") << PointingTableEditor::Kind::Correction
                                << QByteArray("kind,angle,daz,del\naz,45,0.2,-0.1\n") << 1;
  }
  void addRowTakesTyping() {
    QFETCH(PointingTableEditor::Kind, kind);
    QFETCH(QByteArray, csv);
    QFETCH(int, column);
    PointingTableEditor editor(kind, csv);
    editor.show();
    editor.activateWindow();
    // focusWidget() is null while the application has no active window, so the checks on the
    // keyboard focus have to wait for this.
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    auto* rows = editor.findChild<QTableWidget*>(QStringLiteral("rows"));
    // The old row count is also the index of the row about to be added.
    const int before = rows->rowCount();
    QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("addRowButton")), Qt::LeftButton);
    QCOMPARE(rows->rowCount(), before + 1);
    QWidget* typing = QApplication::focusWidget();
    QVERIFY(typing);
    // The focus may be on the table itself or on a cell editor inside it; both take the typed
    // text.
    QVERIFY2(rows->isAncestorOf(typing) || typing == rows, typing->metaObject()->className());
    QTest::keyClicks(typing, QStringLiteral("123.5"));
    // Tab goes on to the next value, as in any table (the view takes each
    // value after the key's event).
    QTest::keyClick(typing, Qt::Key_Tab);
    QVERIFY(rows->item(before, column));
    QTRY_COMPARE(rows->item(before, column)->text(), QStringLiteral("123.5"));
    // Waits until the focus has reached another widget inside the table, the next cell's editor.
    // Typing earlier could still go into the first value.
    QTRY_VERIFY(QApplication::focusWidget() != typing && rows->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(rows->item(before, column + 1));
    QTRY_COMPARE(rows->item(before, column + 1)->text(), QStringLiteral("7"));
    // The csv shows where the values ended up. A new correction row starts with kind az, and its
    // untouched last column stays empty, hence the comma at the end.
    QVERIFY(editor.csv().contains(kind == PointingTableEditor::Kind::Mask ? "\n123.5,7\n" : "\naz,123.5,7,\n"));
  }

  // The range presets fill both limits; flip opens the elevation to 180°.
  void rangePresetsAndFlip() {
    RotatorSettings tables;
    tables.mask.points = {{0, 3}, {90, 12.5}, {200, 6}};
    tables.correction.table.byAz = {{0, 0.1, 0}, {180, -0.2, 0.15}};
    tables.correction.table.byEl = {{10, 0.3}};
    RotatorSettingsDialog dialog(tables, kListProgram);
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("tableSummaryLabel"))->text(),
             QStringLiteral("2 filas de azimut, 1 de elevación"));
    auto* range = dialog.findChild<QComboBox*>(QStringLiteral("rangeCombo"));
    QCOMPARE(range->currentIndex(), 0);
    range->setCurrentIndex(2);
    // setCurrentIndex() from code doesn't emit activated(), which Qt sends only for a choice by
    // the user, so the test emits it to set off the preset.
    emit range->activated(2);
    QCOMPARE(dialog.settings().pointing.azMinDeg, -180.0);
    QCOMPARE(dialog.settings().pointing.azMaxDeg, 180.0);
    // Index 1 is the range with overlap, 0 to 450, and index 2 was -180 to 180. Each choice must
    // replace both limits, so nothing of the previous one remains.
    range->setCurrentIndex(1);
    emit range->activated(1);
    QCOMPARE(dialog.settings().pointing.azMinDeg, 0.0);
    QCOMPARE(dialog.settings().pointing.azMaxDeg, 450.0);
    dialog.findChild<QCheckBox*>(QStringLiteral("flipCheck"))->setChecked(true);
    // Ticking the box is enough to raise the limit; the elevation box isn't touched here.
    QCOMPARE(dialog.settings().pointing.elMaxDeg, 180.0);
    QVERIFY(dialog.settings().flip);
    dialog.findChild<QDoubleSpinBox*>(QStringLiteral("azOffsetSpin"))->setValue(0.4);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    saveScreenshot(&dialog, QStringLiteral("rotator-settings"));
  }

  // Only rows that begin with a model number count, so the heading and the garbage line are
  // skipped and four lines give two models. The name joins the maker and model columns with one
  // space, whatever the padding between them.
  void parseModelList() {
    const QString text = QStringLiteral(
        " Rot #  Mfg                    Model                   Version         Status        Macro\n"
        "     1  Hamlib                 Dummy                   20220531.0      Stable        ROT_MODEL_DUMMY\n"
        "   601  SPID                   Rot2Prog                20220109.0      Stable        ROT_MODEL_SPID_ROT2PROG\n"
        "garbage line\n");
    const auto models = LocalDaemonFields::parseModelList(text);
    QCOMPARE(models.size(), 2);
    QCOMPARE(models[0].number, 1);
    QCOMPARE(models[0].name, QStringLiteral("Hamlib Dummy"));
    QCOMPARE(models[1].number, 601);
    QCOMPARE(models[1].name, QStringLiteral("SPID Rot2Prog"));
  }
};

// The main() made here creates a QApplication, which the dialogs need before any widget is built.
QTEST_MAIN(RotatorSettingsDialogTest)
#include "rotator_settings_dialog_test.moc"
