#include "moonpasses_reply.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>

#include "astro/locator.h"
#include "pass_messages.h"
#include "pass_records.h"
#include "service/refusal.h"
#include "service/reply_text.h"
#include "service/station_keys.h"

namespace orvane {

Sky sky_of(const astro::MoonEphemeris& eph) {
  return Sky{eph.first_instant(), eph.last_instant(),
             [&eph](const astro::Observer& obs) { return astro::moon_view(eph, obs); }};
}

namespace {

// A failure the reply states in the service's own words.
struct Refusal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The client left: the scan stops and the reply is thrown away.
struct Abandoned : std::runtime_error {
  Abandoned() : std::runtime_error(pass_messages::kAbandoned) {}
};

// How many Moon positions the scan evaluates between two looks at the client
// (some tens of microseconds each: a look every few milliseconds, several a day
// of the window).
constexpr int kPositionsPerLook = 64;

// The position function of the scan, asking `stop` every kPositionsPerLook
// evaluations and ending the scan (by throwing Abandoned) when it says so.
astro::MoonView stoppable(astro::MoonView view, const StopCheck& stop) {
  if (!stop) return view;
  // One count for both functions (the positions and the elevations of one scan).
  auto count = std::make_shared<int>(0);
  auto look = [count, &stop] {
    if (++*count % kPositionsPerLook == 0 && stop()) throw Abandoned{};
  };
  return {[pos = std::move(view.position), look](astro::Instant t) {
            look();
            return pos(t);
          },
          [el = std::move(view.elevation), look](astro::Instant t) {
            look();
            return el(t);
          }};
}

astro::Instant window_end(astro::Instant start, std::int64_t dias) {
  if (dias > std::numeric_limits<std::int64_t>::max() / astro::kMicrosPerDay)
    throw Refusal{pass_messages::window_end_out_of_range(dias)};
  return astro::add_checked(start, dias * astro::kMicrosPerDay);
}

// The whole window must lie inside the ephemeris, checked before any scan so
// that a window beyond it fails at once. The minute grid reaches at most one
// minute past END (the last point a search looks at), and nothing is
// evaluated later than that.
void check_window(const Sky& sky, astro::Instant start, astro::Instant end) {
  const std::string first = astro::format_instant(sky.first), last = astro::format_instant(sky.last);
  if (start < sky.first || start > sky.last)
    throw Refusal{pass_messages::outside_ephemeris("START", astro::format_instant(start), first, last)};
  const astro::Instant reach{end.us + astro::kScanStepUs};
  if (reach > sky.last) throw Refusal{pass_messages::outside_ephemeris("END", astro::format_instant(end), first, last)};
}

std::string run(const Sky& sky, const QueryLookup& query, astro::Scan scan, const StopCheck& stop) {
  const std::optional<std::string> grid = query("grid");
  const std::optional<std::string> utc = query("utc");

  const std::optional<std::string> dias_text = query("dias");
  const std::optional<std::string> alt_text = query("alt");
  const std::optional<std::string> banda_text = query("banda");
  const std::int64_t dias = dias_text ? read_whole_number("dias", *dias_text) : 2;
  const double alt = alt_text ? height_in("alt", *alt_text) : 0.0;
  const double banda = banda_text ? read_decimal_number("banda", *banda_text) : 144.0;
  const bool refraction = switch_key(query, "refraction");

  if (!grid || grid->empty()) throw Refusal{pass_messages::missing_key("grid")};
  if (!utc || utc->empty()) throw Refusal{pass_messages::missing_key("utc")};
  if (dias <= 0) throw Refusal{pass_messages::not_positive("dias")};
  if (dias > kMaxWindowDays) throw Refusal{pass_messages::over_limit("dias", kMaxWindowDays)};
  if (banda <= 0) throw Refusal{pass_messages::not_positive("banda")};

  const astro::LatLon ll = locator_position(*grid);
  const astro::Instant start = astro::parse_instant(*utc);
  const astro::Instant end = window_end(start, dias);
  check_window(sky, start, end);
  const astro::Observer obs{ll.lat_deg, ll.lon_deg, alt};

  // The reply is built whole in memory and only sent once complete; a
  // failure anywhere discards it (the caller answers with the error alone).
  std::string body;
  body.reserve(1024 + static_cast<std::size_t>(std::min<std::int64_t>(dias, 3660)) * 6000);
  body += "OK\n";
  body += header_records(*grid, ll, alt, banda, start, end);
  if (refraction) body += refraction_record();
  astro::MoonView pos = sky.view_for(obs);
  if (refraction) pos = astro::with_refraction(std::move(pos), alt);
  int passes = 0;
  astro::for_each_pass(stoppable(std::move(pos), stop), start, end, banda, scan, [&](const astro::Pass& p) {
    ++passes;
    body += pass_records(p);
  });
  if (passes == 0) body += "NO_PASSES\n";
  body += "END\n";
  return body;
}

std::string error_reply(std::string_view message) { return "ERROR|" + one_line(message); }

}  // namespace

std::string moonpasses(const Sky& sky, const QueryLookup& query, astro::Scan scan, const StopCheck& stop) {
  return answer_or_refuse([&] { return run(sky, query, scan, stop); }, error_reply, pass_messages::kInternalError);
}

}  // namespace orvane
