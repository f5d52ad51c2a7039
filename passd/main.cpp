// passd: the Moon pass and planning service on 127.0.0.1:5555.
#include "moonpasses_route.h"
#include "passd_routes.h"
#include "service/program.h"

// Fills in one description of the service and leaves argument handling and running to
// run_service_program.
int main(int argc, char** argv) {
  // Values are matched to fields by position, so two swapped strings would still compile.
  const orvane::ServiceProgram passd{
      "passd",
      "The Moon pass and planning service of Orvane (/moonpasses, /plan, /windows) on 127.0.0.1.",
      orvane::install_passd_routes,
      "ORVANE_PASSD_PORT",
      orvane::kPassdPort,
      "/plan answers tsky_k, dgrd_db and grade as null, /windows dgrd_db and grade",
      orvane::passd_long_work,
      orvane::kPassdBodyRoutes,
  };
  // Its result becomes the process's exit status.
  return orvane::run_service_program(passd, argc, argv);
}
