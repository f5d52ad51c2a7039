// The pass service's planning route: GET /plan, one row a day of the Moon's
// window at a station (and a DX station) and the EME figures in its middle,
// as JSON.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include <httplib.h>

#include "astro/moon.h"
#include "astro/sky_map.h"
#include "service/eme_request.h"
#include "service/json_reply.h"

namespace orvane {

// Grades of a day by the degradation at the middle of its window (Dgrd, which
// is negative, or zero at best: its size in dB is graded): under 1.5
// "excellent", under 3 "very good", under 4 "good", under 5.5 "poor", else
// "very poor"; "Sun" whenever the Sun stands within 15 degrees of
// the Moon (its noise swamps the echo whatever the sky behind the Moon).
inline constexpr double kSunGradeMaxAngle_deg = 15.0;
std::string plan_grade(double dgrd_db, double sun_moon_deg);

inline constexpr int kDefaultPlanDays = 30;
inline constexpr int kMaxPlanDays = 366;

// Answers the keys of /eme (grid or lat and lon, utc, alt, mhz, dx or dxlat
// and dxlon, dxalt, beam, trx; the same defaults and errors) and days (a whole
// number 1..366, default 30). With refraction=1 the windows and max_el_deg
// are those of the apparent elevation (radio refraction at each station's
// height); otherwise geometric.
// Day k is the UTC day starting at 00:00 of utc's date plus k days; its
// window the longest interval with the Moon up at the station (and at dx
// when given) that starts that day, kept whole past 00:00
// (astro::DailyMoonWindows). Each day: "date", "window_start" and "window_end"
// (null without a window), "max_el_deg" (the station's highest elevation in
// the window, null without one), "mid_utc" (the window's middle at its whole
// second, or 12:00:00 of a day without a window: the instant of the
// figures), "dec_deg" (astrometric, J2000), "dist_km", "sun_moon_deg",
// "tsky_k", "dgrd_db" (null without a sky map) and "grade" (plan_grade; null
// without a window, or without a sky map unless it is "Sun").
// When `stop` (if given) answers true between two days (its client has gone),
// the work ends there with a 400 that nobody reads.
JsonReply plan_reply(const astro::MoonEphemeris& eph, const astro::SkyMap* map, const QueryLookup& query,
                     const std::function<bool()>& stop = {});

// GET /plan on the server; eph must outlive the server, map may be null.
// Other methods on that path are answered 405.
void install_plan_route(httplib::Server& svr, const astro::MoonEphemeris& eph, std::shared_ptr<const astro::SkyMap> map);

}  // namespace orvane
