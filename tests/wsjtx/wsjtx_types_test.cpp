// The datagram types beyond Status and Heartbeat, both ways. Datagrams to
// read are written here by Qt's own QDataStream in the stream version of
// each schema (Qt 5.0 for schema 2, 5.4 for schema 3: texts as QByteArray,
// times as QTime and QDateTime, DT as a double, colours as QColor), so the
// reader is checked against Qt's layout, not against itself; what the writer
// makes is read back by QDataStream. Status and Heartbeat as the real
// WSJT-X 2.6.1 sent them (captured under Xvfb) are read too.
#include <QColor>
#include <QDataStream>
#include <QTest>
#include <QTimeZone>
#include <functional>

#include "wsjtx/wsjtx_message.h"

// Checks the datagram reader and writer against bytes laid out independently of them. Reading
// tests build a header and body through datagram(), pass the bytes to readWsjtxDatagram and
// compare either the decoded structure or the refusal; writing tests go the other way, parsing the
// result with QDataStream or comparing it byte for byte with what Qt writes. Slots ending in _data
// supply rows to the slot of the same name without the suffix. The tests share constant fixtures
// and no mutable state, so their order does not matter.
Q_DECLARE_METATYPE(WsjtxRefusal)

namespace {

// The versions differ for a time that is not UTC: Qt_5_0 converts it to UTC before writing, while
// Qt_5_4 writes the clock time as it stands and adds the offset or zone. Texts and integers have
// the same bytes in both.
QDataStream::Version streamVersion(quint32 schema) { return schema >= 3 ? QDataStream::Qt_5_4 : QDataStream::Qt_5_0; }

// A datagram: the header, then what `body` writes.
QByteArray datagram(quint32 type, quint32 schema, const std::function<void(QDataStream&)>& body,
                    const QByteArray& id = "WSJT-X") {
  QByteArray out;
  QDataStream s(&out, QIODevice::WriteOnly);
  // Set before anything is written, because body receives this same stream and its times must
  // follow the schema's layout.
  s.setVersion(streamVersion(schema));
  s << quint32(0xadbccbda) << schema << type << id;
  body(s);
  return out;
}

// Qt::UTC, not QTimeZone::utc(): the protocol's "UTC" kind.
const QDateTime kOff(QDate(2024, 3, 9), QTime(21, 14, 30), Qt::UTC);
// Twelve and a half minutes before kOff, so a reader that swapped the two times would fail the
// comparison.
const QDateTime kOn(QDate(2024, 3, 9), QTime(21, 2, 0), Qt::UTC);

// Writes the first `fields` of the 17 QSO fields in wire order, which lets a test play a sender
// that stops early. Time On is field 11 and the sender's own grid field 14; moving a line here
// changes what the counts in qsoLoggedShorter_data mean.
void writeQso(QDataStream& s, int fields = 17) {
  int n = 0;
  // Each call uses up one number, so once the limit is reached all later fields are skipped too
  // and no gap can appear. With fields = 11, the eleventh call compares 10 < 11 and writes kOn,
  // and the twelfth stops.
  const auto more = [&] { return n++ < fields; };
  if (more()) s << kOff;
  if (more()) s << QByteArray("DL7YC");
  if (more()) s << QByteArray("JO62");
  if (more()) s << quint64(1296065000);
  if (more()) s << QByteArray("Q65");
  if (more()) s << QByteArray("-24");
  if (more()) s << QByteArray("-27");
  if (more()) s << QByteArray("500");
  // Converted to bytes first, since streaming a QString would write UTF-16 and not the
  // length-prefixed UTF-8 used for texts here.
  if (more()) s << QString::fromUtf8("QSO en EME, señal débil").toUtf8();
  if (more()) s << QByteArray("Jörg");
  if (more()) s << kOn;
  if (more()) s << QByteArray("EA1ABC");
  if (more()) s << QByteArray("EA1ABC");
  if (more()) s << QByteArray("IN53");
  if (more()) s << QByteArray();  // null: no exchange
  if (more()) s << QByteArray("");
  if (more()) s << QByteArray("EME");
}

// Status and Heartbeat as WSJT-X 2.6.1 sent them: after a Configure with
// DX call K1JT and grid FN20 (MyCall EA1ABC, MyGrid IN53, FT8).
const QByteArray kRealHeartbeat = QByteArray::fromHex(
    "adbccbda00000002000000000000000657534a542d580000000300000005322e362e3100000000");
const QByteArray kRealStatus = QByteArray::fromHex(
    "adbccbda00000002000000010000000657534a542d580000000000d6c09000000003465438000000044b314a54000000032d3135000000"
    "03465438000000000005dc000005dc0000000645413141424300000004494e353300000004464e323000ffffffff0000ffffffffffffff"
    "ff0000000744656661756c74ffffffff");

}  // namespace

