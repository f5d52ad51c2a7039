// passd's /windows on arbitrary request bodies (orvane::windows_reply,
// without a sky map). Checks the shape of every reply: {"error": text} (400),
// or (200) the period and one entry for each station asked, in order, whose
// windows lie in the period, in order, each at least a minute long with its
// middle inside it and finite figures.
#include <cmath>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "astro/moon.h"
#include "astro/spk.h"
#include "fuzz_check.h"
#include "fuzz_queries.h"
#include "passd/windows_route.h"

namespace {

const astro::MoonEphemeris& ephemeris() {
  static const astro::MoonEphemeris eph(astro::SpkFile::open(fuzz_kernel_path()));
  return eph;
}

// Bodies past this are cut short: the longest periods of many stations are
// the benchmark's work, not the fuzzer's.
constexpr std::size_t kMaxBody = 8192;

void check_window(const nlohmann::json& w, const std::string& from, const std::string& to) {
  const std::string start = w.at("start_utc"), end = w.at("end_utc"), mid = w.at("mid_utc");
  FUZZ_CHECK(from <= start && start < end && end <= to, "a window inside the period");
  FUZZ_CHECK(start <= mid && mid < end, "its middle inside it");
  FUZZ_CHECK(w.at("minutes").get<double>() >= 1.0, "at least a minute long");
  for (const char* key : {"minutes", "peak_el_deg", "dx_doppler_hz", "dx_doppler_uncertainty_hz", "dpol_deg",
                          "sun_moon_deg"})
    FUZZ_CHECK(w.at(key).is_number() && std::isfinite(w.at(key).get<double>()), "a finite figure");
  FUZZ_CHECK(w.at("dgrd_db").is_null(), "no sky map, no Dgrd");
  FUZZ_CHECK(w.at("grade").is_null() || w.at("grade") == "Sun", "no sky map, no grade but the Sun");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  (void)ephemeris();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxBody) return 0;
  const std::string body(reinterpret_cast<const char*>(data), size);
  const orvane::JsonReply r = orvane::windows_reply(ephemeris(), nullptr, body);
  FUZZ_CHECK(r.status == 200 || r.status == 400, "status");
  const nlohmann::json j = nlohmann::json::parse(r.body, nullptr, false);
  FUZZ_CHECK(j.is_object(), "a reply is one JSON object");
  if (r.status == 400) {
    FUZZ_CHECK(j.size() == 1 && j.contains("error") && j["error"].is_string(), "an error is {\"error\": text}");
    return 0;
  }
  const nlohmann::json asked = nlohmann::json::parse(body);
  const std::string from = j.at("from_utc"), to = j.at("to_utc");
  FUZZ_CHECK(j.at("stations").size() == asked.at("stations").size(), "one entry for each station asked");
  for (const auto& s : j.at("stations")) {
    FUZZ_CHECK(s.at("up_now").is_boolean(), "up_now is true or false");
    std::string last = from;
    for (const auto& w : s.at("windows")) {
      check_window(w, from, to);
      FUZZ_CHECK(w.at("start_utc").get<std::string>() >= last, "windows in order, apart");
      last = w.at("end_utc").get<std::string>();
    }
  }
  return 0;
}
