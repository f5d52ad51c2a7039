// The shared routines: clock, log line, locator, number reading, path loss,
// the settings file, the service life cycle and the number forms of the
// tracking window.
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include "shared/config_file.h"
#include "shared/listing_file.h"
#include "shared/clock_log.h"
#include "shared/locator_key_filter.h"
#include "shared/locator_numbers.h"
#include "shared/path_loss.h"
#include "shared/number_text.h"
#include "shared/seams.h"
#include "shared/services.h"

namespace {
// A missing file and an empty one both come back as an empty array. A check against non-empty text
// therefore fails plainly, and the polling checks further down can call this before the file
// exists.
QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// QVERIFY leaves only this helper when the open fails, so the calling test carries on with the
// failure already recorded. WriteOnly truncates an existing file, and the QFile destructor flushes
// and closes it before the caller goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}
}  // namespace

// QtTest runs the private slots in order and calls a slot once per row when a slot of the same
// name ending in _data exists. The tests share seams_, which stands in for the clock and the
// program folder. The file and service tests work in temporary folders that vanish when the test
// returns.
class SharedTest : public QObject {
  Q_OBJECT

  Seams seams_;

 private slots:
  // QtTest calls this after each test and after each data row, also when a check failed, so a
  // clock or folder override set by one test does not reach the next.
  void cleanup() { seams_ = Seams(); }

