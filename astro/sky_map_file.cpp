/*
 * Loads a FITS map into memory and refuses, with one exception type, a layout that the linear
 * pixel arithmetic of CarAxis would misread. A reader object owns the CFITSIO handle, and the free
 * functions borrow it to fill and test one image in turn: size, axis types, axes, geometry,
 * pixels. Every failure throws, so a caller gets a fully checked image or none, and the handle is
 * closed on either path.
 */
#include "sky_map_file.h"

#include <fitsio.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>

#include "error.h"

namespace astro {
namespace {

constexpr long kMaxPixels = 1L << 26;  // 64 Mpixel: far above any all-sky survey we ship
constexpr double kFullCircleDeg = 360.0;

std::string fits_message(int status) {
  char text[FLEN_STATUS] = {};
  fits_get_errstatus(status, text);
  return text;
}

// One open FITS file and the path it came from; every failure names the path.
class FitsReader {
 public:
  // The error_code overloads keep filesystem failures from throwing their own type; an unreadable
  // path tests false and ends in fail() like a missing one.
  explicit FitsReader(const std::string& path) : path_(path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) fail("no such file");
    if (!std::filesystem::is_regular_file(path, ec)) fail("not a regular file");
    int status = 0;
    fitsfile* file = nullptr;
    // The disk-file call takes the name literally (no CFITSIO filename syntax).
    if (fits_open_diskfile(&file, path.c_str(), READONLY, &status))
      fail("not a FITS file (CFITSIO: " + fits_message(status) + ")");
    file_.reset(file);
  }

  [[noreturn]] void fail(const std::string& what) const {
    throw Error("sky map " + path_ + ": " + what);
  }

  // CFITSIO calls do nothing when entered with a nonzero status, so each caller starts from a
  // fresh 0 and checks it before using the result.
  void check(int status, const std::string& doing) const {
    if (status) fail(doing + " failed (CFITSIO: " + fits_message(status) + ")");
  }

  // Only an absent keyword gives nullopt; any other read error throws.
  std::optional<std::string> text_key(const char* name) const {
    char value[FLEN_VALUE] = {};
    int status = 0;
    fits_read_key(file_.get(), TSTRING, name, value, nullptr, &status);
    if (status == KEY_NO_EXIST) return std::nullopt;
    check(status, std::string("reading ") + name);
    return std::string(value);
  }

  std::optional<double> number_key(const char* name) const {
    double value = 0;
    int status = 0;
    fits_read_key(file_.get(), TDOUBLE, name, &value, nullptr, &status);
    if (status == KEY_NO_EXIST) return std::nullopt;
    check(status, std::string("reading ") + name);
    // A NaN would pass the "greater than" tests in check_geometry, since comparisons with it are
    // false.
    if (!std::isfinite(value)) fail(std::string(name) + " is not a finite number");
    return value;
  }

  double required_number_key(const char* name) const {
    const auto value = number_key(name);
    if (!value) fail(std::string("no ") + name + " keyword");
    return *value;
  }

  fitsfile* file() const { return file_.get(); }

