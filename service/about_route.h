// GET /about: what a service runs on, for the desktop program's About box.
// Read-only and cheap: the files it loaded at start and the spans they cover.
//
//   {"service": "trackd", "version": "1.0.0",
//    "kernel": {"file": "/usr/share/orvane/de405.bsp",
//               "first_utc": "1960-01-01 00:00:00", "last_utc": "2060-01-01 00:00:00"},
//    "earth_orientation": {"file": ".../finals2000A.all", "first_utc": "2015-03-07 00:00:00",
//                          "last_utc": "...", "observed_to_utc": "..."} or null,
//    "earth_orientation_note": "UT1-UTC from ..." (the line the log gives about it)}
//
// A query is refused (400): the route takes none.
#pragma once
#include <string>

#include <httplib.h>

#include "astro/moon.h"

namespace orvane {

struct AboutFacts {
  std::string service;           // "trackd" or "passd"
  std::string kernel_file;       // the kernel as loaded (its path)
  std::string earth_file;        // the Earth-orientation series read; empty: none (UT1 = UTC)
  std::string earth_note;        // the service's log line about UT1
};

// The reply's JSON text for eph (which holds the Earth-orientation table, if any).
std::string about_text(const AboutFacts& facts, const astro::MoonEphemeris& eph);

// Installs GET /about; eph outlives the server.
void install_about_route(httplib::Server& svr, AboutFacts facts, const astro::MoonEphemeris& eph);

}  // namespace orvane
