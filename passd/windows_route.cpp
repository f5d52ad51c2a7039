#include "windows_route.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "astro/common_windows.h"
#include "astro/eme.h"
#include "astro/error.h"
#include "astro/locator.h"
#include "astro/station_distance.h"
#include "plan_route.h"
#include "service/admission.h"
#include "service/client_watch.h"
#include "service/eme_request.h"
#include "service/refusal.h"
#include "service/reply_text.h"
#include "service/route.h"
#include "service/sky_map_loading.h"
#include "service/station_keys.h"

namespace orvane {
namespace {

constexpr double kHighestMinimum_deg = 90.0;
constexpr double kLowestHorizon_deg = -5.0;

// Serves the home station and the listed ones alike: without min_el the limit is 0 degrees, and a
// given value may not be negative, unlike the points of a mask.
double min_elevation(const QueryLookup& keys) {
  const auto text = optional_key(keys, "min_el");
  return text ? decimal_in("min_el", *text, 0.0, false, kHighestMinimum_deg) : 0.0;
}

// The home station's horizon, when given: "mask", an array of [az, min_el]
// pairs (degrees, az 0..360, min_el -5..90), each azimuth once.
astro::Horizon read_horizon(const Json& request) {
  const auto it = request.find("mask");
  // A null mask counts as none; the empty horizon then leaves min_el as the only limit given for
  // the home station.
  if (it == request.end() || it->is_null()) return {};
  if (!it->is_array()) throw BadRequest("mask: must be an array of [az, min_el] pairs");
  if (it->size() > kMaxHorizonPoints)
    throw BadRequest("mask: at most " + std::to_string(kMaxHorizonPoints) + " points, not " +
                     std::to_string(it->size()));
  astro::Horizon out;
  out.reserve(it->size());
  for (std::size_t i = 0; i < it->size(); ++i) {
    const Json& p = (*it)[i];
    const std::string name = "mask[" + std::to_string(i) + "]: ";
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
      throw BadRequest(name + "must be a pair of numbers [az, min_el]");
    try {
      // The number is turned back into text because decimal_in reads text; this way the mask gets
      // the same range checks and wording as the other keys.
      double az = decimal_in("az", p[0].dump(), 0.0, false, 360.0);
      // 360 and 0 are the same direction. Folding them together lets the duplicate test below
      // catch a mask that gives both.
      if (az == 360.0) az = 0.0;
      out.push_back({az, decimal_in("min_el", p[1].dump(), kLowestHorizon_deg, false, kHighestMinimum_deg)});
    } catch (const std::exception& e) {
      throw BadRequest(name + refusal_text(e));
    }
  }
  // Sorted only after reading, so that the index in an error message is the one in the request.
  std::sort(out.begin(), out.end(),
            [](const astro::HorizonPoint& a, const astro::HorizonPoint& b) { return a.az_deg < b.az_deg; });
  // After the sort equal azimuths are neighbours, so comparing each point with the one before
  // finds any repeat. Points at 0, 90 and 360 become 0, 0, 90 and are refused. A mask of one point
  // or none skips the loop.
  for (std::size_t i = 1; i < out.size(); ++i)
    if (out[i].az_deg == out[i - 1].az_deg)
      throw BadRequest("mask: azimuth " + Json(out[i].az_deg).dump() + " given twice");
  return out;
}

struct DxStation {
  std::string call;
  std::optional<std::string> grid;  // nothing for a station given by lat and lon
  astro::Observer obs;
  double min_el_deg = 0;
  astro::MoonEpoch::AzEl moon_now;  // the Moon there at the start of the period
};

// Spelled out as ASCII ranges, so the answer does not depend on the locale and the bytes of an
// accented UTF-8 letter are refused.
bool call_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/';
}

std::string call_of(const Json& station) {
  const auto it = station.find("call");
  if (it == station.end() || it->is_null()) throw BadRequest("call: missing key call");
  if (!it->is_string()) throw BadRequest("call: must be a string");
  const std::string call = it->get<std::string>();
  // The length is counted in bytes, which equals characters for any call that passes the character
  // test.
  if (call.empty() || call.size() > kMaxCallLength || !std::all_of(call.begin(), call.end(), call_character))
    throw BadRequest("call: must be 1 to " + std::to_string(kMaxCallLength) + " letters, digits and \"/\": " +
                     quote_value(call));
  return call;
}

// Every station read and checked, with the Moon there at `now` (by parallax
// from the geocentric Moon of that epoch); a failure names the station by its
// index (and its call once that is known) and the field.
std::vector<DxStation> read_stations(const astro::MoonEpoch& now, const Json& request) {
  const auto list = request.find("stations");
  if (list == request.end() || list->is_null()) throw BadRequest("missing key stations");
  if (!list->is_array()) throw BadRequest("stations: must be an array");
  if (list->size() > kMaxWindowsStations)
    throw BadRequest("stations: at most " + std::to_string(kMaxWindowsStations) + " stations, not " +
                     std::to_string(list->size()));
  std::vector<DxStation> out;
  out.reserve(list->size());
  for (std::size_t i = 0; i < list->size(); ++i) {
    const Json& s = (*list)[i];
    std::string name = "stations[" + std::to_string(i) + "]";
    try {
      if (!s.is_object()) throw BadRequest("must be an object");
      DxStation d;
      d.call = call_of(s);
      name.append(" ").append(quote_value(d.call));
      const QueryLookup keys = json_keys(s);
      d.obs = read_station(keys, kHomeStationKeys, "alt", kDefaultDxHeight_m);
      d.grid = optional_key(keys, "grid");
      d.min_el_deg = min_elevation(keys);
      try {
        d.moon_now = now.parallax_az_el(d.obs);
      } catch (const astro::Error& e) {
        fail_on("alt", e);  // a height the reduction refuses
      }
      out.push_back(std::move(d));
    } catch (const std::exception& e) {
      throw BadRequest(name + ": " + refusal_text(e));
    }
  }
  return out;
}

// The reply's text is written station by station, as json_text would write
// the same objects (the same keys in the same order, numbers in the same
// shortest form), without building them first.
class ReplyWriter {
 public:
  explicit ReplyWriter(std::string& out) : out_(out) {}
  // Whether every number written was finite (the others are written null).
  bool finite() const { return finite_; }

