// azel.dat: each line's layout, the figures rounded as the readers expect,
// the files the real WSJT-X wrote given back byte for byte, one failure told once, and the file replaced whole, so that a reader
// reading as fast as it can never sees half of one.
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
                                             " 1296,  1235.0,  -12.35, -2500.0,   30.00,Doppler, R\n");
    AzelFigures tx = plain;
    tx.transmitting = true;
    QTest::newRow("transmitting, extra line") << tx << true
                                              << QByteArray("07:04:09,123.4, 34.6,Moon\n"
                                                            "07:04:09,250.1,-12.3,Sun\n"
                                                            "07:04:09,  0.0,  0.0,Source\n"
                                                            " 1296,  1235.0,  -12.35, -2500.0,   30.00,Doppler, T\n"
                                                            "-28.0,12.5,1.4,7.3,9.1,12.0,-2500\n");
    // Azimuths wrap once rounded, small figures never read "-0", low
    // elevations keep the five-character field, the MHz drop their fraction,
    // a 10 GHz own echo fills its eight characters and wider figures push
    // the line on rather than lose digits.
    AzelFigures edge = plain;
    edge.utc = QDateTime(QDate(2026, 12, 18), QTime(23, 59, 59), Qt::UTC);
    edge.moonAzDeg = 359.97;
    edge.moonElDeg = -0.04;
    edge.sunAzDeg = -0.3;
    edge.sunElDeg = -5;
    edge.mhz = 144.99;
    edge.dxDopplerHz = -0.4;
    edge.dxRateHzMin = -0.004;
    edge.selfDopplerHz = -24999.6;
    edge.selfRateHzMin = 0.004;
    edge.correctionHz = -0.3;
    edge.dpolDeg = edge.mnrDb = edge.dgrdDb = edge.dxSpreadHz = -0.01;
    QTest::newRow("edges") << edge << true
                           << QByteArray("23:59:59,  0.0,  0.0,Moon\n"
                                         "23:59:59,359.7, -5.0,Sun\n"
                                         "23:59:59,  0.0,  0.0,Source\n"
                                         "  144,     0.0,    0.00,-25000.0,    0.00,Doppler, R\n"
                                         "0.0,0.0,0.0,7.3,0.0,12.0,0\n");
    // The radio source the rotator follows, on the Source line as WSJT-X writes it.
    AzelFigures source = plain;
    source.sourceAzDeg = 359.96;
    source.sourceElDeg = 7.04;
    QTest::newRow("a source followed") << source << false
                                       << QByteArray("07:04:09,123.4, 34.6,Moon\n"
                                                     "07:04:09,250.1,-12.3,Sun\n"
                                                     "07:04:09,  0.0,  7.0,Source\n"
                                                     " 1296,  1235.0,  -12.35, -2500.0,   30.00,Doppler, R\n");
    AzelFigures wide = plain;
    wide.mhz = 122250.2;
    wide.selfDopplerHz = -290123.4;
    wide.selfRateHzMin = -12345.678;
    QTest::newRow("wider than the fields") << wide << false
                                           << QByteArray("07:04:09,123.4, 34.6,Moon\n"
                                                         "07:04:09,250.1,-12.3,Sun\n"
                                                         "07:04:09,  0.0,  0.0,Source\n"
                                                         "122250,  1235.0,  -12.35,-290123.0,-12345.68,Doppler, R\n");
  }
  void lines() {
    QFETCH(AzelFigures, figures);
    QFETCH(bool, extra);
    QFETCH(QByteArray, text);
    QCOMPARE(azelText(figures, extra), text);
  }

  // Each file the real WSJT-X 2.6.1 wrote (tests/data/azel/, named by its
  // dial frequency in MHz), given back as the figures it holds and the dial
  // it was written at: the same bytes, without the extra line. With the extra
  // line, WSJT-X's four lines stay as they are and one line follows them.
  void wsjtxFilesByteForByte_data() {
    QTest::addColumn<QString>("path");
    const QDir dir(QStringLiteral(ORVANE_TEST_DATA "/azel"));
    const QStringList files = dir.entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name);
    QVERIFY(files.size() >= 8);
    for (const QString& name : files) QTest::newRow(qPrintable(name)) << dir.filePath(name);
  }
  void wsjtxFilesByteForByte() {
    QFETCH(QString, path);
    const QByteArray wsjtx = readAll(path);
    const QList<QByteArray> lines = wsjtx.split('\n');
    QCOMPARE(lines.size(), 5);  // four lines, each ending in LF
    QVERIFY(lines[4].isEmpty());
    const auto field = [&lines](int line, int index) { return lines[line].split(',').value(index).trimmed(); };
    AzelFigures f;
    f.utc = QDateTime(QDate(2027, 1, 3), QTime::fromString(QString::fromLatin1(field(0, 0)), QStringLiteral("HH:mm:ss")),
                      Qt::UTC);
    QVERIFY(f.utc.isValid());
    f.moonAzDeg = field(0, 1).toDouble();
    f.moonElDeg = field(0, 2).toDouble();
    f.sunAzDeg = field(1, 1).toDouble();
    f.sunElDeg = field(1, 2).toDouble();
    f.mhz = QFileInfo(path).fileName().section(u'-', 0, 0).toDouble();  // the dial, not the file's whole MHz
    QVERIFY(f.mhz > 100);
    f.dxDopplerHz = field(3, 1).toDouble();
    f.dxRateHzMin = field(3, 2).toDouble();
    f.selfDopplerHz = field(3, 3).toDouble();
    f.selfRateHzMin = field(3, 4).toDouble();
    f.transmitting = field(3, 6) == "T";
    // Figures of our own, which WSJT-X's lines do not carry.
    f.correctionHz = -1379.4;
    f.dpolDeg = 71.4;
    f.mnrDb = 2;
    f.dgrdDb = -2.5;
    f.spreadHz = 14;
    f.dxSpreadHz = 15;
    f.polDeg = -30;
    QCOMPARE(azelText(f, false), wsjtx);
    const QByteArray extra = azelText(f, true);
    QVERIFY(extra.startsWith(wsjtx));
    QCOMPARE(extra.mid(wsjtx.size()), QByteArray("71.4,2.0,-2.5,14.0,15.0,-30.0,-1379\n"));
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
