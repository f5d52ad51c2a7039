// parseDecimal, readLeadingNumber and locatorFromLatLon on arbitrary input.
// The input is two texts split at the first NUL byte: each is read as a number
// (as a reply field would be), and the two numbers and the input's first 16
// bytes taken as raw doubles go to locatorFromLatLon. A latitude and longitude
// inside the globe give a six-character locator of the usual alphabet.
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "fuzz_check.h"
#include "shared/locator_numbers.h"
#include "shared/path_loss.h"

namespace {

void check_locator(double lat, double lon) {
  const QString loc = locatorFromLatLon(lat, lon);
  if (!(lat >= -90 && lat < 90 && lon >= -180 && lon < 180)) return;
  FUZZ_CHECK(loc.size() == 6, qPrintable(loc));
  auto in = [&](int i, char from, char to) { return loc[i] >= QChar(from) && loc[i] <= QChar(to); };
  FUZZ_CHECK(in(0, 'A', 'R') && in(1, 'A', 'R') && in(2, '0', '9') && in(3, '0', '9') && in(4, 'A', 'X') &&
                 in(5, 'A', 'X'),
             qPrintable(loc));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* p = reinterpret_cast<const char*>(data);
  const std::size_t cut = std::find(p, p + size, '\0') - p;
  const QString a = QString::fromUtf8(p, static_cast<qsizetype>(cut));
  const QString b = cut < size ? QString::fromUtf8(p + cut + 1, static_cast<qsizetype>(size - cut - 1)) : QString();
  const double x = parseDecimal(a);
  const double y = parseDecimal(b);
  (void)readLeadingNumber(a);
  FUZZ_CHECK(!std::isnan(x) && !std::isnan(y), "parseDecimal gives a number");
  check_locator(x, y);
  if (size >= 16) {
    double lat, lon;
    std::memcpy(&lat, data, 8);
    std::memcpy(&lon, data + 8, 8);
    check_locator(lat, lon);
  }
  (void)pathLossDb(x, y);
  return 0;
}