// Qt Test finds the private slots through the meta-object, which is why the class needs Q_OBJECT
// and the .moc include at the end of the file.
class WsjtxTypesTest : public QObject {
  Q_OBJECT

 private slots:
  void realWsjtxDatagrams() {
    const WsjtxReading hb = readWsjtxDatagram(kRealHeartbeat);
    QVERIFY(hb.message && hb.message->heartbeat);
    QCOMPARE(hb.message->schema, 2u);
    QCOMPARE(*hb.message->heartbeat->maxSchema, 3u);
    QCOMPARE(*hb.message->heartbeat->version, QStringLiteral("2.6.1"));
    const WsjtxReading st = readWsjtxDatagram(kRealStatus);
    QVERIFY(st.message && st.message->status);
    const WsjtxStatus& s = *st.message->status;
    QCOMPARE(*s.dialHz, 14074000ull);
    QCOMPARE(*s.mode, QStringLiteral("FT8"));
    QCOMPARE(*s.dxCall, QStringLiteral("K1JT"));
    QCOMPARE(*s.dxGrid, QStringLiteral("FN20"));
    QCOMPARE(*s.deCall, QStringLiteral("EA1ABC"));
    // The optional holds a value and that value is a null string: the field was in the datagram
    // but carried no text. A field missing from the datagram leaves the optional itself empty.
    QVERIFY(s.subMode->isNull());
    QCOMPARE(*s.frequencyTolerance, 0xffffffffu);
    QCOMPARE(*s.configurationName, QStringLiteral("Default"));
    // Cut anywhere inside its last field, it is refused whole.
    for (int cut = 1; cut <= 3; ++cut) QVERIFY(!readWsjtxDatagram(kRealStatus.chopped(cut)).message);
  }

  void decodeInBothSchemas_data() {
    QTest::addColumn<quint32>("schema");
    QTest::newRow("schema 2") << 2u;
    QTest::newRow("schema 3") << 3u;
  }
  void decodeInBothSchemas() {
    QFETCH(quint32, schema);
    // The C++ type of each value decides its width on the wire: qint32 and quint32 take four
    // bytes, a double eight and a bool one. Dropping a cast could shift all the fields after it.
    const QByteArray bytes = datagram(2, schema, [](QDataStream& s) {
      s << true << QTime(21, 1, 30) << qint32(-23) << -0.4 << quint32(1210) << QByteArray(":")
        << QByteArray("CQ EME DL7YC JO62") << true << false;
    });
    const WsjtxReading r = readWsjtxDatagram(bytes);
    QVERIFY(r.message && r.message->decode);
    const WsjtxDecode& d = *r.message->decode;
    QVERIFY(d.isNew);
    // Milliseconds since midnight, as QTime is streamed: 21:01:30 is 75690 seconds, so 75690000.
    QCOMPARE(d.timeMs, quint32((21 * 3600 + 60 + 30) * 1000));
    QCOMPARE(d.snrDb, -23);
    QCOMPARE(d.dtSecs, -0.4);
    QCOMPARE(d.dfHz, 1210u);
    QCOMPARE(d.mode, QStringLiteral(":"));
    QCOMPARE(d.text, QStringLiteral("CQ EME DL7YC JO62"));
    QCOMPARE(d.lowConfidence, std::optional<bool>(true));
    QCOMPARE(d.offAir, std::optional<bool>(false));
    // An older sender without the two flags.
    const WsjtxReading older = readWsjtxDatagram(bytes.chopped(2));
    // The two flags are one byte each, so chopping two bytes ends the datagram exactly after the
    // text. Absent flags must stay unset and not become false.
    QVERIFY(older.message && older.message->decode);
    QVERIFY(!older.message->decode->lowConfidence && !older.message->decode->offAir);
  }

