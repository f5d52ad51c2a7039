// The station's inputs as numbers: what the operator set in the tracking
// window (and what the settings file and the digital-mode program set there),
// read by the session, the frames and the child windows. The widgets edit it
// and show it; nobody reads a widget's text for a figure.
//
// StationInputs is a plain value (copied into the session at each change,
// compared to see what moved, built by hand in tests); StationInputsOwner is
// its one owner, the tracking window's, which says when it changed.
#pragma once
#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "shared/rotator_target.h"
#include "shared/station_position.h"

// The station's height when none was set, and the heights a station may
// have (metres above the ellipsoid: the Dead Sea shore to above the highest
// summit).
inline constexpr double kDefaultHeightM = 10;
inline constexpr double kLowestHeightM = -500;
inline constexpr double kHighestHeightM = 9000;

struct StationInputs {
  QString locator;           // the station's locator as typed (a locator is text; the session checks it)
  StationPosition position;  // the exact position when given, and the refraction settings
  double heightM = kDefaultHeightM;  // the station's height in metres (the window's "Altura (m)" box)
  int bandMhz = 144;         // the band chosen
  QString dxLocator;         // the DX station's locator as typed; empty: none
  qint64 skedHz = 0;         // the sked frequency; 0: none
  std::optional<double> beamDeg;  // the antenna's beam width; none: the band's default
  std::optional<double> trxK;     // the receiver's temperature; none: the service's default
  RotatorTarget target;           // what the rotator points at (the EME figures stay the Moon's)
  // The instant a listing starts from: the tick the clock shows (held while a
  // listing window is open); invalid before the first tick.
  QDateTime listingStartUtc;
  bool operator==(const StationInputs&) const = default;
};

// The height as the services read it ("10", "10.5").
QString heightQueryText(double heightM);
// A height as typed ("12", "12,5", " 12.5 ") in metres; none, with the reason
// in *why when given, unless it is a plain decimal number from kLowestHeightM
// to kHighestHeightM.
std::optional<double> heightFromText(const QString& text, QString* why = nullptr);
// An instant as the services read it ("yyyy-MM-dd hh:mm:ss" UTC); empty for
// an invalid one.
QString instantQueryText(const QDateTime& utc);

class StationInputsOwner : public QObject {
  Q_OBJECT

 public:
  explicit StationInputsOwner(QObject* parent = nullptr) : QObject(parent) {}
  const StationInputs& value() const { return value_; }
  // Applies `edit` to the inputs; `changed` comes only when something moved,
  // with the inputs as they were.
  void update(const std::function<void(StationInputs&)>& edit);

 signals:
  void changed(const StationInputs& before);

 private:
  StationInputs value_;
};
