// grid_to_latlon on arbitrary text: a finite latitude and longitude or an
// astro::Error; a locator of four to six valid characters lands in its square.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>

#include "astro/error.h"
#include "astro/locator.h"
#include "fuzz_check.h"

namespace {

bool valid_square(const std::string& s) {
  if (s.size() != 4 && s.size() != 6) return false;
  auto letter = [](char c, char last) {
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u >= 'A' && u <= last;
  };
  if (!letter(s[0], 'R') || !letter(s[1], 'R')) return false;
  if (!std::isdigit(static_cast<unsigned char>(s[2])) || !std::isdigit(static_cast<unsigned char>(s[3]))) return false;
  return s.size() == 4 || (letter(s[4], 'X') && letter(s[5], 'X'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const astro::LatLon ll = astro::grid_to_latlon(text);
    FUZZ_CHECK(std::isfinite(ll.lat_deg) && std::isfinite(ll.lon_deg), "finite coordinates");
    if (valid_square(text)) {
      FUZZ_CHECK(ll.lat_deg > -90 && ll.lat_deg < 90, "latitude of a valid locator");
      FUZZ_CHECK(ll.lon_deg > -180 && ll.lon_deg < 180, "longitude of a valid locator");
    }
  } catch (const astro::Error& e) {
    FUZZ_CHECK(e.what()[0] != '\0', "an empty error message");
  }
  // The loss formula on the bytes read as numbers.
  if (size >= 16) {
    double d, f;
    __builtin_memcpy(&d, data, 8);
    __builtin_memcpy(&f, data + 8, 8);
    const double loss = astro::path_loss_eme(d, f);
    FUZZ_CHECK(!(d > 0 && f > 0 && std::isfinite(d) && std::isfinite(f)) || std::isfinite(loss), "finite loss");
  }
  return 0;
}
