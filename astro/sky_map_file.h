// Reading the 408 MHz sky map's FITS file (CFITSIO): one 2-D image on plate
// carrée axes, RA---CAR along x and DEC--CAR along y, with the equator as the
// reference latitude, every pixel a finite number, all right ascensions
// covered. World coordinates follow the FITS rules for CAR without rotation:
// world = CRVAL + (pixel - CRPIX) * CDELT, pixels counted from 1.
#pragma once
#include <string>
#include <vector>

namespace astro {

struct CarAxis {
  double crpix = 0;      // reference pixel, 1-based
  double crval_deg = 0;  // world coordinate at the reference pixel
  double cdelt_deg = 0;  // degrees per pixel (negative: the coordinate grows to the left)

  // World coordinate of the 0-based pixel index.
  double centre_deg(long index) const { return crval_deg + (index + 1 - crpix) * cdelt_deg; }
  // Fractional 1-based pixel of a world coordinate.
  double pixel_of(double world_deg) const { return crpix + (world_deg - crval_deg) / cdelt_deg; }
};

struct SkyMapImage {
  long width = 0, height = 0;  // NAXIS1 (right ascension), NAXIS2 (declination)
  CarAxis ra, dec;
  std::vector<float> kelvin;   // row after row of declination, x fastest
};

// Throws astro::Error naming the file and what is wrong with it.
SkyMapImage read_sky_map_image(const std::string& path);

}  // namespace astro
