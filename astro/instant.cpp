/*
 * Turns microsecond counts into calendar fields and back, and reads and prints their text form.
 * Both directions split a count into whole days, handled by a pair of inverse day-number formulas,
 * and a time of day found by plain division. Counts are divided rounding down, so an instant
 * before 1970 still gets a time of day from 0 up. Fields are checked in from_civil, which
 * parse_instant also goes through, and sums in add_checked; to_civil and the floor functions take
 * a count as it comes.
 */
#include "instant.h"

#include <cstdio>

#include "error.h"

namespace astro {
namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
constexpr std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  // January and February count as the end of the year before, which puts the leap day last in the
  // shifted year.
  y -= m <= 2;
  // Taking off 399 makes the truncating division round down: year -1 gives era -1 and yoe 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Months count from March = 0, and (153 * month + 2) / 5 is the days before one: April gives 155
  // / 5 = 31. The -3 wraps as unsigned, but the sum comes out right.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Ymd {
  std::int64_t y;
  unsigned m, d;
};

constexpr Ymd civil_from_days(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Leap days come off before dividing by 365: day 1460, a leap day, gives 1459 / 365 = year 3,
  // where 1460 / 365 would give 4.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {y + (m <= 2), m, d};
}

constexpr bool is_leap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

constexpr int days_in_month(std::int64_t y, int m) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Needs m in 1..12, so from_civil tests the month before the day.
  return m == 2 && is_leap(y) ? 29 : kDays[m - 1];
}

constexpr std::int64_t kMinUs = days_from_civil(1, 1, 1) * kMicrosPerDay;
constexpr std::int64_t kMaxUs = days_from_civil(10000, 1, 1) * kMicrosPerDay - 1;

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  // C++ division truncates toward zero, so an inexact negative quotient is one too high: -1 / 10
  // gives 0, corrected to -1.
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

Instant min_instant() { return Instant{kMinUs}; }
Instant max_instant() { return Instant{kMaxUs}; }

Civil to_civil(Instant t) {
  const std::int64_t days = floor_div(t.us, kMicrosPerDay);
  // Never negative: us = -1 gives day -1 and 86,399,999,999 left, which is 1969-12-31
  // 23:59:59.999999.
  std::int64_t rest = t.us - days * kMicrosPerDay;
  const Ymd ymd = civil_from_days(days);
  Civil c;
  c.year = static_cast<int>(ymd.y);
  c.month = static_cast<int>(ymd.m);
  c.day = static_cast<int>(ymd.d);
  c.hour = static_cast<int>(rest / kMicrosPerHour);
  rest %= kMicrosPerHour;
  c.minute = static_cast<int>(rest / kMicrosPerMinute);
  rest %= kMicrosPerMinute;
  c.second = static_cast<int>(rest / kMicrosPerSecond);
  c.microsecond = static_cast<int>(rest % kMicrosPerSecond);
  return c;
}

Instant from_civil(const Civil& c) {
  if (c.year < 1 || c.year > 9999) throw Error("year " + std::to_string(c.year) + " is out of range 1..9999");
  if (c.month < 1 || c.month > 12) throw Error("month must be in 1..12");
  if (c.day < 1 || c.day > days_in_month(c.year, c.month)) throw Error("day is out of range for month");
  if (c.hour < 0 || c.hour > 23) throw Error("hour must be in 0..23");
  if (c.minute < 0 || c.minute > 59) throw Error("minute must be in 0..59");
  if (c.second < 0 || c.second > 59) throw Error("second must be in 0..59");
  if (c.microsecond < 0 || c.microsecond > 999999) throw Error("microsecond must be in 0..999999");
  const std::int64_t days = days_from_civil(c.year, static_cast<unsigned>(c.month), static_cast<unsigned>(c.day));
  return Instant{days * kMicrosPerDay + c.hour * kMicrosPerHour + c.minute * kMicrosPerMinute +
                 c.second * kMicrosPerSecond + c.microsecond};
}

Instant add_checked(Instant t, std::int64_t span_us) {
  std::int64_t out = 0;
  // The overflow test comes first, as a wrapped sum could land inside the range.
  if (__builtin_add_overflow(t.us, span_us, &out) || out < kMinUs || out > kMaxUs) {
    throw Error("date value out of range (representable dates end at 9999-12-31 23:59:59)");
  }
  return Instant{out};
}

std::string format_instant(Instant t) {
  const Civil c = to_civil(t);
  char buf[32];
  if (c.year < 0 || c.year > 9999) {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute,
                  c.second);
    return buf;
  }
  // The usual case written digit by digit (listings print thousands of these).
  auto put = [](char* at, int value, int digits) {
    // Fills from the right, so short values get leading zeros; a negative value would not yield
    // digits.
    for (int i = digits - 1; i >= 0; --i, value /= 10) at[i] = static_cast<char>('0' + value % 10);
  };
  put(buf, c.year, 4);
  buf[4] = '-';
  put(buf + 5, c.month, 2);
  buf[7] = '-';
  put(buf + 8, c.day, 2);
  buf[10] = ' ';
  put(buf + 11, c.hour, 2);
  buf[13] = ':';
  put(buf + 14, c.minute, 2);
  buf[16] = ':';
  put(buf + 17, c.second, 2);
  // The length is passed because no terminating NUL was written.
  return std::string(buf, 19);
}

Instant parse_instant(std::string_view text) {
  // yyyy-mm-dd hh:nn:ss
  static constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd";
  bool ok = text.size() == kShape.size();
  // A wrong length leaves ok false, so the loop never reads past the text.
  for (size_t i = 0; ok && i < kShape.size(); ++i) {
    const char c = text[i];
    ok = kShape[i] == 'd' ? (c >= '0' && c <= '9') : c == kShape[i];
  }
  if (!ok) {
    throw Error("time data '" + visible_text(text) + "' does not match format '%Y-%m-%d %H:%M:%S'");
  }
  auto num = [&](size_t pos, size_t len) {
    int v = 0;
    for (size_t i = pos; i < pos + len; ++i) v = v * 10 + (text[i] - '0');
    return v;
  };
  Civil c;
  c.year = num(0, 4);
  c.month = num(5, 2);
  c.day = num(8, 2);
  c.hour = num(11, 2);
  c.minute = num(14, 2);
  c.second = num(17, 2);
  try {
    return from_civil(c);
  } catch (const Error& e) {
    // from_civil names only the field at fault, so the text is added here: 2023-02-29 matches the
    // shape but fails on its day.
    throw Error("invalid date and time '" + visible_text(text) + "': " + e.what());
  }
}

Instant floor_to_second(Instant t) { return floor_to_multiple(t, kMicrosPerSecond); }

Instant floor_to_multiple(Instant t, std::int64_t step_us) { return Instant{floor_div(t.us, step_us) * step_us}; }

}  // namespace astro
