#include "query.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <cmath>
#include <cstdio>

#include "reply_text.h"

namespace orvane {

namespace {

// The first key the query part of a request target gives more than once, as
// the server decodes keys. Read from the target itself: the server's
// parameters keep a key given twice with the same value only once.
std::optional<std::string> repeated_key(const std::string& target) {
  const std::size_t q = target.find('?');
  if (q == std::string::npos) return std::nullopt;
  std::set<std::string> seen;
  std::optional<std::string> repeated;
  const std::string query = target.substr(q + 1);
  httplib::detail::split(query.data(), query.data() + query.size(), '&', [&](const char* b, const char* e) {
    if (repeated || b == e) return;
    const char* eq = std::find(b, e, '=');
    std::string key = httplib::detail::decode_url(std::string(b, eq), true);
    if (!seen.insert(key).second) repeated = std::move(key);
  });
  return repeated;
}

}  // namespace

QueryLookup query_of(const httplib::Request& req) {
  return [&req](std::string_view key) -> std::optional<std::string> {
    // Any key given twice refuses the whole query, whichever key is asked
    // for: two values are never chosen between.
    if (const auto twice = repeated_key(req.target)) throw QueryError("repeated key " + mask_control_characters(*twice));
    const std::string k(key);
    if (!req.has_param(k.c_str())) return std::nullopt;
    return req.get_param_value(k.c_str(), 0);
  };
}

QueryLookup first_occurrence_query_of(const httplib::Request& req) {
  return [&req](std::string_view key) -> std::optional<std::string> {
    const std::string k(key);
    if (!req.has_param(k.c_str())) return std::nullopt;
    return req.get_param_value(k.c_str(), 0);
  };
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The text std::from_chars is given (a leading "+" dropped, which it does not
// take) and the part after the sign, whose first character the readers check.
struct Signed {
  std::string_view number, unsigned_part;
};
// Both views point into the caller's text. "+5" gives "5" and "5", "-5" gives "-5" and "5". After
// "+-5" the second view starts with "-", so the readers' first-character check refuses it.
Signed split_sign(std::string_view t) {
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  else if (!t.empty() && t.front() == '-') return {t, t.substr(1)};
  return {t, t};
}

[[noreturn]] void fail(std::string_view key, const char* what, std::string_view text) {
  throw QueryError(std::string(key) + what + quote_value(text));
}

}  // namespace

std::int64_t read_whole_number(std::string_view key, std::string_view text) {
  const auto [t, digits] = split_sign(text);
  if (digits.empty() || !is_digit(digits.front())) fail(key, " no es un numero entero: ", text);
  std::int64_t v = 0;
  const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec == std::errc::result_out_of_range) fail(key, " fuera de rango: ", text);
  // `p` must have reached the end: "12.5" reads as 12 but stops at the point, and is refused.
  if (ec != std::errc() || p != t.data() + t.size()) fail(key, " no es un numero entero: ", text);
  return v;
}

double read_decimal_number(std::string_view key, std::string_view text) {
  const auto [t, body] = split_sign(text);
  // A digit or a decimal point must come first: this keeps out "inf", "nan"
  // and blanks, which from_chars would otherwise read or stop at.
  if (body.empty() || !(is_digit(body.front()) || body.front() == '.')) fail(key, " no es un numero: ", text);
  double v = 0;
  const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
  // "1e999" is reported as out of range, not as malformed. A lone "." passes the first check but
  // fails in from_chars, and "0x10" stops at the "x"; both end in the message below.
  if (ec == std::errc::result_out_of_range || (ec == std::errc() && !std::isfinite(v)))
    fail(key, " fuera de rango: ", text);
  if (ec != std::errc() || p != t.data() + t.size()) fail(key, " no es un numero: ", text);
  return v;
}

std::string required_key(const QueryLookup& query, const char* key) {
  const auto v = query(key);
  if (!v || v->empty()) throw QueryError(std::string("missing key ") + key);
  return *v;
}

std::optional<std::string> optional_key(const QueryLookup& query, const char* key) {
  auto v = query(key);
  if (!v || v->empty()) return std::nullopt;
  return v;
}

// `low_open` excludes the lower bound itself: with low 0 and high 90, "0" is refused as "must be
// greater than 0 and at most 90". A `high` of HUGE_VAL means no upper bound and is left out of the
// message.
double decimal_in(const char* key, const std::string& text, double low, bool low_open, double high) {
  const double v = read_decimal_number(key, text);
  const bool low_ok = low_open ? v > low : v >= low;
  if (!low_ok || !(v <= high)) {
    char range[80];
    std::snprintf(range, sizeof range, "%s %g", low_open ? "greater than" : "at least", low);
    std::string rule = range;
    if (high != HUGE_VAL) {
      std::snprintf(range, sizeof range, " and at most %g", high);
      rule += range;
    }
    throw QueryError(std::string(key) + " must be " + rule + ": " + quote_value(text));
  }
  return v;
}

int whole_from_one(const QueryLookup& query, const char* key, int fallback, int high) {
  const auto text = optional_key(query, key);
  if (!text) return fallback;
  const std::int64_t v = read_whole_number(key, *text);
  // Compared in 64 bits before the cast: 4294967297 narrowed first would turn into 1 and pass.
  // `fallback` is returned without this check.
  if (v < 1 || v > high)
    throw QueryError(std::string(key) + " must be at least 1 and at most " + std::to_string(high) + ": " +
                     quote_value(*text));
  return static_cast<int>(v);
}

// Compares text, not numbers, so "01" and "true" are refused; an absent or empty key means false.
bool switch_key(const QueryLookup& query, const char* key) {
  const auto text = optional_key(query, key);
  if (!text || *text == "0") return false;
  if (*text == "1") return true;
  throw QueryError(std::string(key) + " must be 0 or 1: " + quote_value(*text));
}

}  // namespace orvane