  void qsoLoggedInBothSchemas_data() { decodeInBothSchemas_data(); }
  void qsoLoggedInBothSchemas() {
    QFETCH(quint32, schema);
    const WsjtxReading r = readWsjtxDatagram(datagram(5, schema, [](QDataStream& s) { writeQso(s); }));
    QVERIFY(r.message && r.message->qsoLogged);
    const WsjtxQsoLogged& q = *r.message->qsoLogged;
    QCOMPARE(q.timeOff, kOff);
    QCOMPARE(q.timeOn, kOn);
    // QDateTime equality compares instants, so the comparisons above would also pass for a time
    // held in another zone; the kind is checked separately.
    QCOMPARE(q.timeOff.timeSpec(), Qt::UTC);
    QCOMPARE(q.dxCall, QStringLiteral("DL7YC"));
    QCOMPARE(q.dxGrid, QStringLiteral("JO62"));
    QCOMPARE(q.txFrequencyHz, 1296065000ull);
    QCOMPARE(q.mode, QStringLiteral("Q65"));
    QCOMPARE(q.reportSent, QStringLiteral("-24"));
    QCOMPARE(q.reportReceived, QStringLiteral("-27"));
    QCOMPARE(q.txPower, QStringLiteral("500"));
    QCOMPARE(q.comments, QStringLiteral("QSO en EME, señal débil"));
    QCOMPARE(q.name, QStringLiteral("Jörg"));
    QCOMPARE(*q.operatorCall, QStringLiteral("EA1ABC"));
    QCOMPARE(*q.myCall, QStringLiteral("EA1ABC"));
    QCOMPARE(*q.myGrid, QStringLiteral("IN53"));
    QVERIFY(q.exchangeSent && q.exchangeSent->isNull());
    QVERIFY(q.exchangeReceived && q.exchangeReceived->isEmpty());
    QCOMPARE(*q.propagationMode, QStringLiteral("EME"));
  }

  // A time given as an offset from UTC (schema 3), or in the sender's local
  // time or an offset in schema 2 (which writes UTC), is read as UTC.
  void qsoLoggedWithAnOffset_data() {
    QTest::addColumn<quint32>("schema");
    QTest::addColumn<QDateTime>("timeOff");
    // Written as 23:14:30 with an offset of 7200 seconds after it; the reader has to subtract the
    // offset to get back to 21:14:30.
    QTest::newRow("offset, schema 3") << 3u << kOff.toOffsetFromUtc(2 * 3600);
    // Here the clock time is 16:14:30, but Qt_5_0 writes 21:14:30 with the kind byte still saying
    // "offset" and no offset following. A reader that expected one would take four bytes from the
    // next field.
    QTest::newRow("offset, schema 2") << 2u << kOff.toOffsetFromUtc(-5 * 3600);
    QTest::newRow("local, schema 2") << 2u << kOff.toLocalTime();
  }
  void qsoLoggedWithAnOffset() {
    QFETCH(quint32, schema);
    QFETCH(QDateTime, timeOff);
    // Puts the time under test in front of an ordinary QSO whose own Time Off is removed, so the
    // other fields stay valid.
    const WsjtxReading r = readWsjtxDatagram(datagram(5, schema, [&](QDataStream& s) {
      s << timeOff;
      QByteArray rest;
      QDataStream t(&rest, QIODevice::WriteOnly);
      // Fixed at Qt_5_4 for both schemas, which is harmless because the remaining time is UTC and
      // the texts do not depend on the version.
      t.setVersion(QDataStream::Qt_5_4);
      writeQso(t);
      // A UTC time takes 13 bytes: eight for the day number, four for the milliseconds and one for
      // the kind. writeRawData adds no length prefix, which streaming the QByteArray would do.
      s.writeRawData(rest.constData() + 13, int(rest.size() - 13));  // after the UTC time off
    }));
    QVERIFY(r.message && r.message->qsoLogged);
    QCOMPARE(r.message->qsoLogged->timeOff.toUTC(), kOff);
  }

