// The query handling of both services on arbitrary query strings, decoded as
// the HTTP server decodes them: /moonpasses (orvane::moonpasses), /moon
// (orvane::moon_reply), /eme (orvane::eme_reply, without a sky map) and /sun
// (orvane::sun_reply).
// Checks the shape of every reply: a pass reply is the whole listing from
// "OK" to the bare "END" or a single "ERROR|" line; a position reply is five
// finite numbers on one line (200) or one line of reason (400); an EME reply
// is a JSON object whose figures are finite numbers (200) or {"error": text}
// (400).
//
// An input that starts like a request ("GET /", "POST /", ...) is taken as
// the bytes a client sent, a whole head and perhaps a body: it goes through
// the services' head reading first (request_head.h), whose verdict must hold
// together (a refusal of a known status, or a served head that is complete,
// served again unchanged, without Range or a body), and then its query
// through the routes as above.
//
// The pass query runs on the real kernel but over a sky cut to a few days, so
// that any longer window is refused at once and one input stays cheap.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "astro/moon.h"
#include "astro/spk.h"
#include "fuzz_check.h"
#include "fuzz_queries.h"
#include "passd/moonpasses_reply.h"
#include "service/query.h"
#include "service/request_head.h"
#include "trackd/eme_route.h"
#include "trackd/sun_route.h"
#include "trackd/moon_route.h"

