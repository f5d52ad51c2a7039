// The records of a /moonpasses reply, each a "KEY|value" line with its line
// feed. Instants are written "%Y-%m-%d %H:%M:%S", truncated to the second.
#pragma once
#include <string>
#include <string_view>

#include "astro/locator.h"
#include "astro/passes.h"

namespace orvane {

// The header from GRID to END: the locator echoed upper-cased and untrimmed
// (control characters masked), its centre with 6 decimals, the height with 1,
// the band with 3, the window's ends.
std::string header_records(std::string_view grid, const astro::LatLon& ll, double alt_m, double banda_mhz,
                           astro::Instant start, astro::Instant end);

// "REFRACTION|apparent elevation": after the header when the passes are
// found on the apparent elevation (radio refraction) instead of the geometric.
std::string refraction_record();

// "DATA|instant|az|el|dist|loss|sublat|sublon": azimuth, elevation and loss
// with 1 decimal, distance with 3, the sub-lunar point with 6.
std::string data_record(const astro::PassSample& s);

// One pass: PASS with its number, AOS, its DATA records, LOS.
std::string pass_records(const astro::Pass& p);

}  // namespace orvane
