#include "route.h"

#include "service/json_reply.h"

namespace orvane {

namespace {

httplib::Server::Handler not_allowed(const char* allow) {
  return [allow](const httplib::Request&, httplib::Response& res) {
    res.status = 405;
    res.set_header("Allow", allow);
    res.set_content("405 Method Not Allowed\n", kTextPlainUtf8);
  };
}

void answer_json(const JsonReply& r, httplib::Response& res) {
  res.status = r.status;
  res.set_content(r.body, kApplicationJson);
}

}  // namespace

void install_method_not_allowed(httplib::Server& svr, const std::string& path) {
  const auto not_allowed = orvane::not_allowed("GET, HEAD");
  svr.Post(path, not_allowed);
  svr.Put(path, not_allowed);
  svr.Patch(path, not_allowed);
  svr.Delete(path, not_allowed);
  svr.Options(path, not_allowed);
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
  const auto not_allowed = orvane::not_allowed("POST");
  svr.Get(path, not_allowed);
  svr.Put(path, not_allowed);
  svr.Patch(path, not_allowed);
  svr.Delete(path, not_allowed);
  svr.Options(path, not_allowed);
}

}  // namespace orvane
