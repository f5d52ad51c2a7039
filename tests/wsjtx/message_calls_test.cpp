// Who sent a decoded message, and the ADIF record of a logged QSO: tables of
// messages as the digital modes write them (and texts that are not), and
// ADIF texts in the layout WSJT-X logs (and broken ones).
#include <QTest>

#include "wsjtx/adif_record.h"
#include "wsjtx/message_calls.h"

// Runs two readers over fixed tables: callsInMessage, which picks the sender, its base call, its
// grid and the addressee out of a decoded message, and readAdifRecord, which accepts one logged
// contact or gives a reason for refusing it. isCallsign is also checked on its own with single
// words. Qt Test calls each _data slot before the slot of the same name and then runs that slot
// once per row, so a new case normally needs only a new row. The macro lets AdifRefusal be a
// column type in those tables.
Q_DECLARE_METATYPE(AdifRefusal)

class MessageCallsTest : public QObject {
  Q_OBJECT

 private slots:
  void callsInMessages_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("carries");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("to");
    // The message doubles as the row's name, so a failure prints the text that caused it. Base
    // differs from call only when the call has a prefix or suffix, as in PJ4/K1ABC with base
    // K1ABC.
    const auto row = [](const char* text, const char* call, const char* base, const char* grid, const char* to) {
      QTest::newRow(text) << QString::fromLatin1(text) << true << QString::fromLatin1(call) << QString::fromLatin1(base)
                          << QString::fromLatin1(grid) << QString::fromLatin1(to);
    };
    // The four empty texts are only fillers: the test returns before fetching them when nothing is
    // expected.
    const auto none = [](const char* text) {
      QTest::newRow(text) << QString::fromLatin1(text) << false << QString() << QString() << QString() << QString();
    };
    // A general call has no addressee, so the last column is empty. What stands between CQ and the
    // call, such as EME, DX or 290, must not be taken for the sender.
    row("CQ DL7YC JO62", "DL7YC", "DL7YC", "JO62", "");
    row("CQ EME DL7YC JO62", "DL7YC", "DL7YC", "JO62", "");
    row("CQ DX K1JT FN20", "K1JT", "K1JT", "FN20", "");
    row("CQ 290 K1JT FN20", "K1JT", "K1JT", "FN20", "");
    row("CQ K1JT", "K1JT", "K1JT", "", "");
    row("QRZ DL7YC JO62", "DL7YC", "DL7YC", "JO62", "");
    // In a directed message the addressee comes first and the sender second, so K1JT DL7YC JO62
    // gives DL7YC as the call and K1JT as the addressee.
    row("K1JT DL7YC JO62", "DL7YC", "DL7YC", "JO62", "K1JT");
    row("K1JT DL7YC JO62 OOO", "DL7YC", "DL7YC", "JO62", "K1JT");
    row("DL7YC K1JT -15", "K1JT", "K1JT", "", "DL7YC");
    row("DL7YC K1JT R-15", "K1JT", "K1JT", "", "DL7YC");
    row("DL7YC K1JT R+03", "K1JT", "K1JT", "", "DL7YC");
    row("DL7YC K1JT RRR", "K1JT", "K1JT", "", "DL7YC");
    row("DL7YC K1JT RR73", "K1JT", "K1JT", "", "DL7YC");  // RR73 is not a grid here
    row("DL7YC K1JT 73", "K1JT", "K1JT", "", "DL7YC");
    row("DL7YC K1JT RO", "K1JT", "K1JT", "", "DL7YC");
    row("DL7YC K1JT", "K1JT", "K1JT", "", "DL7YC");
    // The grid may follow a lone R and is still read, as EN37 here.
    row("K1ABC W9XYZ R EN37", "W9XYZ", "W9XYZ", "EN37", "K1ABC");
    row("CQ PJ4/K1ABC", "PJ4/K1ABC", "K1ABC", "", "");
    row("W9XYZ K1ABC/P FN42", "K1ABC/P", "K1ABC", "FN42", "W9XYZ");
    // Angle brackets around a call are dropped from the result, on either side. A bare <...> as
    // addressee leaves that column empty but does not hide the sender.
    row("<PJ4/K1ABC> W9XYZ -10", "W9XYZ", "W9XYZ", "", "PJ4/K1ABC");
    row("<...> W9XYZ -10", "W9XYZ", "W9XYZ", "", "");
    row("W9XYZ <PJ4/K1ABC> RR73", "PJ4/K1ABC", "K1ABC", "", "W9XYZ");
    // A short mark after the grid, a2 or ?, is tolerated, while a longer word such as EXTRA
    // refuses the whole message further down.
    row("K1JT DL7YC JO62 a2", "DL7YC", "DL7YC", "JO62", "K1JT");
    row("CQ DL7YC JO62 ?", "DL7YC", "DL7YC", "JO62", "");
    // Calls that start with a digit or carry a long number, as 2E0ABC and DL2022WM, must still
    // count as calls.
    row("CQ 2E0ABC IO91", "2E0ABC", "2E0ABC", "IO91", "");
    row("CQ 3DA0RU KG53", "3DA0RU", "3DA0RU", "KG53", "");
    row("CQ E51WL BH81", "E51WL", "E51WL", "BH81", "");
    row("CQ DL2022WM JO31", "DL2022WM", "DL2022WM", "JO31", "");
    row("CQ VP2E/K1ABC", "VP2E/K1ABC", "K1ABC", "", "");
    none("");
    none("CQ");
    none("CQ EME");
    none("CQ DX JO62");
    none("TNX 73 GL");
    none("DL7YC <...> -15");  // the sender not recovered
    none("K1JT DL7YC JO62 EXTRA");
    // Reports have two digits after the sign: -15 passes above, -150 does not.
    none("K1JT DL7YC -150");
    none("K1JT DL7YC RS73");  // RR74 would be a grid square; RS73 is none
    none("CQ DL7YC JO62 FN20");
    none("CQ DL7YC ZZ99");  // not a grid square
    // Matching is case sensitive; the same text in capitals is accepted in the first row.
    none("cq dl7yc jo62");
    none("K1JT/P/QRP/X W9XYZ");
    none("K1JT 73");
    none("PJ4 K1JT -10");  // PJ4 is no call
    none("K1JT DL7YC 559 0013");
  }
  void callsInMessages() {
    QFETCH(QString, text);
    QFETCH(bool, carries);
    const auto m = callsInMessage(text);
    // Compared first, because a failed QCOMPARE leaves the function. Past the next line m surely
    // holds a value, and the four fields can be read.
    QCOMPARE(m.has_value(), carries);
    if (!m) return;
    QFETCH(QString, call);
    QFETCH(QString, base);
    QFETCH(QString, grid);
    QFETCH(QString, to);
    QCOMPARE(m->call, call);
    QCOMPARE(m->baseCall, base);
    QCOMPARE(m->grid, grid);
    QCOMPARE(m->to, to);
  }

  void calls_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("isCall");
    for (const char* c : {"K1JT", "DL7YC", "HB9Q", "OH2BC", "9A1AA", "T88A", "3Y0J", "A61XX", "JA1ABC", "KH6/K1ABC",
                          "K1ABC/MM", "EA1ABC/QRP"})
      QTest::newRow(c) << QString::fromLatin1(c) << true;
    // The refused words probe the edges: no digit, too short, too long, an empty part beside a
    // slash, an overlong suffix, too many parts, small letters and a hyphen.
    for (const char* c : {"", "CQ", "73", "RR73", "JO62", "EME", "5W", "K1", "11ABC", "K1JTABCDE", "K1JT/", "/K1JT",
                          "K1JT//P", "K1JT/PORTABLE", "K1JT/P/Q/R", "k1jt", "K1-JT"})
      QTest::newRow(c[0] ? c : "empty") << QString::fromLatin1(c) << false;
  }
  void calls() {
    QFETCH(QString, call);
    QFETCH(bool, isCall);
    QCOMPARE(isCallsign(call), isCall);
  }

  void adifAsLogged() {
    // The layout of a QSO WSJT-X logs: a header, then one record on a line.
    const QString text = QStringLiteral(
        "\n<adif_ver:5>3.1.0\n<programid:6>WSJT-X\n<EOH>\n<call:5>DL7YC <gridsquare:4>JO62 <mode:3>Q65 "
        "<submode:4>Q65B <rst_sent:3>-24 <rst_rcvd:3>-27 <qso_date:8>20240309 <time_on:6>210200 "
        "<qso_date_off:8>20240309 <time_off:6>211430 <band:4>23cm <freq:11>1296.065000 <station_callsign:6>EA1ABC "
        "<my_gridsquare:4>IN53 <tx_pwr:3>500 <comment:16:S>QSO en EME, bien <name:4>Jörg <prop_mode:3>EME <EOR>");
    const AdifReading r = readAdifRecord(text);
    QCOMPARE(r.refusal, AdifRefusal::None);
    // Must stay ahead of the lines below, which dereference the record; QVERIFY returns from the
    // test when it is missing.
    QVERIFY(r.record);
    // The two header tags are counted without the EOH mark, and the 18 fields below without EOR.
    QCOMPARE(r.record->header.size(), 2);
    QCOMPARE(r.record->header[1].value, QStringLiteral("WSJT-X"));
    QCOMPARE(r.record->fields.size(), 18);
    QCOMPARE(r.record->value(QStringLiteral("call")), QStringLiteral("DL7YC"));
    QCOMPARE(r.record->value(QStringLiteral("freq")), QStringLiteral("1296.065000"));
    QCOMPARE(r.record->value(QStringLiteral("comment")), QStringLiteral("QSO en EME, bien"));
    // Field 12 is station_callsign, whose tag has no type; field 15 is comment, tagged 16:S.
    // Adding a field earlier in the text shifts both indexes.
    QCOMPARE(r.record->fields[12].type, QString());
    QCOMPARE(r.record->fields[15].type, QStringLiteral("S"));
    QCOMPARE(r.record->value(QStringLiteral("name")), QStringLiteral("Jörg"));  // length in characters
    QCOMPARE(r.record->value(QStringLiteral("prop_mode")), QStringLiteral("EME"));
    // An absent field reads as a null string.
    QVERIFY(r.record->value(QStringLiteral("state")).isNull());
    // A header of free text first, as ADI files have it.
    QVERIFY(readAdifRecord(QStringLiteral("Log of EA1ABC, 2024 <adif_ver:5>3.1.0 <EOH>") + text.mid(text.indexOf(u"<call"))).record);
    // No header at all, names in any case.
    const AdifReading bare = readAdifRecord(QStringLiteral("<CALL:4>K1JT<QSO_DATE:8>20240101<TIME_ON:4>0000<eor>\n"));
    QVERIFY(bare.record);
    // Field names are stored in small letters, however the text wrote them.
    QCOMPARE(bare.record->fields[0].name, QStringLiteral("call"));
  }

  void adifRefused_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<AdifRefusal>("why");
    // The three fields a record needs, with no EOR, so each row below can add just the one thing
    // that spoils it.
    const QString good = QStringLiteral("<call:4>K1JT <qso_date:8>20240309 <time_on:4>2102 ");
    QTest::newRow("no EOR") << good << AdifRefusal::NoRecord;
    QTest::newRow("empty") << QString() << AdifRefusal::NoRecord;
    QTest::newRow("header only") << QStringLiteral("WSJT-X log <EOH>") << AdifRefusal::NoRecord;
    QTest::newRow("two records") << good + QStringLiteral("<EOR>") + good + QStringLiteral("<EOR>") << AdifRefusal::NoRecord;
    // The tag claims 40 characters but only 10 are left in the text.
    QTest::newRow("value cut") << QStringLiteral("<call:40>K1JT <EOR>") << AdifRefusal::ValueCut;
    QTest::newRow("length not a number") << QStringLiteral("<call:x>K1JT ") + good + QStringLiteral("<EOR>") << AdifRefusal::BadTag;
    QTest::newRow("tag unclosed") << good + QStringLiteral("<name:3>Joe <EOR") << AdifRefusal::BadTag;
    QTest::newRow("no length") << good + QStringLiteral("<name>Joe <EOR>") << AdifRefusal::BadTag;
    QTest::newRow("type two letters") << good + QStringLiteral("<name:3:SS>Joe <EOR>") << AdifRefusal::BadTag;
    QTest::newRow("EOH twice") << QStringLiteral("<EOH><EOH>") + good + QStringLiteral("<EOR>") << AdifRefusal::BadTag;
    QTest::newRow("free text after a header tag")
        << QStringLiteral("<adif_ver:5>3.1.0 log <EOH>") + good + QStringLiteral("<EOR>") << AdifRefusal::TextBetween;
    // The text is also far shorter than 99999, so expecting BadTag rather than ValueCut fixes that
    // the bound on the length is checked first.
    QTest::newRow("length over the bound") << good + QStringLiteral("<notes:99999>x <EOR>") << AdifRefusal::BadTag;
    // The call field with its trailing space takes 13 characters, so mid(13) resumes at qso_date
    // and junk is the only stray text.
    QTest::newRow("text between fields") << QStringLiteral("<call:4>K1JT junk ") + good.mid(13) + QStringLiteral("<EOR>")
                                         << AdifRefusal::TextBetween;
    QTest::newRow("text after EOR") << good + QStringLiteral("<EOR> trailing") << AdifRefusal::TextBetween;
    // CALL repeats call: the case of the name does not matter, nor does the different value.
    QTest::newRow("a field twice") << good + QStringLiteral("<CALL:5>DL7YC <EOR>") << AdifRefusal::Duplicate;
    QTest::newRow("no call") << QStringLiteral("<qso_date:8>20240309 <time_on:4>2102 <EOR>") << AdifRefusal::MissingField;
    QTest::newRow("no time on") << QStringLiteral("<call:4>K1JT <qso_date:8>20240309 <EOR>") << AdifRefusal::MissingField;
    QTest::newRow("date 30 Feb") << QStringLiteral("<call:4>K1JT <qso_date:8>20240230 <time_on:4>2102 <EOR>")
                                 << AdifRefusal::BadValue;
    QTest::newRow("time 2460") << QStringLiteral("<call:4>K1JT <qso_date:8>20240309 <time_on:4>2460 <EOR>")
                               << AdifRefusal::BadValue;
    QTest::newRow("call not a call") << QStringLiteral("<call:4>TEST <qso_date:8>20240309 <time_on:4>2102 <EOR>")
                                     << AdifRefusal::BadValue;
    // Blanks alone hold no record either, so TooLong here means the size is judged before the
    // content.
    QTest::newRow("over the bound") << QString(kMaxAdifChars + 1, u' ') << AdifRefusal::TooLong;
  }
  void adifRefused() {
    QFETCH(QString, text);
    QFETCH(AdifRefusal, why);
    const AdifReading r = readAdifRecord(text);
    QCOMPARE(r.refusal, why);
    // A refusal never comes with a partly read record.
    QVERIFY(!r.record);
  }
};

// The readers need no windows, so the test runs on a plain core application without a display.
QTEST_GUILESS_MAIN(MessageCallsTest)
#include "message_calls_test.moc"
