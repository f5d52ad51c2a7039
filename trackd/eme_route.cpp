/*
 * Turns one EME request into a JSON reply: it reads the query, works out the home station's
 * figures, adds those of the DX station if one was named, and gathers them into one object. Each
 * section has its own builder, and the DX builder also takes the home figures because its Doppler
 * and spread depend on both ends of the path. The calculation runs inside json_reply, so a
 * BadRequest thrown at any depth ends it there.
 */
#include "eme_route.h"

#include <optional>

#include "astro/eme.h"
#include "astro/locator.h"
#include "astro/refraction.h"
#include "service/reply_text.h"
#include "service/route.h"
#include "service/sky_map_loading.h"

namespace orvane {
namespace {

// Whether the request asks for the Dopplers' uncertainty over the locator squares.
bool wants_uncertainty(const QueryLookup& query) {
  // Only the exact texts 0 and 1 are understood; anything else, such as "yes" or "01", is refused
  // rather than read as off.
  const auto v = optional_key(query, "uncertainty");
  if (!v || *v == "0") return false;
  if (*v == "1") return true;
  throw BadRequest("uncertainty must be 0 or 1: " + quote_value(*v));
}

// Optional inputs leave two different traces: el_apparent_deg and doppler_uncertainty_hz are left
// out when not asked for, while the three sky figures stay in the object as null when there is no
// map, so a client finds their keys either way.
Json home_figures(const EmeQuery& q, const astro::EmeStation& s, const astro::SkyMap* map,
                  std::optional<double> doppler_uncertainty_hz) {
  Json j;
  j["az_deg"] = s.az_deg;
  j["el_deg"] = s.el_deg;
  if (q.refraction) j["el_apparent_deg"] = astro::apparent_elevation_deg(s.el_deg, q.home.height_m);
  j["dist_km"] = s.dist_km;
  j["ra_deg"] = s.ra_deg;
  j["dec_deg"] = s.dec_deg;
  j["range_rate_km_s"] = s.range_rate_km_s;
  j["doppler_hz"] = astro::echo_doppler_hz(s, q.mhz);
  if (doppler_uncertainty_hz) j["doppler_uncertainty_hz"] = *doppler_uncertainty_hz;
  j["doppler_rate_hz_min"] = astro::echo_doppler_rate_hz_min(s, q.mhz);
  j["echo_delay_s"] = astro::echo_delay_s(s.dist_km);
  j["spread_hz"] = astro::echo_spread_hz(s, q.mhz);
  j["pol_angle_deg"] = s.pol_angle_deg;
  j["sun_az_deg"] = s.sun_az_deg;
  j["sun_el_deg"] = s.sun_el_deg;
  j["sun_moon_deg"] = s.sun_moon_deg;
  if (map) {
    const astro::SkyNoise n = astro::sky_noise(*map, s, q.mhz, q.beam_deg, q.trx_k);
    j["tsky_k"] = n.tsky_k;
    j["tsky_min_k"] = n.tsky_min_k;
    j["dgrd_db"] = n.dgrd_db;
  } else {
    j["tsky_k"] = nullptr;
    j["tsky_min_k"] = nullptr;
    j["dgrd_db"] = nullptr;
  }
  j["path_loss_db"] = astro::echo_path_loss_db(s.dist_km, q.mhz);
  return j;
}

Json dx_figures(const EmeQuery& q, const astro::EmeStation& home, const astro::EmeStation& dx,
                std::optional<double> doppler_uncertainty_hz) {
  Json j;
  // The station is named back the way it was given. The locator is the client's own text, so its
  // control characters are masked before it goes into the reply.
  if (q.dx_grid) {
    j["grid"] = mask_control_characters(*q.dx_grid);
  } else {
    j["lat_deg"] = q.dx.lat_deg;
    j["lon_deg"] = q.dx.lon_deg;
  }
  j["az_deg"] = dx.az_deg;
  j["el_deg"] = dx.el_deg;
  if (q.refraction) j["el_apparent_deg"] = astro::apparent_elevation_deg(dx.el_deg, q.dx.height_m);
  j["range_rate_km_s"] = dx.range_rate_km_s;
  j["pol_angle_deg"] = dx.pol_angle_deg;
  j["doppler_hz"] = astro::dx_doppler_hz(home, dx, q.mhz);
  if (doppler_uncertainty_hz) j["doppler_uncertainty_hz"] = *doppler_uncertainty_hz;
  j["doppler_rate_hz_min"] = astro::dx_doppler_rate_hz_min(home, dx, q.mhz);
  j["spread_hz"] = astro::dx_spread_hz(home, dx, q.mhz);
  // One dpol value, taken from the two polarisation angles, feeds both figures after it, so the
  // three agree.
  const double dpol = astro::dpol_deg(home.pol_angle_deg, dx.pol_angle_deg);
  j["dpol_deg"] = dpol;
  j["dpol_loss_db"] = astro::dpol_loss_db(dpol);
  j["mnr_db"] = astro::mnr_db(dpol);
  return j;
}

}  // namespace

EmeReply eme_reply(const astro::MoonEphemeris& eph, const astro::SkyMap* map, const QueryLookup& query) {
  return json_reply([&] {
    const EmeQuery q = read_eme_query(eph, query);
    const astro::EmeStation home = station_figures(eph, q.home, q.t, "alt");
    std::optional<double> home_uncertainty, dx_uncertainty;
    // An exact position has no square: its uncertainty is 0.
    if (wants_uncertainty(query)) {
      // One epoch at the request's instant serves both squares, and it is built only when the
      // uncertainty was asked for.
      const astro::MoonEpoch epoch(eph, q.t);
      home_uncertainty = q.home_grid ? astro::echo_doppler_uncertainty_hz(epoch, astro::locator_square(*q.home_grid),
                                                                          q.home.height_m, q.mhz)
                                     : 0.0;
      if (q.dx_grid)
        dx_uncertainty = astro::dx_doppler_uncertainty_hz(epoch, astro::locator_square(*q.dx_grid), q.dx.height_m, q.mhz);
      else if (q.dx_exact)
        dx_uncertainty = 0.0;
    }
    Json reply;
    reply["utc"] = astro::format_instant(q.t);
    reply["mhz"] = setting(q.mhz);
    reply["beam_deg"] = setting(q.beam_deg);
    reply["trx_k"] = setting(q.trx_k);
    reply["home"] = home_figures(q, home, map, home_uncertainty);
    // Without a DX station the reply has no dx key at all, and the second set of station figures
    // is not worked out.
    if (q.has_dx()) reply["dx"] = dx_figures(q, home, station_figures(eph, q.dx, q.t, "dxalt"), dx_uncertainty);
    // Only a frequency far outside radio (Hz overflowing, or the sky
    // temperature's power law) makes a figure infinite.
    if (!all_finite(reply)) throw BadRequest("mhz gives figures beyond floating point: " + quote_value(*query("mhz")));
    return reply;
  });
}

void install_eme_route(httplib::Server& svr, const astro::MoonEphemeris& eph,
                       std::shared_ptr<const astro::SkyMap> map) {
  if (map) prepare_band_minima(*map);
  // The handler holds its own copy of the shared pointer, so the map lives as long as the route
  // does, while the ephemeris is only referenced.
  install_json_route(svr, "/eme", [&eph, map](const httplib::Request& req) {
    return eme_reply(eph, map.get(), query_of(req));
  });
}

}  // namespace orvane
