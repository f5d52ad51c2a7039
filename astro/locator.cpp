#include "locator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "error.h"

namespace astro {
namespace {

// The locator without the white space around it.
std::string_view trimmed(std::string_view locator) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!locator.empty() && blank(locator.front())) locator.remove_prefix(1);
  while (!locator.empty() && blank(locator.back())) locator.remove_suffix(1);
  return locator;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_cell_letter(char c) { return c >= 'A' && c <= 'X'; }

// How many characters of an upper-cased locator of at least 6 are read: the
// sub-square's tenths (a pair of digits) and their 24ths (a pair of letters A
// to X), each pair only when whole. The 7th to 10th characters must be of
// their place's kind, an odd last one too (it is not read, but a stray
// character is no half-typed pair); what follows the 10th is ignored.
std::size_t read_length(const std::string& g) {
  const std::size_t n = std::min<std::size_t>(g.size(), 10);
  for (std::size_t i = 6; i < n; ++i) {
    const char c = g[i];
    if (i < 8 && !is_digit(c))
      throw Error("invalid digit in grid locator: '" + visible_text(std::string_view(&c, 1)) + "'");
    if (i >= 8 && !is_cell_letter(c))
      throw Error("grid locator outside the Maidenhead ranges: '" + visible_text(std::string_view(&c, 1)) + "'");
  }
  return n - n % 2;
}

std::string upper_trimmed(std::string_view locator) {
  std::string g(trimmed(locator));
  for (char& c : g) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return g;
}

}  // namespace

std::size_t locator_read_length(std::string_view locator) {
  const std::string g = upper_trimmed(locator);
  if (g.size() < 4) return 0;
  return g.size() < 6 ? 4 : read_length(g);
}

LatLon grid_to_latlon(std::string_view locator) {
  const std::string g = upper_trimmed(locator);
  if (g.size() < 4) throw Error("grid locator has fewer than 4 characters", ErrorKind::kLocatorTooShort);

  // Letters are taken as their offset from "A" without a range test.
  auto offset = [](char c) { return static_cast<int>(static_cast<unsigned char>(c)) - 'A'; };
  auto digit = [](char c) {
    if (c < '0' || c > '9') {
      throw Error("invalid digit in grid locator: '" + visible_text(std::string_view(&c, 1)) + "'");
    }
    return c - '0';
  };
  const int lon_field = offset(g[0]);
  const int lat_field = offset(g[1]);
  const int lon_square = digit(g[2]);
  const int lat_square = digit(g[3]);
  double lon = -180.0 + 20.0 * lon_field + 2.0 * lon_square;
  double lat = -90.0 + 10.0 * lat_field + lat_square;
  if (g.size() < 6) return {lat + 0.5, lon + 1.0};
  const int lon_sub = offset(g[4]);
  const int lat_sub = offset(g[5]);
  const std::size_t read = read_length(g);
  if (read == 6) {
    lon += (lon_sub + 0.5) * (1.0 / 12.0);
    lat += (lat_sub + 0.5) * (1.0 / 24.0);
    return {lat, lon};
  }
  // Eight or ten characters: the sub-square's tenths (digits), then their
  // 24ths (letters), the centre of the finest cell read.
  double lon_steps = lon_sub * 10.0 + digit(g[6]);  // in 120ths of a degree
  double lat_steps = lat_sub * 10.0 + digit(g[7]);  // in 240ths
  double cells = 10.0;
  if (read == 10) {
    lon_steps = lon_steps * 24.0 + offset(g[8]);
    lat_steps = lat_steps * 24.0 + offset(g[9]);
    cells *= 24.0;
  }
  lon += (lon_steps + 0.5) * (1.0 / (12.0 * cells));
  lat += (lat_steps + 0.5) * (1.0 / (24.0 * cells));
  return {lat, lon};
}

LocatorSquare locator_square(std::string_view locator) {
  const LatLon centre = grid_to_latlon(locator);
  const std::size_t read = locator_read_length(locator);
  const bool subsquare = read >= 6;
  double half_lat = subsquare ? 1.0 / 48.0 : 0.5, half_lon = subsquare ? 1.0 / 24.0 : 1.0;
  // The sub-square's tenths (8 characters) and their 24ths (10).
  const double cells = read == 10 ? 240.0 : read == 8 ? 10.0 : 1.0;
  half_lat /= cells;
  half_lon /= cells;
  return {centre.lat_deg - half_lat, centre.lon_deg - half_lon, centre.lat_deg + half_lat, centre.lon_deg + half_lon};
}

std::array<LatLon, 9> square_points(const LocatorSquare& sq) {
  const double lat[3] = {sq.south_deg, (sq.south_deg + sq.north_deg) / 2.0, sq.north_deg};
  const double lon[3] = {sq.west_deg, (sq.west_deg + sq.east_deg) / 2.0, sq.east_deg};
  std::array<LatLon, 9> out;
  // Rows run south to north and columns west to east, so index 4 is the centre and 0, 2, 6 and 8
  // are the corners.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out[static_cast<std::size_t>(3 * i + j)] = {lat[i], lon[j]};
  return out;
}

double path_loss_eme(double dist_km, double freq_mhz) {
  // Written as negated tests so that NaN also returns 0 instead of reaching the logarithms.
  if (!(dist_km > 0) || !(freq_mhz > 0)) return 0.0;
  return 2.0 * (92.45 + 20.0 * std::log10(dist_km) + 20.0 * std::log10(freq_mhz));
}

}  // namespace astro