namespace {

const astro::MoonEphemeris& ephemeris() {
  static const astro::MoonEphemeris eph(astro::SpkFile::open(fuzz_kernel_path()));
  return eph;
}

constexpr int kSkyDays = 3;

const orvane::Sky& short_sky() {
  static const orvane::Sky sky = [] {
    orvane::Sky s = orvane::sky_of(ephemeris());
    s.first = std::max(s.first, astro::parse_instant("2030-01-01 00:00:00"));
    s.last = astro::add_checked(s.first, std::int64_t{kSkyDays} * 86400 * 1000000);
    return s;
  }();
  return sky;
}

bool one_line(const std::string& body) {
  return !body.empty() && body.back() == '\n' && body.find('\n') == body.size() - 1 &&
         body.find('\r') == std::string::npos;
}

void check_pass_reply(const std::string& body) {
  if (body.rfind("ERROR|", 0) == 0) {
    FUZZ_CHECK(one_line(body), "an error reply is one line");
    return;
  }
  FUZZ_CHECK(body.rfind("OK\nGRID|", 0) == 0, "a listing starts with OK and GRID");
  FUZZ_CHECK(body.size() >= 5 && body.compare(body.size() - 5, 5, "\nEND\n") == 0, "a listing ends with END");
  // Every line is a known record (the GRID echo cannot break a line).
  std::size_t pos = 0;
  while (pos < body.size()) {
    const std::size_t nl = body.find('\n', pos);
    FUZZ_CHECK(nl != std::string::npos, "every line ends in a line feed");
    const std::string_view line(body.data() + pos, nl - pos);
    const std::string_view key = line.substr(0, line.find('|'));
    static constexpr std::string_view kKeys[] = {"OK",  "GRID", "LAT",  "LON", "ALT",       "BANDA", "START",
                                                 "END", "PASS", "AOS",  "DATA", "LOS", "NO_PASSES"};
    bool known = false;
    for (auto k : kKeys) known = known || key == k;
    FUZZ_CHECK(known, "a known record");
    pos = nl + 1;
  }
}

void check_position_reply(const orvane::MoonReply& r) {
  FUZZ_CHECK(one_line(r.body), "a position reply is one line");
  FUZZ_CHECK(r.status == 200 || r.status == 400, "status");
  if (r.status != 200) return;
  const char* p = r.body.c_str();
  for (int i = 0; i < 5; ++i) {
    char* end = nullptr;
    const double v = std::strtod(p, &end);
    FUZZ_CHECK(end != p && std::isfinite(v), "a finite number");
    FUZZ_CHECK(*end == (i < 4 ? ',' : '\n'), "five comma-separated numbers");
    p = end + 1;
  }
}

void check_figures(const nlohmann::json& object) {
  FUZZ_CHECK(object.is_object(), "figures are an object");
  for (const auto& [key, value] : object.items()) {
    if (key == "grid") continue;
    // Without a sky map the sky figures are null; every other figure is a number.
    FUZZ_CHECK(value.is_number() || value.is_null(), "a figure is a number or null");
    if (value.is_number()) FUZZ_CHECK(std::isfinite(value.get<double>()), "a finite figure");
  }
}

void check_eme_reply(const orvane::EmeReply& r) {
  FUZZ_CHECK(r.status == 200 || r.status == 400, "status");
  const nlohmann::json j = nlohmann::json::parse(r.body, nullptr, false);
  FUZZ_CHECK(j.is_object(), "an EME reply is one JSON object");
  if (r.status == 400) {
    FUZZ_CHECK(j.size() == 1 && j.contains("error") && j["error"].is_string(), "an error is {\"error\": text}");
    return;
  }
  FUZZ_CHECK(j.contains("home"), "an EME reply has the home station");
  check_figures(j["home"]);
  if (j.contains("dx")) check_figures(j["dx"]);
}

void check_sun_reply(const orvane::JsonReply& r) {
  FUZZ_CHECK(r.status == 200 || r.status == 400, "status");
  const nlohmann::json j = nlohmann::json::parse(r.body, nullptr, false);
  FUZZ_CHECK(j.is_object(), "a Sun reply is one JSON object");
  if (r.status == 400) {
    FUZZ_CHECK(j.size() == 1 && j.contains("error") && j["error"].is_string(), "an error is {\"error\": text}");
    return;
  }
  FUZZ_CHECK(j.contains("sun") && j.contains("moon"), "a Sun reply has the Sun and the Moon");
  check_figures(j["sun"]);
  check_figures(j["moon"]);
  FUZZ_CHECK(j["sun"]["y"].get<double>() >= 1.0 && j["moon"]["y"].get<double>() >= 1.0, "a Y-factor is at least 1");
}

bool starts_like_a_request(std::string_view in) {
  const std::size_t sp = in.find(" /");
  if (sp == std::string_view::npos || sp == 0 || sp > 8) return false;
  for (char c : in.substr(0, sp))
    if (c < 'A' || c > 'Z') return false;
  return true;
}

// The query of a head the services would serve, or nothing.
std::optional<std::string> served_query(std::string_view bytes) {
  const orvane::HeadState state = orvane::classify_head(bytes);
  if (state == orvane::HeadState::kIncomplete) return std::nullopt;
  const orvane::HeadVerdict v = orvane::judge_head(bytes, state, 5002, 4096);
  if (v.status != 0) {
    static constexpr int kStatuses[] = {400, 411, 413, 414, 421};
    bool known = false;
    for (int st : kStatuses) known = known || v.status == st;
    FUZZ_CHECK(known, "a refusal of a known status");
    const std::string reply = orvane::refusal_reply(v.status, v.reason);
    FUZZ_CHECK(reply.rfind("HTTP/1.1 " + std::to_string(v.status) + " ", 0) == 0, "a refusal's status line");
    return std::nullopt;
  }
  FUZZ_CHECK(v.head_bytes <= bytes.size() && v.body_bytes <= 4096, "a head within the bytes, a small body");
  const std::string& h = v.served_head;
  FUZZ_CHECK(orvane::classify_head(h) == orvane::HeadState::kComplete, "a served head is complete");
  const orvane::HeadVerdict again = orvane::judge_head(h, orvane::HeadState::kComplete, 5002, 4096);
  FUZZ_CHECK(again.status == 0 && again.served_head == h && again.target == v.target && again.body_bytes == 0,
             "a served head is served again unchanged, without a body");
  std::string lower = h;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  FUZZ_CHECK(lower.find("\r\nrange:") == std::string::npos, "no Range header reaches the server");
  FUZZ_CHECK(lower.find("\r\ntransfer-encoding:") == std::string::npos, "no coded body reaches the server");
  const std::size_t q = v.target.find('?');
  return q == std::string::npos ? std::string() : v.target.substr(q + 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  (void)short_sky();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (starts_like_a_request(text)) {
    if (size > 80 * 1024) return 0;
    const auto query = served_query(text);
    if (!query) return 0;
    text = *query;
  }
  if (text.size() > 4096) return 0;  // the service refuses longer request lines anyway
  httplib::Request req;
  httplib::detail::parse_query_text(text, req.params);
  const orvane::QueryLookup query = orvane::query_of(req);
  check_pass_reply(orvane::moonpasses(short_sky(), query));
  check_position_reply(orvane::moon_reply(ephemeris(), query));
  check_eme_reply(orvane::eme_reply(ephemeris(), nullptr, query));
  check_sun_reply(orvane::sun_reply(ephemeris(), query));
  return 0;
}
