#include "reply_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "astro/error.h"

namespace orvane {

std::string format_fixed(double v, int decimals) {
  // std::to_chars in fixed notation with a precision prints as printf's
  // "%.*f" in the C locale does (rounded from the exact binary value, ties
  // to even, "-0.0" for a small negative) whatever the process's locale, and
  // at a fraction of its cost. The largest double has 309 digits before the
  // point, so the buffer always holds the result.
  char buf[400];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return std::isfinite(v) ? "?" : "nan";
  return std::string(buf, end);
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
