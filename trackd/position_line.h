// The reply line of /moon.
#pragma once
#include <string>

#include "astro/moon.h"

namespace orvane {

// "az,el,dist,sublat,sublon" with its line feed: 6 decimals for the angles
// (degrees), 3 for the distance (km).
std::string position_line(const astro::MoonPosition& p);
// The same with the apparent elevation as a sixth field, 6 decimals.
std::string position_line(const astro::MoonPosition& p, double el_apparent_deg);

}  // namespace orvane
