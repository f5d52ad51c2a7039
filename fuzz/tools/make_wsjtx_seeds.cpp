// Writes the seed datagrams of fuzz_wsjtx into the folder given: heartbeats,
// Status messages of both schemas, shorter and longer, with null texts, and
// a few other types. Build and run by hand:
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
  for (quint32 type : {2u, 3u, 5u, 6u, 12u, 15u, 77u}) ok = ok && write(Datagram(type, QStringLiteral("WSJT-X")).raw("\0\0\0\x01"));
  return ok ? 0 : 1;
}
