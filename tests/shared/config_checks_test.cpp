// Config.txt values that fail their checks: each falls back to its default,
// is named once in the tracking window's log, and the default is what the
// exit writes back. A good file loads without a word and saves unchanged.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "rig/rig_link.h"
#include "shared/config_checks.h"
#include "support/qt_test_helpers.h"
#include "tracking/tracking_window.h"

namespace {

// The first lines of every file below: all good.
const QByteArray kFirstLines = "GRIDLOC=KP20AB\r\nROTORES=2\r\nROTCOM=COM3\r\nROTTCPA=10.0.0.5\r\nROTTCPP=4000\r\n";

}  // namespace

// Drives a real TrackingWindow through a load and a save of a Config.txt in a temporary folder,
// then checks the log, the boxes, the radio link's settings and the bytes left on disk. init gives
// each test and each data row a fresh folder and points seams_ at it, so the window reads the file
// that writeConfig made. The order is write, load, look, save, because the save puts out what the
// load settled on. The locator test needs no window and calls isMaidenheadLocator directly.
class ConfigChecksTest : public QObject {
  Q_OBJECT

  Seams seams_;
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<MessageLog> messages_;

  QString path() const { return dir_->path() + QStringLiteral("/Config.txt"); }
  void writeConfig(const QByteArray& bytes) {
    QFile f(path());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
  }
  // The log's lines without their clock text.
  static QStringList logLines(const TrackingWindow& w) {
    QStringList lines;
    auto* log = part<QListWidget>(w, "logList");
    // The first 20 characters of an item are its clock text; if that width changes, the expected
    // log lines in this test no longer match.
    for (int i = 0; i < log->count(); ++i) lines << log->item(i)->text().mid(20);
    return lines;
  }

 private slots:
  void init() {
    seams_ = Seams();
    dir_ = std::make_unique<QTemporaryDir>();
    // The window takes its Config.txt from this folder, so a test does not touch a real one. It
    // has to be set after the reset of seams_, which would wipe it.
    seams_.programFolderOverride = dir_->path();
    messages_ = std::make_unique<MessageLog>(seams_);
  }
  void cleanup() {
    // messages_ was given seams_, so it goes first, before seams_ is overwritten.
    messages_.reset();
    seams_ = Seams();
  }

