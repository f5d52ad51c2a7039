// What a child window reads from the tracking window: the operator's locator,
// the station height, the frozen clock caption and the band. Form1 implements
// it; tests give a fake.
#pragma once
#include <QString>

class TrackingSource {
 public:
  virtual ~TrackingSource() = default;
  virtual QString miGrid() const = 0;        // text of MiGrid
  virtual QString miAlt() const = 0;         // text of MiAlt ("10")
  virtual QString clockCaption() const = 0;  // caption of sUTC, "yyyy-mm-dd hh:nn:ss" or empty
  virtual QString bandText() const = 0;      // text of banda ("144", "432", "1296")
};
