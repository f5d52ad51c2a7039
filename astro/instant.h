// UTC instants with microsecond resolution.
//
// An Instant counts microseconds from 1970-01-01 00:00:00 UTC on a calendar in
// which every day has 86,400 seconds (leap seconds are ignored, as civil clocks
// do). Representable dates run from 0001-01-01 00:00:00 to 9999-12-31 23:59:59.999999
// of the proleptic Gregorian calendar.
#pragma once
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace astro {

inline constexpr std::int64_t kMicrosPerSecond = 1'000'000;
inline constexpr std::int64_t kMicrosPerMinute = 60 * kMicrosPerSecond;
inline constexpr std::int64_t kMicrosPerHour = 60 * kMicrosPerMinute;
inline constexpr std::int64_t kMicrosPerDay = 24 * kMicrosPerHour;

struct Instant {
  std::int64_t us = 0;  // microseconds since 1970-01-01 00:00:00
  friend constexpr auto operator<=>(Instant, Instant) = default;
};

struct Civil {
  int year = 1970, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
  int microsecond = 0;
};

// First and last representable instants.
Instant min_instant();
Instant max_instant();

// Calendar fields of an instant (floor semantics before 1970).
Civil to_civil(Instant t);
// Instant of calendar fields; throws astro::Error for a field out of range or a
// date outside the representable span.
Instant from_civil(const Civil& c);

// Adds a span of microseconds; throws astro::Error when the result leaves the
// representable span ("date value out of range ...").
Instant add_checked(Instant t, std::int64_t span_us);

// "%Y-%m-%d %H:%M:%S", the fraction of a second dropped (truncated, never rounded).
std::string format_instant(Instant t);
// Reads exactly "yyyy-mm-dd hh:nn:ss" (four-digit year, two-digit fields, one
// blank). Throws astro::Error naming the text when it does not match or is not a
// valid date and time.
Instant parse_instant(std::string_view text);

// The whole UTC second containing t (floor).
Instant floor_to_second(Instant t);
// The latest multiple of step_us microseconds from the epoch at or before t
// (floor, also before 1970). step_us > 0.
Instant floor_to_multiple(Instant t, std::int64_t step_us);

}  // namespace astro
