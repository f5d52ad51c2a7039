/*
 * Asks the services over HTTP with real requests, so an open port alone is not enough: each must
 * return status 200.
 */
#include "station_ports.h"

#include <httplib.h>

#include <thread>

bool answers_on(int port, const char* target) {
  httplib::Client cli("127.0.0.1", port);
  cli.set_connection_timeout(1, 0);
  cli.set_read_timeout(5, 0);
  const auto res = cli.Get(target);
  return res && res->status == 200;
}

bool station_services_answer(std::chrono::seconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (answers_on(5002, "/moon?grid=KP20LE&utc=2026-03-01%2012:00:00&alt=10") &&
        answers_on(5555, "/moonpasses?grid=KP20LE&utc=2026-03-01%2000:00:00&dias=1"))
      return true;
    // Checked only after a failed round, so at least one is made and a slow request can overrun
    // the timeout.
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
}
