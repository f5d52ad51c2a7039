// The radio settings dialog: the fields show the settings it is opened with
// and give back what they hold, the keys it does not show untouched; its
// model list comes from the real `rigctl -l`, or a typed number without it.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "support/qt_test_helpers.h"
#include "rig/rig_settings_dialog.h"

namespace {

// Hamlib's own model list.
const QString kListProgram = QStringLiteral("rigctl");

// Until the model list is filled (the note no longer says it is read).
bool waitListed(RigSettingsDialog& dialog) {
  auto* note = part<QLabel>(&dialog, "daemonModelNote");
  return QTest::qWaitFor([note] { return !note->text().startsWith(QStringLiteral("leyendo")); }, 10000);
}

// Keys the dialog does not show, with values it must keep.
RigSettings frameKeys() {
  RigSettings s;
  s.mode = DopplerMode::Dx;
  s.skedHz = 1296050000;
  s.stepHz = 20;
  s.host = QStringLiteral("192.0.2.5");
  s.port = 4600;
  return s;
}

}  // namespace

class RigSettingsDialogTest : public QObject {
  Q_OBJECT

 private slots:

  // Opened on a set of values: each field shows its own, and the dialog
  // gives the same back, the frame's keys as they were.
  void fieldsShowAndGiveBack_data() {
    QTest::addColumn<bool>("start");
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("speed");
    QTest::addColumn<bool>("autoConnect");
    QTest::newRow("defaults") << false << 1 << QString() << 9600 << false;
    QTest::newRow("started, device and speed") << true << 1 << "/dev/ttyUSB3" << 38400 << true;
    QTest::newRow("empty device, daemon's own speed") << true << 2 << QString() << 0 << false;
    QTest::newRow("model rigctl does not list") << true << 999001 << "/dev/ttyS0" << 4800 << true;
  }
  void fieldsShowAndGiveBack() {
    QFETCH(bool, start);
    QFETCH(int, model);
    QFETCH(QString, device);
    QFETCH(int, speed);
    QFETCH(bool, autoConnect);
    RigSettings in = frameKeys();
    in.startDaemon = start;
    in.daemonModel = model;
    in.daemonDevice = device;
    in.daemonSpeed = speed;
    in.autoConnect = autoConnect;
    RigSettingsDialog dialog(in, kListProgram);
    QVERIFY(waitListed(dialog));
    QCOMPARE(part<QCheckBox>(&dialog, "startDaemonCheck")->isChecked(), start);
    QCOMPARE(part<QComboBox>(&dialog, "daemonModelCombo")->currentData().toInt(), model);
    QCOMPARE(part<QLineEdit>(&dialog, "daemonDeviceEdit")->text(), device);
    QCOMPARE(part<QSpinBox>(&dialog, "daemonSpeedSpin")->value(), speed);
    QCOMPARE(part<QCheckBox>(&dialog, "rigAutoConnectCheck")->isChecked(), autoConnect);
    QVERIFY(part<QLabel>(&dialog, "daemonPortNote")->text().contains(QStringLiteral("127.0.0.1:4600")));
    QCOMPARE(rigSettingsToConfig(dialog.settings()), rigSettingsToConfig(in));
  }

