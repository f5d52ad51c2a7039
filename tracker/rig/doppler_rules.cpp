#include "doppler_rules.h"

#include <cmath>
#include <cstdlib>

int dopplerModeNumber(DopplerMode mode) { return static_cast<int>(mode); }

DopplerMode dopplerModeFromNumber(int number) {
  return number >= 0 && number <= 3 ? static_cast<DopplerMode>(number) : DopplerMode::Off;
}

std::optional<RigFrequencies> dopplerFrequencies(DopplerMode mode, qint64 skedHz, double selfDopplerHz,
                                                 std::optional<double> dxDopplerHz) {
  double rx = 0, tx = 0;
  const double sked = static_cast<double>(skedHz);
  switch (mode) {
    case DopplerMode::Off:
      return std::nullopt;
    case DopplerMode::OwnEcho:
      rx = sked + selfDopplerHz;
      tx = sked;
      break;
    case DopplerMode::Dx:
      if (!dxDopplerHz) return std::nullopt;
      rx = sked + *dxDopplerHz;
      tx = sked;
      break;
    case DopplerMode::MoonFixed:
      rx = sked + selfDopplerHz / 2;
      tx = sked - selfDopplerHz / 2;
      break;
  }
  RigFrequencies f;
  f.rxHz = std::llround(rx);
  f.txHz = std::llround(tx);
  f.correctionHz = rx - sked;
  return f;
}

int defaultDopplerStepHz(qint64 skedHz) { return skedHz >= 1000000000LL ? 1 : 10; }

bool dopplerStepDue(const std::optional<RigFrequencies>& lastSet, const RigFrequencies& next, int stepHz) {
  if (!lastSet || stepHz <= 0) return true;
  return std::llabs(next.rxHz - lastSet->rxHz) >= stepHz || std::llabs(next.txHz - lastSet->txHz) >= stepHz;
}

bool skedInBand(qint64 skedHz, double bandMhz) {
  if (!(bandMhz > 0)) return false;
  const double mhz = static_cast<double>(skedHz) / 1e6;
  return std::fabs(mhz - bandMhz) <= 0.1 * bandMhz;
}