  // Each row's lines follow kFirstLines, so a key can come twice: ROTTCPP=4000 and then
  // ROTTCPP=-999. The later line counts, and a bad one falls back to the default 3000, not to the
  // earlier good 4000. The first lines must stay good, or the rows gain log lines they don't
  // expect.
  void badValues_data() {
    QTest::addColumn<QByteArray>("lines");  // after the good first lines
    QTest::addColumn<QString>("box");       // a box that shows the value used ("" for none)
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("log");
    // A piece of the file, looked for with contains: where it spans several lines it also checks
    // their order and that nothing stands between them.
    QTest::addColumn<QByteArray>("saved");  // in the file written at exit
    const auto row = [](const char* name, const QByteArray& lines, const QString& box, const QString& shown,
                        const QStringList& log, const QByteArray& saved) {
      QTest::newRow(name) << lines << box << shown << log << saved;
    };
    const QByteArray first = "GRIDLOC=KP20AB\r\nROTORES=2\r\nROTCOM=COM3\r\nROTTCPA=10.0.0.5\r\n";
    // The cases.
    row("port below range", "ROTTCPP=-999\r\n", "tcpPortEdit", "3000",
        {"Config.txt: ROTTCPP=-999 no es válido; se usa 3000"}, first + "ROTTCPP=3000\r\n");
    // Twenty digits are more than an unsigned 64-bit number holds, so this cannot be read as an
    // integer at all; the log still shows the digits as written.
    row("port far above range", "ROTTCPP=99999999999999999999\r\n", "tcpPortEdit", "3000",
        {"Config.txt: ROTTCPP=99999999999999999999 no es válido; se usa 3000"}, "ROTTCPP=3000\r\n");
    row("rotctld port", "ROTHLP=99999\r\n", "", "", {"Config.txt: ROTHLP=99999 no es válido; se usa 4533"},
        "ROTHLP=4533\r\n");
    // The length is given because a plain literal would end at the NUL: 8 for the key with its
    // sign, then 3, 1, 4 and 2 make 18. The log shows the NUL as a question mark.
    row("NUL in the rigctld host", QByteArray("RIGHOST=rig\0host\r\n", 18), "rigAddressEdit", "127.0.0.1:4532",
        {"Config.txt: RIGHOST=rig?host no es válido; se usa 127.0.0.1"}, "RIGHOST=127.0.0.1\r\n");
    // nan can be read as a number, yet it compares false with both ends of a range, so a test for
    // too low or too high alone would let it through.
    row("beam nan", "EMEBEAM=nan\r\n", "beamEdit", "", {"Config.txt: EMEBEAM=nan no es válido; se deja vacío"},
        "EMEBEAM=\r\n");
    row("Trx -1e308", "EMETRX=-1e308\r\n", "trxEdit", "80", {"Config.txt: EMETRX=-1e308 no es válido; se usa 80"},
        "EMETRX=80\r\n");
    // Cut to 32 bits this number is 1215752191, a positive int, so the range has to be tested
    // before any narrowing.
    row("radio model wraps an int", "RIGDMODEL=99999999999\r\n", "", "",
        {"Config.txt: RIGDMODEL=99999999999 no es válido; se usa 1"}, "RIGDMODEL=1\r\n");
    row("DX locator out of the ranges", "DXGRID=ZZ99ZZ\r\n", "dxLocatorEdit", "",
        {"Config.txt: DXGRID=ZZ99ZZ no es válido; se deja vacío"}, "DXGRID=\r\n");
    // The literal is split because \xff followed by 99 would be read as one longer hex escape. The
    // two bytes are not valid UTF-8, and the log shows each as the Latin-1 letter ÿ.
    row("DX locator of raw bytes", "DXGRID=\xff\xff" "99\r\n", "dxLocatorEdit", "",
        {QStringLiteral("Config.txt: DXGRID=ÿÿ99 no es válido; se deja vacío")}, "DXGRID=\r\n");
    // Every other kind of key.
    row("own locator of digits", "GRIDLOC=0000\r\n", "myLocatorEdit", "JJ00AA",
        {"Config.txt: GRIDLOC=0000 no es válido; se usa JJ00AA"}, "GRIDLOC=JJ00AA\r\n");
    row("address with a bell", "ROTTCPA=host\a\r\n", "tcpAddressEdit", "127.0.0.1",
        {"Config.txt: ROTTCPA=host? no es válido; se usa 127.0.0.1"}, "ROTTCPA=127.0.0.1\r\n");
    row("beam above 90", "EMEBEAM=91\r\n", "beamEdit", "", {"Config.txt: EMEBEAM=91 no es válido; se deja vacío"},
        "EMEBEAM=\r\n");
    // One above the top: goodFileIsQuiet loads 10000 without a word, so the limit is inclusive. 59
    // and 60 for ROTTRSEC, and 999999 and 1000000 for ROTDMODEL, pair up the same way.
    row("Trx above 10000 K", "EMETRX=10001\r\n", "trxEdit", "80",
        {"Config.txt: EMETRX=10001 no es válido; se usa 80"}, "EMETRX=80\r\n");
    row("rotator model above Hamlib's", "ROTDMODEL=1000000\r\n", "", "",
        {"Config.txt: ROTDMODEL=1000000 no es válido; se usa 1"}, "ROTDMODEL=1\r\n");
    row("park azimuth inf", "ROTPARKAZ=inf\r\n", "", "", {"Config.txt: ROTPARKAZ=inf no es válido; se usa 0"},
        "ROTPARKAZ=0\r\n");
    row("limit -1e308", "ROTAZMIN=-1e308\r\n", "", "", {"Config.txt: ROTAZMIN=-1e308 no es válido; se usa 0"},
        "ROTAZMIN=0\r\n");
    row("tolerance 0", "ROTTOL=0\r\n", "", "", {"Config.txt: ROTTOL=0 no es válido; se usa 1"}, "ROTTOL=1\r\n");
    row("T-R second 60", "ROTTRSEC=60\r\n", "", "", {"Config.txt: ROTTRSEC=60 no es válido; se usa 0"},
        "ROTTRSEC=0\r\n");
    // Each limit is good by itself; only the pair fails, as 50 is above 20. It gives one log line
    // for both keys, and both go back to their defaults.
    row("limits that make no range", "ROTELMIN=50\r\nROTELMAX=20\r\n", "", "",
        {"Config.txt: ROTELMIN=50 y ROTELMAX=20 no forman un margen; se usan 0 y 90"},
        "ROTELMIN=0\r\nROTELMAX=90\r\n");
    row("flag neither 0 nor 1", "ROTAUTOCON=yes\r\n", "", "", {"Config.txt: ROTAUTOCON=yes no es válido; se usa 0"},
        "ROTAUTOCON=0\r\n");
    row("radio port 0", "RIGPORT=0\r\n", "", "", {"Config.txt: RIGPORT=0 no es válido; se usa 4532"},
        "RIGPORT=4532\r\n");
    row("radio speed negative", "RIGDSPEED=-5\r\n", "", "", {"Config.txt: RIGDSPEED=-5 no es válido; se usa 9600"},
        "RIGDSPEED=9600\r\n");
    row("serial port this machine lacks", "ROTCOM=COM99\r\n", "", "",
        {"Config.txt: ROTCOM=COM99 no es válido; se usa COM1"}, "ROTCOM=COM1\r\n");
    row("two bad keys, a line each", "ROTTCPP=0\r\nEMETRX=nan\r\n", "", "",
        {"Config.txt: ROTTCPP=0 no es válido; se usa 3000", "Config.txt: EMETRX=nan no es válido; se usa 80"},
        "ROTTCPP=3000\r\nDXGRID=\r\nEMEBEAM=\r\nEMETRX=80\r\n");
    row("a Doppler mode beyond the last", "RIGMODE=7\r\n", "", "", {"Config.txt: RIGMODE=7 no es válido; se usa 0"},
        "RIGMODE=0\r\n");
    // The digital modes' keys: a bad value is not written back (its default never is).
    row("a T/R period no digital mode uses", "RIGTRPERIOD=45\r\n", "", "",
        {"Config.txt: RIGTRPERIOD=45 no es válido; se usa 60"}, "RIGAUTOCON=0\r\nBAND=");
    row("a relative azel.dat path", "AZELPATH=azel.dat\r\n", "", "",
        {"Config.txt: AZELPATH=azel.dat no es válido; se deja vacío"}, "RIGAUTOCON=0\r\nBAND=");
    // Naming a folder is not enough: it has to exist. The file itself need not, as
    // digitalModeKeysRoundTrip shows.
    row("azel.dat in a folder that is not there", "AZELPATH=/nonexistent-folder/azel.dat\r\n", "", "",
        {"Config.txt: AZELPATH=/nonexistent-folder/azel.dat no es válido; se deja vacío"}, "RIGAUTOCON=0\r\nBAND=");
    // The value has 66 characters, an escape character last. The log keeps the first 40, which are
    // /dev/ and 35 of the x's, and puts an ellipsis for the rest, so the escape does not reach it.
    row("a long value is cut in the log", "RIGDDEV=/dev/" + QByteArray(60, 'x') + "\x1b\r\n", "", "",
        {"Config.txt: RIGDDEV=/dev/" + QString(35, u'x') + "… no es válido; se deja vacío"}, "RIGDDEV=\r\n");
  }
  void badValues() {
    QFETCH(QByteArray, lines);
    QFETCH(QString, box);
    QFETCH(QByteArray, saved);
    writeConfig(kFirstLines + lines);
    TrackingWindow w(&seams_);
    w.loadSettings();
    if (!box.isEmpty()) QTEST(part<QLineEdit>(w, qPrintable(box))->text(), "shown");
    QTEST(logLines(w), "log");
    QVERIFY2(messages_->entries.isEmpty(), qPrintable(messages_->texts()));
    QString error;
    QVERIFY2(w.saveSettings(&error), qPrintable(error));
    const QByteArray written = fileBytes(path());
    QVERIFY2(written.contains(saved), written.constData());
    // Loading what was saved is quiet: the defaults pass every check.
    TrackingWindow again(&seams_);
    again.loadSettings();
    QCOMPARE(logLines(again), QStringList());
    QVERIFY(again.saveSettings(&error));
    // The second save gives the same bytes, so a value does not drift from one run to the next.
    QCOMPARE(fileBytes(path()), written);
  }

