/*
 * Builds the Spanish error texts by plain concatenation: keys, limits and instants go in exactly
 * as passed, with no check, escape or line end added.
 */
#include "pass_messages.h"

namespace orvane::pass_messages {

std::string missing_key(std::string_view key) { return "Falta parametro " + std::string(key); }

std::string not_positive(std::string_view key) { return std::string(key) + " debe ser mayor que cero"; }

std::string over_limit(std::string_view key, std::int64_t limit) {
  return std::string(key) + " debe ser como maximo " + std::to_string(limit);
}

std::string window_end_out_of_range(std::int64_t dias) {
  return "fecha fuera de rango: START + " + std::to_string(dias) + " dias";
}

// The instants come as text already, so their format is the caller's choice.
std::string outside_ephemeris(std::string_view which, std::string_view instant, std::string_view first,
                              std::string_view last) {
  return std::string(which) + " fuera de la efemeride: " + std::string(instant) + ", la efemeride cubre " +
         std::string(first) + " a " + std::string(last);
}

}  // namespace orvane::pass_messages
