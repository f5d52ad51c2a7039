// locatorFromLatLon on values no sub-lunar point has but a garbled position
// reply can give (parseDecimal reads "1e300" as it stands): the result is
// defined, with "?" for a step that has no letter or digits, and ordinary
// values are unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "shared/locator_numbers.h"

TEST(LocatorRegression, ValuesWithoutALocator) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double lat, lon;
    const char* expected;
  } cases[] = {
      {12.25, 45.75, "LK22VG"},
      {-89.99, -179.99, "AA00AA"},
      {nan, nan, "??????"},
      {inf, 0, "J?0?A?"},
      {0, -inf, "?J?0?A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.expected));
    EXPECT_EQ(locatorFromLatLon(c.lat, c.lon).toStdString(), c.expected);
  }
  // Far outside the globe but still finite: no undefined conversion, six or
  // more characters, "?" where a step does not fit.
  for (const auto& [lat, lon] : {std::pair{2.69e184, -1e300},
                                  std::pair{parseDecimal(QStringLiteral("1e300")), parseDecimal(QStringLiteral("-1,5e300"))}}) {
    const QString far = locatorFromLatLon(lat, lon);
    ASSERT_GE(far.size(), 6) << far.toStdString();
    EXPECT_EQ(far.at(0), u'?') << far.toStdString();
    EXPECT_EQ(far.at(1), u'?') << far.toStdString();
  }
}
