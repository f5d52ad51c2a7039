#include "records.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "error.h"

namespace astro {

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

std::string make_data_line(const PassSample& s) {
  std::string line = "DATA|";
  line += format_instant(s.t);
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

std::string make_position_line(const MoonPosition& p) {
  return format_fixed(p.az_deg, 6) + ',' + format_fixed(p.el_deg, 6) + ',' + format_fixed(p.dist_km, 3) + ',' +
         format_fixed(p.sublat_deg, 6) + ',' + format_fixed(p.sublon_deg, 6) + '\n';
}

std::string quote_value(std::string_view text) {
  std::string out = "\"";
  std::size_t n = 0;
  for (char c : text) {
    if (++n > 40) {
      out += "...";
      break;
    }
    const auto u = static_cast<unsigned char>(c);
    out += (u < 0x20 || u == 0x7f) ? '?' : c;
  }
  out += '"';
  return out;
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The text std::from_chars is given (a leading "+" dropped, which it does not
// take) and the part after the sign, whose first character the readers check.
struct Signed {
  std::string_view number, unsigned_part;
};
Signed split_sign(std::string_view t) {
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  else if (!t.empty() && t.front() == '-') return {t, t.substr(1)};
  return {t, t};
}

}  // namespace

std::int64_t read_whole_number(std::string_view key, std::string_view text) {
  const auto [t, digits] = split_sign(text);
  if (digits.empty() || !is_digit(digits.front()))
    throw Error(std::string(key) + " no es un numero entero: " + quote_value(text));
  std::int64_t v = 0;
  const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec == std::errc::result_out_of_range)
    throw Error(std::string(key) + " fuera de rango: " + quote_value(text));
  if (ec != std::errc() || p != t.data() + t.size())
    throw Error(std::string(key) + " no es un numero entero: " + quote_value(text));
  return v;
}

double read_decimal_number(std::string_view key, std::string_view text) {
  const auto [t, body] = split_sign(text);
  // A digit or a decimal point must come first: this keeps out "inf", "nan"
  // and blanks, which from_chars would otherwise read or stop at.
  if (body.empty() || !(is_digit(body.front()) || body.front() == '.'))
    throw Error(std::string(key) + " no es un numero: " + quote_value(text));
  double v = 0;
  const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
  if (ec == std::errc::result_out_of_range || (ec == std::errc() && !std::isfinite(v)))
    throw Error(std::string(key) + " fuera de rango: " + quote_value(text));
  if (ec != std::errc() || p != t.data() + t.size())
    throw Error(std::string(key) + " no es un numero: " + quote_value(text));
  return v;
}

}  // namespace astro
