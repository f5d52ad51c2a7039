// The pass service's common windows: POST /windows, the Moon's windows shared
// by a home station and each of many stations at once, with the EME figures
// in each window's middle, as JSON.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include <httplib.h>

#include "astro/instant.h"
#include "astro/moon.h"
#include "astro/sky_map.h"
#include "service/admission.h"
#include "service/json_reply.h"
#include "service/request_head.h"

namespace orvane {

inline constexpr std::size_t kMaxWindowsBodyBytes = 1 << 20;
inline constexpr std::size_t kMaxWindowsStations = 5000;
inline constexpr int kDefaultWindowsHours = 24;
inline constexpr int kMaxWindowsHours = 168;
inline constexpr std::int64_t kShortestWindowUs = astro::kMicrosPerMinute;
inline constexpr std::size_t kMaxCallLength = 20;
inline constexpr std::size_t kMaxHorizonPoints = 720;
inline constexpr BodyRoute kWindowsBodyRoute{"POST", "/windows", kMaxWindowsBodyBytes};

// The request body is one JSON object: "grid" (or "lat" and "lon"), "alt",
// "utc", "mhz" as /eme takes them (and its optional "beam" and "trx"),
// "hours" (a whole number 1..168, default 24), "min_el" (degrees 0..90,
// default 0: the home station's lowest elevation), optionally "mask" (the
// home station's horizon: at most 720 [az, min_el] pairs, az 0..360, min_el
// -5..90, each azimuth once; the Moon counts as up at home only at or above
// both min_el and the horizon at its azimuth) and "stations", an array
// of at most 5000 objects {"call", "grid" (or "lat" and "lon", decimal
// degrees), "alt" (m, default 10), "min_el" (default 0)}. A
// call is 1 to 20 letters, digits and "/". Every value is checked before any
// work; a station's failure names it: "stations[3] \"W5LUA\": grid: ...".
//
// The reply: "from_utc" (utc at its whole second), "to_utc" (hours later),
// and for each station in order "call", "grid" (as given; "lat_deg" and
// "lon_deg" as read for a station given by them), "up_now" (the
// Moon at or above both minima at from_utc), "distance_km" (from home, great
// circle on the mean sphere: astro::great_circle_km), "moon_az_deg" and
// "moon_el_deg" (the Moon at the station at from_utc, as trackd's /moon
// gives it: apparent, no refraction) and "windows": each interval of
// the period with the Moon at or above both minima, clipped to the period,
// at least a minute long (astro::common_windows): "start_utc", "end_utc"
// (the first second down, or to_utc), "minutes", "mid_utc" (its middle at the
// whole second, the instant of the figures), "peak_el_deg" (the lower of the
// two elevations where it is highest), "dx_doppler_hz" and "dpol_deg" (as
// /eme's dx), "dx_doppler_uncertainty_hz" (the DX Doppler's half range over
// the station's locator square; 0 for an exact position), "dgrd_db" (home's, null without a sky map),
// "sun_moon_deg" (home's) and "grade" (plan_grade; null without a sky map
// unless it is "Sun").
// When `stop` answers true between two stations, the work ends there.
// A long list of stations is shared out, in blocks, between the calling
// thread and the helper threads `helpers` lends it (asked for one per 64
// stations; none without it): the reply is the same text however many.
using HelperThreads = std::function<CoreLoan(std::size_t wanted)>;
JsonReply windows_reply(const astro::MoonEphemeris& eph, const astro::SkyMap* map, std::string_view body,
                        const std::function<bool()>& stop = {}, const HelperThreads& helpers = {});

// POST /windows on the server (the service must take its body:
// kWindowsBodyRoute); the other methods 405. eph must outlive the server,
// map may be null.
void install_windows_route(httplib::Server& svr, const astro::MoonEphemeris& eph,
                           std::shared_ptr<const astro::SkyMap> map);

}  // namespace orvane
