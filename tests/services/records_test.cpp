// Number forms and records of the replies, the texts both services share, and
// the readers of query values.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include <stdexcept>

#include "astro/error.h"
#include "passd/pass_records.h"
#include "service/query.h"
#include "service/reply_text.h"
#include "trackd/position_line.h"

namespace {

using orvane::format_fixed;

// The input 376455.8614999 shows that rounding happens once, from the full value: going through
// four decimals first would give .8615 and then .862 instead of .861.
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

// Against the C library's own "%.*f" over many values: random bit patterns
// (every magnitude, subnormals, negative zero, infinities, NaNs), values
// near the ties of the decimals the replies use, and whole numbers.
TEST(FormatFixed, PrintsAsPrintfDoes) {
  // The fixed seed gives the same draws on every run, so a failing value can be reproduced.
  std::mt19937_64 rng(1296);
  auto printf_text = [](double v, int decimals) {
    // The longest text is the largest double with nine decimals: a sign, 309 digits, the point and
    // nine more digits, 320 characters in all, so 512 bytes never truncate the reference.
    std::vector<char> buf(512);
    std::snprintf(buf.data(), buf.size(), "%.*f", decimals, v);
    return std::string(buf.data());
  };
  int checked = 0;
  for (int i = 0; i < 200000; ++i) {
    double v;
    // The four kinds of value take turns, 50,000 of each.
    switch (i % 4) {
      case 0: {
        const std::uint64_t bits = rng();
        // Copying the bytes reinterprets them as a double without breaking the aliasing rules, as
        // a pointer cast would.
        std::memcpy(&v, &bits, sizeof v);
        break;
      }
      case 1:  // a tie of the last decimal, and its neighbours
        // For example 12 drawn with an exponent of 2 gives 12.5 / 100 = 0.125, halfway between two
        // values of two decimals. The remainder is made signed before the subtraction, since
        // unsigned arithmetic would wrap instead of going negative.
        v = (double(std::int64_t(rng() % 20000000) - 10000000) + 0.5) / std::pow(10.0, double(rng() % 7));
        // About half of these values move to the adjacent double above or below, where a formatter
        // that loses the last bit would round to the wrong side.
        if (rng() % 2) v = std::nextafter(v, rng() % 2 ? INFINITY : -INFINITY);
        break;
      case 2:
        v = double(std::int64_t(rng() % 2000001) - 1000000);
        break;
      default:
        // An integer of at most 30 bits divided by a power of two is held exactly, so real binary
        // ties occur: 1 with a shift of 3 is 0.125.
        v = std::ldexp(double(rng() % (1u << 30)) - double(1u << 29), -int(rng() % 60));
        break;
    }
    const int decimals = int(rng() % 10);
    // Only random bit patterns can be NaN, about one in 1024 of them, so some fifty of the 200,000
    // values are skipped.
    if (std::isnan(v)) continue;  // NaN below
    ASSERT_EQ(format_fixed(v, decimals), printf_text(v, decimals)) << v << " " << decimals;
    ++checked;
  }
  // Guards against a loop that skips nearly everything and so passes without comparing.
  EXPECT_GT(checked, 190000);
  EXPECT_EQ(format_fixed(-0.0, 1), "-0.0");
  EXPECT_EQ(format_fixed(INFINITY, 1), "inf");
  EXPECT_EQ(format_fixed(-INFINITY, 3), "-inf");
  EXPECT_EQ(format_fixed(std::numeric_limits<double>::max(), 6), printf_text(std::numeric_limits<double>::max(), 6));
  // The text of a NaN, and whether its sign shows, depends on the C library, so the expectation
  // comes from printf and not from a literal.
  EXPECT_EQ(format_fixed(NAN, 1), printf_text(NAN, 1));
  EXPECT_EQ(format_fixed(-NAN, 1), printf_text(-NAN, 1));
}

TEST(FormatFixed, IgnoresTheProcessLocale) {
  // A locale with a decimal comma, when the machine has one.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because a later setlocale call may overwrite the text that the returned pointer refers
  // to.
  const std::string saved = old ? old : "C";
  // A failed setlocale leaves the locale as it was, so the skip has nothing to restore.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr && std::setlocale(LC_NUMERIC, "es_ES.UTF-8") == nullptr)
    GTEST_SKIP() << "no locale with a decimal comma installed";
  EXPECT_EQ(format_fixed(1.25, 2), "1.25");
  // The locale belongs to the whole process, so later tests would inherit the comma. The check
  // above is an EXPECT, which lets a failure still reach this line.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(DataLine, HasTheSevenFieldsInOrderWithTheirDecimals) {
  astro::PassSample s;
  s.t = astro::Instant{astro::parse_instant("2026-03-01 16:53:13").us + 57};  // fraction is dropped
  s.pos = {73.14, -0.04, 376455.8614, 16.91882351, 89.0242744};
  s.loss_db = 494.26;
  // The loss, kept outside the position, is printed between the distance and the last two position
  // values. The elevation -0.04 rounds to -0.0 and keeps its sign.
  EXPECT_EQ(orvane::data_record(s), "DATA|2026-03-01 16:53:13|73.1|-0.0|376455.861|494.3|16.918824|89.024274\n");
}

TEST(PositionLine, SixDecimalsForAnglesThreeForDistance) {
  const astro::MoonPosition p{111.2966617, -30.3209718, 401751.9406, 19.9974232, -29.6710897};
  EXPECT_EQ(orvane::position_line(p), "111.296662,-30.320972,401751.941,19.997423,-29.671090\n");
}

TEST(ReadWholeNumber, TakesSignedDigitsOnly) {
  struct Case {
    const char* text;
    // An empty optional marks text that must be refused, which keeps it apart from a valid 0.
    std::optional<std::int64_t> want;
  } cases[] = {
      {"2", 2},     {"0", 0},     {"-3", -3},    {"+7", 7},         {"0012", 12},
      {"", {}},     {"1.5", {}},  {" 2", {}},    {"2 ", {}},        {"2d", {}},
      {"-", {}},    {"+", {}},    {"+-2", {}},   {"1e3", {}},       {"99999999999999999999", {}},
      {"9223372036854775807", INT64_MAX},
  };
  for (const auto& c : cases) {
    if (c.want) {
      EXPECT_EQ(orvane::read_whole_number("dias", c.text), *c.want) << c.text;
    } else {
      // Caught by hand instead of with EXPECT_THROW, so that the message can also be checked for
      // the key. ADD_FAILURE does not throw, so the handler below cannot hide it.
      try {
        orvane::read_whole_number("dias", c.text);
        ADD_FAILURE() << "accepted: " << c.text;
      } catch (const orvane::QueryError& e) {
        EXPECT_NE(std::string(e.what()).find("dias"), std::string::npos) << e.what();
      }
    }
  }
}

// The refused texts include forms that strtod would take: inf, nan, hexadecimal and a leading
// blank. 1e999 is well formed but too large for a double, and is refused rather than read as
// infinity.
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
      EXPECT_DOUBLE_EQ(orvane::read_decimal_number("banda", c.text), *c.want) << c.text;
    } else {
      EXPECT_THROW(orvane::read_decimal_number("banda", c.text), orvane::QueryError) << c.text;
    }
  }
}

