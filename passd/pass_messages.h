// The wording of the pass service's own error replies (the text after
// "ERROR|"). Failures of the library and of the query reader keep theirs.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace orvane::pass_messages {

// A required key absent or empty: "Falta parametro grid".
std::string missing_key(std::string_view key);
// A count or frequency that is zero or negative: "dias debe ser mayor que cero".
std::string not_positive(std::string_view key);
// A count over its ceiling: "dias debe ser como maximo 7305".
std::string over_limit(std::string_view key, std::int64_t limit);
// A window whose end cannot be written as a date: "fecha fuera de rango: START + <dias> dias".
std::string window_end_out_of_range(std::int64_t dias);
// START or END (the record's name) at `instant` outside the span the kernel
// covers: "<which> fuera de la efemeride: <instant>, la efemeride cubre <first> a <last>".
std::string outside_ephemeris(std::string_view which, std::string_view instant, std::string_view first,
                              std::string_view last);
// Any failure that is not an exception of the standard library's kind.
inline constexpr const char* kInternalError = "error interno";
// A scan ended because its client left (nobody reads this reply).
inline constexpr const char* kAbandoned = "consulta abandonada";

}  // namespace orvane::pass_messages
