// What the JSON routes (trackd's /eme and /moontrack, passd's /plan) share:
// the reply, the echo of settings, the check for finite figures, the JSON text.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "service/query.h"
#include "service/station_keys.h"

namespace orvane {

inline constexpr const char* kApplicationJson = "application/json";

using Json = nlohmann::ordered_json;

struct JsonReply {
  int status = 200;  // 200, or 400 with {"error": "..."} naming the key or value at fault
  std::string body;  // one JSON object
};

// An echoed setting: a whole number stays one ("mhz": 1296), others as they are.
Json setting(double v);
// Whether every number in j is finite (an explicit null is no number).
bool all_finite(const Json& j);
std::string json_text(const Json& j);

// A request body that must be one JSON object, nesting at most
// kMaxJsonDepth arrays and objects deep (the parser recurses: a deeper body
// is refused before it is parsed). BadRequest "the body is not JSON: ...",
// "the body nests deeper than ..." or "the body must be a JSON object"; an
// object (at any depth) that gives a key twice: "repeated key <key>".
inline constexpr int kMaxJsonDepth = 16;
Json parse_json_object(std::string_view body);

// The members of a JSON object as a lookup for the readers of query keys: a
// string as it is, a number as its JSON text, null as absent; a member of
// any other kind fails as QueryError "<key>: must be a string or a number".
// The lookup must not outlive the object.
QueryLookup json_keys(const Json& object);

// 200 with build()'s object, or 400 {"error": ...} with the refusal text of
// what it threw (answer_or_refuse).
JsonReply json_reply(const std::function<Json()>& build);

}  // namespace orvane
