// UT1 - UTC from the IERS Earth-orientation series in its fixed-column text
// form (finals2000A.all, finals.all and their .data/.daily cuts): one line a
// day, the MJD in columns 8-15, the Bulletin A UT1 - UTC in seconds in
// columns 59-68, its flag (I observed, P predicted) in column 58. Rows past
// the predictions have the value blank; the series ends at the first of them.
// Blank lines and lines starting with "#" are skipped.
#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "instant.h"

namespace astro {

class EarthOrientation {
 public:
  // The largest file read (finals2000A.all is some 3.5 MB).
  static constexpr std::size_t kMaxFileBytes = 32u << 20;

  // Reads the text. Throws astro::Error naming the line for a row it cannot
  // read (a bad number, a flag other than I or P, |UT1 - UTC| over 1 s, a day
  // that does not follow the previous one) and for a text with no value.
  static EarthOrientation parse(std::string_view text);
  // Reads the file (at most kMaxFileBytes), failures naming it.
  static EarthOrientation load(const std::string& path);

  // UT1 - UTC in seconds, linear between the daily values (across a leap
  // second the step of one second is taken out of the interpolation and put
  // back at the day's end); nothing outside the series.
  std::optional<double> ut1_minus_utc(Instant t) const;

  // The same, 0 (UT1 = UTC) outside the series: then `outside` (when set)
  // is called, once in the table's life.
  double ut1_minus_utc_or_zero(Instant t) const;
  void on_first_outside(std::function<void(Instant)> outside) { outside_ = std::move(outside); }

  double first_mjd() const { return first_mjd_; }
  double last_mjd() const { return first_mjd_ + static_cast<double>(values_.size()) - 1.0; }
  // The last day whose value is observed (flag I); first_mjd() - 1 when none is.
  double last_observed_mjd() const { return first_mjd_ + static_cast<double>(observed_) - 1.0; }

  EarthOrientation(const EarthOrientation& o)
      : first_mjd_(o.first_mjd_), values_(o.values_), observed_(o.observed_), outside_(o.outside_) {}

 private:
  EarthOrientation() = default;
  double first_mjd_ = 0;
  std::vector<double> values_;  // one a day from first_mjd_
  std::size_t observed_ = 0;
  std::function<void(Instant)> outside_;
  mutable std::atomic<bool> told_{false};
};

// The MJD (UTC) of an instant.
double mjd_of(Instant t);

}  // namespace astro
