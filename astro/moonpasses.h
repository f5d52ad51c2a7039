// The pass query: reads the keys of one /moonpasses request, runs the pass
// loop and builds the whole reply body.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "moon.h"
#include "passes.h"

namespace astro {

// The value of a query key (its first occurrence), or nothing when absent.
using QueryLookup = std::function<std::optional<std::string>(std::string_view key)>;

// What the pass query needs of the sky: the span of whole UTC seconds that can
// be evaluated, and the Moon's position for an observer.
struct Sky {
  Instant first, last;
  std::function<PositionFn(const Observer&)> position_for;
};

// The sky of an ephemeris; eph must outlive the result.
Sky sky_of(const MoonEphemeris& eph);

// The reply body of one request: "OK", the header records, the passes and the
// bare "END"; or, on any failure, the single line "ERROR|" + message. Never
// throws.
std::string moonpasses(const Sky& sky, const QueryLookup& query, Scan scan = Scan::kSkip);

}  // namespace astro
