// The rotator settings dialog: what it shows is what it gives back, and its
// model list comes from the real `rotctl -l` (or a fallback without it).
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

#include "support/qt_test_helpers.h"
#include "rotator/rotator_settings_dialog.h"

namespace {

// Settings that differ from the defaults in every field.
RotatorSettings unusual() {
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
  return s;
}

}  // namespace

class RotatorSettingsDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { RotatorSettingsDialog::listProgram() = QStringLiteral("rotctl"); }

  // Every field goes through the dialog unchanged, and so through Config.txt.
  void roundTrip() {
    const RotatorSettings in = unusual();
    RotatorSettingsDialog dialog(in);
    QSignalSpy listed(&dialog, &RotatorSettingsDialog::modelsListed);
    QVERIFY(listed.count() > 0 || listed.wait(10000));
    const RotatorSettings out = dialog.settings();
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
    QCOMPARE(rotatorSettingsToConfig(rotatorSettingsFromConfig(rotatorSettingsToConfig(out))),
             rotatorSettingsToConfig(in));
  }

  // The models as `rotctl -l` lists them; the dummy rotator among them.
  void modelsFromRotctl() {
    RotatorSettingsDialog dialog(RotatorSettings{});
    QSignalSpy listed(&dialog, &RotatorSettingsDialog::modelsListed);
    QVERIFY(listed.count() > 0 || listed.wait(10000));
    auto* models = dialog.findChild<QComboBox*>();
    QVERIFY(models);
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
    script.write("#!/bin/sh\nsleep 5\necho ' 1  Hamlib  Dummy  0.5  Stable  ROT_MODEL_DUMMY'\n");
    script.close();
    QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
    RotatorSettingsDialog::listProgram() = slow;
    for (int i = 0; i < 3; ++i) {
      auto* dialog = new RotatorSettingsDialog(RotatorSettings{});
      dialog->show();
      QTest::qWait(100);
      delete dialog;
    }
  }

  // Without rotctl the current model stays and a number can be typed.
  void fallbackWithoutRotctl() {
    RotatorSettingsDialog::listProgram() = QStringLiteral("/nonexistent/rotctl");
    RotatorSettings current;
    current.daemonModel = 603;
    RotatorSettingsDialog dialog(current);
    QSignalSpy listed(&dialog, &RotatorSettingsDialog::modelsListed);
    QVERIFY(listed.count() > 0 || listed.wait(5000));
    QCOMPARE(dialog.settings().daemonModel, 603);
  }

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

QTEST_MAIN(RotatorSettingsDialogTest)
#include "rotator_settings_dialog_test.moc"
