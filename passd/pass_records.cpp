#include "pass_records.h"

#include "service/reply_text.h"

namespace orvane {
namespace {

// The GRID record echoes the key upper-cased and untrimmed. A line break in it
// would end the record early and let the rest pass for records of its own, so
// control characters are masked.
std::string grid_echo(std::string_view grid) {
  std::string out = mask_control_characters(grid);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string record(std::string_view key, std::string_view value) {
  std::string line(key);
  line += '|';
  line += value;
  line += '\n';
  return line;
}

}  // namespace

std::string header_records(std::string_view grid, const astro::LatLon& ll, double alt_m, double banda_mhz,
                           astro::Instant start, astro::Instant end) {
  return record("GRID", grid_echo(grid)) + record("LAT", format_fixed(ll.lat_deg, 6)) +
         record("LON", format_fixed(ll.lon_deg, 6)) + record("ALT", format_fixed(alt_m, 1)) +
         record("BANDA", format_fixed(banda_mhz, 3)) + record("START", astro::format_instant(start)) +
         record("END", astro::format_instant(end));
}

std::string refraction_record() { return record("REFRACTION", "apparent elevation"); }

std::string data_record(const astro::PassSample& s) {
  std::string line = "DATA|";
  line += astro::format_instant(s.t);
  line += '|';
  line += format_fixed(s.pos.az_deg, 1);
  line += '|';
  line += format_fixed(s.pos.el_deg, 1);
  line += '|';
  line += format_fixed(s.pos.dist_km, 3);
  line += '|';
  line += format_fixed(s.loss_db, 1);
  line += '|';
  line += format_fixed(s.pos.sublat_deg, 6);
  line += '|';
  line += format_fixed(s.pos.sublon_deg, 6);
  line += '\n';
  return line;
}

std::string pass_records(const astro::Pass& p) {
  std::string out = record("PASS", std::to_string(p.number)) + record("AOS", astro::format_instant(p.aos));
  for (const astro::PassSample& s : p.samples) out += data_record(s);
  out += record("LOS", astro::format_instant(p.los));
  return out;
}

}  // namespace orvane
