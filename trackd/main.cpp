// trackd: the Moon position service on 127.0.0.1:5002.
#include "moon_route.h"
#include "service/program.h"

int main() {
  return orvane::run_service_program("trackd", orvane::install_moon_route, "ORVANE_TRACKD_PORT",
                                     orvane::kTrackdPort);
}