  // The first clock reading sits 900 ms into the last second of a year. Rounding to the nearest
  // second would carry it to 2025-01-01 00:00:00; dropping the milliseconds keeps 2024-12-31
  // 23:59:59. The second reading checks the zero padding of single digits.
  void utcNowDropsMilliseconds() {
    seams_.clock = [] { return QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 900), Qt::UTC); };
    QCOMPARE(formatUtc(seams_.utcNow()), QStringLiteral("2024-12-31 23:59:59"));
    seams_.clock = [] { return QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5, 0), Qt::UTC); };
    QCOMPARE(formatUtc(seams_.utcNow()), QStringLiteral("2025-01-02 03:04:05"));
  }

  // Rows count from 0, so after 500 entries the newest is row 499. It must also be the current
  // row, not merely the last one.
  void addLogAppendsAndSelects() {
    QListWidget list;
    for (int i = 0; i < 500; ++i) addLog(&list, QString::number(i));
    QCOMPARE(list.count(), 500);
    QCOMPARE(list.currentRow(), 499);
    QCOMPARE(list.currentItem()->text(), QStringLiteral("499"));
  }

  void locator_data() {
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<QString>("expected");
    // Longitude: 45.75 + 180 = 225.75, which is 11 fields of 20 degrees (L), 2 squares of 2
    // degrees, and 1.75 degrees left, or 21 steps of 5 minutes (V). Latitude: 12.25 + 90 = 102.25,
    // which is 10 fields of 10 degrees (K), 2 squares of 1 degree, and 0.25 left, or 6 steps of
    // 2.5 minutes (G).
    QTest::newRow("worked example") << 12.25 << 45.75 << "LK22VG";
    QTest::newRow("south-west corner") << -89.99 << -179.99 << "AA00AA";
    QTest::newRow("north-east corner") << 89.99 << 179.99 << "RR99XX";
    // The upper edges are neither wrapped nor clamped: 180 + 180 = 360 is 18 fields of 20 degrees,
    // which gives S, one letter past the R of the north-east corner. Latitude +90 gives the S in
    // second place in the same way.
    QTest::newRow("longitude +180") << 0.0 << 180.0 << "SJ00AA";
    QTest::newRow("latitude +90") << 90.0 << 0.0 << "JS00AA";
    QTest::newRow("reply of the live display") << 12.3 << -45.6 << "GK72EH";
  }
  void locator() {
    QFETCH(double, lat);
    QFETCH(double, lon);
    QTEST(locatorFromLatLon(lat, lon), "expected");
  }

  // Text that holds no number reads as 0 instead of reporting an error, so a caller cannot tell
  // "abc" from "0" by the result.
  void parseDecimal_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("comma") << "12,5" << 12.5;
    QTest::newRow("comma with blanks") << "  1,5  " << 1.5;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("blanks only") << "   " << 0.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("unit after") << "7.25 km" << 7.25;
    // The comma counts as a decimal point, so the number is already 1.234 when the real point
    // arrives and ends it. The result is not 1234.5.
    QTest::newRow("grouping stops at second point") << "1,234.5" << 1.234;
    QTest::newRow("line end") << "-45.6\r\n" << -45.6;
    QTest::newRow("exponent D") << "1.5D2" << 150.0;
    QTest::newRow("exponent e-") << "-2e-1" << -0.2;
    // Blanks are skipped wherever they stand, also between the sign and the digits: "- 1 2" reads
    // as -12.
    QTest::newRow("blanks inside") << "- 1 2" << -12.0;
    QTest::newRow("sign only") << "-" << 0.0;
    QTest::newRow("overflow is 0") << "1e999" << 0.0;
  }
  void parseDecimal() {
    QFETCH(QString, text);
    QFETCH(double, expected);
    // The leading :: is needed because inside the class the plain name finds this slot, which
    // takes no arguments, and hides the shared function.
    QCOMPARE(::parseDecimal(text), expected);
  }

  void pathLoss_data() {
    QTest::addColumn<double>("km");
    QTest::addColumn<double>("mhz");
    QTest::addColumn<double>("expected");
    // 20 log10(384400) is 111.70 and 20 log10(144) is 43.17, together 154.86. The free-space
    // constant for km and MHz, 32.44, brings that to 187.30. A constant of 32.45 would give 187.31
    // and miss the tolerance below.
    QTest::newRow("Moon at 144") << 384400.0 << 144.0 << 187.30;
    // A distance or frequency that is zero or negative has no usable logarithm. The result is then
    // 0 dB, not an infinity or NaN.
    QTest::newRow("distance 0") << 0.0 << 144.0 << 0.0;
    QTest::newRow("frequency -1") << 384400.0 << -1.0 << 0.0;
    QTest::newRow("negative distance") << -1.0 << 144.0 << 0.0;
  }
  void pathLoss() {
    QFETCH(double, km);
    QFETCH(double, mhz);
    QFETCH(double, expected);
    // The tolerance is half a unit of the second decimal. A NaN result fails here too, because
    // comparisons with NaN are false.
    QVERIFY(std::fabs(pathLossDb(km, mhz) - expected) < 0.005);
  }

  // The locator boxes' key rule: the plain rule (the tracking window's boxes)
  // and the visibility window's, which lets only the editing keys through
  // among the control keys and judges a many-character key by its first.
  void locatorKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("plain");
    QTest::addColumn<int>("visibility");
    const int pass = int(LocatorKeyAction::Pass), drop = int(LocatorKeyAction::Drop),
              upcase = int(LocatorKeyAction::Upcase);
    const int none = int(Qt::NoModifier), shift = int(Qt::ShiftModifier), ctrl = int(Qt::ControlModifier);
    QTest::newRow("small letter") << int(Qt::Key_K) << none << "k" << upcase << upcase;
    QTest::newRow("capital") << int(Qt::Key_K) << shift << "K" << pass << pass;
    QTest::newRow("digit") << int(Qt::Key_5) << none << "5" << pass << pass;
    QTest::newRow("slash") << int(Qt::Key_Slash) << none << "/" << pass << pass;
    QTest::newRow("other character") << int(Qt::Key_NumberSign) << shift << "#" << drop << drop;
    QTest::newRow("blank") << int(Qt::Key_Space) << none << " " << drop << drop;
    // The key code is 0, so the text alone decides. A small letter outside a to z is dropped, not
    // turned into a capital.
    QTest::newRow("accented letter") << 0 << none << QStringLiteral("\u00F1") << drop << drop;
    // With Ctrl held, V arrives as the control character 0x16. Both rules let it through, so the
    // shortcut still reaches the box.
    QTest::newRow("shortcut") << int(Qt::Key_V) << ctrl << "\x16" << pass << pass;
    QTest::newRow("arrow") << int(Qt::Key_Left) << none << "" << pass << pass;
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << none << "\b" << pass << pass;
    // Delete carries the character 0x7f, which lies above the blank. A test for characters below
    // 0x20 alone would miss it.
    QTest::newRow("delete") << int(Qt::Key_Delete) << none << "\x7f" << pass << pass;
    QTest::newRow("tab") << int(Qt::Key_Tab) << none << "\t" << pass << pass;
    // Here the two rules part: Return, Enter and Escape pass the plain rule but are not editing
    // keys for the visibility window. Ctrl does not rescue Enter there, although it lets V
    // through.
    QTest::newRow("return") << int(Qt::Key_Return) << none << "\r" << pass << drop;
    QTest::newRow("ctrl+enter") << int(Qt::Key_Enter) << ctrl << "\r" << pass << drop;
    QTest::newRow("escape") << int(Qt::Key_Escape) << none << "\x1b" << pass << drop;
    // The plain rule drops text of more than one character whatever it holds. The visibility rule
    // looks at the first one: "ab" is raised to capitals, "1#" passes in spite of its second
    // character, and "#a" is dropped.
    QTest::newRow("two characters, small first") << 0 << none << "ab" << drop << upcase;
    QTest::newRow("two characters, digit first") << 0 << none << "1#" << drop << pass;
    QTest::newRow("two characters, other first") << 0 << none << "#a" << drop << drop;
  }
  void locatorKeys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    const auto mods = Qt::KeyboardModifiers::fromInt(modifiers);
    // Called without rules, the classifier applies the plain rule; the visibility rule needs both
    // flags set.
    QTEST(int(classifyLocatorKey(key, mods, text)), "plain");
    const LocatorKeyRules visibilityBox{.editingKeysOnly = true, .firstCharacterDecides = true};
    QTEST(int(classifyLocatorKey(key, mods, text, visibilityBox)), "visibility");
  }

  void numberForms_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("general");
    QTest::addColumn<QString>("oneDecimal");
    QTest::newRow("whole") << 45.0 << "en_US" << "45" << "45.0";
    QTest::newRow("negative") << -0.5 << "en_US" << "-0.5" << "-0.5";
    // The locale supplies the decimal sign but no thousands separators: en_US would otherwise
    // write 384,400.5.
    QTest::newRow("no grouping") << 384400.5 << "en_US" << "384400.5" << "384400.5";
    QTest::newRow("comma locale") << 384400.5 << "de_DE" << "384400,5" << "384400,5";
    // The sum is 0.30000000000000004 when written with 17 digits. Fifteen significant digits hide
    // that error and leave 0.3.
    QTest::newRow("15 digits") << 0.1 + 0.2 << "en_US" << "0.3" << "0.3";
    QTest::newRow("no minus zero") << -0.0 << "en_US" << "0" << "0.0";
    // A half in the written decimal goes away from zero, so 374.65 becomes 374.7. Rounding to even
    // would give 374.6, which is the rule roundTenthHalfEven follows.
    QTest::newRow("half away from zero") << 374.65 << "en_US" << "374.65" << "374.7";
    QTest::newRow("small, no exponent") << 0.00001 << "en_US" << "0.00001" << "0.0";
  }
  void numberForms() {
    QFETCH(double, value);
    QFETCH(QString, locale);
    QTEST(generalNumberText(value, QLocale(locale)), "general");
    QTEST(oneDecimalText(value, QLocale(locale)), "oneDecimal");
  }

  void roundTenth_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    // 0.25 and 0.75 are exact in binary, so these are true ties: 2.5 tenths go to the even 2 and
    // 7.5 tenths to the even 8. The other two rows lie off the middle and go to the nearest tenth.
    QTest::newRow("0.25 to even") << 0.25 << 0.2;
    QTest::newRow("0.75 to even") << 0.75 << 0.8;
    QTest::newRow("-0.46") << -0.46 << -0.5;
    QTest::newRow("180.04") << 180.04 << 180.0;
  }
  void roundTenth() {
    QFETCH(double, value);
    QTEST(roundTenthHalfEven(value), "expected");
  }

  // --- settings file ---------------------------------------------------------

  void configFirstStart() {
    QTemporaryDir dir;
    // The override sends the settings file into the temporary folder, so the real Config.txt
    // beside the program is not touched.
    seams_.programFolderOverride = dir.path();
    QString error;
    QVERIFY(ensureConfigFile(seams_, &error));
    // Compared byte for byte, because the order of the keys and the CR LF ends are part of the
    // file's form.
    QCOMPARE(readFile(dir.filePath("Config.txt")),
             QByteArray("GRIDLOC=JJ00AA\r\nROTORES=1\r\nROTCOM=COM1\r\nROTTCPA=127.0.0.1\r\nROTTCPP=3000\r\n"));
    // An existing file is left alone.
    writeFile(dir.filePath("Config.txt"), "GRIDLOC=KP20AB\r\n");
    QVERIFY(ensureConfigFile(seams_, &error));
    QCOMPARE(readFile(dir.filePath("Config.txt")), QByteArray("GRIDLOC=KP20AB\r\n"));
  }

  void configRotores_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("serial");
    // Of the values tried here, those that read as 1 mean a serial rotor. An empty or unreadable
    // value counts as not serial, yet the key still counts as present.
    QTest::newRow("2") << QByteArray("ROTORES=2") << false;
    QTest::newRow("0") << QByteArray("ROTORES=0") << false;
    QTest::newRow("empty") << QByteArray("ROTORES=") << false;
    QTest::newRow("x") << QByteArray("ROTORES=x") << false;
    // Unlike parseDecimal, this reading does not take the comma as a decimal point: "1,5" ends at
    // the comma and gives 1, which means serial.
    QTest::newRow("1,5 reads 1, stops at the comma") << QByteArray("ROTORES=1,5") << true;
    QTest::newRow("1.0") << QByteArray("ROTORES=1.0") << true;
    QTest::newRow("1") << QByteArray("ROTORES=1") << true;
  }
  void configRotores() {
    QFETCH(QByteArray, line);
    const ConfigValues v = parseConfigText(line + "\r\n");
    // A line without a usable value must still set the option. An empty optional is kept for files
    // with no ROTORES line at all, and reading through it here would be undefined.
    QVERIFY(v.rotorSerial.has_value());
    QTEST(*v.rotorSerial, "serial");
  }

  void configLines() {
    // Keys anywhere in a line, every occurrence removed, last line wins,
    // lines ended by CR LF, a lone CR or a lone LF.
    const ConfigValues v = parseConfigText(
        "XGRIDLOC=AB\r\n"
        "ROTTCPA=10.0.0.1\rROTTCPA=10.0.0.2\n"
        "junk\r\n"
        "ROTTCPP=ROTTCPP=4533\r\n"
        "ROTCOM=COM3");
    // Removing the key from "XGRIDLOC=AB" leaves what stood on both sides of it, "XAB".
    // "ROTTCPP=ROTTCPP=4533" loses both keys and gives 4533.
    QCOMPARE(v.gridLoc.value_or("unset"), QStringLiteral("XAB"));
    QCOMPARE(v.rotTcpA.value_or("unset"), QStringLiteral("10.0.0.2"));
    QCOMPARE(v.rotTcpP.value_or("unset"), QStringLiteral("4533"));
    QCOMPARE(v.rotCom.value_or("unset"), QStringLiteral("COM3"));
    QVERIFY(!v.rotorSerial.has_value());

    // The blank after the equals sign is kept, so the value is " KP20AB" with its leading space.
    const ConfigValues blank = parseConfigText("GRIDLOC=\r\nGRIDLOC= KP20AB\r\n");
    QCOMPARE(blank.gridLoc.value_or("unset"), QStringLiteral(" KP20AB"));
    QVERIFY(!blank.rotTcpA.has_value());

    const ConfigValues emptied = parseConfigText("GRIDLOC=KP20AB\r\nGRIDLOC=\r\n");
    // The later empty line wins over KP20AB. The value is set but empty; had it been unset,
    // value_or would have returned "unset".
    QCOMPARE(emptied.gridLoc.value_or("unset"), QString());
  }

  void configWriteAndFailures() {
    QTemporaryDir dir;
    seams_.programFolderOverride = dir.path();
    // rotorSerial is left at its default, which the expected text below shows as ROTORES=2.
    // Setting it to true further down writes ROTORES=1.
    SavedConfig values;
    values.gridLoc = QStringLiteral("KP20AB");
    values.rotCom = QStringLiteral("COM5");
    values.rotTcpA = QStringLiteral("host");
    values.rotTcpP = QStringLiteral("12");
    values.dxGrid = QStringLiteral("PK23CF");
    values.emeBeam = QStringLiteral("2,5");
    values.emeTrx = QStringLiteral("45");
    QString error;
    QVERIFY(writeConfigFile(seams_, values, &error));
    const QByteArray written = readFile(dir.filePath("Config.txt"));
    QCOMPARE(written, QByteArray("GRIDLOC=KP20AB\r\nROTORES=2\r\nROTCOM=COM5\r\nROTTCPA=host\r\nROTTCPP=12\r\n"
                                 "DXGRID=PK23CF\r\nEMEBEAM=2,5\r\nEMETRX=45\r\n"));
    const ConfigValues back = parseConfigText(written);
    QCOMPARE(back.dxGrid.value_or(QString()), QStringLiteral("PK23CF"));
    // The beam width travels as text, so the comma in "2,5" comes back just as it was typed.
    QCOMPARE(back.emeBeam.value_or(QString()), QStringLiteral("2,5"));
    QCOMPARE(back.emeTrx.value_or(QString()), QStringLiteral("45"));
    // A file from before the EME settings leaves them unset.
    QVERIFY(!parseConfigText(defaultConfigText()).dxGrid.has_value());
    values.rotorSerial = true;
    QVERIFY(writeConfigFile(seams_, values, &error));
    QVERIFY(readFile(dir.filePath("Config.txt")).contains("ROTORES=1\r\n"));

    // A folder that does not exist: clear failures, nothing created.
    seams_.programFolderOverride = dir.filePath("no/such/folder");
    QVERIFY(!ensureConfigFile(seams_, &error));
    QVERIFY(error.contains("Config.txt"));
    QVERIFY(!writeConfigFile(seams_, values, &error));
    ConfigValues v;
    QVERIFY(!readConfigFile(seams_, &v, &error));

    // A folder named Config.txt is not an ordinary file: the save fails and
    // the folder is left as it was.
    QTemporaryDir other;
    seams_.programFolderOverride = other.path();
    QVERIFY(QDir(other.path()).mkdir("Config.txt"));
    // A folder with the right name must not pass for an existing settings file, so the first-start
    // check fails as well as the save.
    QVERIFY(!ensureConfigFile(seams_, &error));
    QVERIFY(!writeConfigFile(seams_, values, &error));
    QVERIFY(QFileInfo(other.filePath("Config.txt")).isDir());
  }

  void configWriteKeepsOldFileOnFailure() {
    // The superuser can write to a folder without write permission, so the save would succeed and
    // the test would prove nothing.
    if (getuid() == 0) QSKIP("permissions do not bind the superuser");
    QTemporaryDir dir;
    seams_.programFolderOverride = dir.path();
    writeFile(dir.filePath("Config.txt"), "GRIDLOC=OLD\r\n");
    // Taking write permission from the folder stops files from being created or renamed in it,
    // while Config.txt itself can still be opened for writing. The save must fail here, not fall
    // back to overwriting the old file in place.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QString error;
    const bool written = writeConfigFile(seams_, SavedConfig{}, &error);
    // Permission is given back before the checks, because a failing QVERIFY returns at once and
    // the temporary folder could then not be removed.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!written);
    QCOMPARE(readFile(dir.filePath("Config.txt")), QByteArray("GRIDLOC=OLD\r\n"));
  }

  // --- services --------------------------------------------------------------

  // The saved files' stamp and the report's long duration line carry the
  // locale's date and time without the zone name, and without the brackets
  // some locales put around it.
  void stampWithoutZone_data() {
    // The stamp is the general form made fit for a file name: slashes become underscores, colons
    // go, dots and blanks stay. So "8/7/26 11:50:30" turns into "8_7_26 115030".
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("general");
    QTest::addColumn<QString>("stamp");
    QTest::newRow("Spanish: zone in brackets") << "es_ES" << "8/7/26 11:50:30" << "8_7_26 115030";
    QTest::newRow("British") << "en_GB" << "08/07/2026 11:50:30" << "08_07_2026 115030";
    QTest::newRow("German") << "de_DE" << "08.07.26 11:50:30" << "08.07.26 115030";
    QTest::newRow("American, 12-hour") << "en_US" << "7/8/26 11:50:30 AM" << "7_8_26 115030 AM";
  }
  void stampWithoutZone() {
    QFETCH(QString, locale);
    const QDateTime at(QDate(2026, 7, 8), QTime(11, 50, 30));
    QTEST(generalDateTime(at.date(), at.time(), QLocale(locale)), "general");
    QTEST(fileStamp(at, QLocale(locale)), "stamp");
  }

  // Negative numbers are written with "-" whatever the locale's own minus
  // sign (the saved files are Windows-1252, which has no U+2212).
  void minusSignIsAscii() {
    // Swedish and Finnish number formats use U+2212 for minus, and British English serves as the
    // comparison. The decimal sign still comes from each locale. For -0.04 the signed form keeps
    // the minus on the rounded zero, while the plain form drops it.
    for (const char* name : {"sv_SE", "fi_FI", "en_GB"}) {
      const QLocale locale{QString::fromLatin1(name)};
      QCOMPARE(oneDecimalText(-3.25, locale), QString(QStringLiteral("-3") + locale.decimalPoint() + u'3'));
      QCOMPARE(signedOneDecimalText(-0.04, locale), QString(QStringLiteral("-0") + locale.decimalPoint() + u'0'));
      QCOMPARE(oneDecimalText(-0.04, locale), QString(QStringLiteral("0") + locale.decimalPoint() + u'0'));
    }
  }

  // A started service holds neither the terminal nor a pipe of the program:
  // its output goes to the null device, its errors to a log in the folder.
  void serviceOutputGoesToItsLog() {
    QTemporaryDir dir;
    // The process number makes the name unique to this run, so the kill by name below does not hit
    // a service of another run.
    const QString name = QStringLiteral("ovlg%1").arg(getpid());
    QFile script(dir.filePath(name));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The script writes one line to its error output, notes where its descriptors 0, 1 and 2 lead,
    // and then loops so that it stays alive to be killed. $$ remains the main shell's number
    // inside $( ), so the links read are the service's own, not those of readlink's pipe.
    script.write("#!/bin/sh\necho said >&2\n"
                 "a=$(readlink /proc/$$/fd/0); b=$(readlink /proc/$$/fd/1); c=$(readlink /proc/$$/fd/2)\n"
                 "printf '%s\\n' \"$a\" \"$b\" \"$c\" > fds.txt\n"
                 "while :; do sleep 0.2; done\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    QString error;
    QVERIFY2(startService(dir.path(), name, &error), qPrintable(error));
    const QByteArray expected = "/dev/null\n/dev/null\n" + dir.filePath(name + ".log").toLocal8Bit() + "\n";
    // The service runs on its own, so the file is polled until it is complete. The script writes
    // "said" before fds.txt, which lets the log be read next without another wait.
    QTRY_COMPARE_WITH_TIMEOUT(readFile(dir.filePath("fds.txt")), expected, 3000);
    QCOMPARE(readFile(dir.filePath(name + ".log")), QByteArray("said\n"));
    QCOMPARE(killProcessesByName(name), 1);
  }

  void serviceStartAndStop() {
    // The blank in the folder's name checks that the path reaches the service whole and is not
    // split into words.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/orvane svc-XXXXXX"));
    const QString name = QStringLiteral("ovsv%1").arg(getpid());
    QString error;
    QVERIFY(!startService(dir.path(), name, &error));  // missing
    QVERIFY(error.contains(name));
    QVERIFY(!isProcessRunning(name));

    QFile script(dir.filePath(name));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\npwd > where.txt\nwhile :; do sleep 0.2; done\n");
    script.close();
    // The file exists now but has no execute permission; a start must report that as a failure
    // too.
    QVERIFY2(!startService(dir.path(), name, &error), "not executable yet");
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    QVERIFY2(startService(dir.path(), name, &error), qPrintable(error));
    // A second start is not refused: two processes of the same name run side by side, which the
    // count of 2 below confirms.
    QVERIFY2(startService(dir.path(), name, &error), qPrintable(error));
    QTRY_VERIFY_WITH_TIMEOUT(isProcessRunning(name), 3000);
    QVERIFY(isProcessRunning(name.toUpper()));  // image names compare without case
    // The script writes to a relative path and records pwd, so this shows that the service runs
    // inside its own folder.
    QTRY_COMPARE_WITH_TIMEOUT(readFile(dir.filePath("where.txt")), (dir.path() + "\n").toLocal8Bit(), 3000);
    QTest::qWait(300);  // the second one is up as well
    QCOMPARE(killProcessesByName(name), 2);
    // There is no waiting here: when the kill returns, the processes must already be gone from the
    // process list. A further kill then finds none and returns 0.
    QVERIFY(!isProcessRunning(name));
    QCOMPARE(killProcessesByName(name), 0);
  }
};

QTEST_MAIN(SharedTest)
#include "shared_test.moc"
