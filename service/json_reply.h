// What the JSON routes (trackd's /eme and /moontrack, passd's /plan) share:
// the reply, the echo of settings, the check for finite figures, the JSON text.
#pragma once
#include <functional>
#include <string>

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

// 200 with build()'s object, or 400 {"error": ...} with the refusal text of
// what it threw (answer_or_refuse).
JsonReply json_reply(const std::function<Json()>& build);

}  // namespace orvane