  void key(std::string_view k) {
    separate();
    out_ += '"';
    out_ += k;  // the keys are plain ASCII names
    out_ += "\":";
    first_ = false;
    after_key_ = true;
  }
  void number(double v) {
    separate();
    if (!std::isfinite(v)) {
      finite_ = false;
      out_ += "null";
      return;
    }
    char text[64];
    char* end = ::nlohmann::detail::to_chars(text, text + sizeof text, v);
    out_.append(text, static_cast<std::size_t>(end - text));
  }
  void boolean(bool v) {
    separate();
    out_ += v ? "true" : "false";
  }
  void null() {
    separate();
    out_ += "null";
  }
  void string(const std::string& v) {
    separate();
    out_ += json_text(Json(v));
  }
  // A text of digits, spaces, dashes and colons only (an instant).
  void plain_string(const std::string& v) {
    separate();
    out_ += '"';
    out_ += v;
    out_ += '"';
  }
  void open(char bracket) {
    separate();
    out_ += bracket;
    first_ = true;
  }
  void close(char bracket) {
    out_ += bracket;
    first_ = false;
  }

 private:
  void separate() {
    if (after_key_) {
      after_key_ = false;
    } else {
      if (!first_) out_ += ',';
      first_ = false;
    }
  }
  std::string& out_;
  bool first_ = true, after_key_ = false, finite_ = true;
};

// Home's share of a window's figures at its middle second, with the epoch the
// DX station's are taken from: the same for every window with that middle.
struct MiddleFigures {
  astro::MoonEpoch epoch;
  astro::EmeStation home;
  std::optional<double> dgrd_db;
};

// What one thread works out station by station: the middles it has met kept.
class StationWork {
 public:
  StationWork(const astro::MoonEphemeris& eph, const astro::SkyMap* map, const EmeQuery& q,
              const astro::MoonTrack& track, const astro::TrackStation& home,
              const std::vector<astro::Interval>& home_up)
      : eph_(eph), map_(map), q_(q), track_(track), home_(home), home_up_(home_up),
        home_at_{q.home.lat_deg, q.home.lon_deg} {}

  // The station's object, appended to out; false when a figure is not finite.
  bool write(const DxStation& dx, std::string& out) {
    const astro::StationWindows found =
        astro::common_windows(track_, home_, home_up_, astro::TrackStation(dx.obs, dx.min_el_deg), kShortestWindowUs);
    ReplyWriter w(out);
    w.open('{');
    w.key("call");
    w.string(dx.call);
    if (dx.grid) {
      w.key("grid");
      w.string(mask_control_characters(*dx.grid));
    } else {
      w.key("lat_deg");
      w.number(dx.obs.lat_deg);
      w.key("lon_deg");
      w.number(dx.obs.lon_deg);
    }
    w.key("up_now");
    w.boolean(found.up_now);
    w.key("distance_km");
    w.number(astro::great_circle_km(home_at_, {dx.obs.lat_deg, dx.obs.lon_deg}));
    w.key("moon_az_deg");
    w.number(dx.moon_now.az_deg);
    w.key("moon_el_deg");
    w.number(dx.moon_now.el_deg);
    w.key("windows");
    w.open('[');
    for (const astro::CommonWindow& cw : found.windows) window(w, dx, cw);
    w.close(']');
    w.close('}');
    return w.finite();
  }

