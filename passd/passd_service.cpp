#include "passd_service.h"

#include <cstdlib>

#include "astro/error.h"
#include "astro/records.h"

namespace orvane {

astro::QueryLookup query_of(const httplib::Request& req) {
  return [&req](std::string_view key) -> std::optional<std::string> {
    const std::string k(key);
    if (!req.has_param(k.c_str())) return std::nullopt;
    return req.get_param_value(k.c_str(), 0);
  };
}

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

void install_moonpasses_route(httplib::Server& svr, const astro::MoonEphemeris& eph) {
  svr.Get("/moonpasses", [&eph](const httplib::Request& req, httplib::Response& res) {
    res.status = 200;
    // Moved in rather than copied by set_content: a long window's reply is large.
    res.body = astro::moonpasses(astro::sky_of(eph), query_of(req));
    res.set_header("Content-Type", kTextPlainUtf8);
  });
  install_method_not_allowed(svr, "/moonpasses");
}

std::shared_ptr<const astro::MoonEphemeris> load_ephemeris(const std::string& folder, std::string* chosen) {
  return std::make_shared<const astro::MoonEphemeris>(astro::load_station_kernel(folder, chosen));
}

std::string coverage_text(const astro::MoonEphemeris& eph) {
  return astro::format_instant(eph.first_instant()) + " to " + astro::format_instant(eph.last_instant()) + " UTC";
}

int service_port(const char* env_name, int fixed_port) {
  const char* v = std::getenv(env_name);
  if (v == nullptr || *v == '\0') return fixed_port;
  const std::int64_t port = astro::read_whole_number(env_name, v);
  if (port < 0 || port > 65535) throw astro::Error(std::string(env_name) + " is not a port number");
  return static_cast<int>(port);
}

}  // namespace orvane
