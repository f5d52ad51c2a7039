#include "sky_map.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <future>
#include <mutex>
#include <numbers>

#include "error.h"
#include "sky_map_file.h"

namespace astro {
namespace {

constexpr double kRadPerDeg = std::numbers::pi / 180.0;
constexpr double kEclipticObliquityDeg = 23.4392911;  // J2000 mean obliquity
constexpr double kMoonEclipticLatitudeDeg = 5.3;     // the farthest the Moon strays from the ecliptic
constexpr int kMoonBandRows = 11;                     // latitudes sampled across the band
constexpr std::size_t kMaxCachedBeams = 1024;         // rounded beamwidths kept (0 to 90 deg: 901)

// Angle wrapped into (-180, 180] degrees.
double wrap_deg(double a) {
  a = std::remainder(a, 360.0);  // [-180, 180]
  return a == -180.0 ? 180.0 : a;
}

// A run of columns [begin, end), 0-based.
struct ColumnSpan {
  long begin = 0, end = 0;
};

}  // namespace

struct SkyMap::Impl {
  SkyMapImage image;
  // Unit vectors of the pixel centres, by parts: per column and per row.
  std::vector<double> cos_ra, sin_ra;    // per column
  std::vector<double> cos_dec, sin_dec;  // per row

  mutable std::mutex moon_sky_mutex;
  // By the beamwidth in tenths of a degree; the first caller computes it,
  // the others wait for its value.
  mutable std::map<long long, std::shared_future<double>> moon_sky_min_by_beam;

  explicit Impl(SkyMapImage img) : image(std::move(img)) {
    for (long x = 0; x < image.width; ++x) {
      const double ra = image.ra.centre_deg(x) * kRadPerDeg;
      cos_ra.push_back(std::cos(ra));
      sin_ra.push_back(std::sin(ra));
    }
    for (long y = 0; y < image.height; ++y) {
      const double dec = image.dec.centre_deg(y) * kRadPerDeg;
      cos_dec.push_back(std::cos(dec));
      sin_dec.push_back(std::sin(dec));
    }
  }

  float pixel(long x, long y) const { return image.kelvin[y * image.width + x]; }

  // Fractional 1-based column of a right ascension, on the branch the header's
  // CRVAL1 +- 180 deg.
  double column_of(double ra_deg) const {
    return image.ra.crpix + wrap_deg(ra_deg - image.ra.crval_deg) / image.ra.cdelt_deg;
  }

  // 0-based column modulo the width: x runs once round the circle.
  long wrap_column(long x) const {
    const long m = x % image.width;
    return m < 0 ? m + image.width : m;
  }

  // The pixel whose cell holds the direction (rows clamped to the map).
  float pixel_at(double ra_deg, double dec_deg) const {
    const long x = wrap_column(static_cast<long>(std::floor(column_of(ra_deg) - 0.5)));
    const double y = std::clamp(image.dec.pixel_of(dec_deg), 1.0, double(image.height));
    return pixel(x, static_cast<long>(std::floor(y - 0.5)));
  }

  // Rows (0-based, inclusive) whose declination can lie within radius_deg of
  // dec_deg, widened by one row against rounding.
  std::pair<long, long> rows_near(double dec_deg, double radius_deg) const {
    double a = image.dec.pixel_of(dec_deg - radius_deg);
    double b = image.dec.pixel_of(dec_deg + radius_deg);
    if (a > b) std::swap(a, b);
    const double top = double(image.height) - 1;
    const long first = static_cast<long>(std::clamp(std::ceil(a) - 2, 0.0, top));
    const long last = static_cast<long>(std::clamp(std::floor(b), 0.0, top));
    return {first, last};
  }