  // An older sender stops after Time On; a field cut or missing before it
  // refuses the datagram.
  void qsoLoggedShorter_data() {
    QTest::addColumn<int>("fields");
    QTest::addColumn<bool>("read");
    QTest::newRow("up to time on") << 11 << true;
    QTest::newRow("up to my grid") << 14 << true;
    QTest::newRow("no time on") << 10 << false;
    QTest::newRow("time off only") << 1 << false;
  }
  void qsoLoggedShorter() {
    QFETCH(int, fields);
    QFETCH(bool, read);
    const WsjtxReading r = readWsjtxDatagram(datagram(5, 3, [&](QDataStream& s) { writeQso(s, fields); }));
    QCOMPARE(bool(r.message), read);
    if (read) {
      // Of the accepted rows, 11 fields stop before the grid and 14 end with it.
      QCOMPARE(r.message->qsoLogged->myGrid.has_value(), fields >= 14);
      QVERIFY(!r.message->qsoLogged->propagationMode);
    } else {
      // These datagrams end between fields, which gives Truncated. A cut inside a text is reported
      // as TextTooLong, because its length prefix then promises more bytes than remain.
      QCOMPARE(r.refusal, WsjtxRefusal::Truncated);
    }
  }

  void adifClearClose() {
    const QByteArray adif = "\n<adif_ver:5>3.1.0\n<programid:6>WSJT-X\n<EOH>\n<call:5>DL7YC <EOR>";
    const WsjtxReading a = readWsjtxDatagram(datagram(12, 3, [&](QDataStream& s) { s << adif; }));
    QVERIFY(a.message && a.message->loggedAdif);
    QCOMPARE(a.message->loggedAdif->adif, QString::fromUtf8(adif));
    // This text is complete, so the refusal comes from a limit on length and not from missing
    // bytes.
    const WsjtxReading big = readWsjtxDatagram(datagram(12, 3, [](QDataStream& s) { s << QByteArray(17000, 'x'); }));
    QCOMPARE(big.refusal, WsjtxRefusal::TextTooLong);
    const WsjtxReading clear = readWsjtxDatagram(datagram(3, 3, [](QDataStream& s) { s << quint8(2); }));
    QVERIFY(clear.message && clear.message->clear);
    QCOMPARE(clear.message->clear->window, std::optional<quint8>(2));
    // An empty body is a valid Clear with its window unset, whereas a Decode with an empty body is
    // refused as Truncated.
    const WsjtxReading oldClear = readWsjtxDatagram(datagram(3, 2, [](QDataStream&) {}));
    QVERIFY(oldClear.message && oldClear.message->clear && !oldClear.message->clear->window);
    const WsjtxReading close = readWsjtxDatagram(datagram(6, 3, [](QDataStream&) {}));
    QVERIFY(close.message && close.message->is(WsjtxType::Close));
  }

