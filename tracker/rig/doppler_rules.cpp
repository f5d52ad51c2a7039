/*
 * Turns Doppler figures into whole-hertz receive and transmit frequencies, and holds the step,
 * period and band rules around them. A caller may first carry the figures to another frequency
 * with dopplerFiguresAt or to a later instant with dopplerFiguresLater, then hands them to
 * dopplerFrequencies and asks dopplerStepDue whether the result is worth sending. Nothing is
 * remembered between calls, so a frozen echo offset or the last frequencies sent must be kept by
 * the caller.
 */
#include "doppler_rules.h"

#include <cmath>
#include <cstdlib>

int dopplerModeNumber(DopplerMode mode) { return static_cast<int>(mode); }

DopplerMode dopplerModeFromNumber(int number) {
  return number >= 0 && number <= kLastDopplerModeNumber ? static_cast<DopplerMode>(number) : DopplerMode::Off;
}

bool dopplerModeNeedsDx(DopplerMode mode) {
  return mode == DopplerMode::Dx || mode == DopplerMode::FullDx || mode == DopplerMode::OnDxEcho;
}

DopplerFigures dopplerFiguresLater(const DopplerFigures& f, double secs) {
  DopplerFigures later = f;
  later.selfHz += f.selfRateHzMin * secs / 60.0;
  if (f.dxHz) later.dxHz = *f.dxHz + f.dxRateHzMin * secs / 60.0;
  return later;
}

DopplerFigures dopplerFiguresAt(const DopplerFigures& f, qint64 hz) {
  // Written as a negation so that a NaN atHz also returns the figures unscaled, as 0 does; it
  // guards the division below.
  if (!(f.atHz > 0) || hz <= 0) return f;
  const double scale = double(hz) / f.atHz;
  DopplerFigures at = f;
  at.selfHz *= scale;
  at.selfRateHzMin *= scale;
  if (f.dxHz) at.dxHz = *f.dxHz * scale;
  at.dxRateHzMin *= scale;
  at.atHz = double(hz);
  return at;
}

double dxEchoOffsetHz(double selfHz, double dxHz) { return 2.0 * (dxHz - selfHz / 2.0); }

std::optional<RigFrequencies> dopplerFrequencies(DopplerMode mode, qint64 skedHz, double selfDopplerHz,
                                                 std::optional<double> dxDopplerHz, std::optional<double> dxEchoHz) {
  // The DX cases below dereference dxDopplerHz unchecked and rely on this return.
  if (dopplerModeNeedsDx(mode) && !dxDopplerHz) return std::nullopt;
  double rx = 0, tx = 0;
  const double sked = static_cast<double>(skedHz);
  RigFrequencies f;
  switch (mode) {
    case DopplerMode::Off:
      return std::nullopt;
    case DopplerMode::OwnEcho:
      rx = sked + selfDopplerHz;
      tx = sked;
      break;
    case DopplerMode::Dx:
      rx = sked + *dxDopplerHz;
      tx = sked;
      break;
    case DopplerMode::MoonFixed:
      rx = sked + selfDopplerHz / 2;
      tx = sked - selfDopplerHz / 2;
      break;
    case DopplerMode::FullDx:
      rx = sked + *dxDopplerHz;
      tx = sked - *dxDopplerHz;
      break;
    case DopplerMode::OnDxEcho:
      rx = sked + *dxDopplerHz;
      // With self 100 and DX 80, E is 60 and TX is sked - 20; if E stays frozen while DX falls to
      // 70, TX becomes sked - 10.
      tx = sked + dxEchoHz.value_or(dxEchoOffsetHz(selfDopplerHz, *dxDopplerHz)) - *dxDopplerHz;
      break;
    case DopplerMode::CallDx:
      tx = sked - selfDopplerHz;
      f.rxLeft = true;
      f.txHz = std::llround(tx);
      f.correctionHz = tx - sked;
      // Returns early so that rxHz stays 0 and the correction is TX's offset, not RX's.
      return f;
  }
  f.rxHz = std::llround(rx);
  f.txHz = std::llround(tx);
  f.correctionHz = rx - sked;
  return f;
}

int defaultDopplerStepHz(qint64 skedHz) { return skedHz >= 1000000000LL ? 1 : 10; }

bool dopplerStepDue(const std::optional<RigFrequencies>& lastSet, const RigFrequencies& next, int stepHz) {
  // A change of rxLeft forces a send, since an rxHz of 0 cannot be compared with a real one.
  if (!lastSet || stepHz <= 0 || lastSet->rxLeft != next.rxLeft) return true;
  return std::llabs(next.rxHz - lastSet->rxHz) >= stepHz || std::llabs(next.txHz - lastSet->txHz) >= stepHz;
}

bool isTrPeriodSetting(int seconds) {
  return seconds == 15 || seconds == 30 || seconds == 60 || seconds == 120 || seconds == 300;
}

bool isTrPeriod(int seconds) { return seconds >= 1 && seconds <= 3600; }

qint64 txPeriodStartMs(qint64 nowMs, int periodS) {
  constexpr qint64 kDayMs = 86400000;
  const qint64 base = nowMs + 2000;
  // The double remainder keeps the result at or before base even for instants before the epoch.
  const qint64 midnight = base - ((base % kDayMs) + kDayMs) % kDayMs;
  const qint64 periodMs = static_cast<qint64>(periodS) * 1000;
  // periodS must not be 0. At 00:00:58.5 with 60 s, base is 00:01:00.5, giving 00:01:00. A period
  // that does not divide the day, such as 7 s, is cut short at midnight.
  return midnight + ((base - midnight) / periodMs) * periodMs;
}

qint64 txPeriodMiddleMs(qint64 nowMs, int periodS) {
  return txPeriodStartMs(nowMs, periodS) + static_cast<qint64>(periodS) * 500;
}

namespace {

constexpr qint64 kMHz = 1000000;
constexpr AmateurBand kAmateurBands[] = {
    {50, 50 * kMHz, 54 * kMHz},           {144, 144 * kMHz, 148 * kMHz},      {222, 220 * kMHz, 225 * kMHz},
    {432, 420 * kMHz, 450 * kMHz},        {902, 902 * kMHz, 928 * kMHz},      {1296, 1240 * kMHz, 1300 * kMHz},
    {2304, 2300 * kMHz, 2450 * kMHz},     {3400, 3300 * kMHz, 3500 * kMHz},   {5760, 5650 * kMHz, 5925 * kMHz},
    {10368, 10000 * kMHz, 10500 * kMHz},  {24048, 24000 * kMHz, 24250 * kMHz},
};

}  // namespace

std::optional<AmateurBand> amateurBand(double bandMhz) {
  for (const AmateurBand& band : kAmateurBands)
    if (bandMhz == band.listedMhz) return band;
  return std::nullopt;
}

bool skedInBand(qint64 skedHz, double bandMhz) {
  // A band of 0, meaning none chosen, or NaN accepts no frequency.
  if (!(bandMhz > 0)) return false;
  if (const auto band = amateurBand(bandMhz)) return skedHz >= band->lowHz && skedHz <= band->highHz;
  const double mhz = static_cast<double>(skedHz) / 1e6;
  // An unlisted 28 takes about 25.2 to 30.8 MHz.
  return std::fabs(mhz - bandMhz) <= 0.1 * bandMhz;
}
