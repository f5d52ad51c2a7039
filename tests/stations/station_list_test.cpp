// The station list's files and checks: a CALL3 file with lines of every kind,
// the CSV form with its quoting, refused lines with their numbers, repeated
// calls, the bounds, a save that fails part way; the windows route's request
// body and reply reading (with the distance and the Moon at each station), and the
// Doppler spread fields of the EME reply.
#include <signal.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <utility>

#include "client/eme_reply.h"
#include "client/windows_reply.h"
#include "stations/station_list.h"

namespace {

// Only the call and the locator go into the text, in list order, so comparing two results checks
// the order too but says nothing about elevation, bands or notes.
QStringList calls(const QList<Station>& stations) {
  QStringList out;
  for (const Station& s : stations) out << s.call + u' ' + s.grid;
  return out;
}

// A file that can't be opened gives the marker text instead of an empty array, so a missing file
// can't pass for an empty one.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}


// A file's text as bytes in one encoding ("utf-8", "utf-8 bom", "utf-16le",
// "utf-16le bom", "utf-16be", "utf-16be bom", "latin-1"), code unit by code
// unit.
QByteArray encoded(const QString& text, const QString& encoding) {
  if (encoding == QLatin1String("latin-1")) return text.toLatin1();
  // The part after the blank, "bom", only decides whether the mark is put in front; the text bytes
  // are the same either way.
  if (encoding.startsWith(QLatin1String("utf-8"))) return (encoding.endsWith(QLatin1String("bom")) ? "\xEF\xBB\xBF" : "") + text.toUtf8();
  // A name that gets this far and does not start with "utf-16le" is written high byte first, so a
  // misspelt encoding in a test row gives UTF-16 BE without any error.
  const bool little = encoding.startsWith(QLatin1String("utf-16le"));
  QByteArray out;
  if (encoding.endsWith(QLatin1String("bom"))) out = little ? "\xFF\xFE" : "\xFE\xFF";
  for (QChar c : text) {
    // K is U+004B: high 00 and low 4B, written 4B 00 in little endian and 00 4B in big endian.
    // These zero bytes are what the refusal of unmarked UTF-16 rests on.
    const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
    out.append(little ? low : high).append(little ? high : low);
  }
  return out;
}

// Logical lines joined with the given line ends; "mixed" takes CR LF, LF and
// CR in turn (never a CR before an empty line, which would read as CR LF).
QString joined(const QStringList& lines, const QString& ends) {
  static const QStringList cycle = {"\r\n", "\n", "\r"};
  QString out;
  for (qsizetype i = 0; i < lines.size(); ++i) out += lines[i] + (ends == QLatin1String("mixed") ? cycle[i % 3] : ends);
  return out;
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. The class has no members, so the tests share no state and each builds its
// own lists and files.
class StationListTest : public QObject {
  Q_OBJECT

 private slots:
  void call3LinesOfEveryKind() {
    // The numbers beside the lines are those the reader must report. It counts comment and blank
    // lines as well, so a line added here shifts the numbers expected below.
    const QByteArray file =
        "// CALL3.TXT as shared among EME stations\r\n"   // 1
        "K1JT,FN20QI,EME,,,,,\r\n"                          // 2
        "//W5UN,EM13,EME\r\n"                               // 3
        "OH2AXH,KP20,,,,,\r\n"                              // 4 no EME mark
        "DL7APV,JO62QM,EME\r\n"                             // 5
        "BAD CALL,JO62,EME\r\n"                             // 6 a blank in the call
        "PA3CSG,JO2,EME\r\n"                                // 7 grid too short
        "k1jt,fn20qj,eme,old 2023\r\n"                      // 8 K1JT again: this one counts
        ",,EME\r\n"                                         // 9 no call
        "\r\n"                                              // 10 blank
        "   \t\r\n"                                         // 11 blanks only
        "ZL3RC,RE66GQ,EME\r\n"                              // 12
        "G4SWX,IO92,EME,,,,\r\n"                            // 13
        "ZZZZ\r\n"                                          // 14 the end of the list
        "VK7MO,QE37PC,EME\r\n";                             // 15 after the end: not read
    const StationImport eme = readCall3(file);
    QVERIFY(eme.failure.isEmpty());
    // K1JT keeps the place of its first line but takes the locator of its second, FN20QJ. W5UN is
    // absent because its line is commented out, and VK7MO because it stands after ZZZZ.
    QCOMPARE(calls(eme.stations),
             QStringList({"K1JT FN20QJ", "DL7APV JO62QM", "ZL3RC RE66GQ", "G4SWX IO92"}));
    QCOMPARE(eme.problems.size(), 3);
    QVERIFY2(eme.problems[0].startsWith(QStringLiteral("línea 6: ")), qPrintable(eme.problems[0]));
    QVERIFY2(eme.problems[0].contains(QStringLiteral("BAD CALL")), qPrintable(eme.problems[0]));
    QVERIFY2(eme.problems[1].startsWith(QStringLiteral("línea 7: ")) && eme.problems[1].contains(QStringLiteral("JO2")),
             qPrintable(eme.problems[1]));
    QVERIFY2(eme.problems[2].startsWith(QStringLiteral("línea 9: ")), qPrintable(eme.problems[2]));
    QCOMPARE(eme.repeated.size(), 1);
    QVERIFY2(eme.repeated[0].startsWith(QStringLiteral("línea 8: K1JT")), qPrintable(eme.repeated[0]));
    // OH2AXH alone is counted; the commented-out W5UN is not.
    QCOMPARE(eme.skippedNotEme, 1);

    // The second argument takes in lines without the EME mark as well, so OH2AXH appears in its
    // file position and nothing is left to count as skipped.
    const StationImport all = readCall3(file, true);
    QCOMPARE(calls(all.stations),
             QStringList({"K1JT FN20QJ", "OH2AXH KP20", "DL7APV JO62QM", "ZL3RC RE66GQ", "G4SWX IO92"}));
    QCOMPARE(all.skippedNotEme, 0);
    // A CALL3 file is told from the CSV form by its content.
    QCOMPARE(calls(readStationFile(file).stations), calls(eme.stations));
  }

  // A CALL3 line without the EME mark is a station passed over when it
  // names a call and a locator, else a line that is no station, counted
  // apart by its number (with "all lines" it is a refused line with its
  // reason, as before).
  void call3LinesWithoutEme_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("station");
    QTest::newRow("station, empty mark") << QByteArray("G3LTF,IO91,,,") << true;
    QTest::newRow("station, other mark") << QByteArray("PA3CSG,JO21EI,CW") << true;
    QTest::newRow("station, lower case") << QByteArray("ok1dfc,jn79") << true;
    QTest::newRow("portable call") << QByteArray("VK0/ZS6XYZ,KF07PK,") << true;
    QTest::newRow("a heading") << QByteArray("Call,Grid,Mode") << false;
    QTest::newRow("a call alone") << QByteArray("VK7MO") << false;
    QTest::newRow("commas only") << QByteArray(",,,") << false;
    QTest::newRow("text") << QByteArray("see the web page for more") << false;
    QTest::newRow("a rule") << QByteArray("==========") << false;
    // JO6 has three characters and a locator needs at least four, so a good call is not enough to
    // make the line a station.
    QTest::newRow("call, locator cut") << QByteArray("DL7APV,JO6") << false;
    QTest::newRow("locator first") << QByteArray("JO62QM,DL7APV") << false;
  }
  void call3LinesWithoutEme() {
    QFETCH(QByteArray, line);
    QFETCH(bool, station);
    const QByteArray file = "K1JT,FN20QI,EME\r\n" + line + "\r\nDL7APV,JO62QM,EME\r\n";
    const StationImport got = readCall3(file);
    QCOMPARE(calls(got.stations), QStringList({"K1JT FN20QI", "DL7APV JO62QM"}));
    QVERIFY(got.problems.isEmpty());
    QCOMPARE(got.skippedNotEme, station ? 1 : 0);
    // Each row lands in exactly one of the two counts: a station adds 1 to skippedNotEme and
    // leaves this list empty, anything else puts 2 in this list and leaves the count at 0.
    QCOMPARE(got.unreadableLines, station ? QList<int>() : QList<int>{2});
    const StationImport all = readCall3(file, true);
    // With all lines taken, a station joins the two EME ones to make 3; any other line becomes a
    // problem instead, and unreadableLines stays empty so that it is not reported twice.
    QCOMPARE(all.stations.size(), station ? 3 : 2);
    QCOMPARE(all.problems.size(), station ? 0 : 1);
    if (!station) QVERIFY2(all.problems[0].startsWith(QStringLiteral("línea 2: ")), qPrintable(all.problems[0]));
    QVERIFY(all.unreadableLines.isEmpty());
  }

  // The same list read alike whatever its encoding and line ends: the
  // stations, the numbers of the refused lines, the lines without EME.
  void encodingsAndLineEnds_data() {
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("ends");
    const std::pair<const char*, const char*> lineEnds[] = {{"CR LF", "\r\n"}, {"LF", "\n"}, {"CR", "\r"}, {"mixed", "mixed"}};
    // Five encodings by four kinds of line end make 20 rows. UTF-16 without its mark is not among
    // them, because the readers refuse it.
    for (const char* encoding : {"utf-8", "utf-8 bom", "utf-16le bom", "utf-16be bom", "latin-1"})
      for (const auto& [name, ends] : lineEnds)
        QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(encoding, name))) << QString(encoding) << QString(ends);
  }
  void encodingsAndLineEnds() {
    QFETCH(QString, encoding);
    QFETCH(QString, ends);
    const QStringList call3 = {
        QStringLiteral("// Liste von Günter"),  // 1
        QStringLiteral("K1JT,FN20QI,EME,,,,"),   // 2
        QStringLiteral("OH2AXH,KP20,,,"),        // 3 no EME mark
        QStringLiteral("BAD CALL,JO62,EME"),     // 4 refused
        QString(),                               // 5
        QStringLiteral("DL7APV,JO62QM,EME"),     // 6
        QStringLiteral("ZZZZ"),                  // 7
        QStringLiteral("VK7MO,QE37PC,EME"),      // 8 after the end
    };
    const QByteArray call3Bytes = encoded(joined(call3, ends), encoding);
    // The reader for the format and the one that finds the format from the content must agree on
    // the same bytes.
    for (const StationImport& got : {readCall3(call3Bytes), readStationFile(call3Bytes)}) {
      QCOMPARE(got.failure, QString());
      QCOMPARE(got.stations, (QList<Station>{{"K1JT", "FN20QI", {}, {}, {}}, {"DL7APV", "JO62QM", {}, {}, {}}}));
      QCOMPARE(got.problems.size(), 1);
      QVERIFY2(got.problems[0].startsWith(QStringLiteral("línea 4: ")), qPrintable(got.problems[0]));
      QCOMPARE(got.skippedNotEme, 1);
    }

    // In the CSV form a line end inside quotes is of the file's kind too.
    const QString csvText = joined({QStringLiteral("call,grid,min_el_deg,bands,notes"),       // 1
                                    QStringLiteral("K1JT,FN20QI,5,144 1296,\"Joe, near Günter\""),  // 2
                                    QStringLiteral("G4SWX,IO92,,1296,\"two"),                 // 3
                                    QStringLiteral("lines\""),                                // 4
                                    QStringLiteral("W5UN,EM13ZZ,,,"),                         // 5 refused
                                    QString(),                                                // 6
                                    QStringLiteral("ZS6EME,KG44DC,2.5,,Tomás")},               // 7
                                   ends);
    const QByteArray csvBytes = encoded(csvText, encoding);
    for (const StationImport& got : {readStationsCsv(csvBytes), readStationFile(csvBytes)}) {
      QCOMPARE(got.failure, QString());
      // The break inside the quotes becomes one blank even when it is CR LF, two characters. An
      // empty elevation field gives no value rather than 0.
      QCOMPARE(got.stations, (QList<Station>{{"K1JT", "FN20QI", 5.0, "144 1296", QStringLiteral("Joe, near Günter")},
                                            {"G4SWX", "IO92", {}, "1296", "two lines"},
                                            {"ZS6EME", "KG44DC", 2.5, {}, QStringLiteral("Tomás")}}));
      QCOMPARE(got.problems.size(), 1);
      QVERIFY2(got.problems[0].startsWith(QStringLiteral("línea 5: ")), qPrintable(got.problems[0]));
    }
  }

  // A file that cannot be read for what it is gets refused whole, saying
  // why, by either reader, rather than read as a list of nothing.
  void undecodableFilesAreRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");  // a part of the refusal
    // Both texts are plain ASCII, so in UTF-16 every character has a zero byte, which gives an
    // unmarked file away.
    const QString call3 = QStringLiteral("K1JT,FN20QI,EME\r\nDL7APV,JO62QM,EME\r\nG4SWX,IO92,EME\r\n");
    const QString csv = QStringLiteral("call,grid\r\nK1JT,FN20QI\r\n");
    QTest::newRow("UTF-16 LE without its mark") << encoded(call3, "utf-16le") << "bytes nulos";
    QTest::newRow("UTF-16 BE without its mark") << encoded(call3, "utf-16be") << "bytes nulos";
    QTest::newRow("CSV in UTF-16 LE without its mark") << encoded(csv, "utf-16le") << "bytes nulos";
    // The length is given because a byte array made from a plain literal would stop at the first
    // NUL, here after 8 of the 16 bytes.
    QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) << "bytes nulos";
    // F6 is ö in Latin-1, and without the mark such a byte is accepted. The mark says the file is
    // UTF-8, so here the same byte makes it unreadable.
    QTest::newRow("UTF-8 mark, a byte that is not UTF-8")
        << "\xEF\xBB\xBF" + call3.toUtf8() + "G\xF6ran,JO89,EME\r\n" << "UTF-8";
    // The added line feed is one byte, half a UTF-16 unit, so the length becomes odd.
    QTest::newRow("UTF-16 LE mark, an odd byte at the end") << encoded(call3, "utf-16le bom") + "\n" << "UTF-16 LE";
    // D83D is the first half of a surrogate pair, but 000A, a line feed, follows in place of the
    // second half. The length is given because one of the bytes is zero.
    QTest::newRow("UTF-16 BE mark, half a surrogate pair")
        << encoded(call3, "utf-16be bom") + QByteArray("\xD8\x3D\x00\x0A", 4) << "UTF-16 BE";
    // The file decodes correctly as UTF-16; it is the character U+0000 in the text that gets it
    // refused.
    QTest::newRow("UTF-16 LE mark, a NUL character") << encoded(QStringLiteral("K1JT,FN20QI,EME") + QChar(0) + "\r\n", "utf-16le bom")
                                                     << "nulos";
    // The UTF-32 LE mark begins with FF FE, which is also the whole UTF-16 LE mark. The longer one
    // has to be recognised first, or the reason given would be the wrong one.
    QTest::newRow("UTF-32 LE") << QByteArray("\xFF\xFE\0\0K\0\0\0", 8) << "UTF-32";
    QTest::newRow("UTF-32 BE") << QByteArray("\0\0\xFE\xFF\0\0\0K", 8) << "UTF-32";
  }
  void undecodableFilesAreRefused() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    // All lines are asked for where the reader allows it, so garbled text can't slip through as
    // lines merely lacking the EME mark.
    for (const StationImport& got : {readCall3(bytes, true), readStationsCsv(bytes), readStationFile(bytes, true)}) {
      QVERIFY2(got.failure.contains(reason), qPrintable(got.failure));
      QVERIFY(got.stations.isEmpty());
      QVERIFY(got.problems.isEmpty());
      QCOMPARE(got.skippedNotEme, 0);
    }
  }

  void checkedCalls_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");  // empty: refused
    // Blanks around the call are dropped and its letters raised to capitals before it is checked.
    QTest::newRow("lower case") << " k1jt " << "K1JT";
    QTest::newRow("portable prefix") << "VK0/ZS6XYZ" << "VK0/ZS6XYZ";
    QTest::newRow("suffix") << "DL7APV/P" << "DL7APV/P";
    QTest::newRow("digit first") << "4X1AA" << "4X1AA";
    QTest::newRow("slash first") << "/K1JT" << "";
    QTest::newRow("slash last") << "K1JT/" << "";
    QTest::newRow("two slashes") << "K1//JT" << "";
    QTest::newRow("no digit") << "ABCD" << "";
    QTest::newRow("no letter") << "1234" << "";
    // K1 has both a letter and a digit, so only its length can refuse it.
    QTest::newRow("too short") << "K1" << "";
    QTest::newRow("too long") << "VK0/ZS6XYZ/MM1234" << "";
    QTest::newRow("dash") << "K1-JT" << "";
    // É is a letter in Unicode, so a check that asks only whether a character is a letter would
    // let it through.
    QTest::newRow("accent") << QString::fromUtf8("K1JTÉ") << "";
    QTest::newRow("comma") << "K1,JT" << "";
  }
  void checkedCalls() {
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QString why;
    QCOMPARE(checkedCall(typed, &why), kept);
    // A reason is given exactly when the call is refused; an accepted call leaves the text empty.
    QCOMPARE(why.isEmpty(), !kept.isEmpty());
  }

  void csvQuotingRoundTrip() {
    StationList list;
    list.put({"K1JT", "FN20QI", 5.0, "144 1296", "Joe, \"the\" big dish"});
    list.put({"ZS6EME", "KG44DC", std::nullopt, "", "two\nlines"});
    list.put({"OH2AXH", "KP20", 2.5, "432", "=HYPERLINK(\"x\")"});
    list.put({"DL7APV", "JO62QM", 0.0, "", " padded "});
    const QByteArray bytes = stationsCsvBytes(list.stations());
    // The elevation 5.0 is written as 5. The note is quoted because it holds a comma and quotes,
    // and each quote inside is doubled; the blank between the bands needs no quoting.
    QVERIFY(bytes.startsWith("call,grid,min_el_deg,bands,notes\r\nK1JT,FN20QI,5,144 1296,\"Joe, \"\"the\"\" big dish\"\r\n"));
    QVERIFY2(bytes.contains("OH2AXH,KP20,2.5,432,\"'=HYPERLINK(\"\"x\"\")\"\r\n"), bytes.constData());  // no formula in a spreadsheet
    const StationImport back = readStationsCsv(bytes);
    QVERIFY(back.problems.isEmpty());
    QCOMPARE(back.stations.size(), 4);
    QCOMPARE(back.stations[0], list.stations()[0]);
    QCOMPARE(back.stations[1].notes, QStringLiteral("two lines"));  // a line end in a note becomes a blank
    // The apostrophe written before the = is taken off again on reading, so the note comes back as
    // it was typed.
    QCOMPARE(back.stations[2], list.stations()[2]);
    QCOMPARE(back.stations[3].notes, QStringLiteral("padded"));
  }

  void csvRefusedLinesKeepTheirNumbers() {
    // Columns are found by their header names in any letter case, and the bands column may be
    // absent. The mark is a literal of its own because the C of Call is a hexadecimal digit and
    // would otherwise be read as part of the last escape.
    const QByteArray file =
        "\xEF\xBB\xBF" "Call,Grid,Notes,min_el_deg\r\n"        // 1: columns in another order, a byte-order mark
        "K1JT,FN20QI,\"a note\nover two lines\",5\r\n"        // 2-3
        "W5UN,EM13ZZ,,\r\n"                                    // 4: subsquare letters past X
        "VE1ALQ,FN74,,95\r\n"                                  // 5: min el too high
        "K1JT,FN20QJ,,\r\n"                                    // 6: repeated, this one counts
        "\r\n"                                                 // 7
        "RA3AQ,KO85,,\r\n"                                     // 8
        "ES6RQ,KO37,\"never closed\r\n";                       // 9: a quote left open
    const StationImport got = readStationsCsv(file);
    QVERIFY(got.failure.isEmpty());
    QCOMPARE(calls(got.stations), QStringList({"K1JT FN20QJ", "RA3AQ KO85"}));
    QCOMPARE(got.stations[0].notes, QString());  // the later line wins whole
    QCOMPARE(got.problems.size(), 3);
    QVERIFY2(got.problems[0].startsWith(QStringLiteral("línea 4: ")), qPrintable(got.problems[0]));
    QVERIFY2(got.problems[1].startsWith(QStringLiteral("línea 5: ")) && got.problems[1].contains(QStringLiteral("95")),
             qPrintable(got.problems[1]));
    QVERIFY2(got.problems[2].startsWith(QStringLiteral("línea 9: ")), qPrintable(got.problems[2]));
    // value(0) gives an empty text when the list is empty, so a missing report fails the check
    // instead of stopping the program.
    QVERIFY2(got.repeated.value(0).startsWith(QStringLiteral("línea 6: K1JT")), qPrintable(got.repeated.value(0)));

    // Without the columns named call and grid the file is refused whole, and so is an empty one,
    // which has no header at all.
    QVERIFY(!readStationsCsv("callsign,locator\r\nK1JT,FN20\r\n").failure.isEmpty());
    QVERIFY(!readStationsCsv("").failure.isEmpty());
  }

  void boundsOfAFile() {
    // One byte over the limit, and nothing but line ends, so the size is the only ground for
    // refusing it.
    QByteArray big(kMaxStationFileBytes + 1, '\n');
    QVERIFY(!readCall3(big).failure.isEmpty());
    QVERIFY(!readStationsCsv("call,grid\n" + big).failure.isEmpty());

    QByteArray many = "call,grid\n";
    // The calls K0AA, K1AA and so on are all different, so none is merged as a repeat and exactly
    // three exceed the limit.
    for (int i = 0; i < kMaxStations + 3; ++i) many += "K" + QByteArray::number(i) + "AA,JO22\n";
    const StationImport got = readStationsCsv(many);
    QCOMPARE(got.stations.size(), kMaxStations);
    // Too many stations do not refuse the file: the first kMaxStations are kept and each one
    // beyond them is reported.
    QCOMPARE(got.problems.size(), 3);

    StationList list;
    for (const Station& s : got.stations) QVERIFY(list.put(s));
    // A full list refuses a new call, while replacing one it holds, K1AA below, does not make it
    // longer and is allowed.
    QVERIFY(!list.put({"ZZ9ZZ", "JO22", {}, {}, {}}));
    QVERIFY(list.put({"K1AA", "FN20", {}, {}, {}}));  // a call already there is replaced
    QCOMPARE(list.gridForCall(QStringLiteral("k1aa")), QStringLiteral("FN20"));
    QCOMPARE(list.gridForCall(QStringLiteral("NOPE1")), QString());
  }

  // An import keeps what the operator typed that the file does not carry.
  void mergeKeepsTheOperatorsFields() {
    StationList list;
    list.put({"K1JT", "FN20QI", 10.0, "144", "sked Sat"});
    // The locator comes from the import; its missing elevation and empty bands and notes leave the
    // values already in the list.
    QVERIFY(list.merge({"K1JT", "FN20QJ", std::nullopt, "", ""}));
    QCOMPARE(list.stations()[0], Station({"K1JT", "FN20QJ", 10.0, "144", "sked Sat"}));
  }

  // The disk fills while the list is written: the old list keeps its bytes
  // and no temporary file stays behind.
  void failedSaveLeavesTheOldList() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stations.csv"));
    StationList before;
    before.put({"K1JT", "FN20QI", {}, {}, {}});
    QString error;
    QVERIFY(saveStationList(path, before, &error));
    const QByteArray old = readAll(path);

    StationList after = before;
    // Each added station takes at least 20 bytes in the CSV form, so the 50 of them come to about
    // 1000, far above the limit set below.
    for (int i = 0; i < 50; ++i) after.put({QStringLiteral("W%1AA").arg(i), "EM13", {}, {}, QStringLiteral("note %1").arg(i)});
    rlimit oldLimit{};
    ::getrlimit(RLIMIT_FSIZE, &oldLimit);
    // Only the soft limit is lowered. The hard one stays, so the process may raise the soft one
    // back afterwards.
    rlimit limit = oldLimit;
    // In the CSV form the old list takes 50 bytes, 34 for the header and 16 for K1JT, so it would
    // fit within 64; the new one can't.
    limit.rlim_cur = 64;
    // By default SIGXFSZ ends the process. Once it is ignored, a write past the limit returns an
    // error instead, which the save has to notice.
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    // The result is kept and checked only after the limit and the handler are restored. A failed
    // check returns from the test at once and would leave the 64-byte limit on every later test.
    const bool saved = saveStationList(path, after, &error);
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    ::signal(SIGXFSZ, oldHandler);
    QVERIFY(!saved);
    QVERIFY(!error.isEmpty());
    QCOMPARE(readAll(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"stations.csv"}));

    StationList loaded;
    QStringList problems;
    QVERIFY(loadStationList(path, &loaded, &problems, &error));
    QCOMPARE(loaded.stations(), before.stations());
    // A file that does not exist is not an error: the load succeeds with an empty list. The K1JT
    // loaded just before must be gone, so loading replaces what the list held.
    QVERIFY(loadStationList(dir.filePath(QStringLiteral("none.csv")), &loaded, &problems, &error));
    QVERIFY(loaded.isEmpty());
  }

  void windowsRequestAndReply() {
    WindowsRequest request;
    request.locator = QStringLiteral("JO22DI");
    // The height is text as typed, with a decimal comma, and must reach the body as the number
    // 10.5.
    request.height = QStringLiteral("10,5");
    request.utc = QDateTime(QDate(2026, 12, 18), QTime(21, 5, 7), Qt::UTC);
    request.hours = 36;
    request.bandText = QStringLiteral("1296");
    request.minElDeg = 5;
    request.stations = {{"K1JT", "FN20QI", std::nullopt}, {"ZL3RC", "RE66GQ", 12.5}};
    const QJsonObject body = QJsonDocument::fromJson(windowsRequestBody(request)).object();
    QCOMPARE(body.value("grid").toString(), QStringLiteral("JO22DI"));
    QCOMPARE(body.value("alt").toDouble(), 10.5);
    QCOMPARE(body.value("utc").toString(), QStringLiteral("2026-12-18 21:05:07"));
    QCOMPARE(body.value("hours").toInt(), 36);
    QCOMPARE(body.value("mhz").toDouble(), 1296.0);
    QCOMPARE(body.value("min_el").toDouble(), 5.0);
    const QJsonArray stations = body.value("stations").toArray();
    QCOMPARE(stations.size(), 2);
    // A station without its own lowest elevation has the key left out, not set to null.
    QVERIFY(!stations[0].toObject().contains("min_el"));
    QCOMPARE(stations[1].toObject().value("min_el").toDouble(), 12.5);

    // The two stations differ on purpose: K1JT has every field and times with a blank, ZL3RC has
    // nulls, no distance or Moon, and times with T and Z. K1JT's window lasts 5 h 4 min 53 s,
    // given as 304 whole minutes.
    const QByteArray good = R"({"from_utc":"2026-12-18 21:05:07","to_utc":"2026-12-19T21:05:07Z","stations":[
      {"call":"K1JT","grid":"FN20QI","up_now":true,"distance_km":5524.6,"moon_az_deg":101.25,"moon_el_deg":-3.5,"windows":[
        {"start_utc":"2026-12-18 21:05:07","end_utc":"2026-12-19 02:10:00","minutes":304,"mid_utc":"2026-12-18 23:37:33",
         "peak_el_deg":31.2,"dx_doppler_hz":-1234.5,"dx_doppler_uncertainty_hz":41.0,"dpol_deg":-12,"dgrd_db":-0.4,
         "sun_moon_deg":120.5,"grade":"excellent"}]},
      {"call":"ZL3RC","grid":"RE66GQ","up_now":false,"windows":[
        {"start_utc":"2026-12-19T08:00:00Z","end_utc":"2026-12-19T09:00:00Z","minutes":60,"mid_utc":"2026-12-19T08:30:00Z",
         "peak_el_deg":4.5,"dx_doppler_hz":300,"dx_doppler_uncertainty_hz":null,"dpol_deg":40,"dgrd_db":null,
         "sun_moon_deg":20,"grade":null}]}]})";
    const auto reply = parseWindowsReply(good);
    QVERIFY(reply);
    QCOMPARE(reply->to, QDateTime(QDate(2026, 12, 19), QTime(21, 5, 7), Qt::UTC));
    QCOMPARE(reply->stations.size(), 2);
    const CommonWindow& w = reply->stations[0].windows[0];
    QVERIFY(reply->stations[0].upNow);
    QCOMPARE(w.minutes, 304);
    // The -1 stands in for an absent value, so a field that was not read fails the comparison
    // instead of being read from an empty optional.
    QCOMPARE(w.dxDopplerUncertaintyHz.value_or(-1), 41.0);
    QCOMPARE(w.grade, QStringLiteral("excellent"));
    const CommonWindow& z = reply->stations[1].windows[0];
    QVERIFY(!z.dxDopplerUncertaintyHz && !z.dgrdDb && z.grade.isEmpty());
    QCOMPARE(z.start, QDateTime(QDate(2026, 12, 19), QTime(8, 0), Qt::UTC));
    QCOMPARE(reply->stations[0].distanceKm.value_or(-1), 5524.6);
    QCOMPARE(reply->stations[0].moonAzDeg.value_or(-1), 101.25);
    QCOMPARE(reply->stations[0].moonElDeg.value_or(-1), -3.5);
    // An older pass service without them: the table shows "—".
    QVERIFY(!reply->stations[1].distanceKm && !reply->stations[1].moonElDeg);

    // One bad field refuses the whole reply, not just its station. Among the cases are a window
    // ending at 20:00:00, before its start at 21:05:07, and a null Moon elevation, which is
    // refused although leaving that key out is allowed.
    for (const QByteArray& bad : {QByteArray("not json"), QByteArray(R"({"stations":[]})"),
                                  QByteArray(good).replace("\"minutes\":304", "\"minutes\":\"304\""),
                                  QByteArray(good).replace("2026-12-19 02:10:00", "2026-12-18 20:00:00"),
                                  QByteArray(good).replace("\"grade\":\"excellent\"", "\"grade\":3"),
                                  QByteArray(good).replace("2026-12-19T08:00:00Z", "soon"),
                                  QByteArray(good).replace("5524.6", "\"far\""),
                                  QByteArray(good).replace("-3.5", "null")})
      QVERIFY2(!parseWindowsReply(bad), bad.left(60).constData());

    // The instants in every form the reply may hold; a day or a time that
    // does not exist is refused in each.
    const struct {
      const char* text;
      // An empty entry means the text must be refused and give an invalid time. 29 February passes
      // in 2028, a leap year, but not in 2027; seconds may be left out, but a date without a time,
      // hour 24 and second 60 are refused.
      QDateTime utc;
    } instants[] = {
        {"2026-12-19 08:00:00", QDateTime(QDate(2026, 12, 19), QTime(8, 0), Qt::UTC)},
        {"2026-12-19T23:59:59Z", QDateTime(QDate(2026, 12, 19), QTime(23, 59, 59), Qt::UTC)},
        {"2026-12-19T08:00:01", QDateTime(QDate(2026, 12, 19), QTime(8, 0, 1), Qt::UTC)},
        {"2026-12-19 08:00:02Z", QDateTime(QDate(2026, 12, 19), QTime(8, 0, 2), Qt::UTC)},
        {" 2026-12-19 08:00:03 ", QDateTime(QDate(2026, 12, 19), QTime(8, 0, 3), Qt::UTC)},
        {"2026-12-19 08:04", QDateTime(QDate(2026, 12, 19), QTime(8, 4), Qt::UTC)},
        {"2028-02-29 12:00:00", QDateTime(QDate(2028, 2, 29), QTime(12, 0), Qt::UTC)},
        {"2027-02-29 12:00:00", {}},
        {"2026-13-01 12:00:00", {}},
        {"2026-00-10 12:00:00", {}},
        {"2026-12-19 24:00:00", {}},
        {"2026-12-19 23:60:00", {}},
        {"2026-12-19 23:59:60", {}},
        {"2026-12-19X08:00:00", {}},
        {"2026-12-19 08:0a:00", {}},
        {"2026/12/19 08:00:00", {}},
        {"2026-12-19", {}},
    };
    for (const auto& instant : instants) QCOMPARE(readReplyUtc(QString::fromLatin1(instant.text)), instant.utc);
  }

  void emeDopplerSpread() {
    // The values go in by position, and the last one is the uncertainty flag.
    EmeRequest request{"JO22DI", "2026-12-18 21:05:07", "10", "10368", "FN20", "", "", true};
    QVERIFY(emeRequestPath(request).endsWith(QStringLiteral("&dx=FN20&uncertainty=1")));
    request.uncertainty = false;
    // When the flag is off the parameter is missing altogether, rather than sent as 0.
    QVERIFY(!emeRequestPath(request).contains(QStringLiteral("uncertainty")));
    const QByteArray body = R"({"mhz":10368,"home":{"doppler_hz":100,"doppler_rate_hz_min":1,"echo_delay_s":2.5,
      "spread_hz":10,"pol_angle_deg":3,"sun_az_deg":1,"sun_el_deg":2,"sun_moon_deg":90,"dec_deg":5,
      "doppler_uncertainty_hz":2.5},
      "dx":{"az_deg":1,"el_deg":2,"doppler_hz":-300,"doppler_rate_hz_min":1,"spread_hz":1,"dpol_deg":1,
      "dpol_loss_db":0.1,"doppler_uncertainty_hz":187.0}})";
    const auto f = parseEmeReply(body);
    QVERIFY(f && f->dx);
    QCOMPARE(f->dopplerUncertaintyHz.value_or(-1), 2.5);
    QCOMPARE(f->dx->dopplerUncertaintyHz.value_or(-1), 187.0);
    // The replacement renames the key in both home and dx. The reply must still be read, with both
    // uncertainties absent.
    const auto plain = parseEmeReply(QByteArray(body).replace("\"doppler_uncertainty_hz\"", "\"other\""));
    QVERIFY(plain && !plain->dopplerUncertaintyHz && !plain->dx->dopplerUncertaintyHz);
  }
};

// This main starts Qt without a graphical application, so the tests need no display and can't
// create widgets.
QTEST_GUILESS_MAIN(StationListTest)
#include "station_list_test.moc"
