// Client side of the pass service's common-windows route (POST /windows): the
// JSON body asked with, and the reading of its reply, one entry a station
// with the periods in which the Moon is up at both ends.
#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// The largest reply taken (5,000 stations with a few windows each), and how
// long the service may take to answer.
inline constexpr qint64 kMaxWindowsReplyBytes = 32 * 1024 * 1024;
inline constexpr int kWindowsTimeoutMs = 60000;
inline constexpr int kMaxWindowsHours = 168;

struct WindowsRequest {
  QString locator;          // the operator's
  QString latText, lonText; // the operator's exact position; empty: the locator's centre
  QString height;           // metres, as typed
  QDateTime utc;            // the period's start
  int hours = 24;           // 1 to 168
  QString bandText;         // MHz, as chosen
  double minElDeg = 0;      // the operator's horizon
  struct HorizonPoint {
    double azDeg = 0, minElDeg = 0;
  };
  QList<HorizonPoint> mask;  // the operator's horizon by azimuth; empty: none
  struct Station {
    QString call, grid;
    std::optional<double> minElDeg;  // empty: the service's default
  };
  QList<Station> stations;
};

// "/windows" and its body; numbers typed with a decimal comma go out with a point.
inline constexpr const char* kWindowsPath = "/windows";
QByteArray windowsRequestBody(const WindowsRequest& request);

struct CommonWindow {
  QDateTime start, end, mid;  // UTC
  int minutes = 0;
  double peakElDeg = 0;       // the lower of the two elevations at its best
  double dxDopplerHz = 0;
  std::optional<double> dxDopplerUncertaintyHz;  // ± over the DX locator's square
  double dpolDeg = 0;
  std::optional<double> dgrdDb;                  // absent without the sky map
  double sunMoonDeg = 0;
  QString grade;              // as the plan route grades: "excellent" ... "very poor", "Sun"; empty when null
};

struct StationWindows {
  QString call{}, grid{};
  bool upNow = false;         // the Moon is up at both ends at the period's start
  QList<CommonWindow> windows{};
  // From the operator (km, great circle), and the Moon at the station at the
  // period's start; absent when the reply has none.
  std::optional<double> distanceKm{}, moonAzDeg{}, moonElDeg{};
};

struct WindowsReply {
  QDateTime from, to;
  QList<StationWindows> stations;
};

// A reply instant: "yyyy-mm-dd hh:nn:ss" or ISO 8601 ("...T...Z"), as UTC.
QDateTime readReplyUtc(const QString& text);

// The reply of a 200; nothing when the body is not one (a field missing or of
// the wrong type).
std::optional<WindowsReply> parseWindowsReply(const QByteArray& body);
