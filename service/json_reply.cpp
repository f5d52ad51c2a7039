#include "json_reply.h"

#include <cmath>
#include <cstdint>

#include "service/refusal.h"

namespace orvane {

Json setting(double v) {
  constexpr double kExactIntegers = 9007199254740992.0;  // 2^53
  if (std::fabs(v) < kExactIntegers && v == std::floor(v)) return static_cast<std::int64_t>(v);
  return v;
}

bool all_finite(const Json& j) {
  if (j.is_number_float()) return std::isfinite(j.get<double>());
  if (j.is_structured()) {
    for (const auto& v : j) {
      if (!all_finite(v)) return false;
    }
  }
  return true;
}

std::string json_text(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

JsonReply json_reply(const std::function<Json()>& build) {
  return answer_or_refuse([&] { return JsonReply{200, json_text(build())}; },
                          [](const std::string& text) { return JsonReply{400, json_text(Json{{"error", text}})}; },
                          "internal error");
}

}  // namespace orvane
