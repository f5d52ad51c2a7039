/*
 * Turns daily UT1 - UTC rows into a table and reads it by instant. load gathers a file in blocks
 * and hands the whole text to parse, which accepts only consecutive whole days, so a value's index
 * is its MJD less first_mjd_. ut1_minus_utc relies on this to find the two days round an instant,
 * and ut1_minus_utc_or_zero puts 0 where it has no answer.
 */
#include "earth_orientation.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>

#include "error.h"

namespace astro {
namespace {

constexpr double kUnixEpochMjd = 40587.0;

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The columns first..last (1-based, inclusive) of the line; empty past its end.
std::string_view columns(std::string_view line, std::size_t first, std::size_t last) {
  if (line.size() < first) return {};
  return trimmed(line.substr(first - 1, last - first + 1));
}

double number_in(std::string_view field, const char* what, std::size_t line_no) {
  double v = 0;
  const char* end = field.data() + field.size();
  const auto r = std::from_chars(field.data(), end, v);
  // from_chars stops quietly at the first character it cannot use and accepts "inf" and "nan", so
  // the end pointer and finiteness are checked too.
  if (field.empty() || r.ec != std::errc() || r.ptr != end || !std::isfinite(v))
    throw Error("Earth-orientation line " + std::to_string(line_no) + ": " + what + " is not a number: \"" +
                visible_text(field) + "\"");
  return v;
}

}  // namespace

double mjd_of(Instant t) { return kUnixEpochMjd + static_cast<double>(t.us) / static_cast<double>(kMicrosPerDay); }

EarthOrientation EarthOrientation::parse(std::string_view text) {
  EarthOrientation eo;
  std::size_t line_no = 0;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    const std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    ++line_no;
    if (trimmed(line).empty() || line.front() == '#') continue;
    const std::string_view value = columns(line, 59, 68);
    // A row that ends before column 59 reads as blank here and ends the series as well.
    if (value.empty()) break;  // past the predictions
    // A value cut in the middle would still parse as a number, only a wrong one.
    if (line.size() < 68)
      throw Error("Earth-orientation line " + std::to_string(line_no) + ": cut short inside UT1-UTC (columns 59-68)");
    const double mjd = number_in(columns(line, 8, 15), "the MJD (columns 8-15)", line_no);
    const double dut = number_in(value, "UT1-UTC (columns 59-68)", line_no);
    const std::string_view flag = columns(line, 58, 58);
    const std::string where = "Earth-orientation line " + std::to_string(line_no) + ": ";
    if (flag != "I" && flag != "P") throw Error(where + "the UT1 flag (column 58) is neither I nor P");
    if (mjd != std::floor(mjd)) throw Error(where + "the MJD is not a whole day");
    if (!(std::fabs(dut) <= 1.0)) throw Error(where + "UT1-UTC beyond one second");
    if (eo.values_.empty()) {
      eo.first_mjd_ = mjd;
    } else if (mjd != eo.last_mjd() + 1.0) {
      throw Error(where + "the day does not follow the line before");
    }
    if (flag == "I") eo.observed_ = eo.values_.size() + 1;
    eo.values_.push_back(dut);
  }
  if (eo.values_.empty()) throw Error("no UT1-UTC value in the Earth-orientation text");
  return eo;
}

EarthOrientation EarthOrientation::load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error(path + ": cannot be read");
  std::string text;
  char buf[65536];
  // The last block usually fails the read yet holds data, which gcount reveals. The size is
  // checked per block, so an oversized file is dropped early.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    text.append(buf, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxFileBytes) throw Error(path + ": larger than an Earth-orientation file (" +
                                                 std::to_string(kMaxFileBytes >> 20) + " MiB)");
  }
  if (in.bad()) throw Error(path + ": cannot be read");
  try {
    return parse(text);
  } catch (const Error& e) {
    throw Error(path + ": " + e.what());
  }
}

std::optional<double> EarthOrientation::ut1_minus_utc(Instant t) const {
  const double day = mjd_of(t) - first_mjd_;
  const double last = static_cast<double>(values_.size()) - 1.0;
  if (!(day >= 0.0) || day > last) return std::nullopt;
  const std::size_t i = static_cast<std::size_t>(day);
  // Only the last day's exact midnight gets here; any later instant has already returned nothing.
  if (i + 1 >= values_.size()) return values_.back();
  const double v0 = values_[i];
  // A copy, as it may be shifted: -0.4 followed by 0.6 becomes -0.4 and -0.4, so midday reads -0.4
  // and not 0.1.
  double v1 = values_[i + 1];
  // A leap second at the end of day i makes UT1 - UTC jump by one second:
  // UT1 itself runs on smoothly.
  if (v1 - v0 > 0.5) v1 -= 1.0;
  if (v1 - v0 < -0.5) v1 += 1.0;
  return v0 + (v1 - v0) * (day - static_cast<double>(i));
}

double EarthOrientation::ut1_minus_utc_or_zero(Instant t) const {
  if (const auto v = ut1_minus_utc(t)) return *v;
  // The exchange lets a single caller through even when threads race. With no callback set the
  // flag stays untouched, so one set later is still called.
  if (outside_ && !told_.exchange(true)) outside_(t);
  return 0.0;
}

}  // namespace astro
