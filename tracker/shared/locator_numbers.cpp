#include "locator_numbers.h"

#include <cmath>
#include <cstdlib>
#include <string>

QString locatorFromLatLon(double latDeg, double lonDeg) {
  const double lonShift = lonDeg + 180.0;
  const double latShift = latDeg + 90.0;
  const double lonField = std::floor(lonShift / 20.0);
  const double latField = std::floor(latShift / 10.0);
  const double lonRest = lonShift - lonField * 20.0;
  const double lonSquare = std::floor(lonRest / 2.0);
  const double latRest = latShift - latField * 10.0;
  const double latSquare = std::floor(latRest);
  const double lonSub = std::floor(((lonRest - lonSquare * 2.0) * 60.0) / 5.0);
  const double latSub = std::floor(((latRest - latSquare) * 60.0) / 2.5);
  // A step too large for an int (or not a number at all, from an infinite or
  // NaN input) has no letter or digits: it shows as "?" rather than being
  // converted, which would be undefined.
  const auto fits = [](double v) { return v >= -2147483000.0 && v <= 2147483000.0; };
  const auto letter = [&](double step) {
    return fits(step) ? QChar(static_cast<char16_t>(65 + static_cast<int>(step))) : QChar(u'?');
  };
  const auto digits = [&](double step) {
    return fits(step) ? QString::number(static_cast<long long>(step)) : QStringLiteral("?");
  };
  QString out;
  out += letter(lonField);
  out += letter(latField);
  out += digits(lonSquare);
  out += digits(latSquare);
  out += letter(lonSub);
  out += letter(latSub);
  return out;
}

double readLeadingNumber(const QString& text) {
  // Blanks, tabs and line feeds are skipped wherever they stand; then an
  // optional sign, digits with at most one point, an optional exponent (E or D).
  std::string s;
  s.reserve(text.size());
  for (QChar c : text) {
    if (c == u' ' || c == u'\t' || c == u'\n') continue;
    s.push_back(c.unicode() < 128 ? static_cast<char>(c.unicode()) : '\x01');
  }
  std::string num;
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) num.push_back(s[i++]);
  bool digits = false, point = false;
  while (i < s.size()) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      num.push_back(c);
    } else if (c == '.' && !point) {
      point = true;
      num.push_back(c);
    } else {
      break;
    }
    ++i;
  }
  if (!digits) return 0.0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    std::string exp = "e";
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp.push_back(s[j++]);
    bool expDigits = false;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') {
      exp.push_back(s[j++]);
      expDigits = true;
    }
    if (expDigits) num += exp;
  }
  const double v = std::strtod(num.c_str(), nullptr);
  return std::isfinite(v) ? v : 0.0;
}

double parseDecimal(const QString& text) {
  QString t = text;
  // Only space characters are trimmed here; tabs and line feeds are skipped
  // by the number reader itself.
  int b = 0, e = t.size();
  while (b < e && t[b] == u' ') ++b;
  while (e > b && t[e - 1] == u' ') --e;
  t = t.mid(b, e - b);
  if (t.isEmpty()) return 0.0;
  t.replace(u',', u'.');
  return readLeadingNumber(t);
}
