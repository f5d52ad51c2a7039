/*
 * Turns values into JSON reply text and request bodies into checked objects. A body is measured
 * for depth, parsed with a watch for repeated keys, and then read key by key through the same kind
 * of lookup as a query. Failures on the way are thrown, and json_reply turns what its builder
 * throws into an error reply.
 */
#include "json_reply.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "service/refusal.h"
#include "service/reply_text.h"

namespace orvane {

Json setting(double v) {
  constexpr double kExactIntegers = 9007199254740992.0;  // 2^53
  // 1296.0 becomes the integer 1296, while 0.5 stays a double. The bound comes first so that the
  // cast cannot overflow; NaN and infinity fail it and stay doubles.
  if (std::fabs(v) < kExactIntegers && v == std::floor(v)) return static_cast<std::int64_t>(v);
  return v;
}

bool all_finite(const Json& j) {
  // Must be asked before json_text, which writes a NaN or infinity as null.
  if (j.is_number_float()) return std::isfinite(j.get<double>());
  if (j.is_structured()) {
    for (const auto& v : j) {
      if (!all_finite(v)) return false;
    }
  }
  return true;
}

// Compact, on one line; invalid UTF-8 is replaced, where the default handler would throw.
std::string json_text(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

namespace {

// The deepest nesting of arrays and objects in a JSON text (brackets inside
// strings do not count).
int nesting_depth(std::string_view text) {
  int depth = 0, deepest = 0;
  bool in_string = false, escaped = false;
  for (char c : text) {
    if (in_string) {
      // The character after a backslash is skipped, so an escaped quote does not end the string.
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      // {"a":[1]} reaches 2.
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

Json parse_json_object(std::string_view body) {
  if (nesting_depth(body) > kMaxJsonDepth)
    throw BadRequest("the body nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  Json j;
  // The keys of each object open while parsing: a key given twice in one
  // object is refused (the parser would keep one of the values unsaid).
  std::vector<std::set<std::string>> open_objects;
  const Json::parser_callback_t no_repeated_key = [&open_objects](int, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
        // Arrays add no set, so the last set is always that of the innermost open object:
        // {"a":{"a":1}} passes, {"a":1,"a":2} does not.
        open_objects.emplace_back();
        break;
      case Json::parse_event_t::object_end:
        if (!open_objects.empty()) open_objects.pop_back();
        break;
      case Json::parse_event_t::key:
        if (!open_objects.empty() && !open_objects.back().insert(parsed.get<std::string>()).second)
          throw BadRequest("repeated key " + mask_control_characters(parsed.get<std::string>()));
        break;
      default:
        break;
    }
    // True keeps the value just parsed.
    return true;
  };
  try {
    j = Json::parse(body, no_repeated_key);
  } catch (const Json::exception& e) {
    throw BadRequest(std::string("the body is not JSON: ") + e.what());
  }
  if (!j.is_object()) throw BadRequest("the body must be a JSON object");
  return j;
}

QueryLookup json_keys(const Json& object) {
  return [&object](std::string_view key) -> std::optional<std::string> {
    const auto it = object.find(std::string(key));
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    // The number's JSON text, so 1296 reads as "1296"; true, false, arrays and objects fall
    // through to the error.
    if (it->is_number()) return it->dump();
    throw QueryError(std::string(key) + ": must be a string or a number");
  };
}

JsonReply json_reply(const std::function<Json()>& build) {
  return answer_or_refuse([&] { return JsonReply{200, json_text(build())}; },
                          [](const std::string& text) { return JsonReply{400, json_text(Json{{"error", text}})}; },
                          "internal error");
}

}  // namespace orvane
