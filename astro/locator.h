// Maidenhead locator to latitude and longitude, and the Earth-Moon-Earth path loss.
#pragma once
#include <array>
#include <cstddef>
#include <string_view>

namespace astro {

struct LatLon {
  double lat_deg = 0;
  double lon_deg = 0;
};

// How many characters of the locator (blanks around it ignored) are read: 4
// for 4 or 5 characters, 6 for 6 or 7, 8 for 8 or 9, 10 from 10 on: an odd
// last character and what follows the 10th are not read. The 7th and 8th
// must be decimal digits and the 9th and 10th letters A to X (either case),
// an odd last one as well: otherwise astro::Error names the character
// ("invalid digit in grid locator: 'x'", "grid locator outside the Maidenhead
// ranges: 'Y'"). 0 for fewer than 4 characters.
std::size_t locator_read_length(std::string_view locator);

// Centre of the finest cell the locator gives, of the characters
// locator_read_length reads: its square, sub-square, the sub-square's tenth or
// that tenth's 24th. Blanks around the text are ignored and letters may be
// lower case; letters are not range-checked. Throws astro::Error of kind
// kLocatorTooShort for fewer than 4 characters, and an astro::Error naming the
// character when the 3rd or 4th character is not a decimal digit, or when
// locator_read_length refuses a 7th to 10th character.
LatLon grid_to_latlon(std::string_view locator);

// The area a locator names, whose centre grid_to_latlon gives: its square
// (1 x 2 degrees), sub-square (2.5' x 5'), the sub-square's tenth (15" x 30")
// or that tenth's 24th, as locator_read_length reads it. Degrees, south < north, west < east. Throws as
// grid_to_latlon does.
struct LocatorSquare {
  double south_deg = 0, west_deg = 0, north_deg = 0, east_deg = 0;
};
LocatorSquare locator_square(std::string_view locator);

// Nine points of a square: its four corners, the midpoints of its four edges
// and its centre (the extremes of a quantity that changes smoothly over it).
std::array<LatLon, 9> square_points(const LocatorSquare& square);

// Twice (92.45 + 20 log10 km + 20 log10 MHz); 0 when either input is <= 0.
double path_loss_eme(double dist_km, double freq_mhz);

}  // namespace astro
