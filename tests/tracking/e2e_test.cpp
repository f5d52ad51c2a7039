// The whole round on the real services: start-up from a staged program
// folder launches trackd and passd, a live position appears, and a Yes to
// the exit question saves Config.txt and leaves none of its services behind.
// It needs the ports 5002 and 5555 free (run it where no other copy's
// services listen); it ends nothing it did not start.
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

    // Services that answer already would be kept, not started from here.
    for (const char* base : {"http://127.0.0.1:5002", "http://127.0.0.1:5555"})
      if (probeService(QLatin1String(base), QStringLiteral("/"), 1000).status != 0)
        QSKIP(qPrintable(QStringLiteral("%1 already answers; this test starts its own services").arg(base)));
    const QString trackd = dir.filePath(QStringLiteral("trackd"));
    const QString passd = dir.filePath(QStringLiteral("passd"));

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
      QTRY_VERIFY_WITH_TIMEOUT(!processesOfProgram(trackd).isEmpty(), 5000);
      QTRY_VERIFY_WITH_TIMEOUT(!processesOfProgram(passd).isEmpty(), 5000);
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
    QVERIFY(processesOfProgram(trackd).isEmpty());
    QVERIFY(processesOfProgram(passd).isEmpty());
    QFile config(dir.filePath(QStringLiteral("Config.txt")));
    QVERIFY(config.open(QIODevice::ReadOnly));
    QCOMPARE(config.readAll(),
             QByteArray("GRIDLOC=JJ00AA\r\nROTORES=1\r\nROTCOM=COM1\r\nROTTCPA=127.0.0.1\r\nROTTCPP=3000\r\n"
                        "DXGRID=\r\nEMEBEAM=\r\nEMETRX=80\r\n") + kRotatorConfigDefaults);
  }
};

QTEST_MAIN(EndToEndTest)
#include "e2e_test.moc"
