/*
 * Registers three routes on one server and, separately, judges from the raw request target alone
 * whether answering it is long work.
 */
#include "passd_routes.h"

#include "moonpasses_route.h"
#include "plan_route.h"
#include "service/query.h"

namespace orvane {

void install_passd_routes(httplib::Server& svr, const astro::MoonEphemeris& eph,
                          std::shared_ptr<const astro::SkyMap> map) {
  install_moonpasses_route(svr, eph);
  install_plan_route(svr, eph, map);
  // The last use of map, so it can be moved; moved any earlier, /plan would get a null map.
  install_windows_route(svr, eph, std::move(map));
}

bool passd_long_work(std::string_view target) {
  const std::string_view path = target.substr(0, target.find('?'));
  if (path == "/plan" || path == "/windows") return true;
  // Equal sizes mean no '?', hence no dias; without this test the substr below would start past
  // the end and throw.
  if (path != "/moonpasses" || path.size() == target.size()) return false;
  httplib::Params params;
  httplib::detail::parse_query_text(std::string(target.substr(path.size() + 1)), params);
  const auto dias = params.find("dias");
  if (dias == params.end()) return false;
  try {
    return read_whole_number("dias", dias->second) > kShortWindowDays;
  } catch (const QueryError&) {
    return false;  // refused at once
  }
}

}  // namespace orvane