 private:
  // Runs from a destructor, possibly while an exception unwinds, so the close status is dropped.
  struct Closer {
    void operator()(fitsfile* f) const {
      int status = 0;
      fits_close_file(f, &status);
    }
  };
  std::string path_;
  std::unique_ptr<fitsfile, Closer> file_;
};

void read_size(const FitsReader& fits, SkyMapImage& image) {
  int bitpix = 0, naxis = 0;
  long naxes[3] = {};
  int status = 0;
  fits_get_img_param(fits.file(), 3, &bitpix, &naxis, naxes, &status);
  fits.check(status, "reading the image size");
  if (naxis != 2)
    fits.fail("the primary image has " + std::to_string(naxis) +
              " axes; a sky map is one 2-D image");
  // Dividing the limit avoids overflowing the product, and the tests for < 1 come first so the
  // divisor is never zero. Later width * height products therefore fit in a long.
  if (naxes[0] < 1 || naxes[1] < 1 || naxes[0] > kMaxPixels / naxes[1])
    fits.fail("image of " + std::to_string(naxes[0]) + " x " + std::to_string(naxes[1]) +
              " pixels is empty or too large");
  image.width = naxes[0];
  image.height = naxes[1];
}

void check_axis_type(const FitsReader& fits, const char* key, const std::string& expected) {
  const auto ctype = fits.text_key(key);
  if (!ctype) fits.fail(std::string("no ") + key + " keyword; expected '" + expected + "'");
  if (*ctype != expected)
    fits.fail(std::string(key) + " is '" + *ctype + "'; only '" + expected +
              "' (plate carree in equatorial coordinates) is read");
}

CarAxis read_axis(const FitsReader& fits, int n) {
  const std::string i = std::to_string(n);
  CarAxis axis;
  axis.crpix = fits.required_number_key(("CRPIX" + i).c_str());
  axis.crval_deg = fits.required_number_key(("CRVAL" + i).c_str());
  axis.cdelt_deg = fits.required_number_key(("CDELT" + i).c_str());
  // CarAxis::pixel_of divides by this step.
  if (axis.cdelt_deg == 0) fits.fail("CDELT" + i + " is 0");
  // A missing CROTA counts as no rotation.
  if (const auto crota = fits.number_key(("CROTA" + i).c_str()); crota && *crota != 0)
    fits.fail("CROTA" + i + " is " + std::to_string(*crota) + "; rotated maps are not read");
  return axis;
}

// The shape the search relies on: x runs once round the whole circle of right
// ascension, y stays within the poles, and rows are parallels of declination.
void check_geometry(const FitsReader& fits, const SkyMapImage& image) {
  // The step may be negative, hence abs. Half a pixel of tolerance absorbs a rounded CDELT1 but
  // not a missing column: 720 columns of 0.5 deg give 360, while 719 give 359.5, off by more than
  // 0.25.
  const double span_deg = image.width * std::abs(image.ra.cdelt_deg);
  if (std::abs(span_deg - kFullCircleDeg) > 0.5 * std::abs(image.ra.cdelt_deg))
    fits.fail("NAXIS1 x |CDELT1| is " + std::to_string(span_deg) +
              " deg; the map must cover all 360 deg of right ascension");
  // With another reference latitude CAR becomes an oblique projection, and rows stop being
  // parallels of declination.
  if (image.dec.crval_deg != 0)
    fits.fail("CRVAL2 is " + std::to_string(image.dec.crval_deg) +
              "; only maps referred to the equator (CRVAL2 = 0) are read");
  constexpr double kPoleSlackDeg = 1e-9;
  // Declination is linear in the row, so the two end rows bound the rest. With 361 rows of 0.5 deg
  // and CRPIX2 = 181 they lie at -90 and +90, which pass.
  for (const long row : {0L, image.height - 1}) {
    const double dec = image.dec.centre_deg(row);
    if (std::abs(dec) > 90 + kPoleSlackDeg)
      fits.fail("row " + std::to_string(row + 1) + " lies at declination " +
                std::to_string(dec) + " deg, beyond a pole");
  }
}

// Needs the size already checked by read_size. CFITSIO converts the stored type to float and
// numbers the first pixel 1.
void read_pixels(const FitsReader& fits, SkyMapImage& image) {
  const long count = image.width * image.height;
  image.kelvin.resize(count);
  float null_value = 0;  // 0: no substitution; blanks come back as NaN
  int any_null = 0, status = 0;
  fits_read_img(fits.file(), TFLOAT, 1, count, &null_value, image.kelvin.data(), &any_null,
                &status);
  fits.check(status, "reading the pixels");
  long blank = 0, first_blank = -1;
  for (long i = 0; i < count; ++i) {
    if (!std::isfinite(image.kelvin[i])) {
      if (blank++ == 0) first_blank = i;
    }
  }
  // The whole image is scanned first so the message can give the total. The index becomes 1-based
  // FITS coordinates: with width 720, index 1500 is x 61, y 3.
  if (blank > 0)
    fits.fail(std::to_string(blank) + " of " + std::to_string(count) +
              " pixels are not finite numbers, the first at x " +
              std::to_string(first_blank % image.width + 1) + ", y " +
              std::to_string(first_blank / image.width + 1));
}

}  // namespace

SkyMapImage read_sky_map_image(const std::string& path) {
  const FitsReader fits(path);
  SkyMapImage image;
  read_size(fits, image);
  check_axis_type(fits, "CTYPE1", "RA---CAR");
  check_axis_type(fits, "CTYPE2", "DEC--CAR");
  image.ra = read_axis(fits, 1);
  image.dec = read_axis(fits, 2);
  // Needs the size and both axes; running it before read_pixels rejects a bad header without
  // allocating the image.
  check_geometry(fits, image);
  read_pixels(fits, image);
  return image;
}

}  // namespace astro
