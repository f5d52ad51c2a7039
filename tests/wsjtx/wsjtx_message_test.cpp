// The datagram reader on datagrams built here from the published layout:
// both schemas, null texts, older shorter and newer longer Status messages,
// types read only by number, and datagrams refused whole.
#include <QTest>

#include "datagram_builder.h"
#include "wsjtx/wsjtx_message.h"

// Lets QVariant hold the enum, which Qt Test needs to carry the expected refusal through the "why"
// column and back out in QFETCH.
Q_DECLARE_METATYPE(WsjtxRefusal)

class WsjtxMessageTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs a slot named with _data first, then calls the slot of the same name once for each
  // row added here.
  void fullStatusInBothSchemas_data() {
    QTest::addColumn<quint32>("schema");
    // The cast matters: a value streamed into a row must have exactly the column's type, and a
    // plain 2 is an int.
    QTest::newRow("schema 2") << quint32(2);
    QTest::newRow("schema 3") << quint32(3);
  }
  void fullStatusInBothSchemas() {
    QFETCH(quint32, schema);
    StatusFields f;
    f.transmitting = true;
    f.specialOp = 7;
    f.dialHz = 10368100000ULL;  // over 32 bits
    const WsjtxReading r = readWsjtxDatagram(statusDatagram(QStringLiteral("WSJT-X"), f, schema).data());
    // QVERIFY leaves the test on failure, so the dereference below is not reached without a
    // message.
    QVERIFY(r.message);
    const WsjtxMessage& m = *r.message;
    QCOMPARE(m.schema, schema);
    QVERIFY(m.is(WsjtxType::Status));
    QCOMPARE(m.id, QStringLiteral("WSJT-X"));
    QVERIFY(m.status);
    const WsjtxStatus& s = *m.status;
    // Only transmitting, specialOp and dialHz were set above; the other values expected here are
    // the defaults of StatusFields.
    QCOMPARE(*s.dialHz, 10368100000ULL);
    QCOMPARE(*s.mode, QStringLiteral("Q65"));
    QCOMPARE(*s.dxCall, QStringLiteral("K1JT"));
    QCOMPARE(*s.report, QStringLiteral("-20"));
    QCOMPARE(*s.txEnabled, true);
    QCOMPARE(*s.transmitting, true);
    QCOMPARE(*s.decoding, false);
    QCOMPARE(*s.rxDf, 1000u);
    QCOMPARE(*s.deCall, QStringLiteral("EA1ABC"));
    QCOMPARE(*s.deGrid, QStringLiteral("IN53"));
    QCOMPARE(*s.dxGrid, QStringLiteral("FN20"));
    QCOMPARE(*s.subMode, QStringLiteral("A"));
    QCOMPARE(*s.specialOperation, quint8(7));
    QCOMPARE(*s.frequencyTolerance, 100u);
    QCOMPARE(*s.trPeriodSecs, 60u);
    QCOMPARE(*s.configurationName, QStringLiteral("EME"));
    QCOMPARE(*s.txMessage, QStringLiteral("K1JT EA1ABC IN53"));
  }

  // An older sender stops after any whole field: what came is read, the rest
  // is unset. A newer one adds fields: they are passed over.
  void shorterAndLongerStatus_data() {
    // How many Status fields the builder writes after the Id, counted in wire order: the dial
    // frequency is 1 and the Tx message 21.
    QTest::addColumn<int>("fields");
    QTest::addColumn<QByteArray>("extra");
    QTest::newRow("header only") << 0 << QByteArray();
    QTest::newRow("up to transmitting (oldest)") << 7 << QByteArray();
    QTest::newRow("up to the DX grid") << 13 << QByteArray();
    QTest::newRow("no T/R period") << 18 << QByteArray();
    QTest::newRow("no Tx message") << 20 << QByteArray();
    // The size 9 is given because the bytes begin with zeros, where a plain C string would end: a
    // length of 2, "hi", then three single bytes.
    QTest::newRow("all and newer fields") << 21 << QByteArray("\x00\x00\x00\x02hi\x01\x02\x03", 9);
  }
  void shorterAndLongerStatus() {
    QFETCH(int, fields);
    QFETCH(QByteArray, extra);
    StatusFields f;
    f.fields = fields;
    const WsjtxReading r = readWsjtxDatagram(statusDatagram(QStringLiteral("WSJT-X"), f).raw(extra).data());
    // Holds for the row with 0 fields too: a Status with nothing after its Id is still a Status,
    // with its fields unset.
    QVERIFY(r.message && r.message->status);
    const WsjtxStatus& s = *r.message->status;
    // Each threshold is the field's place in wire order. With 18 fields the DX grid (13) is set,
    // while the T/R period (19) and the Tx message (21) are not.
    QCOMPARE(s.dialHz.has_value(), fields >= 1);
    QCOMPARE(s.transmitting.has_value(), fields >= 7);
    QCOMPARE(s.dxGrid.has_value(), fields >= 13);
    QCOMPARE(s.trPeriodSecs.has_value(), fields >= 19);
    QCOMPARE(s.txMessage.has_value(), fields >= 21);
    if (fields >= 13) QCOMPARE(*s.dxGrid, QStringLiteral("FN20"));
  }

  void nullAndEmptyTexts() {
    Datagram d(1, QStringLiteral("WSJT-X"));
    // In wire order: dial frequency, mode, DX call (null), report (empty), Tx mode (null). The
    // datagram stops there, so one message shows a null text, an empty text and a field that never
    // came.
    d.u64(144174000).text(QStringLiteral("JT65")).nullText().text(QString()).nullText();
    const WsjtxReading r = readWsjtxDatagram(d.data());
    QVERIFY(r.message && r.message->status);
    const WsjtxStatus& s = *r.message->status;
    QVERIFY(s.dxCall && s.dxCall->isNull());
    QVERIFY(s.report && s.report->isEmpty() && !s.report->isNull());
    QVERIFY(s.txMode && s.txMode->isNull());
    // Unset, not false: a caller can tell a field that was not sent from one sent as off.
    QVERIFY(!s.txEnabled);
  }

  void heartbeatAndOtherTypes() {
    const WsjtxReading hb = readWsjtxDatagram(heartbeatDatagram(QStringLiteral("WSJT-X"), QStringLiteral("2.6.1")).data());
    QVERIFY(hb.message && hb.message->heartbeat);
    QCOMPARE(*hb.message->heartbeat->maxSchema, 3u);
    QCOMPARE(*hb.message->heartbeat->version, QStringLiteral("2.6.1"));
    QCOMPARE(*hb.message->heartbeat->revision, QStringLiteral("abc123"));
    // A Close, a Configure and a type no program has are read by number
    // only: whatever follows the Id is not looked at.
    for (quint32 type : {6u, 15u, 99u, 0xffffffffu}) {
      // Three bytes are too few even for a text's length, so a reader that tried to go on past the
      // Id would refuse the datagram.
      const WsjtxReading r = readWsjtxDatagram(Datagram(type, QStringLiteral("WSJT-X")).raw("\xff\xff\xff").data());
      QVERIFY2(r.message, qPrintable(QString::number(type)));
      QCOMPARE(r.message->type, type);
      QVERIFY(!r.message->status && !r.message->heartbeat);
    }
  }

  void refusedWhole_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<WsjtxRefusal>("why");
    const QString id = QStringLiteral("WSJT-X");
    const QByteArray status = statusDatagram(id, StatusFields{});
    // Too short to hold the magic number counts as a bad one, not as Truncated.
    QTest::newRow("empty") << QByteArray() << WsjtxRefusal::BadMagic;
    QTest::newRow("garbage") << QByteArray("GET / HTTP/1.1\r\n\r\n") << WsjtxRefusal::BadMagic;
    // Differs from the right magic number, adbccbda, in its last bit alone.
    QTest::newRow("wrong magic") << Datagram(1, id, 3, 0xadbccbdb).data() << WsjtxRefusal::BadMagic;
    QTest::newRow("schema 1") << Datagram(1, id, 1).data() << WsjtxRefusal::BadSchema;
    QTest::newRow("schema 4") << statusDatagram(id, StatusFields{}, 4).data() << WsjtxRefusal::BadSchema;
    // Eight bytes, magic number and schema; the next row adds the type and stops before the Id's
    // length.
    QTest::newRow("no type") << QByteArray::fromHex("adbccbda00000003") << WsjtxRefusal::Truncated;
    QTest::newRow("no Id") << QByteArray::fromHex("adbccbda0000000300000001") << WsjtxRefusal::Truncated;
    // The first 12 bytes are magic number, schema and type, four each; the length ffffffff after
    // them marks a null text.
    QTest::newRow("null Id") << Datagram(1, id).data().left(12) + QByteArray::fromHex("ffffffff") << WsjtxRefusal::NoId;
    QTest::newRow("empty Id") << Datagram(1, QString()).data() << WsjtxRefusal::NoId;
    QTest::newRow("Id with a control character") << Datagram(1, QStringLiteral("a\nb")).data() << WsjtxRefusal::BadText;
    // Four of the eight bytes of the dial frequency.
    QTest::newRow("dial frequency cut") << Datagram(1, id).u32(0).data() << WsjtxRefusal::Truncated;
    // The last field (the Tx message) cut: the rest of a good Status is not kept.
    QTest::newRow("last text cut") << status.chopped(3) << WsjtxRefusal::TextTooLong;
    // The Tx message, "K1JT EA1ABC IN53", is 16 bytes; taking 2 more leaves half of its four-byte
    // length. A cut length is Truncated, while a whole length with too few bytes behind it is
    // TextTooLong.
    QTest::newRow("last length cut") << status.left(status.size() - 16 - 2) << WsjtxRefusal::Truncated;
    QTest::newRow("text longer than the datagram")
        << Datagram(1, id).u64(1).u32(50).raw("Q65").data() << WsjtxRefusal::TextTooLong;
    // All 2000 bytes are there, so it is the reader's own limit that refuses, not the end of the
    // datagram.
    QTest::newRow("text over the bound") << Datagram(1, id).u64(1).bytes(QByteArray(2000, 'A')).data()
                                         << WsjtxRefusal::TextTooLong;
    // One below the null marker, so it is a real length. Added to an offset in 32 bits it would
    // wrap round and seem to fit.
    QTest::newRow("length near 4 GiB") << Datagram(1, id).u64(1).u32(0xfffffffe).data() << WsjtxRefusal::TextTooLong;
    QTest::newRow("Id over its bound") << Datagram(1, QString(200, u'X')).data() << WsjtxRefusal::TextTooLong;
    QTest::newRow("not UTF-8") << Datagram(1, id).u64(1).bytes("Q\xff\xfe").data() << WsjtxRefusal::BadText;
    // The revision "abc123" keeps its length of 6 but only three bytes; chopping 8 in the next row
    // removes the text and half of its length.
    QTest::newRow("heartbeat revision cut") << heartbeatDatagram(id, QStringLiteral("2.6.1")).data().chopped(3)
                                            << WsjtxRefusal::TextTooLong;
    QTest::newRow("heartbeat revision length cut") << heartbeatDatagram(id, QStringLiteral("2.6.1")).data().chopped(8)
                                                   << WsjtxRefusal::Truncated;
    // Bytes after a whole Status are otherwise passed over, so only the size can refuse this one.
    QTest::newRow("over 64 KiB") << (status + QByteArray(64 * 1024, '\0')) << WsjtxRefusal::TooLarge;
  }
  void refusedWhole() {
    QFETCH(QByteArray, bytes);
    QFETCH(WsjtxRefusal, why);
    const WsjtxReading r = readWsjtxDatagram(bytes);
    // No part of the message may be handed out, even where the fields before the bad one were read
    // well.
    QVERIFY(!r.message);
    QCOMPARE(r.refusal, why);
  }
};

QTEST_GUILESS_MAIN(WsjtxMessageTest)
#include "wsjtx_message_test.moc"
