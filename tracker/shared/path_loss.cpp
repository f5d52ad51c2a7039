/*
 * Computes path loss in dB from a single one-way formula, which the echo forms double.
 */
#include "path_loss.h"

#include <cmath>

double pathLossDb(double distKm, double freqMhz) {
  // Written as negations so that NaN also returns 0.
  if (!(distKm > 0) || !(freqMhz > 0)) return 0.0;
  return 20.0 * (std::log(freqMhz) / std::log(10.0)) + 20.0 * (std::log(distKm) / std::log(10.0)) + 32.44;
}

double echoPathLossDb(double distKm, double bandMhz) { return 2.0 * pathLossDb(distKm, bandMhz); }

double serviceEchoPathLossDb(double distKm, double bandMhz) { return 2.0 * pathLossDb(distKm, bandMhz * 1000.0); }
