#include "moonpasses_route.h"

#include "moonpasses_reply.h"
#include "service/client_watch.h"
#include "service/query.h"
#include "service/route.h"

namespace orvane {

void install_moonpasses_route(httplib::Server& svr, const astro::MoonEphemeris& eph) {
  svr.Get("/moonpasses", [&eph](const httplib::Request& req, httplib::Response& res) {
    res.status = 200;
    // Moved in rather than copied by set_content: a long window's reply is
    // large. A client that leaves ends the scan (a long window runs for minutes).
    // A key given twice counts with its first occurrence, as this route always had it.
    res.body = moonpasses(sky_of(eph), first_occurrence_query_of(req), astro::Scan::kSkip, client_gone);
    res.set_header("Content-Type", kTextPlainUtf8);
  });
  install_method_not_allowed(svr, "/moonpasses");
}

}  // namespace orvane