 private:
  const MiddleFigures& middle(astro::Instant mid) {
    auto it = middles_.find(mid.us);
    if (it != middles_.end()) return it->second;
    astro::MoonEpoch epoch(eph_, mid);
    const astro::EmeStation home = astro::eme_station(epoch, q_.home);
    std::optional<double> dgrd;
    if (map_) dgrd = astro::sky_noise(*map_, home, q_.mhz, q_.beam_deg, q_.trx_k).dgrd_db;
    return middles_.emplace(mid.us, MiddleFigures{std::move(epoch), home, dgrd}).first->second;
  }

  void window(ReplyWriter& w, const DxStation& dx, const astro::CommonWindow& cw) {
    const astro::Instant mid =
        astro::floor_to_second(astro::Instant{cw.start.us + (cw.end.us - cw.start.us) / 2});
    const MiddleFigures& m = middle(mid);
    // The DX station's range rate and polarisation angle, as eme_station
    // gives them (its Sun is not needed).
    const astro::MoonSight far = m.epoch.sight(dx.obs, false);
    astro::EmeStation far_figures;
    far_figures.range_rate_km_s = astro::range_rate_km_s(far);
    const double far_pol_deg = astro::polarisation_angle_deg(dx.obs.lat_deg, far.az_deg, far.el_deg);
    w.open('{');
    w.key("start_utc");
    w.plain_string(astro::format_instant(cw.start));
    w.key("end_utc");
    w.plain_string(astro::format_instant(cw.end));
    w.key("minutes");
    w.number(double(cw.end.us - cw.start.us) / double(astro::kMicrosPerMinute));
    w.key("mid_utc");
    w.plain_string(astro::format_instant(mid));
    w.key("peak_el_deg");
    w.number(cw.peak_el_deg);
    w.key("dx_doppler_hz");
    w.number(astro::dx_doppler_hz(m.home, far_figures, q_.mhz));
    // An exact position has no square to be uncertain over.
    w.key("dx_doppler_uncertainty_hz");
    w.number(dx.grid ? astro::dx_doppler_uncertainty_hz(m.epoch, astro::locator_square(*dx.grid), dx.obs.height_m,
                                                        q_.mhz)
                     : 0.0);
    w.key("dpol_deg");
    w.number(astro::dpol_deg(m.home.pol_angle_deg, far_pol_deg));
    w.key("dgrd_db");
    if (m.dgrd_db) {
      w.number(*m.dgrd_db);
    } else {
      w.null();
    }
    w.key("sun_moon_deg");
    w.number(m.home.sun_moon_deg);
    w.key("grade");
    if (m.dgrd_db) {
      w.string(plan_grade(*m.dgrd_db, m.home.sun_moon_deg));
    } else if (m.home.sun_moon_deg < kSunGradeMaxAngle_deg) {
      w.string("Sun");
    } else {
      w.null();
    }
    w.close('}');
  }

