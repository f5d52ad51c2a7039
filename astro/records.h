// Text records of the services' replies and the readers of their query values.
//
// Numbers are written fixed-point with "." as decimal point, rounded from the
// exact binary value with ties to even, and keep the "-" of a negative value
// that rounds to zero ("-0.0"), independent of the process locale.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "moon.h"
#include "passes.h"

namespace astro {

// v with `decimals` digits after the point.
std::string format_fixed(double v, int decimals);

// "DATA|instant|az|el|dist|loss|sublat|sublon" with its line feed: instant
// truncated to the second, azimuth, elevation and loss with 1 decimal,
// distance with 3, the sub-lunar point with 6.
std::string make_data_line(const PassSample& s);

// The position service's reply line: "az,el,dist,sublat,sublon" with its line
// feed; 6 decimals for angles, 3 for km.
std::string make_position_line(const MoonPosition& p);

// Readers of query values. `key` names the value in the error message. They
// accept an optional sign and plain decimal digits (the decimal reader also a
// decimal point and an exponent) and nothing else: no blanks, no empty text,
// no non-finite values. Failures throw astro::Error.
std::int64_t read_whole_number(std::string_view key, std::string_view text);
double read_decimal_number(std::string_view key, std::string_view text);

// A value as it may be quoted in an error message: at most 40 characters,
// control characters shown as "?" so that the message stays on one line.
std::string quote_value(std::string_view text);

}  // namespace astro