  // A file the program wrote itself, every key set to a good value other
  // than its default, loads without a word and is written back byte for byte.
  void goodFileIsQuiet() {
    // Text is kept as typed: the lower-case locator and the decimal comma of 2,5 must come back
    // unchanged. The digital modes' keys are left out, so the compare at the end also shows that
    // the save adds none of them at their defaults.
    const QByteArray file = kFirstLines +
                            "DXGRID=fn20\r\nEMEBEAM=2,5\r\nEMETRX=10000\r\n"
                            "ROTTOL=0.5\r\nROTAZMIN=-180\r\nROTAZMAX=450\r\nROTELMIN=5\r\nROTELMAX=80\r\nROTPARKAZ=180\r\n"
                            "ROTPARKEL=10\r\nROTPARKSET=1\r\nROTPREPOINT=1\r\nROTTRSEC=59\r\nROTAUTOCON=0\r\nROTC2=1\r\n"
                            "ROTHLA=rotor.local\r\nROTHLP=65535\r\nROTDSTART=1\r\nROTDMODEL=999999\r\n"
                            "ROTDDEV=/dev/ttyUSB1\r\nROTDSPEED=1000000\r\n"
                            "RIGMODE=3\r\nRIGSKED=144120000\r\nRIGSTEP=25\r\nRIGHOST=rig.local\r\nRIGPORT=1\r\nRIGDSTART=1\r\n"
                            "RIGDMODEL=3073\r\nRIGDDEV=/dev/ttyUSB0\r\nRIGDSPEED=0\r\nRIGAUTOCON=0\r\n"
                            "BAND=10368\r\nTRACKWHILEOPEN=0\r\n";
    writeConfig(file);
    TrackingWindow w(&seams_);
    w.loadSettings();
    QVERIFY2(logLines(w).isEmpty(), qPrintable(logLines(w).join(u'\n')));
    QString error;
    QVERIFY2(w.saveSettings(&error), qPrintable(error));
    QCOMPARE(fileBytes(path()), file);
  }

