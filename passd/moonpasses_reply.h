// The reply of /moonpasses: reads the keys of one request, runs the pass loop
// and builds the whole reply body.
#pragma once
#include <functional>
#include <string>

#include "astro/moon.h"
#include "astro/passes.h"
#include "service/query.h"

namespace orvane {

// What the pass query needs of the sky: the span of whole UTC seconds that can
// be evaluated, and the Moon for an observer (a view for one scan).
struct Sky {
  astro::Instant first, last;
  std::function<astro::MoonView(const astro::Observer&)> view_for;
};

// The longest window a request may ask for, days: twenty years (a ten-year
// window costs some 9 s of processor and a reply of 20 MB).
inline constexpr int kMaxWindowDays = 7305;

// The sky of an ephemeris; eph must outlive the result.
Sky sky_of(const astro::MoonEphemeris& eph);

// Asked now and then during a long scan; true ends it (the client has gone).
using StopCheck = std::function<bool()>;

// The reply body of one request: "OK", the header records, the passes and the
// bare "END"; or, on any failure, the single line "ERROR|" + message. Never
// throws. When `stop` (if given) answers true during the scan, the scan ends
// there and the reply is "ERROR|" + pass_messages::kAbandoned.
std::string moonpasses(const Sky& sky, const QueryLookup& query, astro::Scan scan = astro::Scan::kSkip,
                       const StopCheck& stop = {});

}  // namespace orvane
