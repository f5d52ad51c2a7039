#include "sun_route.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "astro/eme.h"
#include "astro/error.h"
#include "astro/radio_sources.h"
#include "astro/sun_noise.h"
#include "astro/target.h"
#include "service/eme_request.h"
#include "service/reply_text.h"
#include "service/route.h"
#include "target_route.h"

namespace orvane {
namespace {

constexpr std::size_t kMaxFluxPoints = 16;
constexpr double kDefaultEfficiency = 0.55;

// What a station can be: the bands from 10 m to the millimetre bands, solar
// flux from a faint corona at VHF to the millimetre Sun (about 7e4 SFU at
// 250 GHz), dishes from a feed horn to the largest there are, system
// temperatures no colder than the sky itself.
constexpr double kLowestMhz = 28.0, kHighestMhz = 300000.0;
constexpr double kLowestSfu = 0.1, kHighestSfu = 100000.0;
constexpr double kSmallestDish_m = 0.1, kLargestDish_m = 500.0;
constexpr double kLowestEfficiency = 0.01;
constexpr double kNarrowestBeam_deg = 0.0001, kWidestBeam_deg = 90.0;
constexpr double kColdestTsys_k = 5.0, kHottestTsys_k = 100000.0;
// A radio source's flux as an operator types it: from the faintest
// calibrator a big dish still sees to the brightest source at the lowest band.
constexpr double kFaintestJy = 0.001, kBrightestJy = 1e6;
constexpr double kJanskysPerSfu = 1e4;

// A value as given (given) or a figure worked out from them, to 4 digits.
std::string number_text(double v, bool given = false) {
  char text[32];
  std::snprintf(text, sizeof text, given ? "%.10g" : "%.4g", v);
  return text;
}

// "1415:95,2800:110": MHz:SFU pairs.
std::vector<astro::FluxPoint> read_flux(const std::string& text) {
  if (text.size() > 400) throw BadRequest("flux is too long: " + quote_value(text));
  std::vector<astro::FluxPoint> points;
  std::set<double> seen;
  std::size_t from = 0;
  while (from <= text.size()) {
    const std::size_t comma = std::min(text.find(',', from), text.size());
    const std::string pair = text.substr(from, comma - from);
    const std::size_t colon = pair.find(':');
    if (colon == std::string::npos)
      throw BadRequest("flux must be MHz:SFU pairs separated by commas: " + quote_value(pair));
    if (points.size() == kMaxFluxPoints) throw BadRequest("flux has more than 16 values");
    astro::FluxPoint p;
    p.mhz = decimal_in("flux MHz", pair.substr(0, colon), kLowestMhz, false, kHighestMhz);
    p.sfu = decimal_in("flux SFU", pair.substr(colon + 1), kLowestSfu, false, kHighestSfu);
    if (!seen.insert(p.mhz).second) throw BadRequest("flux gives " + quote_value(pair.substr(0, colon)) + " MHz twice");
    points.push_back(p);
    from = comma + 1;
  }
  return points;
}

struct SunQuery {
  EmeQuery where;  // grid, utc, alt, mhz
  std::vector<astro::FluxPoint> flux;
  std::optional<double> gain_dbi, dish_m, efficiency, beam_deg, tsys_k, nf_db, loss_db;
  std::optional<TargetChoice> source;  // a radio source or a J2000 position beside the Sun
  std::optional<double> jy;             // its flux as given
};

// low_open excludes the lower bound itself: eff must be above 0, whereas nf may be exactly 0. An
// absent key gives no value instead of an error.
std::optional<double> optional_decimal(const QueryLookup& query, const char* key, double low, bool low_open,
                                       double high) {
  const auto text = optional_key(query, key);
  if (!text) return std::nullopt;
  return decimal_in(key, *text, low, low_open, high);
}

SunQuery read_sun_query(const astro::MoonEphemeris& eph, const QueryLookup& query) {
  SunQuery q;
  const std::string grid = required_key(query, "grid"), utc = required_key(query, "utc"),
                    alt = required_key(query, "alt"), mhz = required_key(query, "mhz");
  q.where.home = station_of("grid", grid, "alt", alt);
  q.where.t = instant_in_kernel(eph, utc);
  q.where.mhz = decimal_in("mhz", mhz, kLowestMhz, false, kHighestMhz);
  q.flux = read_flux(required_key(query, "flux"));
  q.source = read_target_choice(query, false, false);
  if (const auto jy = optional_key(query, "jy")) {
    if (!q.source) throw BadRequest("jy goes with source or ra and dec");
    q.jy = decimal_in("jy", *jy, kFaintestJy, false, kBrightestJy);
  }
  if (q.source && q.source->kind == TargetChoice::Kind::kRaDec && !q.jy)
    throw BadRequest("missing key jy (the flux of the position given by ra and dec, Jy)");
  q.gain_dbi = optional_decimal(query, "gain", 0.0, true, 90.0);
  q.dish_m = optional_decimal(query, "dish", kSmallestDish_m, false, kLargestDish_m);
  q.efficiency = optional_decimal(query, "eff", kLowestEfficiency, false, 1.0);
  if (q.gain_dbi && q.dish_m) throw BadRequest("gain and dish: give one of them");
  if (!q.gain_dbi && !q.dish_m) throw BadRequest("missing key dish (or gain)");
  if (q.gain_dbi && q.efficiency) throw BadRequest("eff goes with dish, not with gain");
  q.beam_deg = optional_decimal(query, "beam", kNarrowestBeam_deg, false, kWidestBeam_deg);
  q.tsys_k = optional_decimal(query, "tsys", kColdestTsys_k, false, kHottestTsys_k);
  q.nf_db = optional_decimal(query, "nf", 0.0, false, 30.0);
  q.loss_db = optional_decimal(query, "loss", 0.0, false, 30.0);
  if (q.tsys_k && q.nf_db) throw BadRequest("tsys and nf: give one of them");
  if (!q.tsys_k && !q.nf_db) throw BadRequest("missing key tsys (or nf)");
  if (q.tsys_k && q.loss_db) throw BadRequest("loss goes with nf, not with tsys");
  // A dish under a wavelength or so across has no beam of its own to speak of.
  if (q.dish_m) {
    const double beam = astro::dish_beamwidth_deg(*q.dish_m, q.where.mhz);
    if (beam > kWidestBeam_deg)
      throw BadRequest("dish " + number_text(*q.dish_m, true) + " m is too small for " + number_text(q.where.mhz, true) +
                       " MHz: its beam 70 lambda / D would be " + number_text(beam) + " deg, more than 90");
  }
  if (q.gain_dbi && !q.beam_deg) {
    const double beam = astro::beamwidth_from_gain_deg(*q.gain_dbi);
    if (beam > kWidestBeam_deg)
      throw BadRequest("gain " + number_text(*q.gain_dbi, true) + " dBi gives a beam of " + number_text(beam) +
                       " deg (sqrt(29000 / G)), more than 90: give beam");
  }
  return q;
}

// The flux at the band, which two values close together can send anywhere.
double flux_at_band(const std::vector<astro::FluxPoint>& points, double mhz) {
  const double sfu = astro::solar_flux_sfu(points, mhz);
  if (!(sfu >= kLowestSfu && sfu <= kHighestSfu))
    throw BadRequest("flux at " + number_text(mhz, true) + " MHz comes out as " + number_text(sfu) +
                     " SFU from the values given (log-log, along the nearest pair), outside 0.1 to 100000");
  return sfu;
}

Json optional_setting(const std::optional<double>& v) { return v ? setting(*v) : Json(nullptr); }

// The radio source's noise as the Sun's: a uniform disc of its size (none for
// a point source or a typed position) in the Gaussian beam, its flux the
// catalogue's at the band and date unless jy gives one.
Json source_figures(const astro::MoonEphemeris& eph, const SunQuery& q, double gain_dbi, double beam_deg,
                    double tsys_k) {
  const TargetChoice& c = *q.source;
  const astro::RadioSource* s = c.kind == TargetChoice::Kind::kSource ? c.source : nullptr;
  double jy = 0;
  if (q.jy) {
    jy = *q.jy;
  } else {
    const auto catalogue = astro::radio_source_flux_jy(*s, q.where.mhz, astro::decimal_year(q.where.t.us));
    if (!catalogue)
      throw BadRequest("source " + s->name + " has no catalogue flux density at " + number_text(q.where.mhz, true) +
                       " MHz (" + s->ref + "): give jy");
    jy = *catalogue;
  }
  astro::SkyPosition p;
  try {
    p = astro::fixed_sky_position(eph, q.where.home, q.where.t, c.ra_deg, c.dec_deg);
  } catch (const astro::Error& e) {
    fail_on("alt", e);
  }
  const double size = s ? s->size_deg : 0.0;
  const double bwcf = astro::beamwidth_correction(size, beam_deg);
  const double y = astro::sun_noise_y(jy / kJanskysPerSfu, q.where.mhz, gain_dbi, tsys_k, bwcf);
  Json j;
  j["name"] = s ? Json(s->name) : Json(nullptr);
  j["az_deg"] = p.az_deg;
  j["el_deg"] = p.el_deg;
  j["size_deg"] = size > 0 ? Json(size) : Json(nullptr);
  j["flux_jy"] = jy;
  j["bwcf"] = bwcf;
  j["y"] = y;
  j["y_db"] = astro::y_db(y);
  return j;
}

}  // namespace

JsonReply sun_reply(const astro::MoonEphemeris& eph, const QueryLookup& query) {
  return json_reply([&] {
    const SunQuery q = read_sun_query(eph, query);
    const double mhz = q.where.mhz;
    const astro::EmeStation s = station_figures(eph, q.where.home, q.where.t, "alt");

    const double efficiency = q.efficiency.value_or(kDefaultEfficiency);
    const double gain_dbi = q.gain_dbi ? *q.gain_dbi : astro::dish_gain_dbi(*q.dish_m, efficiency, mhz);
    const double beam_deg = q.beam_deg     ? *q.beam_deg
                            : q.dish_m     ? astro::dish_beamwidth_deg(*q.dish_m, mhz)
                                           : astro::beamwidth_from_gain_deg(gain_dbi);
    const double tsys_k = q.tsys_k ? *q.tsys_k : astro::system_temperature_k(*q.nf_db, q.loss_db.value_or(0.0), mhz);

    Json reply;
    reply["utc"] = astro::format_instant(q.where.t);
    reply["mhz"] = setting(mhz);
    Json flux = Json::array();
    for (const astro::FluxPoint& p : q.flux) flux.push_back(Json::array({setting(p.mhz), setting(p.sfu)}));
    reply["flux"] = flux;
    reply["dish_m"] = optional_setting(q.dish_m);
    reply["eff"] = q.dish_m ? setting(efficiency) : Json(nullptr);
    reply["gain_dbi"] = gain_dbi;
    reply["beam_deg"] = beam_deg;
    reply["nf_db"] = optional_setting(q.nf_db);
    reply["loss_db"] = q.nf_db ? setting(q.loss_db.value_or(0.0)) : Json(nullptr);
    reply["tsys_k"] = tsys_k;

    const double size = astro::radio_sun_size_deg(mhz);
    const double flux_sfu = flux_at_band(q.flux, mhz);
    const double bwcf = astro::beamwidth_correction(size, beam_deg);
    const double sun_y = astro::sun_noise_y(flux_sfu, mhz, gain_dbi, tsys_k, bwcf);
    Json sun;
    sun["az_deg"] = s.sun_az_deg;
    sun["el_deg"] = s.sun_el_deg;
    sun["size_deg"] = size;
    sun["flux_sfu"] = flux_sfu;
    sun["bwcf"] = bwcf;
    sun["y"] = sun_y;
    sun["y_db"] = astro::y_db(sun_y);
    reply["sun"] = sun;

    // Phase angle: 0 at full Moon (Sun and Moon opposite), 180 at new Moon.
    const double phase_angle = 180.0 - s.sun_moon_deg;
    const double t_moon = astro::moon_brightness_k(phase_angle, mhz);
    const double fill = astro::moon_beam_fill(astro::moon_disc_deg(s.dist_km), beam_deg);
    const double moon_y = astro::moon_noise_y(t_moon, fill, tsys_k);
    Json moon;
    moon["az_deg"] = s.az_deg;
    moon["el_deg"] = s.el_deg;
    moon["phase_angle_deg"] = phase_angle;
    moon["brightness_k"] = t_moon;
    moon["fill"] = fill;
    moon["y"] = moon_y;
    moon["y_db"] = astro::y_db(moon_y);
    reply["moon"] = moon;
    if (q.source) reply["source"] = source_figures(eph, q, gain_dbi, beam_deg, tsys_k);
    // The ranges above keep every figure finite; this only guards against a slip.
    if (!all_finite(reply)) throw BadRequest("the figures go beyond floating point");
    return reply;
  });
}

void install_sun_route(httplib::Server& svr, const astro::MoonEphemeris& eph) {
  install_json_route(svr, "/sun", [&eph](const httplib::Request& req) { return sun_reply(eph, query_of(req)); });
}

}  // namespace orvane