  // The digital modes' keys at other values than their defaults: written
  // after the others (the save folder, when there is one), in their order, the azel.dat path in UTF-8, and
  // read back byte for byte; the radio link holds them.
  void digitalModeKeysRoundTrip() {
    const QByteArray folder = dir_->path().toUtf8();
    // Without this folder AZELPATH would fail its check and be logged. azel.dat itself is not
    // made, and the load is still quiet.
    QVERIFY(QDir().mkdir(dir_->filePath(QStringLiteral("señal"))));
    const QByteArray file = kFirstLines +
                            "DXGRID=\r\nEMEBEAM=\r\nEMETRX=80\r\n"
                            "ROTTOL=1\r\nROTAZMIN=0\r\nROTAZMAX=360\r\nROTELMIN=0\r\nROTELMAX=90\r\nROTPARKAZ=0\r\n"
                            "ROTPARKEL=0\r\nROTPARKSET=0\r\nROTPREPOINT=0\r\nROTTRSEC=0\r\nROTAUTOCON=0\r\nROTC2=0\r\n"
                            "ROTHLA=127.0.0.1\r\nROTHLP=4533\r\nROTDSTART=0\r\nROTDMODEL=1\r\nROTDDEV=\r\nROTDSPEED=9600\r\n"
                            "RIGMODE=5\r\nRIGSKED=1296050000\r\nRIGSTEP=\r\nRIGHOST=127.0.0.1\r\nRIGPORT=4532\r\n"
                            "RIGDSTART=0\r\nRIGDMODEL=1\r\nRIGDDEV=\r\nRIGDSPEED=9600\r\nRIGAUTOCON=0\r\n"
                            "BAND=1296\r\nTRACKWHILEOPEN=1\r\n"
                            "RIGTXHOLD=1\r\nRIGTRPERIOD=30\r\nAZELPATH=" + folder + "/se\xc3\xb1" "al/azel.dat\r\nAZELEXTRA=1\r\n"
                            "RIGTXFOLLOW=1\r\n";
    writeConfig(file);
    TrackingWindow w(&seams_);
    w.loadSettings();
    QVERIFY2(logLines(w).isEmpty(), qPrintable(logLines(w).join(u'\n')));
    const RigSettings s = w.rigLink()->settings();
    QCOMPARE(s.mode, DopplerMode::OnDxEcho);
    QVERIFY(s.txOncePerPeriod);
    QCOMPARE(s.trPeriodS, 30);
    QCOMPARE(s.azelPath, dir_->filePath(QStringLiteral("señal/azel.dat")));
    QVERIFY(s.azelExtraLine);
    QVERIFY(s.txFollowWhileTransmitting);
    QString error;
    QVERIFY2(w.saveSettings(&error), qPrintable(error));
    QCOMPARE(fileBytes(path()), file);
  }

  // The locators a setting may hold are those the services take.
  void locators_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("good");
    for (const char* good : {"JO59", "JO59JW", "RR99XX", "AA00AA", "kp20le", " KP20AB"})
      QTest::newRow(good) << QString::fromLatin1(good) << true;
    // S is one past R, the last field letter, and Y one past X, the last subsquare letter; each is
    // tried in both places. The bracket [ comes right after Z in ASCII, which catches too wide a
    // letter range.
    for (const char* bad : {"", "JO5", "JO59J", "JO59JWA", "SA00AA", "AS00AA", "JO59YA", "JO59AY", "[[99", "0000",
                            "JOA9", "JO59\tJ"})
      QTest::newRow(bad) << QString::fromLatin1(bad) << false;
  }
  void locators() {
    QFETCH(QString, text);
    QTEST(isMaidenheadLocator(text), "good");
  }
};

QTEST_MAIN(ConfigChecksTest)
#include "config_checks_test.moc"
