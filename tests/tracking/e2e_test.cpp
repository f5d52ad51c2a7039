// The whole round on the real services: start-up from a staged program
// folder launches trackd and passd, a live position appears, and a Yes to
// the exit question saves Config.txt and leaves no service behind.
// It ends every trackd and passd of the user, so it runs on its own.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "shared/locator_numbers.h"
#include "shared/seams.h"
#include "shared/services.h"
#include "support/qt_test_helpers.h"
#include "tracking/tracking_window.h"

class EndToEndTest : public QObject {
  Q_OBJECT

  Seams seams_;

 private slots:
  void liveRoundTrip() {
    const QDir built(QStringLiteral(ORVANE_PROGRAM_DIR));
    QString kernel;
    for (const char* name : {"de440s.bsp", "de405.bsp"})
      if (built.exists(QLatin1String(name))) {
        kernel = QLatin1String(name);
        break;
      }
    for (const char* program : {"trackd", "passd"})
      if (!built.exists(QLatin1String(program)))
        QSKIP(qPrintable(QStringLiteral("%1 is not built in %2").arg(program, built.path())));
    if (kernel.isEmpty()) QSKIP(qPrintable(QStringLiteral("no ephemeris file in %1").arg(built.path())));

    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/orvane e2e-XXXXXX"));
    QVERIFY(dir.isValid());
    for (const QString& name : {QStringLiteral("trackd"), QStringLiteral("passd"), kernel}) {
      QVERIFY(QFile::copy(built.filePath(name), dir.filePath(name)));
    }
    for (const char* program : {"trackd", "passd"}) {
      QFile f(dir.filePath(QLatin1String(program)));
      QVERIFY(f.setPermissions(f.permissions() | QFileDevice::ExeOwner));
    }

    // Whatever runs now is not ours to test against.
    killProcessesByName(QLatin1String(kTrackdImage));
    killProcessesByName(QLatin1String(kPassdImage));

    seams_ = Seams();
    seams_.programFolderOverride = dir.path();
    MessageLog messages(seams_);
    messages.answer = QMessageBox::Yes;
    const auto questions = [&] {
      int asked = 0;
      for (const MessageLog::Entry& e : messages.entries)
        if (e.icon == QMessageBox::Question && e.text == QStringLiteral("Sale de Orvane 1.0.0?")) ++asked;
      return asked;
    };
    int ended = 0;
    {
      TrackingWindow w(&seams_);
      w.endProgram = [&] { ++ended; };
      QSignalSpy shown(&w, &TrackingWindow::positionShown);
      w.startUp();
      w.show();
      QTRY_VERIFY_WITH_TIMEOUT(isProcessRunning(QLatin1String(kTrackdImage)), 5000);
      QTRY_VERIFY_WITH_TIMEOUT(isProcessRunning(QLatin1String(kPassdImage)), 5000);
      QTRY_VERIFY_WITH_TIMEOUT(shown.size() > 0, 60000);

      const QString moonGrid = part<QLineEdit>(w, "moonLocatorEdit")->text();
      QCOMPARE(moonGrid.size(), 6);
      const double az = parseDecimal(part<QLineEdit>(w, "azimuthEdit")->text());
      QVERIFY(az >= 0 && az <= 360);
      QVERIFY(w.windowTitle().startsWith(QStringLiteral("Orvane 1.0.0 (")));

      w.close();
      QCOMPARE(questions(), 1);
      QCOMPARE(ended, 1);
    }
    QVERIFY(!isProcessRunning(QLatin1String(kTrackdImage)));
    QVERIFY(!isProcessRunning(QLatin1String(kPassdImage)));
    QFile config(dir.filePath(QStringLiteral("Config.txt")));
    QVERIFY(config.open(QIODevice::ReadOnly));
    QCOMPARE(config.readAll(),
             QByteArray("GRIDLOC=JJ00AA\r\nROTORES=1\r\nROTCOM=COM1\r\nROTTCPA=127.0.0.1\r\nROTTCPP=3000\r\n"
                        "DXGRID=\r\nEMEBEAM=\r\nEMETRX=80\r\n") + kRotatorConfigDefaults);
  }
};

QTEST_MAIN(EndToEndTest)
#include "e2e_test.moc"
