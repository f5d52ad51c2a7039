// What a child window reads from the tracking window: the operator's locator,
// the station height, the frozen clock caption, the band, the station's exact
// position and refraction settings, and the program's seams (clock, services,
// folders, message box). TrackingWindow implements
// it; tests give a fake.
#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

#include "shared/horizon_mask.h"
#include "shared/station_position.h"

struct Seams;

class TrackingSource {
 public:
  virtual ~TrackingSource() = default;
  virtual QString locator() const = 0;       // the operator's locator as typed
  virtual QString heightText() const = 0;    // the station height in metres ("10")
  virtual QString clockCaption() const = 0;  // the clock caption, "yyyy-mm-dd hh:nn:ss" or empty
  virtual QString bandText() const = 0;      // the band chosen ("144", "432", "1296")
  virtual const Seams& seams() const = 0;
  // The station's exact position and the refraction settings (none by default).
  virtual StationPosition stationPosition() const { return {}; }

  // The Moon as the station saw it at the newest position: apparent
  // azimuth and elevation, distance from the station.
  struct MoonSighting {
    QDateTime utc;
    double azDeg = 0, elDeg = 0, distKm = 0;
  };
  virtual std::optional<MoonSighting> moonNow() const { return std::nullopt; }
  // The DX station: the DX locator as typed, and making a station the DX
  // one (the EME panel and the radio's DX modes follow it; the visibility
  // window opens with it).
  virtual QString dxLocator() const { return QString(); }
  virtual void useDxStation(const QString& call, const QString& grid) {
    Q_UNUSED(call);
    Q_UNUSED(grid);
  }
  // The locator last made the DX one from the station list; empty: none.
  virtual QString chosenDxLocator() const { return QString(); }
  // The station's horizon mask when the operator lets the visibility search
  // take it as the lowest elevation; empty otherwise.
  virtual HorizonMask visibilityMask() const { return {}; }
};
