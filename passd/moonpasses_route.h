// The pass service's route: GET /moonpasses.
#pragma once
#include <httplib.h>

#include "astro/moon.h"

namespace orvane {

inline constexpr int kPassdPort = 5555;

// GET /moonpasses on the server, answered from eph (which must outlive the
// server); other methods on that path are answered 405.
void install_moonpasses_route(httplib::Server& svr, const astro::MoonEphemeris& eph);

}  // namespace orvane