TEST(QuoteValue, KeepsAMessageOnOneShortLine) {
  EXPECT_EQ(orvane::quote_value("1.5"), "\"1.5\"");
  EXPECT_EQ(orvane::quote_value("a\nb\rc"), "\"a?b?c\"");
  EXPECT_EQ(orvane::quote_value(std::string(100, 'x')), "\"" + std::string(40, 'x') + "...\"");
  // Forty characters are quoted whole; the forty-first is cut off.
  EXPECT_EQ(orvane::quote_value(std::string(40, 'y')), "\"" + std::string(40, 'y') + "\"");
  EXPECT_EQ(orvane::quote_value(std::string(41, 'y')), "\"" + std::string(40, 'y') + "...\"");
  // The value has 41 characters: the tab is the fortieth and shows as a question mark, while the
  // DEL after it is cut off and becomes the dots.
  EXPECT_EQ(orvane::quote_value(std::string(39, 'z') + "\t\x7f"), "\"" + std::string(39, 'z') + "?...\"");
  EXPECT_EQ(orvane::quote_value(""), "\"\"");
}

TEST(ReaderMessages, NameTheKeyAndQuoteTheValue) {
  struct Case {
    const char* text;
    bool whole;  // read as a whole number, else as a decimal one
    const char* want;
  } cases[] = {
      {"1.5", true, "dias no es un numero entero: \"1.5\""},
      {"", true, "dias no es un numero entero: \"\""},
      {"99999999999999999999", true, "dias fuera de rango: \"99999999999999999999\""},
      {"abc", false, "dias no es un numero: \"abc\""},
      {"1e999", false, "dias fuera de rango: \"1e999\""},
      {"1\n2", false, "dias no es un numero: \"1?2\""},
  };
  for (const auto& c : cases) {
    try {
      if (c.whole)
        orvane::read_whole_number("dias", c.text);
      else
        orvane::read_decimal_number("dias", c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const orvane::QueryError& e) {
      // The whole message is compared, so text of the wrong form and a well-formed number out of
      // range must keep their different wordings.
      EXPECT_STREQ(e.what(), c.want);
    }
  }
}

TEST(MaskControlCharacters, ShowsEveryControlCharacterAsAQuestionMark) {
  // Built one character at a time because the set starts with NUL, which would end a string made
  // from a plain literal. 32 codes below 0x20 plus DEL make the 33 marks expected.
  std::string all_controls;
  for (int c = 0; c < 0x20; ++c) all_controls += static_cast<char>(c);
  all_controls += '\x7f';
  EXPECT_EQ(orvane::mask_control_characters(all_controls), std::string(33, '?'));
  // Printable ASCII and the bytes of UTF-8 text pass unchanged.
  EXPECT_EQ(orvane::mask_control_characters(" aZ|~\xc3\xb1"), " aZ|~\xc3\xb1");
  // With its line feed masked, a value cannot start a record of its own in a reply made of lines.
  EXPECT_EQ(orvane::mask_control_characters("JJ00AA\nPASS|9"), "JJ00AA?PASS|9");
}

TEST(OneLine, LineBreaksBecomeBlanksAndOneLineFeedEnds) {
  EXPECT_EQ(orvane::one_line("plain"), "plain\n");
  // Each character is replaced separately, so a CR LF pair leaves two blanks.
  EXPECT_EQ(orvane::one_line("a\nb\r\nc"), "a b  c\n");
  EXPECT_EQ(orvane::one_line(""), "\n");
  EXPECT_EQ(orvane::one_line("tab\tstays"), "tab\tstays\n");
}

TEST(FailureText, TheServicesWordATooShortLocatorThemselves) {
  // The error's kind selects the wording and its own text "short" is dropped; the errors below
  // keep their messages.
  EXPECT_EQ(orvane::failure_text(astro::Error("short", astro::ErrorKind::kLocatorTooShort)), "Grid locator invalido");
  EXPECT_EQ(orvane::failure_text(astro::Error("invalid digit in grid locator: 'X'")),
            "invalid digit in grid locator: 'X'");
  EXPECT_EQ(orvane::failure_text(std::runtime_error("other")), "other");
  EXPECT_EQ(orvane::failure_text(orvane::QueryError("alt no es un numero: \"x\"")), "alt no es un numero: \"x\"");
}

TEST(PassRecords, PassAosDataLos) {
  astro::Pass p;
  p.number = 3;
  p.aos = astro::parse_instant("2026-03-01 16:53:13");
  // One microsecond short of 04:11:00: the expected LOS of 04:10:59 shows that the fraction is
  // cut, not rounded up.
  p.los = astro::Instant{astro::parse_instant("2026-03-02 04:10:59").us + 999'999};
  astro::PassSample s;
  s.t = p.aos;
  s.pos = {73.14, 0.01, 376455.8614, 16.91882351, 89.0242744};
  s.loss_db = 494.26;
  p.samples = {s, s};
  p.samples[1].t = p.los;
  EXPECT_EQ(orvane::pass_records(p),
            "PASS|3\nAOS|2026-03-01 16:53:13\n"
            "DATA|2026-03-01 16:53:13|73.1|0.0|376455.861|494.3|16.918824|89.024274\n"
            "DATA|2026-03-02 04:10:59|73.1|0.0|376455.861|494.3|16.918824|89.024274\n"
            "LOS|2026-03-02 04:10:59\n");
}

TEST(HeaderRecords, FromGridToEnd) {
  const astro::Instant start = astro::parse_instant("2026-03-01 00:00:00");
  // The locator is put in capitals and its carriage return masked, but the leading blank stays:
  // nothing is trimmed.
  EXPECT_EQ(orvane::header_records(" jj00aa\r", {0.0208333, 0.0416667}, -100.04, 1296.0004, start,
                                   astro::Instant{start.us + 2 * astro::kMicrosPerDay}),
            "GRID| JJ00AA?\nLAT|0.020833\nLON|0.041667\nALT|-100.0\nBANDA|1296.000\n"
            "START|2026-03-01 00:00:00\nEND|2026-03-03 00:00:00\n");
}

}  // namespace
