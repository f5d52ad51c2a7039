#include "passd_routes.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "moonpasses_route.h"
#include "plan_route.h"
#include "service/query.h"

namespace orvane {

void install_passd_routes(httplib::Server& svr, const astro::MoonEphemeris& eph,
                          std::shared_ptr<const astro::SkyMap> map) {
  install_moonpasses_route(svr, eph);
  install_plan_route(svr, eph, map);
  // The last use of map, so it can be moved; moved any earlier, /plan would get a null map.
  install_windows_route(svr, eph, std::move(map));
}

namespace {

// A whole number as the routes would read it, or nothing (the route refuses
// it at once: no cost).
std::optional<std::int64_t> whole_number(std::string_view text) {
  try {
    return read_whole_number("", text);
  } catch (const QueryError&) {
    return std::nullopt;
  }
}

// What a /windows body asks for, read without building it: the stations (the
// objects inside the top-level object's arrays; nothing else in the body is an
// object there) and the top-level "hours".
class WindowsSize : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::size_t stations = 0;
  std::optional<std::int64_t> hours;

  bool null() override { return value_seen(); }
  bool boolean(bool) override { return value_seen(); }
  bool number_integer(number_integer_t v) override { return number_seen(v); }
  bool number_unsigned(number_unsigned_t v) override {
    return number_seen(static_cast<std::int64_t>(std::min<number_unsigned_t>(v, INT64_MAX)));
  }
  bool number_float(number_float_t, const string_t&) override { return value_seen(); }
  bool string(string_t& s) override {
    if (depth_ == 1 && key_ == "hours") hours = whole_number(s);
    return value_seen();
  }
  bool binary(binary_t&) override { return value_seen(); }
  bool start_object(std::size_t) override {
    if (depth_ >= 2) ++stations;
    ++depth_;
    return true;
  }
  bool key(string_t& k) override {
    if (depth_ == 1) key_ = k;
    return true;
  }
  bool end_object() override {
    --depth_;
    return true;
  }
  bool start_array(std::size_t) override {
    ++depth_;
    return true;
  }
  bool end_array() override {
    --depth_;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  bool value_seen() { return true; }
  bool number_seen(std::int64_t v) {
    if (depth_ == 1 && key_ == "hours") hours = v;
    return true;
  }
  int depth_ = 0;
  std::string key_;
};

// A key of a target's query (its first occurrence), or nothing.
std::optional<std::string> query_key(std::string_view target, std::string_view path, const char* key) {
  if (path.size() == target.size()) return std::nullopt;
  httplib::Params params;
  httplib::detail::parse_query_text(std::string(target.substr(path.size() + 1)), params);
  const auto it = params.find(key);
  if (it == params.end()) return std::nullopt;
  return it->second;
}

}  // namespace

double passd_request_cost(std::string_view target, std::string_view body) {
  const std::string_view path = target.substr(0, target.find('?'));
  if (path == "/windows") {
    WindowsSize size;
    // A body that is not JSON is refused as soon as the route has read it.
    if (!nlohmann::json::sax_parse(body, &size, nlohmann::json::input_format_t::json, false)) return 0.0;
    const std::int64_t hours = std::clamp<std::int64_t>(size.hours.value_or(kDefaultWindowsHours), 0, kMaxWindowsHours);
    const double stations = static_cast<double>(std::min(size.stations, kMaxWindowsStations + 1));
    return static_cast<double>(hours) / 24.0 * (kWindowsTrackDay + stations * kWindowsStationDay);
  }
  if (path == "/plan") {
    const auto days_text = query_key(target, path, "days");
    const std::int64_t days =
        std::clamp<std::int64_t>(days_text ? whole_number(*days_text).value_or(0) : kDefaultPlanDays, 0, kMaxPlanDays);
    const bool dx = query_key(target, path, "dx") || query_key(target, path, "dxlat");
    return static_cast<double>(days) * (dx ? kPlanDxDay : kPlanDay);
  }
  if (path == "/moonpasses") {
    const auto dias_text = query_key(target, path, "dias");
    if (!dias_text) return 2.0;  // the default window
    return static_cast<double>(std::max<std::int64_t>(0, whole_number(*dias_text).value_or(0)));
  }
  return 0.0;
}

bool passd_long_work(std::string_view target, std::string_view body) {
  return passd_request_cost(target, body) > kCheapCostStationDays;
}

}  // namespace orvane
