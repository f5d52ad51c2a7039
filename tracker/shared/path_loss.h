// Free-space path loss of the Earth-Moon-Earth path, as the windows show it.
#pragma once

// One-way free-space loss in dB: 32.44 + 20 log10 km + 20 log10 MHz; 0 when
// either input is not positive.
double pathLossDb(double distKm, double freqMhz);

// The round trip, twice the one-way loss: the tracking window's live figure.
double echoPathLossDb(double distKm, double bandMhz);

// The round trip as the pass service writes it (its constant, 92.45, is the
// one-way formula's for GHz): twice pathLossDb with the band taken times 1000.
// The pass listing and the visibility report show it, so their saved files
// agree with the service's own loss field to within 0.02 dB.
double serviceEchoPathLossDb(double distKm, double bandMhz);
