#include "moonpasses.h"

#include <algorithm>
#include <limits>

#include "error.h"
#include "locator.h"
#include "records.h"

namespace astro {

Sky sky_of(const MoonEphemeris& eph) {
  return Sky{eph.first_instant(), eph.last_instant(),
             [&eph](const Observer& obs) { return moon_at(eph, obs); }};
}

namespace {

// The GRID record echoes the key upper-cased and untrimmed. A line break in it
// would end the record early and let the rest pass for records of its own, so
// control characters are shown as "?".
std::string grid_echo(std::string_view grid) {
  std::string out(grid);
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f)
      c = '?';
    else if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

Instant window_end(Instant start, std::int64_t dias) {
  if (dias > std::numeric_limits<std::int64_t>::max() / kMicrosPerDay)
    throw Error("fecha fuera de rango: START + " + std::to_string(dias) + " dias");
  return add_checked(start, dias * kMicrosPerDay);
}

// The whole window must lie inside the ephemeris, checked before any scan so
// that a window beyond it fails at once. The minute grid reaches at most one
// minute past END (the last point a search looks at), and nothing is
// evaluated later than that.
void check_window(const Sky& sky, Instant start, Instant end) {
  const std::string covered = ", la efemeride cubre " + format_instant(sky.first) + " a " + format_instant(sky.last);
  if (start < sky.first || start > sky.last) throw Error("START fuera de la efemeride: " + format_instant(start) + covered);
  const Instant reach{end.us + kScanStepUs};
  if (reach > sky.last)
    throw Error("END fuera de la efemeride: " + format_instant(end) + covered);
}

std::string run(const Sky& sky, const QueryLookup& query, Scan scan) {
  const std::optional<std::string> grid = query("grid");
  const std::optional<std::string> utc = query("utc");

  const std::optional<std::string> dias_text = query("dias");
  const std::optional<std::string> alt_text = query("alt");
  const std::optional<std::string> banda_text = query("banda");
  const std::int64_t dias = dias_text ? read_whole_number("dias", *dias_text) : 2;
  const double alt = alt_text ? read_decimal_number("alt", *alt_text) : 0.0;
  const double banda = banda_text ? read_decimal_number("banda", *banda_text) : 144.0;

  if (!grid || grid->empty()) return "ERROR|Falta parametro grid\n";
  if (!utc || utc->empty()) return "ERROR|Falta parametro utc\n";
  if (dias <= 0) return "ERROR|dias debe ser mayor que cero\n";
  if (banda <= 0) return "ERROR|banda debe ser mayor que cero\n";

  const LatLon ll = grid_to_latlon(*grid);
  const Instant start = parse_instant(*utc);
  const Instant end = window_end(start, dias);
  check_window(sky, start, end);
  const Observer obs{ll.lat_deg, ll.lon_deg, alt};

  // The reply is built whole in memory and only sent once complete; a
  // failure anywhere discards it (the caller answers with the error alone).
  std::string body;
  body.reserve(1024 + static_cast<std::size_t>(std::min<std::int64_t>(dias, 3660)) * 6000);
  body += "OK\n";
  body += "GRID|" + grid_echo(*grid) + '\n';
  body += "LAT|" + format_fixed(ll.lat_deg, 6) + '\n';
  body += "LON|" + format_fixed(ll.lon_deg, 6) + '\n';
  body += "ALT|" + format_fixed(alt, 1) + '\n';
  body += "BANDA|" + format_fixed(banda, 3) + '\n';
  body += "START|" + format_instant(start) + '\n';
  body += "END|" + format_instant(end) + '\n';
  int passes = 0;
  for_each_pass(sky.position_for(obs), start, end, banda, scan, [&](const Pass& p) {
    ++passes;
    body += "PASS|" + std::to_string(p.number) + '\n';
    body += "AOS|" + format_instant(p.aos) + '\n';
    for (const PassSample& s : p.samples) body += make_data_line(s);
    body += "LOS|" + format_instant(p.los) + '\n';
  });
  if (passes == 0) body += "NO_PASSES\n";
  body += "END\n";
  return body;
}

std::string one_line(std::string_view message) {
  std::string out = "ERROR|";
  for (char c : message) out += (c == '\n' || c == '\r') ? ' ' : c;
  out += '\n';
  return out;
}

}  // namespace

std::string moonpasses(const Sky& sky, const QueryLookup& query, Scan scan) {
  try {
    return run(sky, query, scan);
  } catch (const std::exception& e) {
    return one_line(e.what());
  } catch (...) {
    return "ERROR|error interno\n";
  }
}

}  // namespace astro
