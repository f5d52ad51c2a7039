// azel.dat, the file rotator and companion programs of the digital modes read
// once a second, laid out byte for byte as WSJT-X 2.6 writes its own (four
// lines, fixed widths, the word "Doppler", " R"/" T"; see the samples WSJT-X
// wrote in tests/data/azel/), so that a program written for WSJT-X's file
// reads this one: the Moon's and the Sun's azimuth and elevation, the radio
// source's the rotator follows on the Source line (0.0, 0.0 when it follows
// none), the Doppler figures and the transmit state; then, only when
// asked for, one line of this program's own figures. Rewritten whole each
// time (a temporary file in the same folder, then a rename), so a reader
// never sees half of it. Lines end with LF:
//
//   hh:mm:ss,AAA.A,EEE.E,Moon        azimuth 0.0-359.9, elevation, degrees,
//   hh:mm:ss,AAA.A,EEE.E,Sun         both five characters wide
//   hh:mm:ss,AAA.A,EEE.E,Source      (  0.0,  0.0 without a source)
//   MMMMM,DDDDD.0,RRRR.RR,SSSSS.0,RRRR.RR,Doppler, R   (or " T")
//   Dpol,MNR,Dgrd,Width,DxWidth,Pol,Correction          (the extra line)
//
// Line 4, as WSJT-X: the frequency in whole MHz (the fraction dropped, 5
// characters wide), the DX station's signal Doppler heard here and the
// own-echo Doppler in whole hertz written with one decimal, each 8 wide, and
// their rates in Hz per minute with two decimals, 8 wide; then the word
// Doppler and T while transmitting, R otherwise. The figures are those of the
// sked's frequency (else the band's). The extra line, one decimal each: Dpol
// in degrees, MNR and Dgrd in dB, Width the own echo's spread and DxWidth the
// DX signal's in Hz, Pol this station's spatial polarisation angle in
// degrees; and Correction, the correction the radio's mode applies in whole
// hertz (RX - sked, or TX - sked in call DX; 0 when it applies none). Without
// a DX station the DX figures are 0, and Dgrd is 0 without trackd's sky map:
// the lines keep their shape for the programs that read them.
#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>

struct AzelFigures {
  QDateTime utc;
  double moonAzDeg = 0, moonElDeg = 0, sunAzDeg = 0, sunElDeg = 0;
  double sourceAzDeg = 0, sourceElDeg = 0;  // the radio source followed; 0, 0 when none
  double mhz = 0;
  double dxDopplerHz = 0, dxRateHzMin = 0, selfDopplerHz = 0, selfRateHzMin = 0;
  double correctionHz = 0;
  bool transmitting = false;
  double dpolDeg = 0, mnrDb = 0, dgrdDb = 0, spreadHz = 0, dxSpreadHz = 0, polDeg = 0;
};

// The file's bytes.
QByteArray azelText(const AzelFigures& figures, bool extraLine);

class AzelFile {
 public:
  // Empty: no file is written.
  void setPath(const QString& path);
  const QString& path() const { return path_; }

  // Writes the figures whole. False on failure, and *newFailure holds the
  // reason the first time only: a file that keeps failing is told once, until
  // a write succeeds again (or the path changes).
  bool write(const AzelFigures& figures, bool extraLine, QString* newFailure = nullptr);

 private:
  QString path_;
  bool failing_ = false;
};
