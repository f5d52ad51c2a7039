// Maidenhead locator to latitude and longitude, and the Earth-Moon-Earth path loss.
#pragma once
#include <array>
#include <string_view>

namespace astro {

struct LatLon {
  double lat_deg = 0;
  double lon_deg = 0;
};

// Centre of the finest cell the locator gives: its square (4 or 5
// characters), sub-square (6 or 7), the sub-square's tenth (8 or 9: two more
// digits) or that tenth's 24th (10 or more: two more letters; characters past
// the tenth are not read). Blanks around the text are ignored and letters may
// be lower case; letters are not range-checked. Throws astro::Error of kind
// kLocatorTooShort for fewer than 4 characters, and an astro::Error naming the
// character when the 3rd, 4th, 7th or 8th character is not a decimal digit.
LatLon grid_to_latlon(std::string_view locator);

// The area a locator names, whose centre grid_to_latlon gives: its square
// (1 x 2 degrees) for 4 or 5 characters, sub-square (2.5' x 5') for 6 or 7,
// the sub-square's tenth (15" x 30") for 8 or 9, and that tenth's 24th for
// 10 or more. Degrees, south < north, west < east. Throws as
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
