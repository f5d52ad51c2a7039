#include "route.h"

#include "service/json_reply.h"

namespace orvane {

void install_method_not_allowed(httplib::Server& svr, const std::string& path) {
  auto not_allowed = [](const httplib::Request&, httplib::Response& res) {
    res.status = 405;
    res.set_header("Allow", "GET, HEAD");
    res.set_content("405 Method Not Allowed\n", kTextPlainUtf8);
  };
  svr.Post(path, not_allowed);
  svr.Put(path, not_allowed);
  svr.Patch(path, not_allowed);
  svr.Delete(path, not_allowed);
  svr.Options(path, not_allowed);
}

void install_json_route(httplib::Server& svr, const std::string& path,
                        std::function<JsonReply(const httplib::Request&)> reply) {
  svr.Get(path, [reply = std::move(reply)](const httplib::Request& req, httplib::Response& res) {
    const JsonReply r = reply(req);
    res.status = r.status;
    res.set_content(r.body, kApplicationJson);
  });
  install_method_not_allowed(svr, path);
}

}  // namespace orvane
