// passd: the Moon pass and planning service on 127.0.0.1:5555.
#include "moonpasses_route.h"
#include "plan_route.h"
#include "service/program.h"

int main() {
  return orvane::run_service_program("passd", orvane::install_passd_routes, "ORVANE_PASSD_PORT",
                                     orvane::kPassdPort);
}
