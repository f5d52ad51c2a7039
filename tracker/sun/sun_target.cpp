/*
 * Works out a station's G/T from a measured Y-factor on a source of known flux, and the G/T its
 * own figures promise, and reads numbers as typed.
 */
#include "sun_target.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kBoltzmann_J_K = 1.380649e-23;
constexpr double kLight_m_s = 299792458.0;
constexpr double kJansky_W_m2_Hz = 1e-26;

}  // namespace

std::optional<double> gOverTDbPerK(double y, double fluxJy, double mhz, double bwcf) {
  // Written as negated comparisons so that NaN is refused too; y <= 1 would let it through to the
  // logarithm.
  if (!(y > 1) || !(fluxJy > 0) || !(mhz > 0) || !(bwcf > 0)) return std::nullopt;
  const double lambda_m = kLight_m_s / (mhz * 1e6);
  const double ratio =
      8.0 * std::numbers::pi * kBoltzmann_J_K * (y - 1.0) * bwcf / (fluxJy * kJansky_W_m2_Hz * lambda_m * lambda_m);
  return 10.0 * std::log10(ratio);
}

double expectedGOverTDbPerK(double gainDbi, double tsysK) { return gainDbi - 10.0 * std::log10(tsysK); }

std::optional<double> typedNumber(const QString& text) {
  QString t = text.trimmed();
  t.replace(u',', u'.');
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}
