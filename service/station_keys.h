// A station and an instant from a request's keys, for the JSON routes: each
// failure names the key at fault ("grid: ...", "utc: ...").
#pragma once
#include <exception>
#include <string>

#include "astro/instant.h"
#include "astro/locator.h"
#include "astro/moon.h"

namespace orvane {

// Throws QueryError "<key>: <what the library said>" (control characters masked).
[[noreturn]] void fail_on(const char* key, const std::exception& e);

// A station from its locator and height texts, a failure naming grid_key or alt_key.
astro::Observer station_of(const char* grid_key, const std::string& grid, const char* alt_key,
                           const std::string& alt);

// The position of a locator alone, a failure naming `key`.
astro::LatLon station_at(const char* key, const std::string& locator);

// The utc text taken at its whole second; it must lie in the kernel.
astro::Instant instant_in_kernel(const astro::MoonEphemeris& eph, const std::string& utc);

}  // namespace orvane