  // What the operator types is what comes back (the device trimmed, an
  // emptied device empty).
  void typedValuesComeBack_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("device");
    QTest::newRow("device") << "/dev/ttyACM0" << "/dev/ttyACM0";
    QTest::newRow("spaces around") << "  /dev/ttyUSB1 " << "/dev/ttyUSB1";
    QTest::newRow("emptied") << "" << "";
  }
  void typedValuesComeBack() {
    QFETCH(QString, typed);
    QFETCH(QString, device);
    RigSettings in = frameKeys();
    in.daemonDevice = QStringLiteral("/dev/ttyUSB0");
    RigSettingsDialog dialog(in, kListProgram);
    QVERIFY(waitListed(dialog));
    part<QCheckBox>(&dialog, "startDaemonCheck")->setChecked(true);
    part<QCheckBox>(&dialog, "rigAutoConnectCheck")->setChecked(true);
    auto* models = part<QComboBox>(&dialog, "daemonModelCombo");
    models->setCurrentIndex(models->findData(2));
    QVERIFY(models->currentIndex() >= 0);
    part<QLineEdit>(&dialog, "daemonDeviceEdit")->setText(typed);
    part<QSpinBox>(&dialog, "daemonSpeedSpin")->setValue(115200);
    const RigSettings out = dialog.settings();
    QVERIFY(out.startDaemon);
    QVERIFY(out.autoConnect);
    QCOMPARE(out.daemonModel, 2);
    QCOMPARE(out.daemonDevice, device);
    QCOMPARE(out.daemonSpeed, 115200);
    QCOMPARE(out.port, quint16(4600));
    QCOMPARE(out.skedHz, qint64(1296050000));
  }

  // The models as `rigctl -l` lists them, the dummy radio among them.
  void modelsFromRigctl() {
    RigSettingsDialog dialog(RigSettings{}, kListProgram);
    QVERIFY(waitListed(dialog));
    auto* models = part<QComboBox>(&dialog, "daemonModelCombo");
    QVERIFY2(models->count() > 10, qPrintable(QString::number(models->count())));
    QVERIFY(models->itemText(models->findData(1)).contains(QLatin1String("Dummy")));
    QVERIFY(!models->isEditable());
    QVERIFY(part<QLabel>(&dialog, "daemonModelNote")->text().contains(QStringLiteral("rigctl -l")));
    QCOMPARE(dialog.settings().daemonModel, 1);
  }

  // Without rigctl the current model stays and a number can be typed; what
  // does not read as a model keeps the current one.
  void typedModelWithoutRigctl_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("model");
    QTest::newRow("untouched") << "2041" << 2041;
    QTest::newRow("another number") << "1035" << 1035;
    QTest::newRow("emptied") << "" << 2041;
  }
  void typedModelWithoutRigctl() {
    QFETCH(QString, typed);
    QFETCH(int, model);
    RigSettings current;
    current.daemonModel = 2041;
    RigSettingsDialog dialog(current, QStringLiteral("/nonexistent/rigctl"));
    QVERIFY(waitListed(dialog));
    auto* models = part<QComboBox>(&dialog, "daemonModelCombo");
    QVERIFY(models->isEditable());
    QVERIFY(part<QLabel>(&dialog, "daemonModelNote")->text().startsWith(QStringLiteral("rigctl no disponible")));
    models->setEditText(typed);
    QCOMPARE(dialog.settings().daemonModel, model);
  }

  // A picture of the dialog to look at.
  void screenshot() {
    RigSettings s = frameKeys();
    s.startDaemon = true;
    s.daemonDevice = QStringLiteral("/dev/ttyUSB0");
    RigSettingsDialog dialog(s, kListProgram);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(waitListed(dialog));
    saveScreenshot(&dialog, QStringLiteral("rig_settings"));
  }

  // The digital modes' settings: shown, given back, and OK refused with the
  // reason while the azel.dat path cannot be written to.
  void digitalModes_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("problem");  // empty: OK closes the dialog
    QTest::newRow("no file") << QString() << QString();
    QTest::newRow("a file in the temporary folder") << "@/azel.dat" << QString();
    QTest::newRow("relative") << "azel.dat" << "la ruta de azel.dat debe ser absoluta";
    QTest::newRow("a folder") << "@" << "azel.dat debe ser un archivo, no una carpeta";
    QTest::newRow("folder not there") << "@/gone/azel.dat" << "la carpeta de azel.dat no existe: @/gone";
    QTest::newRow("control character") << "@/azel\x01.dat" << "la ruta de azel.dat tiene caracteres de control";
  }
  void digitalModes() {
    QFETCH(QString, typed);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    typed.replace(u'@', dir.path());
    problem.replace(u'@', dir.path());
    RigSettings in = frameKeys();
    in.txOncePerPeriod = true;
    in.trPeriodS = 120;
    RigSettingsDialog dialog(in, kListProgram);
    QVERIFY(part<QCheckBox>(&dialog, "rigTxOncePerPeriodCheck")->isChecked());
    QCOMPARE(part<QComboBox>(&dialog, "rigTrPeriodCombo")->currentData().toInt(), 120);
    QVERIFY(part<QLineEdit>(&dialog, "azelPathEdit")->text().isEmpty());
    part<QComboBox>(&dialog, "rigTrPeriodCombo")->setCurrentIndex(0);
    part<QLineEdit>(&dialog, "azelPathEdit")->setText(typed);
    part<QCheckBox>(&dialog, "azelExtraCheck")->setChecked(true);
    dialog.show();
    dialog.accept();
    QCOMPARE(part<QLabel>(&dialog, "rigSettingsProblem")->text(), problem);
    QCOMPARE(dialog.result(), problem.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(dialog.isVisible(), !problem.isEmpty());
    const RigSettings out = dialog.settings();
    QCOMPARE(out.trPeriodS, 15);
    QVERIFY(out.txOncePerPeriod && out.azelExtraLine);
    QCOMPARE(out.azelPath, problem.isEmpty() ? typed : QString());  // a refused path is never taken
    QCOMPARE(out.skedHz, in.skedHz);
    if (QTest::currentDataTag() == QLatin1String("folder not there"))
      saveScreenshot(&dialog, QStringLiteral("rig_settings_azel_refused"));
  }
};

QTEST_MAIN(RigSettingsDialogTest)
#include "rig_settings_dialog_test.moc"
