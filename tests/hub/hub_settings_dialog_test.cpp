// The pointing hub's settings dialog on the offscreen platform: it shows the
// settings given, gives back what was edited, and keeps OK from taking
// settings that cannot be used (saying why) until they are mended.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include "hub/hub_settings_dialog.h"

class HubSettingsDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void editsAndRefuses() {
    HubSettings start;
    start.pstEnabled = true;
    start.manualTimeoutSecs = 90;
    HubSettingsDialog d(start);
    QCOMPARE(d.settings(), start);
    QVERIFY(!d.allowCommandsCheck->isChecked());  // off unless the operator turns it on

    d.rotctldCheck->setChecked(true);
    d.rotctldAddressEdit->setText(QStringLiteral("192.0.2.7"));  // not this machine's
    d.show();
    d.accept();
    QVERIFY(d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QCOMPARE(d.problemLabel->text(), QStringLiteral("«192.0.2.7» no es una dirección de este equipo"));

    d.rotctldAddressEdit->setText(QStringLiteral("127.0.0.1"));
    d.n1mmCheck->setChecked(true);
    d.n1mmPortSpin->setValue(12001);  // PstRotator's answer port
    d.accept();
    QVERIFY(d.problemLabel->text().startsWith(QStringLiteral("N1MM y PstRotator")));

    d.n1mmPortSpin->setValue(12040);
    d.allowCommandsCheck->setChecked(true);
    d.timeoutSpin->setValue(0);
    d.accept();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    HubSettings want = start;
    want.rotctldEnabled = want.n1mmEnabled = want.allowCommands = true;
    want.manualTimeoutSecs = 0;
    QCOMPARE(d.settings(), want);
  }
};

QTEST_MAIN(HubSettingsDialogTest)
#include "hub_settings_dialog_test.moc"
