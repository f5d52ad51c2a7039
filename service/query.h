// Reading a request's query: its keys, and the numbers given as their values.
#pragma once
#include <cmath>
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

// The request's query keys. A query that gives any key more than once is
// refused: every lookup throws QueryError "repeated key <key>". The lookup
// must not outlive req.
QueryLookup query_of(const httplib::Request& req);

// The same, but a key given more than once counts with its first occurrence:
// the rule of passd's /moonpasses, whose clients rely on it.
QueryLookup first_occurrence_query_of(const httplib::Request& req);

// Thrown for a request that cannot be answered as asked: a key missing, or a
// value that is not of its kind or outside its range; the message names the
// key and quotes the value (control characters masked).
struct QueryError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// The JSON routes' name for it.
using BadRequest = QueryError;

// Readers of query values. `key` names the value in the error message. They
// accept an optional sign and plain decimal digits (the decimal reader also a
// decimal point and an exponent) and nothing else: no blanks, no empty text,
// no non-finite values. Failures throw QueryError: "<key> no es un numero
// entero: ...", "<key> no es un numero: ...", "<key> fuera de rango: ...".
std::int64_t read_whole_number(std::string_view key, std::string_view text);
double read_decimal_number(std::string_view key, std::string_view text);

// A key that must be given and not empty ("missing key <key>" otherwise); an
// optional one given empty counts as not given.
std::string required_key(const QueryLookup& query, const char* key);
std::optional<std::string> optional_key(const QueryLookup& query, const char* key);

// A number above low (low_open) or at least low, and at most high:
// "<key> must be greater than <low> and at most <high>: \"text\"" otherwise.
double decimal_in(const char* key, const std::string& text, double low, bool low_open, double high = HUGE_VAL);

// An optional whole number from 1 to high; `fallback` when not given.
int whole_from_one(const QueryLookup& query, const char* key, int fallback, int high);

// An optional switch: "1" on, "0" or not given off ("<key> must be 0 or 1:
// \"text\"" otherwise).
bool switch_key(const QueryLookup& query, const char* key);

}  // namespace orvane
