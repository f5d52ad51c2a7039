// The digital-mode program's datagram reader: a whole Status (what a busy
// sender sends a few times a second), a Heartbeat, and the largest datagram
// taken, refused at its first text.
#include <benchmark/benchmark.h>

#include "tests/wsjtx/datagram_builder.h"
#include "wsjtx/wsjtx_message.h"

namespace {

void readStatus(benchmark::State& state) {
  const QByteArray bytes = statusDatagram(QStringLiteral("WSJT-X"), StatusFields{});
  for (auto _ : state) benchmark::DoNotOptimize(readWsjtxDatagram(bytes));
}
BENCHMARK(readStatus);

void readHeartbeat(benchmark::State& state) {
  const QByteArray bytes = heartbeatDatagram(QStringLiteral("WSJT-X"), QStringLiteral("2.6.1"));
  for (auto _ : state) benchmark::DoNotOptimize(readWsjtxDatagram(bytes));
}
BENCHMARK(readHeartbeat);

void refuseLargest(benchmark::State& state) {
  QByteArray bytes = Datagram(1, QStringLiteral("WSJT-X")).u64(1).u32(1000).data();
  bytes.append(QByteArray(kMaxDatagramBytes - bytes.size(), '\xff'));
  for (auto _ : state) benchmark::DoNotOptimize(readWsjtxDatagram(bytes));
}
BENCHMARK(refuseLargest);

}  // namespace

BENCHMARK_MAIN();
