/*
 * Answers two JSON requests: where one target stands in a station's sky at an instant, and the
 * radio-source catalogue with its flux densities. For a position, the keys are read and judged
 * first, then the kind of target picks the astro call that gives position, distance and size, and
 * the reply is filled last. The catalogue request uses its instant only to date the fluxes.
 * Nothing is kept between requests, and a refusal leaves as an exception thrown inside the
 * json_reply callback.
 */
#include "target_route.h"

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "astro/refraction.h"
#include "astro/sun_noise.h"
#include "astro/target.h"
#include "astro/eme.h"
#include "astro/error.h"
#include "service/reply_text.h"
#include "service/route.h"
#include "service/station_keys.h"

namespace orvane {
namespace {

constexpr double kLowestMhz = 28.0, kHighestMhz = 300000.0;

Json optional_number(const std::optional<double>& v) { return v ? Json(*v) : Json(nullptr); }

// A size of zero marks a point source and is written as null.
Json size_of(const astro::RadioSource& s) { return s.size_deg > 0 ? Json(s.size_deg) : Json(nullptr); }

}  // namespace

std::optional<double> optional_band_mhz(const QueryLookup& query) {
  const auto text = optional_key(query, "mhz");
  if (!text) return std::nullopt;
  return decimal_in("mhz", *text, kLowestMhz, false, kHighestMhz);
}

// Notes which kinds of target are present before judging any value, so a conflict is reported
// ahead of a bad value. With with_body false the body key is not looked up at all and cannot
// conflict.
std::optional<TargetChoice> read_target_choice(const QueryLookup& query, bool required, bool with_body) {
  const auto body = with_body ? optional_key(query, "body") : std::nullopt;
  const auto source = optional_key(query, "source");
  const auto ra = optional_key(query, "ra"), dec = optional_key(query, "dec");
  std::vector<std::string> given;
  if (body) given.push_back("body");
  if (source) given.push_back("source");
  // Either key alone counts as the ra/dec choice: a lone ra beside a source is a conflict, and a
  // lone ra by itself goes on to the missing-dec refusal below.
  if (ra || dec) given.push_back("ra/dec");
  if (given.size() > 1) {
    std::string keys = given[0];
    // The last key is joined with "and", those before it with commas: source with ra gives "source
    // and ra/dec both given".
    for (std::size_t i = 1; i < given.size(); ++i) keys += (i + 1 == given.size() ? " and " : ", ") + given[i];
    throw BadRequest(keys + " both given: a target is one of them");
  }
  if (given.empty()) {
    if (!required) return std::nullopt;
    throw BadRequest(with_body ? "missing key body (or source, or ra and dec)" : "missing key source (or ra and dec)");
  }
  TargetChoice c;
  if (body) {
    if (*body == "sun")
      c.kind = TargetChoice::Kind::kSun;
    else if (*body == "moon")
      c.kind = TargetChoice::Kind::kMoon;
    else
      throw BadRequest("body must be sun or moon: " + quote_value(*body));
    return c;
  }
  if (source) {
    c.kind = TargetChoice::Kind::kSource;
    c.source = astro::find_radio_source(*source);
    if (!c.source) throw BadRequest("source: no such source in the catalogue: " + quote_value(*source));
    // Copied so that ra_deg and dec_deg hold the J2000 position for a catalogue source just as for
    // a typed one.
    c.ra_deg = c.source->ra_deg;
    c.dec_deg = c.source->dec_deg;
    return c;
  }
  if (!ra) throw BadRequest("missing key ra");
  if (!dec) throw BadRequest("missing key dec");
  c.kind = TargetChoice::Kind::kRaDec;
  c.ra_deg = read_decimal_number("ra", *ra);
  // The negated form also refuses a NaN, which fails both comparisons. 0 is accepted and 360
  // refused, being the same direction.
  if (!(c.ra_deg >= 0.0 && c.ra_deg < 360.0))
    throw BadRequest("ra must be at least 0 and less than 360: " + quote_value(*ra));
  c.dec_deg = decimal_in("dec", *dec, -90.0, false, 90.0);
  return c;
}

JsonReply target_reply(const astro::MoonEphemeris& eph, const QueryLookup& query) {
  return json_reply([&] {
    // Every required key is asked for before any value is judged.
    station_text(query, kHomeStationKeys, true);
    for (const char* key : {"utc", "alt"}) required_key(query, key);
    // With required true the call returns a choice or throws, so there is a value to dereference.
    const TargetChoice choice = *read_target_choice(query, true, true);
    const astro::Observer home = read_station(query, kHomeStationKeys, "alt");
    const astro::Instant t = instant_in_kernel(eph, required_key(query, "utc"));
    const std::optional<double> mhz = optional_band_mhz(query);
    const bool refraction = switch_key(query, "refraction");

    astro::SkyPosition p;
    Json reply;
    // These stay null unless the target's case sets them; a bare ra/dec position leaves all four
    // null.
    Json name = nullptr, dist = nullptr, size = nullptr, flux = nullptr;
    try {
      switch (choice.kind) {
        case TargetChoice::Kind::kSun:
          p = astro::sun_sky_position(eph, home, t);
          reply["target"] = "sun";
          name = "Sun";
          dist = p.dist_km;
          // The disc follows from the distance just computed, so it varies with the instant.
          size = astro::sun_disc_deg(p.dist_km);
          break;
        case TargetChoice::Kind::kMoon:
          p = astro::moon_sky_position(eph, home, t);
          reply["target"] = "moon";
          name = "Moon";
          dist = p.dist_km;
          size = astro::moon_disc_deg(p.dist_km);
          break;
        case TargetChoice::Kind::kSource:
          p = astro::fixed_sky_position(eph, home, t, choice.ra_deg, choice.dec_deg);
          reply["target"] = "source";
          name = choice.source->name;
          size = size_of(*choice.source);
          // Flux depends on band and date: without mhz it stays null, and the catalogue may have
          // none at this band.
          if (mhz) flux = optional_number(astro::radio_source_flux_jy(*choice.source, *mhz, astro::decimal_year(t.us)));
          break;
        case TargetChoice::Kind::kRaDec:
          p = astro::fixed_sky_position(eph, home, t, choice.ra_deg, choice.dec_deg);
          reply["target"] = "radec";
          break;
      }
    } catch (const astro::Error& e) {
      fail_on("alt", e);
    }
    reply["name"] = name;
    reply["az_deg"] = p.az_deg;
    reply["el_deg"] = refraction ? astro::apparent_elevation_deg(p.el_deg, home.height_m) : p.el_deg;
    reply["ra_deg"] = p.ra_deg;
    reply["dec_deg"] = p.dec_deg;
    reply["dist_km"] = dist;
    reply["size_deg"] = size;
    reply["mhz"] = mhz ? setting(*mhz) : Json(nullptr);
    reply["flux_jy"] = flux;
    reply["refraction"] = refraction ? 1 : 0;
    // JSON has no way to write infinity or NaN, so the finished reply is checked as a whole before
    // it is returned.
    if (!all_finite(reply)) throw BadRequest("the figures go beyond floating point");
    return reply;
  });
}

JsonReply sources_reply(const astro::MoonEphemeris& eph, const QueryLookup& query) {
  return json_reply([&] {
    const std::optional<double> mhz = optional_band_mhz(query);
    astro::Instant t;
    if (const auto utc = optional_key(query, "utc")) {
      t = instant_in_kernel(eph, *utc);
    } else {
      const auto now = std::chrono::system_clock::now().time_since_epoch();
      // The system clock counts from the Unix epoch; the cast drops anything finer than a
      // microsecond, the unit Instant holds.
      t = astro::Instant{std::chrono::duration_cast<std::chrono::microseconds>(now).count()};
    }
    const double year = astro::decimal_year(t.us);
    // Made an array explicitly so that an empty list would be written as [] and not null.
    Json list = Json::array();
    for (const astro::RadioSource& s : astro::radio_sources()) {
      Json j;
      j["name"] = s.name;
      j["aliases"] = s.aliases;
      j["ra_deg"] = s.ra_deg;
      j["dec_deg"] = s.dec_deg;
      j["size_deg"] = size_of(s);
      j["flux_jy"] = mhz ? optional_number(astro::radio_source_flux_jy(s, *mhz, year)) : Json(nullptr);
      j["ref"] = s.ref;
      list.push_back(j);
    }
    Json reply;
    reply["sources"] = list;
    return reply;
  });
}

void install_target_routes(httplib::Server& svr, const astro::MoonEphemeris& eph) {
  // The handler keeps a reference to eph and runs long after this function has returned.
  install_json_route(svr, "/target", [&eph](const httplib::Request& req) { return target_reply(eph, query_of(req)); });
  install_json_route(svr, "/sources",
                     [&eph](const httplib::Request& req) { return sources_reply(eph, query_of(req)); });
}

}  // namespace orvane
