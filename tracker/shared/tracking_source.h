// What a child window reads from the tracking window: the operator's locator,
// the station height, the frozen clock caption, the band, and the program's
// seams (clock, services, folders, message box). TrackingWindow implements
// it; tests give a fake.
#pragma once
#include <QString>

#include "rotator/pointing_tables.h"

struct Seams;

class TrackingSource {
 public:
  virtual ~TrackingSource() = default;
  virtual QString locator() const = 0;       // the operator's locator as typed
  virtual QString heightText() const = 0;    // the station height in metres ("10")
  virtual QString clockCaption() const = 0;  // the clock caption, "yyyy-mm-dd hh:nn:ss" or empty
  virtual QString bandText() const = 0;      // the band chosen ("144", "432", "1296")
  virtual const Seams& seams() const = 0;
  // The station's horizon mask when the operator lets the visibility search
  // take it as the lowest elevation; empty otherwise.
  virtual HorizonMask visibilityMask() const { return {}; }
};
