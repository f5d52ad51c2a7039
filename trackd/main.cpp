// trackd: the Moon position and EME figures service on 127.0.0.1:5002.
#include "moon_route.h"
#include "service/program.h"
#include "trackd_routes.h"

int main(int argc, char** argv) {
  // What is particular to trackd sits in this table: its texts, the route installer, the port
  // variable with its default, and the test for long work.
  const orvane::ServiceProgram trackd{
      "trackd",
      "The Moon position and EME figures service of Orvane (/moon, /eme) on 127.0.0.1.",
      orvane::install_trackd_routes,
      "ORVANE_TRACKD_PORT",
      orvane::kTrackdPort,
      "/eme answers tsky_k, tsky_min_k and dgrd_db as null",
      orvane::trackd_long_work,
  };
  return orvane::run_service_program(trackd, argc, argv);
}
