#include "reply_text.h"

#include <cmath>
#include <cstdio>

#include "astro/error.h"

namespace orvane {

std::string format_fixed(double v, int decimals) {
  // glibc's printf rounds from the exact binary value with ties to even and
  // prints "-0.0" for a small negative. The largest double has 309 digits
  // before the point, so the buffer always holds the result. The services never
  // set a locale, but a "," from one would be put right here.
  char buf[400];
  const int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof buf) return std::isfinite(v) ? "?" : "nan";
  std::string s(buf, static_cast<std::size_t>(n));
  for (char& c : s)
    if (c == ',') c = '.';
  return s;
}

std::string mask_control_characters(std::string_view text) { return astro::visible_text(text); }

std::string quote_value(std::string_view text) {
  constexpr std::size_t kMaxQuoted = 40;
  std::string out = "\"";
  out += mask_control_characters(text.substr(0, kMaxQuoted));
  if (text.size() > kMaxQuoted) out += "...";
  out += '"';
  return out;
}

std::string one_line(std::string_view message) {
  std::string out;
  out.reserve(message.size() + 1);
  for (char c : message) out += (c == '\n' || c == '\r') ? ' ' : c;
  out += '\n';
  return out;
}

std::string failure_text(const std::exception& e) {
  if (const auto* astro_error = dynamic_cast<const astro::Error*>(&e)) {
    if (astro_error->kind() == astro::ErrorKind::kLocatorTooShort) return "Grid locator invalido";
  }
  return e.what();
}

}  // namespace orvane
