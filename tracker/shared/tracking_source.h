// What a child window reads from the tracking window: the station's inputs
// (locator, exact position and refraction settings, height, band, DX, the
// instant a listing starts from) as numbers, and the program's seams (clock,
// services, folders, message box). TrackingWindow implements it; tests give a
// fake.
#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

#include "shared/horizon_mask.h"
#include "shared/station_inputs.h"

struct Seams;
class WsjtxStations;

class TrackingSource {
 public:
  virtual ~TrackingSource() = default;
  virtual const StationInputs& inputs() const = 0;
  virtual const Seams& seams() const = 0;
  QString locator() const { return inputs().locator; }  // the operator's locator as typed
  // The station's exact position and the refraction settings.
  const StationPosition& stationPosition() const { return inputs().position; }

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
  QString dxLocator() const { return inputs().dxLocator; }
  virtual void useDxStation(const QString& call, const QString& grid) {
    Q_UNUSED(call);
    Q_UNUSED(grid);
  }
  // The locator last made the DX one from the station list; empty: none.
  virtual QString chosenDxLocator() const { return QString(); }
  // The station's horizon mask when the operator lets the visibility search
  // take it as the lowest elevation; empty otherwise.
  virtual HorizonMask visibilityMask() const { return {}; }
  // The stations heard from the digital-mode program and what goes back to
  // it (wsjtx/wsjtx_stations.h); none when there is no such link.
  virtual WsjtxStations* wsjtxStations() const { return nullptr; }
};