  // Numbers a field cannot hold, and fields cut: refused whole.
  void refusedWhole_data() {
    QTest::addColumn<QByteArray>("bytes");
    // A custom type can be a column because of the Q_DECLARE_METATYPE at the top.
    QTest::addColumn<WsjtxRefusal>("why");
    // Builds a Decode that is valid apart from the four values passed in, so a refusal can be
    // traced to the one a row spoils.
    const auto decode = [](QTime t, qint32 snr, double dt, quint32 df) {
      return datagram(2, 3, [=](QDataStream& s) {
        s << true << t << snr << dt << df << QByteArray("~") << QByteArray("K1JT DL7YC JO62") << false << false;
      });
    };
    const QTime t(12, 0);
    // A null QTime is streamed as 0xffffffff, far beyond the 86400000 milliseconds of a day.
    QTest::newRow("decode: no time") << decode(QTime(), -10, 0.1, 800) << WsjtxRefusal::BadValue;
    QTest::newRow("decode: SNR 1000 dB") << decode(t, 1000, 0.1, 800) << WsjtxRefusal::BadValue;
    // NaN compares false with any limit, so a check written as "below the minimum or above the
    // maximum" would let it through.
    QTest::newRow("decode: DT NaN") << decode(t, -10, std::nan(""), 800) << WsjtxRefusal::BadValue;
    QTest::newRow("decode: DT infinite") << decode(t, -10, HUGE_VAL, 800) << WsjtxRefusal::BadValue;
    QTest::newRow("decode: DF 4 GHz") << decode(t, -10, 0.1, 0xfffffff0u) << WsjtxRefusal::BadValue;
    // The ten bytes removed are the two flags and the last eight of the 15-byte message. Seven
    // bytes remain behind a prefix that says 15.
    QTest::newRow("decode: message cut") << decode(t, -10, 0.1, 800).chopped(10) << WsjtxRefusal::TextTooLong;
    QTest::newRow("decode: header only") << datagram(2, 3, [](QDataStream&) {}) << WsjtxRefusal::Truncated;
    // Three bytes replace the two flags, leaving one byte after the last known field. The datagram
    // is still accepted, so trailing data is no reason to refuse.
    QTest::newRow("decode: low confidence cut in the flags")
        << decode(t, -10, 0.1, 800).chopped(2) + QByteArray("\x01\x01\x01", 3) << WsjtxRefusal::None;
    // The byte 0xff never occurs in UTF-8. The length is right and the flags may be absent, so the
    // text is the sole reason for refusal.
    QTest::newRow("decode: not UTF-8") << datagram(2, 3, [](QDataStream& s) {
      s << true << QTime(1, 0) << qint32(0) << 0.0 << quint32(0) << QByteArray("~") << QByteArray("K1JT \xff");
    }) << WsjtxRefusal::BadText;
    const auto qsoWithTime = [](const QDateTime& off, quint32 schema = 3) {
      return datagram(5, schema, [=](QDataStream& s) {
        s << off;
        QByteArray rest;
        QDataStream r(&rest, QIODevice::WriteOnly);
        r.setVersion(QDataStream::Qt_5_4);
        writeQso(r);
        s.writeRawData(rest.constData() + 13, int(rest.size() - 13));
      });
    };
    // Schema 3 sends the sender's clock time marked as local without its zone, so it cannot be
    // turned into UTC. The same time in schema 2 is accepted, having been written as UTC.
    QTest::newRow("QSO: local time") << qsoWithTime(kOff.toLocalTime()) << WsjtxRefusal::BadValue;
    QTest::newRow("QSO: null time") << qsoWithTime(QDateTime()) << WsjtxRefusal::BadValue;
    QTest::newRow("QSO: year 1700") << qsoWithTime(QDateTime(QDate(1700, 1, 1), QTime(0, 0), QTimeZone::utc()))
                                    << WsjtxRefusal::BadValue;
    QTest::newRow("QSO: a zone by name")
        << qsoWithTime(QDateTime(QDate(2024, 1, 1), QTime(0, 0), QTimeZone("Europe/Madrid"))) << WsjtxRefusal::BadValue;
    // The offset is sixteen hours, 57600 seconds, beyond the +14:00 of the furthest civil time
    // zone.
    QTest::newRow("QSO: offset of a day")
        << qsoWithTime(QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::OffsetFromUTC, 16 * 3600))
        << WsjtxRefusal::BadValue;
    QTest::newRow("QSO: a text cut") << datagram(5, 3, [](QDataStream& s) { writeQso(s); }).chopped(1)
                                     << WsjtxRefusal::TextTooLong;
    // Window 2 is accepted in adifClearClose, so 3 is the first value past the upper end.
    QTest::newRow("clear: no such window") << datagram(3, 3, [](QDataStream& s) { s << quint8(3); })
                                           << WsjtxRefusal::BadValue;
  }
  void refusedWhole() {
    QFETCH(QByteArray, bytes);
    QFETCH(WsjtxRefusal, why);
    const WsjtxReading r = readWsjtxDatagram(bytes);
    QCOMPARE(r.refusal, why);
    // A reading has a message exactly when its refusal is None; callers may test either.
    QCOMPARE(r.message.has_value(), why == WsjtxRefusal::None);
  }

  // What is sent, read back by QDataStream field by field.
  void configureAsQtReadsIt() {
    WsjtxConfigure c;
    c.dxCall = QStringLiteral("DL7YC");
    c.dxGrid = QStringLiteral("JO62");
    c.rxDf = 1500;
    QByteArray bytes = writeWsjtxConfigure(QStringLiteral("WSJT-X - 10G"), c, 2);
    QDataStream s(&bytes, QIODevice::ReadOnly);
    s.setVersion(QDataStream::Qt_5_0);
    quint32 magic, schema, type, tolerance, period, rxDf;
    QByteArray id, mode, subMode, call, grid;
    bool fast, generate;
    // The extraction order is the wire order. The variables start uninitialised, so the status is
    // checked before their values are compared.
    s >> magic >> schema >> type >> id >> mode >> tolerance >> subMode >> fast >> period >> rxDf >> call >> grid >>
        generate;
    QCOMPARE(s.status(), QDataStream::Ok);
    // Nothing may follow the last field, so an extra field in the writer fails here.
    QVERIFY(s.atEnd());
    QCOMPARE(magic, 0xadbccbdau);
    QCOMPARE(schema, 2u);
    QCOMPARE(type, 15u);
    QCOMPARE(id, QByteArray("WSJT-X - 10G"));
    QVERIFY(mode.isEmpty() && subMode.isEmpty());
    // Tolerance and period were not set in c, and unset numbers go out with all bits set, not as
    // zero.
    QCOMPARE(tolerance, 0xffffffffu);
    QCOMPARE(period, 0xffffffffu);
    QCOMPARE(rxDf, 1500u);
    QCOMPARE(call, QByteArray("DL7YC"));
    QCOMPARE(grid, QByteArray("JO62"));
    QVERIFY(!fast && !generate);
  }

  void highlightAsQtWritesIt_data() {
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("foreground");
    QTest::newRow("colours") << QColor(255, 200, 0) << QColor(0, 0, 128, 200);
    QTest::newRow("cleared") << QColor() << QColor();
  }
  void highlightAsQtWritesIt() {
    QFETCH(QColor, background);
    QFETCH(QColor, foreground);
    // An invalid QColor stands for "no colour" and becomes an empty optional. Valid channels run
    // from 0 to 255, so the casts lose nothing.
    const auto colour = [](const QColor& c) {
      return c.isValid() ? std::optional<WsjtxColour>(WsjtxColour{quint8(c.red()), quint8(c.green()),
                                                                   quint8(c.blue()), quint8(c.alpha())})
                         : std::nullopt;
    };
    const QByteArray ours =
        writeWsjtxHighlight(QStringLiteral("WSJT-X"), {QStringLiteral("DL7YC"), colour(background), colour(foreground), false}, 3);
    // Qt streams a colour as a kind byte and five 16-bit numbers, with 8-bit channels widened by
    // repeating the byte: an alpha of 200 becomes 0xc8c8. The writer has to reproduce this, for
    // the invalid colour as well.
    const QByteArray qts = datagram(13, 3, [&](QDataStream& s) {
      s << QByteArray("DL7YC") << background << foreground << false;
    });
    // The whole datagram is compared, header included, so the id passed to the writer must equal
    // the default id of datagram(). Hex keeps a failure readable.
    QCOMPARE(ours.toHex(), qts.toHex());
  }
};

// Starts a QCoreApplication, so no display is needed; QColor is a plain value and works without a
// GUI application.
QTEST_GUILESS_MAIN(WsjtxTypesTest)
#include "wsjtx_types_test.moc"
