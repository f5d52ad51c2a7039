// trackd: the Moon position and EME figures service on 127.0.0.1:5002.
#include "moon_route.h"
#include "service/program.h"
#include "trackd_routes.h"

int main() {
  return orvane::run_service_program("trackd", orvane::install_trackd_routes, "ORVANE_TRACKD_PORT",
                                     orvane::kTrackdPort);
}
