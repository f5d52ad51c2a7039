/*
 * Registers a path with the HTTP server so that the method it takes gets an answer and the other
 * methods handled here get 405. The two JSON installers differ in that method, GET or POST; both
 * pass the request to the caller's reply function and put its status and body into the response.
 */
#include "route.h"

#include "service/json_reply.h"

namespace orvane {

namespace {

// The handler keeps the pointer, not the text, so allow must live as long as the handler; the
// string literals passed below do.
httplib::Server::Handler not_allowed(const char* allow) {
  return [allow](const httplib::Request&, httplib::Response& res) {
    res.status = 405;
    res.set_header("Allow", allow);
    res.set_content("405 Method Not Allowed\n", kTextPlainUtf8);
  };
}

// 405 for every method but the route's own: GET (and with it HEAD), or POST.
void refuse_other_methods(httplib::Server& svr, const std::string& path, bool post) {
  const auto refuse = not_allowed(post ? "POST" : "GET, HEAD");
  svr.Put(path, refuse);
  svr.Patch(path, refuse);
  svr.Delete(path, refuse);
  svr.Options(path, refuse);
  // httplib answers HEAD through the GET handlers, so on a POST route this refusal covers HEAD as
  // well.
  if (post)
    svr.Get(path, refuse);
  else
    svr.Post(path, refuse);
}

void answer_json(const JsonReply& r, httplib::Response& res) {
  res.status = r.status;
  res.set_content(r.body, kApplicationJson);
}

}  // namespace

void install_method_not_allowed(httplib::Server& svr, const std::string& path) {
  refuse_other_methods(svr, path, false);
}

void install_json_route(httplib::Server& svr, const std::string& path,
                        std::function<JsonReply(const httplib::Request&)> reply) {
  svr.Get(path, [reply = std::move(reply)](const httplib::Request& req, httplib::Response& res) {
    answer_json(reply(req), res);
  });
  install_method_not_allowed(svr, path);
}

void install_json_post_route(httplib::Server& svr, const std::string& path,
                             std::function<JsonReply(const httplib::Request&)> reply) {
  svr.Post(path, [reply = std::move(reply)](const httplib::Request& req, httplib::Response& res) {
    answer_json(reply(req), res);
  });
  refuse_other_methods(svr, path, true);
}

}  // namespace orvane