  const astro::MoonEphemeris& eph_;
  const astro::SkyMap* map_;
  const EmeQuery& q_;
  const astro::MoonTrack& track_;
  const astro::TrackStation& home_;
  const std::vector<astro::Interval>& home_up_;
  const astro::LatLon home_at_;
  std::unordered_map<std::int64_t, MiddleFigures> middles_;
};

// Stations are handed out to the threads in blocks of this many, in order.
constexpr std::size_t kStationsPerBlock = 16;
// The fewest stations worth a helper thread.
constexpr std::size_t kStationsPerHelper = 64;

// Every station's object, in order, joined by commas: on the calling thread
// and `helpers` more, block by block (the text does not depend on how many).
// Throws what the first failing block (in the stations' order) threw.
std::string station_texts(const std::vector<DxStation>& stations, std::size_t helpers,
                          const std::function<StationWork()>& make_work, const std::function<bool()>& stop,
                          bool& finite) {
  const std::size_t blocks = (stations.size() + kStationsPerBlock - 1) / kStationsPerBlock;
  std::vector<std::string> texts(blocks);
  std::vector<std::exception_ptr> failures(blocks);
  std::vector<char> block_finite(blocks, 1);
  std::atomic<std::size_t> next{0};
  std::atomic<bool> abandoned{false};
  const auto run = [&](bool watches_client) {
    StationWork work = make_work();
    for (;;) {
      const std::size_t b = next.fetch_add(1);
      if (b >= blocks || abandoned.load()) return;
      try {
        const std::size_t first = b * kStationsPerBlock, last = std::min(stations.size(), first + kStationsPerBlock);
        for (std::size_t i = first; i < last; ++i) {
          // A station is well under a millisecond of work: the client is looked at before each.
          if (watches_client && stop && stop()) abandoned = true;
          if (abandoned.load()) throw std::runtime_error("request abandoned");
          if (i > first) texts[b] += ',';
          if (!work.write(stations[i], texts[b])) block_finite[b] = 0;
        }
      } catch (...) {
        failures[b] = std::current_exception();
        // Later blocks cannot change what is thrown: the first failure is.
        abandoned = true;
        return;
      }
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(helpers);
  for (std::size_t h = 0; h < helpers; ++h) threads.emplace_back(run, false);
  run(true);
  for (std::thread& t : threads) t.join();
  std::size_t bytes = 0;
  for (std::size_t b = 0; b < blocks; ++b) {
    if (failures[b]) std::rethrow_exception(failures[b]);
    bytes += texts[b].size() + 1;
  }
  std::string out;
  out.reserve(bytes);
  for (std::size_t b = 0; b < blocks; ++b) {
    if (!block_finite[b]) finite = false;
    if (b) out += ',';
    out += texts[b];
  }
  return out;
}

}  // namespace

JsonReply windows_reply(const astro::MoonEphemeris& eph, const astro::SkyMap* map, std::string_view body,
                        const std::function<bool()>& stop, const HelperThreads& helpers) {
  return answer_or_refuse(
      [&] {
        const Json request = parse_json_object(body);
        const QueryLookup top = json_keys(request);
        const EmeQuery q = read_eme_query(eph, top);
        const int hours = whole_from_one(top, "hours", kDefaultWindowsHours, kMaxWindowsHours);
        const double home_min_el = min_elevation(top);
        astro::Horizon horizon = read_horizon(request);
        const astro::Instant from = q.t, to{q.t.us + hours * astro::kMicrosPerHour};
        // The Moon's track reaches a few minutes either side of the period.
        constexpr std::int64_t kTrackMarginUs = 3 * astro::kMicrosPerMinute;
        try {
          eph.check_covered(astro::Instant{from.us - kTrackMarginUs});
        } catch (const astro::Error& e) {
          fail_on("utc", e);
        }
        try {
          eph.check_covered(astro::Instant{to.us + kTrackMarginUs});
        } catch (const astro::Error& e) {
          fail_on("hours", e);
        }
        station_figures(eph, q.home, q.t, "alt");
        const astro::MoonEpoch now_epoch(eph, from);  // the Moon at each station at from_utc
        const std::vector<DxStation> stations = read_stations(now_epoch, request);

        const astro::MoonTrack track(eph, from, to);
        const astro::TrackStation home(q.home, home_min_el, std::move(horizon));
        const std::vector<astro::Interval> home_up = track.up_intervals(home);
        // Helper threads for a list long enough to share.
        const std::size_t wanted = stations.size() / kStationsPerHelper;
        CoreLoan loan = wanted > 0 && helpers ? helpers(wanted) : CoreLoan();
        bool finite = true;
        const std::string list = station_texts(
            stations, std::min(loan.count(), wanted),
            [&] { return StationWork(eph, map, q, track, home, home_up); }, stop, finite);
        loan = CoreLoan();
        if (!finite) throw BadRequest("mhz gives figures beyond floating point: " + quote_value(*top("mhz")));
        std::string text;
        text.reserve(list.size() + 100);
        text += "{\"from_utc\":\"";
        text += astro::format_instant(from);
        text += "\",\"to_utc\":\"";
        text += astro::format_instant(to);
        text += "\",\"stations\":[";
        text += list;
        text += "]}";
        return JsonReply{200, std::move(text)};
      },
      [](const std::string& text) { return JsonReply{400, json_text(Json{{"error", text}})}; }, "internal error");
}

void install_windows_route(httplib::Server& svr, const astro::MoonEphemeris& eph,
                           std::shared_ptr<const astro::SkyMap> map) {
  if (map) prepare_band_minima(*map);
  install_json_post_route(svr, "/windows", [&eph, map](const httplib::Request& req) {
    return windows_reply(eph, map.get(), req.body, client_gone, borrow_idle_cores);
  });
}

}  // namespace orvane
