// Reading a request's query: its keys, and the numbers given as their values.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <httplib.h>

namespace orvane {

// The value of a query key (its first occurrence), or nothing when absent.
using QueryLookup = std::function<std::optional<std::string>(std::string_view key)>;

// The request's query keys; a key given more than once counts with its first
// occurrence. The lookup must not outlive req.
QueryLookup query_of(const httplib::Request& req);

// Thrown for a value that is not a number of the kind asked for; the message
// names the key and quotes the value.
struct QueryError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Readers of query values. `key` names the value in the error message. They
// accept an optional sign and plain decimal digits (the decimal reader also a
// decimal point and an exponent) and nothing else: no blanks, no empty text,
// no non-finite values. Failures throw QueryError: "<key> no es un numero
// entero: ...", "<key> no es un numero: ...", "<key> fuera de rango: ...".
std::int64_t read_whole_number(std::string_view key, std::string_view text);
double read_decimal_number(std::string_view key, std::string_view text);

}  // namespace orvane
