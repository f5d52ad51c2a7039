// What every route of the services shares: the content type of the replies
// and the answer to the methods a route does not take.
#pragma once
#include <functional>
#include <string>

#include <httplib.h>

namespace orvane {

// Content type of every reply of the routes.
inline constexpr const char* kTextPlainUtf8 = "text/plain; charset=utf-8";

// Answers the methods other than GET and HEAD on `path` with 405 and an Allow header.
void install_method_not_allowed(httplib::Server& svr, const std::string& path);

// A JSON route: GET `path` answered with reply's status and body as
// application/json, the other methods with 405.
struct JsonReply;
void install_json_route(httplib::Server& svr, const std::string& path,
                        std::function<JsonReply(const httplib::Request&)> reply);

// A JSON route that takes its request as a body: POST `path` answered the
// same way, the other methods with 405 (Allow: POST). The service must hand
// it the body (LoopbackService::set_body_routes).
void install_json_post_route(httplib::Server& svr, const std::string& path,
                             std::function<JsonReply(const httplib::Request&)> reply);

}  // namespace orvane
