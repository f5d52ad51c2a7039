// The position service's EME route: GET /eme, the operating figures of an
// EME station (and of a DX station working it) at one instant, as JSON.
#pragma once
#include <memory>
#include <string>

#include <httplib.h>

#include "astro/moon.h"
#include "astro/sky_map.h"
#include "service/eme_request.h"
#include "service/json_reply.h"
#include "service/query.h"

namespace orvane {

using EmeReply = JsonReply;

// Answers keys grid, utc and alt (as /moon), mhz (required, > 0), and the
// optional dx (the DX station's locator), dxalt (its height, m; 10), beam
// (beamwidth, deg, 0 < beam <= 90; the band's default) and trx (receiver
// noise temperature, K, >= 0; 80). An optional key given empty counts as not
// given. Without a sky map (map null) tsky_k, tsky_min_k and dgrd_db are null.
// With uncertainty=1 (0 or absent: without) the home section gains
// "doppler_uncertainty_hz" after its doppler_hz (half the range of the own
// echo's Doppler over the home locator's square) and the dx section the same
// for the DX Doppler over the DX locator's square, home held at its point
// (astro::echo_doppler_uncertainty_hz, dx_doppler_uncertainty_hz).
EmeReply eme_reply(const astro::MoonEphemeris& eph, const astro::SkyMap* map, const QueryLookup& query);

// GET /eme on the server; eph must outlive the server, map may be null. Other
// methods on that path are answered 405. The ecliptic minima of the bands'
// default beamwidths are worked out here, before the first request.
void install_eme_route(httplib::Server& svr, const astro::MoonEphemeris& eph, std::shared_ptr<const astro::SkyMap> map);

}  // namespace orvane
