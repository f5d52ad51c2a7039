// azel.dat: each line's layout, the figures rounded as the readers expect,
// one failure told once, and the file replaced whole, so that a reader
// reading as fast as it can never sees half of one.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>

#include "tracking/azel_file.h"

Q_DECLARE_METATYPE(AzelFigures)

namespace {

AzelFigures sample() {
  AzelFigures f;
  f.utc = QDateTime(QDate(2026, 12, 18), QTime(7, 4, 9), Qt::UTC);
  f.moonAzDeg = 123.44;
  f.moonElDeg = 34.56;
  f.sunAzDeg = 250.06;
  f.sunElDeg = -12.34;
  f.mhz = 1296.05;
  f.dxDopplerHz = 1234.6;
  f.dxRateHzMin = -12.345;
  f.selfDopplerHz = -2500.4;
  f.selfRateHzMin = 30.0;
  f.correctionHz = -2500.4;
  f.dpolDeg = -28.04;
  f.mnrDb = 12.46;
  f.dgrdDb = 1.44;
  f.spreadHz = 7.25;
  f.dxSpreadHz = 9.1;
  f.polDeg = 12.0;
  return f;
}

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class AzelFileTest : public QObject {
  Q_OBJECT

 private slots:
  void lines_data() {
    QTest::addColumn<AzelFigures>("figures");
    QTest::addColumn<bool>("extra");
    QTest::addColumn<QByteArray>("text");
    const AzelFigures plain = sample();
    QTest::newRow("receiving") << plain << false
                               << QByteArray("07:04:09,123.4, 34.6,Moon\n"
                                             "07:04:09,250.1,-12.3,Sun\n"
                                             "07:04:09,  0.0,  0.0,Source\n"
                                             "1296,1235,-12.35,-2500,30.00,-2500,R\n");
    AzelFigures tx = plain;
    tx.transmitting = true;
    QTest::newRow("transmitting, extra line") << tx << true
                                              << QByteArray("07:04:09,123.4, 34.6,Moon\n"
                                                            "07:04:09,250.1,-12.3,Sun\n"
                                                            "07:04:09,  0.0,  0.0,Source\n"
                                                            "1296,1235,-12.35,-2500,30.00,-2500,T\n"
                                                            "-28.0,12.5,1.4,7.3,9.1,12.0\n");
    // Azimuths wrap once rounded, small figures never read "-0", low
    // elevations keep the five-character field.
    AzelFigures edge = plain;
    edge.utc = QDateTime(QDate(2026, 12, 18), QTime(23, 59, 59), Qt::UTC);
    edge.moonAzDeg = 359.97;
    edge.moonElDeg = -0.04;
    edge.sunAzDeg = -0.3;
    edge.sunElDeg = -5;
    edge.mhz = 144.12;
    edge.dxDopplerHz = 0;
    edge.dxRateHzMin = -0.004;
    edge.selfDopplerHz = -0.4;
    edge.selfRateHzMin = 0.004;
    edge.correctionHz = 0;
    edge.dpolDeg = edge.mnrDb = edge.dgrdDb = edge.dxSpreadHz = -0.01;
    QTest::newRow("edges") << edge << true
                           << QByteArray("23:59:59,  0.0,  0.0,Moon\n"
                                         "23:59:59,359.7, -5.0,Sun\n"
                                         "23:59:59,  0.0,  0.0,Source\n"
                                         "144,0,0.00,0,0.00,0,R\n"
                                         "0.0,0.0,0.0,7.3,0.0,12.0\n");
  }
  void lines() {
    QFETCH(AzelFigures, figures);
    QFETCH(bool, extra);
    QFETCH(QByteArray, text);
    QCOMPARE(azelText(figures, extra), text);
  }

  // A reader never sees half a file: while the file is rewritten hundreds of
  // times with texts of two lengths, every read holds one of them whole; no
  // temporary file is left beside it.
  void aReaderNeverSeesHalfAFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("azel.dat"));
    AzelFile file;
    file.setPath(path);
    const AzelFigures a = sample();
    const QByteArray shortText = azelText(a, false), longText = azelText(a, true);
    QVERIFY(file.write(a, false));

    std::atomic<bool> stop{false};
    std::atomic<int> reads{0}, torn{0};
    QByteArray tornText;
    std::thread reader([&] {
      while (!stop) {
        const QByteArray seen = readAll(path);
        if (seen != shortText && seen != longText && torn++ == 0) tornText = seen;
        ++reads;
      }
    });
    for (int i = 0; i < 400; ++i) QVERIFY(file.write(a, i % 2 == 0));
    // Enough reads to have crossed many writes, however the machine is loaded.
    while (reads < 400) std::this_thread::yield();
    stop = true;
    reader.join();
    QVERIFY2(torn == 0, tornText.constData());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("azel.dat")});
  }

  // A folder that is gone: the write fails and says so once, however often
  // it is tried; written again once the folder is back, and a new failure is
  // told again.
  void aFailureIsToldOnce() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("gone"));
    AzelFile file;
    file.setPath(folder + QStringLiteral("/azel.dat"));
    QStringList told;
    for (int i = 0; i < 3; ++i) {
      QString failure;
      QVERIFY(!file.write(sample(), false, &failure));
      if (!failure.isEmpty()) told << failure;
    }
    QCOMPARE(told.size(), 1);
    QVERIFY2(told[0].startsWith(QDir::toNativeSeparators(folder + QStringLiteral("/azel.dat: "))), qPrintable(told[0]));
    QVERIFY(!QFile::exists(folder));

    QVERIFY(QDir().mkdir(folder));
    QString failure;
    QVERIFY(file.write(sample(), false, &failure));
    QVERIFY(failure.isEmpty());
    QCOMPARE(readAll(folder + QStringLiteral("/azel.dat")), azelText(sample(), false));
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(!file.write(sample(), false, &failure));
    QVERIFY(!failure.isEmpty());

    // No path: nothing is written, nothing fails.
    AzelFile off;
    QVERIFY(off.write(sample(), true, &failure));
  }
};

QTEST_GUILESS_MAIN(AzelFileTest)
#include "azel_file_test.moc"
