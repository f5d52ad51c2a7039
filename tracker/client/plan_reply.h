// Client side of the pass service's plan route: the request path and the
// reading of its JSON reply (one day a row: the Moon's window and the EME
// figures in its middle).
#pragma once
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// The largest plan reply taken (a year of days is about 100 KB), and how long
// the service may take to answer.
inline constexpr qint64 kMaxPlanReplyBytes = 4 * 1024 * 1024;
inline constexpr int kPlanTimeoutMs = 30000;

struct PlanRequest {
  QString locator;    // sent as given
  QDate firstDay;     // UTC; the plan starts at its 00:00:00
  QString height;     // metres, as typed
  QString bandText;   // MHz, as chosen
  int days = 1;
  QString dxLocator;  // empty: no DX station
  QString latText, lonText;  // the exact position; empty: the locator's centre
  bool refraction = false;   // windows on the apparent elevation
};

// "/plan?grid=..&utc=<day>%2000:00:00&alt=..&mhz=..&days=.." ("lat=..&lon=.."
// in place of grid for an exact position), "&dx=.." when a DX locator is
// given and "&refraction=1" when asked; the typed values percent-encoded (all
// but letters, digits and "-._~").
QString planRequestPath(const PlanRequest& request);

struct PlanDay {
  QString date;                     // "2027-01-05"
  QString windowStart, windowEnd;   // "yyyy-mm-dd hh:nn:ss" UTC, empty without a window
  std::optional<double> maxElDeg;   // null without a window
  QString midUtc;                   // the instant of the figures
  double decDeg = 0, distKm = 0, sunMoonDeg = 0;
  std::optional<double> tskyK, dgrdDb;  // null without a sky map
  QString grade;                    // empty when null
};

// The days of a 200 reply; nothing when the body is not one.
std::optional<QList<PlanDay>> parsePlanReply(const QByteArray& body);
