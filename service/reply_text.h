// Texts both services write into their replies: numbers in fixed point, a
// failure as one line, and values a message quotes.
#pragma once
#include <exception>
#include <string>
#include <string_view>

namespace orvane {

// v with `decimals` digits after the point. Rounded from the exact binary
// value with ties to even; the "-" of a negative value that rounds to zero is
// kept ("-0.0"); "." is the decimal point whatever the process locale.
std::string format_fixed(double v, int decimals);

// The text with every control character (below 0x20, and 0x7f) and every byte
// that is not part of well-formed UTF-8 shown as "?", so that it cannot end a
// reply line, start a record of its own, or spoil a reply labelled UTF-8.
std::string mask_control_characters(std::string_view text);

// A value as it may be quoted in an error message: in double quotes, at most
// 40 characters (then "..."), control characters masked.
std::string quote_value(std::string_view text);

// The message followed by one line feed, its own line breaks (CR, LF) turned
// into blanks.
std::string one_line(std::string_view message);

// What a service says about a failure: the message of the exception, except
// for the library's failures that the services word themselves (a locator of
// fewer than four characters: "Grid locator invalido").
std::string failure_text(const std::exception& e);

}  // namespace orvane
