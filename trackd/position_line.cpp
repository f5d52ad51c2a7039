/*
 * Formats a Moon position as one comma-separated line, the six-field form being built on the
 * five-field one.
 */
#include "position_line.h"

#include "service/reply_text.h"

namespace orvane {

std::string position_line(const astro::MoonPosition& p) {
  return format_fixed(p.az_deg, 6) + ',' + format_fixed(p.el_deg, 6) + ',' + format_fixed(p.dist_km, 3) + ',' +
         format_fixed(p.sublat_deg, 6) + ',' + format_fixed(p.sublon_deg, 6) + '\n';
}

std::string position_line(const astro::MoonPosition& p, double el_apparent_deg) {
  std::string line = position_line(p);
  // Drops the line feed so that the sixth field joins the same line.
  line.pop_back();
  return line + ',' + format_fixed(el_apparent_deg, 6) + '\n';
}

}  // namespace orvane
