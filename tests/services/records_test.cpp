// Number forms of the reply records and the readers of query values.
#include <gtest/gtest.h>

#include <clocale>
#include <optional>

#include "astro/error.h"
#include "astro/records.h"

namespace {

using astro::format_fixed;

TEST(FormatFixed, RoundsTheExactBinaryValueTiesToEvenAndKeepsNegativeZero) {
  struct Case {
    double v;
    int decimals;
    const char* want;
  } cases[] = {
      {0.125, 2, "0.12"},       // exact tie: even digit
      {0.375, 2, "0.38"},       // exact tie: even digit
      {2.675, 2, "2.67"},       // stored just below 2.675
      {0.05, 1, "0.1"},         // stored just above 0.05
      {0.25, 1, "0.2"},         // exact tie
      {-0.04, 1, "-0.0"},       // negative rounding to zero keeps its sign
      {-0.000000001, 6, "-0.000000"},
      {0.0, 1, "0.0"},
      {144.0, 3, "144.000"},
      {-100.0, 1, "-100.0"},
      {0.0208333333, 6, "0.020833"},
      {376455.8614999, 3, "376455.861"},
      {359.96, 1, "360.0"},     // no wrapping: the value is printed as it is
  };
  for (const auto& c : cases) EXPECT_EQ(format_fixed(c.v, c.decimals), c.want) << c.v;
}

TEST(FormatFixed, IgnoresTheProcessLocale) {
  // A locale with a decimal comma, when the machine has one.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = old ? old : "C";
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr && std::setlocale(LC_NUMERIC, "es_ES.UTF-8") == nullptr)
    GTEST_SKIP() << "no locale with a decimal comma installed";
  EXPECT_EQ(format_fixed(1.25, 2), "1.25");
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(DataLine, HasTheSevenFieldsInOrderWithTheirDecimals) {
  astro::PassSample s;
  s.t = astro::Instant{astro::parse_instant("2026-03-01 16:53:13").us + 57};  // fraction is dropped
  s.pos = {73.14, -0.04, 376455.8614, 16.91882351, 89.0242744};
  s.loss_db = 494.26;
  EXPECT_EQ(astro::make_data_line(s), "DATA|2026-03-01 16:53:13|73.1|-0.0|376455.861|494.3|16.918824|89.024274\n");
}

TEST(PositionLine, SixDecimalsForAnglesThreeForDistance) {
  const astro::MoonPosition p{111.2966617, -30.3209718, 401751.9406, 19.9974232, -29.6710897};
  EXPECT_EQ(astro::make_position_line(p), "111.296662,-30.320972,401751.941,19.997423,-29.671090\n");
}

TEST(ReadWholeNumber, TakesSignedDigitsOnly) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> want;
  } cases[] = {
      {"2", 2},     {"0", 0},     {"-3", -3},    {"+7", 7},         {"0012", 12},
      {"", {}},     {"1.5", {}},  {" 2", {}},    {"2 ", {}},        {"2d", {}},
      {"-", {}},    {"+", {}},    {"+-2", {}},   {"1e3", {}},       {"99999999999999999999", {}},
      {"9223372036854775807", INT64_MAX},
  };
  for (const auto& c : cases) {
    if (c.want) {
      EXPECT_EQ(astro::read_whole_number("dias", c.text), *c.want) << c.text;
    } else {
      try {
        astro::read_whole_number("dias", c.text);
        ADD_FAILURE() << "accepted: " << c.text;
      } catch (const astro::Error& e) {
        EXPECT_NE(std::string(e.what()).find("dias"), std::string::npos) << e.what();
      }
    }
  }
}

TEST(ReadDecimalNumber, TakesSignDigitsPointAndExponent) {
  struct Case {
    const char* text;
    std::optional<double> want;
  } cases[] = {
      {"144", 144.0},   {"432.5", 432.5}, {"-100", -100.0}, {"+10", 10.0}, {".5", 0.5},  {"5.", 5.0},
      {"1e3", 1000.0},  {"1.5E-2", 0.015}, {"0", 0.0},
      {"", {}},         {"abc", {}},      {"1,5", {}},      {"inf", {}},   {"nan", {}},  {"-inf", {}},
      {"1e999", {}},    {" 1", {}},       {"1 ", {}},       {"0x10", {}},  {"--1", {}},  {".", {}},
  };
  for (const auto& c : cases) {
    if (c.want) {
      EXPECT_DOUBLE_EQ(astro::read_decimal_number("banda", c.text), *c.want) << c.text;
    } else {
      EXPECT_THROW(astro::read_decimal_number("banda", c.text), astro::Error) << c.text;
    }
  }
}

TEST(QuoteValue, KeepsAMessageOnOneShortLine) {
  EXPECT_EQ(astro::quote_value("1.5"), "\"1.5\"");
  EXPECT_EQ(astro::quote_value("a\nb\rc"), "\"a?b?c\"");
  EXPECT_EQ(astro::quote_value(std::string(100, 'x')), "\"" + std::string(40, 'x') + "...\"");
}

}  // namespace
