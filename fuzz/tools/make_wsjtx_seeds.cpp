// Writes the seed datagrams of fuzz_wsjtx into the folder given: heartbeats,
// Status messages of both schemas, shorter and longer, with null texts,
// decodes, logged QSOs (fields and ADIF), a Clear, and a few other types. Build and run by hand:
//   g++ -std=c++20 -fPIC -I tests/wsjtx $(pkg-config --cflags Qt6Core) fuzz/tools/make_wsjtx_seeds.cpp \
//     $(pkg-config --libs Qt6Core) -o /tmp/mk && /tmp/mk fuzz/corpus/wsjtx
#include <QFile>

#include "datagram_builder.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const QString dir = QString::fromLocal8Bit(argv[1]);
  int n = 0;
  const auto write = [&](const QByteArray& bytes) {
    QFile f(QStringLiteral("%1/seed-%2").arg(dir).arg(++n, 2, 10, QLatin1Char('0')));
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
  };
  bool ok = write(heartbeatDatagram(QStringLiteral("WSJT-X"), QStringLiteral("2.6.1"), QStringLiteral("d28164"), 2));
  ok = ok && write(heartbeatDatagram(QStringLiteral("WSJT-X - rig2"), QStringLiteral("2.7.0")));
  StatusFields f;
  ok = ok && write(statusDatagram(QStringLiteral("WSJT-X"), f, 2));
  f.transmitting = true;
  f.trPeriod = 120;
  ok = ok && write(statusDatagram(QStringLiteral("WSJT-X"), f, 3).raw(QByteArray("\0\0\0\x03new\x01", 8)));
  for (int fields : {1, 7, 13, 19}) {
    f.fields = fields;
    ok = ok && write(statusDatagram(QStringLiteral("WSJT-X"), f));
  }
  ok = ok && write(Datagram(1, QStringLiteral("WSJT-X")).u64(144174000).text(QStringLiteral("JT65")).nullText().nullText());
  for (const char* text : {"CQ EME DL7YC JO62", "K1JT DL7YC JO62", "DL7YC K1JT -15", "<PJ4/K1ABC> W9XYZ RR73"})
    ok = ok && write(decodeDatagram(QStringLiteral("WSJT-X"), QString::fromLatin1(text)));
  ok = ok && write(decodeDatagram(QStringLiteral("WSJT-X"), QStringLiteral("CQ K1JT FN20"), 1000, 2).data().chopped(2));
  // A QSO Logged: times as UTC (Julian day, milliseconds, kind 1), one with
  // an offset (kind 2 and its seconds), one of an older sender.
  const auto qso = [](quint32 kind, bool older) {
    Datagram d(5, QStringLiteral("WSJT-X"));
    d.u64(2460379).u32(76470000).u8(quint8(kind));
    if (kind == 2) d.u32(7200);
    d.text(QStringLiteral("DL7YC")).text(QStringLiteral("JO62")).u64(1296065000).text(QStringLiteral("Q65"))
        .text(QStringLiteral("-24")).text(QStringLiteral("-27")).text(QStringLiteral("500")).nullText()
        .text(QStringLiteral("Jörg")).u64(2460379).u32(75720000).u8(1);
    if (!older)
      d.text(QStringLiteral("EA1ABC")).text(QStringLiteral("EA1ABC")).text(QStringLiteral("IN53")).nullText()
          .text(QString()).text(QStringLiteral("EME"));
    return d;
  };
  ok = ok && write(qso(1, false)) && write(qso(2, false)) && write(qso(1, true));
  ok = ok && write(Datagram(12, QStringLiteral("WSJT-X"))
                       .text(QStringLiteral("\n<adif_ver:5>3.1.0\n<programid:6>WSJT-X\n<EOH>\n<call:5>DL7YC "
                                            "<gridsquare:4>JO62 <qso_date:8>20240309 <time_on:6>210200 <EOR>")));
  ok = ok && write(Datagram(3, QStringLiteral("WSJT-X")).u8(2));
  for (quint32 type : {2u, 3u, 5u, 6u, 12u, 15u, 77u}) ok = ok && write(Datagram(type, QStringLiteral("WSJT-X")).raw("\0\0\0\x01"));
  return ok ? 0 : 1;
}
