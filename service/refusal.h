// The one way every route turns a failure into its error reply: the route
// builds its answer, and whatever is thrown on the way (a QueryError naming a
// key, a library failure, a refusal of the route's own) becomes the route's
// error form around one text. passd's /moonpasses writes it as "ERROR|text",
// /moon as a 400 line, the JSON routes as 400 {"error": text}.
#pragma once
#include <exception>
#include <string>
#include <string_view>

#include "reply_text.h"

namespace orvane {

// What a reply says about a failure: failure_text(e) with control characters masked.
inline std::string refusal_text(const std::exception& e) { return mask_control_characters(failure_text(e)); }

// answer() when it returns; refuse(refusal_text(e)) when it throws e, and
// refuse(internal) for anything thrown that is not a std::exception.
template <class Answer, class Refuse>
auto answer_or_refuse(Answer&& answer, Refuse&& refuse, std::string_view internal) -> decltype(answer()) {
  try {
    return answer();
  } catch (const std::exception& e) {
    return refuse(refusal_text(e));
  } catch (...) {
    return refuse(std::string(internal));
  }
}

}  // namespace orvane