  // Columns of row y that can lie within the radius: at most two runs (the
  // range may cross the column where the circle closes). cos_radius is the
  // cosine of the radius; the caller still tests each pixel.
  int columns_near(long y, double x0, double sin_dec0, double cos_dec0, double cos_radius,
                   ColumnSpan spans[2]) const {
    const long width = image.width;
    // cos(distance) = a cos(dRA) + b along the row.
    const double a = cos_dec0 * cos_dec[y];
    const double b = sin_dec0 * sin_dec[y];
    double half_px = double(width);  // the whole row unless narrowed below
    if (a > 0) {
      const double c = (cos_radius - b) / a;  // cos of the largest dRA that still counts
      if (c > 1) return 0;
      if (c > -1) half_px = std::acos(c) / kRadPerDeg / std::abs(image.ra.cdelt_deg) + 1;
    }
    if (2 * half_px + 1 >= double(width)) {
      spans[0] = {0, width};
      return 1;
    }
    // 1-based columns ceil(x0 - half) .. floor(x0 + half); 0-based one less.
    const long first = static_cast<long>(std::ceil(x0 - half_px)) - 1;
    const long count = static_cast<long>(std::floor(x0 + half_px)) - 1 - first + 1;
    const long begin = wrap_column(first);
    if (begin + count <= width) {
      spans[0] = {begin, begin + count};
      return 1;
    }
    spans[0] = {begin, width};
    spans[1] = {0, begin + count - width};
    return 2;
  }
};

SkyMap::SkyMap(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SkyMap::~SkyMap() = default;

std::shared_ptr<const SkyMap> SkyMap::open(const std::string& path) {
  return std::shared_ptr<const SkyMap>(
      new SkyMap(std::make_unique<Impl>(read_sky_map_image(path))));
}

double SkyMap::mean_t408_k(double ra_deg, double dec_deg, double radius_deg) const {
  if (!std::isfinite(ra_deg) || !std::isfinite(dec_deg) || std::abs(dec_deg) > 90)
    throw Error("sky map: no direction RA " + std::to_string(ra_deg) + " deg, Dec " +
                std::to_string(dec_deg) + " deg");
  if (!std::isfinite(radius_deg) || radius_deg < 0)
    throw Error("sky map: radius " + std::to_string(radius_deg) +
                " deg is not a finite angle of 0 or more");
  const Impl& m = *impl_;
  const double radius = std::min(radius_deg, 180.0);
  // From 180 deg on every pixel counts, the antipode too, whatever the rounding.
  const double cos_radius = radius < 180.0 ? std::cos(radius * kRadPerDeg) : -2.0;
  const double ra0 = ra_deg * kRadPerDeg, dec0 = dec_deg * kRadPerDeg;
  const double cos_ra0 = std::cos(ra0), sin_ra0 = std::sin(ra0);
  const double cos_dec0 = std::cos(dec0), sin_dec0 = std::sin(dec0);
  const double x0 = m.column_of(ra_deg);

  double sum_k = 0;
  long count = 0;
  const auto [first_row, last_row] = m.rows_near(dec_deg, radius);
  for (long y = first_row; y <= last_row; ++y) {
    ColumnSpan spans[2];
    const int n = m.columns_near(y, x0, sin_dec0, cos_dec0, cos_radius, spans);
    const double a = cos_dec0 * m.cos_dec[y];
    const double b = sin_dec0 * m.sin_dec[y];
    const float* row = &m.image.kelvin[y * m.image.width];
    for (int s = 0; s < n; ++s) {
      for (long x = spans[s].begin; x < spans[s].end; ++x) {
        const double cos_dist = a * (m.cos_ra[x] * cos_ra0 + m.sin_ra[x] * sin_ra0) + b;
        if (cos_dist >= cos_radius) {
          sum_k += row[x];
          ++count;
        }
      }
    }
  }
  return count > 0 ? sum_k / double(count) : m.pixel_at(ra_deg, dec_deg);
}

double SkyMap::moon_sky_min_t408_k(double beam_deg) const {
  if (!std::isfinite(beam_deg) || beam_deg < 0)
    throw Error("sky map: beamwidth " + std::to_string(beam_deg) +
                " deg is not a finite angle of 0 or more");
  // Tenths of a degree: k / 10.0 gives back every beamwidth written with one
  // decimal exactly. From 360 deg on every pixel counts.
  const long long tenths = std::llround(std::min(beam_deg, 360.0) * 10.0);
  std::promise<double> mine;
  std::shared_future<double> computed_elsewhere;
  {
    const std::lock_guard lock(impl_->moon_sky_mutex);
    const auto kept = impl_->moon_sky_min_by_beam.find(tenths);
    if (kept != impl_->moon_sky_min_by_beam.end()) {
      computed_elsewhere = kept->second;
    } else {
      if (impl_->moon_sky_min_by_beam.size() >= kMaxCachedBeams) impl_->moon_sky_min_by_beam.clear();
      impl_->moon_sky_min_by_beam.emplace(tenths, mine.get_future().share());
    }
  }
  if (computed_elsewhere.valid()) return computed_elsewhere.get();
  // Computed outside the lock; callers of the same beamwidth meanwhile wait for it.
  const double radius_deg = double(tenths) / 10.0 / 2;
  const double cos_eps = std::cos(kEclipticObliquityDeg * kRadPerDeg);
  const double sin_eps = std::sin(kEclipticObliquityDeg * kRadPerDeg);
  double lowest_k = INFINITY;
  for (int row = 0; row < kMoonBandRows; ++row) {
    const double b = (-kMoonEclipticLatitudeDeg + 2 * kMoonEclipticLatitudeDeg * row / (kMoonBandRows - 1)) * kRadPerDeg;
    for (int lon = 0; lon < 360; ++lon) {
      const double l = lon * kRadPerDeg;
      // Ecliptic (l, b) to equatorial: a turn by the obliquity about the x axis.
      const double xe = std::cos(b) * std::cos(l), ye = std::cos(b) * std::sin(l), ze = std::sin(b);
      const double x = xe, y = ye * cos_eps - ze * sin_eps, z = ye * sin_eps + ze * cos_eps;
      const double ra_deg = std::atan2(y, x) / kRadPerDeg;
      const double dec_deg = std::asin(std::clamp(z, -1.0, 1.0)) / kRadPerDeg;
      lowest_k = std::min(lowest_k, mean_t408_k(ra_deg, dec_deg, radius_deg));
    }
  }
  mine.set_value(lowest_k);
  return lowest_k;
}

std::shared_ptr<const SkyMap> load_station_sky_map(const std::string& folder) {
  const std::filesystem::path path = std::filesystem::path(folder) / kSkyMapFileName;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec))
    throw Error("no sky map: " + path.string() +
                " is missing (the build stages haslam408_radec.fits from data/ into the "
                "program folder, beside the ephemeris)");
  return SkyMap::open(path.string());
}

}  // namespace astro
