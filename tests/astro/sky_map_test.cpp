// The 408 MHz sky map: pixel addressing from the header, the beam mean against
// a scan of every pixel, the ecliptic minimum, the files refused, the real map,
// and the sky-temperature figures.
#include <gtest/gtest.h>

#include <fitsio.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

#include "error.h"
#include "sky_map.h"

namespace fs = std::filesystem;
using astro::SkyMap;

namespace {

constexpr double kRad = std::numbers::pi / 180.0;

fs::path temp_dir() {
  fs::path d = fs::temp_directory_path() / ("orvane_sky_map_test_" + std::to_string(::getpid()));
  fs::create_directories(d);
  return d;
}

// A small all-sky map written with CFITSIO: 72 x 36 pixels of 5 deg. Each pixel
// holds 1000 y + x (1-based), so a value names its pixel and the map is a
// gradient; one hot pixel stands out.
struct MapFile {
  long width = 72, height = 36, depth = 0;  // depth > 0 writes a 3-D image
  const char* ctype1 = "RA---CAR";
  const char* ctype2 = "DEC--CAR";
  double crpix1 = 36.5, crval1 = 0, cdelt1 = -5;
  double crpix2 = 18.5, crval2 = 0, cdelt2 = 5;
  bool with_cdelt1 = true;
  std::function<float(long x, long y)> kelvin = [](long x, long y) {
    return x == 20 && y == 10 ? 1e6f : float(1000 * y + x);
  };

  // World coordinates of a pixel centre, as the FITS rules for CAR give them.
  double ra_deg(long x) const { return crval1 + (x - crpix1) * cdelt1; }
  double dec_deg(long y) const { return crval2 + (y - crpix2) * cdelt2; }

  std::string write(const std::string& name) const {
    const std::string path = (temp_dir() / name).string();
    fs::remove(path);
    int status = 0;
    fitsfile* f = nullptr;
    fits_create_diskfile(&f, path.c_str(), &status);
    long naxes[3] = {width, height, depth};
    fits_create_img(f, FLOAT_IMG, depth > 0 ? 3 : 2, naxes, &status);
    fits_write_key(f, TSTRING, "CTYPE1", const_cast<char*>(ctype1), nullptr, &status);
    fits_write_key(f, TSTRING, "CTYPE2", const_cast<char*>(ctype2), nullptr, &status);
    const std::pair<const char*, const double*> numbers[] = {
        {"CRPIX1", &crpix1}, {"CRVAL1", &crval1}, {"CDELT1", &cdelt1},
        {"CRPIX2", &crpix2}, {"CRVAL2", &crval2}, {"CDELT2", &cdelt2}};
    for (const auto& [key, value] : numbers)
      if (with_cdelt1 || std::string(key) != "CDELT1")
        fits_write_key(f, TDOUBLE, key, const_cast<double*>(value), nullptr, &status);
    std::vector<float> pixels;
    for (long z = 0; z < std::max(depth, 1L); ++z)
      for (long y = 1; y <= height; ++y)
        for (long x = 1; x <= width; ++x) pixels.push_back(kelvin(x, y));
    fits_write_img(f, TFLOAT, 1, long(pixels.size()), pixels.data(), &status);
    fits_close_file(f, &status);
    EXPECT_EQ(status, 0) << "writing " << path;
    return path;
  }
};

// The same map with the axes the other way round and other reference values:
// RA grows to the right from 90 deg at x = 1, Dec falls with y.
MapFile flipped_map() {
  MapFile m;
  m.crpix1 = 1;
  m.crval1 = 90;
  m.cdelt1 = 5;
  m.cdelt2 = -5;
  return m;
}

double angle_deg(double ra1, double dec1, double ra2, double dec2) {
  const double s = std::sin((dec2 - dec1) * kRad / 2), t = std::sin((ra2 - ra1) * kRad / 2);
  const double h = s * s + std::cos(dec1 * kRad) * std::cos(dec2 * kRad) * t * t;
  return 2 * std::asin(std::sqrt(std::min(1.0, h))) / kRad;
}

double wrap180(double a) {
  a = std::fmod(a, 360.0);
  if (a <= -180) a += 360;
  if (a > 180) a -= 360;
  return a;
}

// The value at a direction by the addressing rule: x = CRPIX1 + wrap(RA -
// CRVAL1)/CDELT1, y = CRPIX2 + Dec/CDELT2, nearest pixel, x round the circle.
float pixel_at(const MapFile& m, double ra, double dec) {
  long x = long(std::floor(m.crpix1 + wrap180(ra - m.crval1) / m.cdelt1 + 0.5));
  x = ((x - 1) % m.width + m.width) % m.width + 1;
  const long y = std::clamp(long(std::floor(m.crpix2 + dec / m.cdelt2 + 0.5)), 1L, m.height);
  return m.kelvin(x, y);
}

// Every pixel of the map looked at.
double brute_force_mean(const MapFile& m, double ra, double dec, double radius) {
  double sum = 0;
  long n = 0;
  for (long y = 1; y <= m.height; ++y)
    for (long x = 1; x <= m.width; ++x)
      if (angle_deg(ra, dec, m.ra_deg(x), m.dec_deg(y)) <= radius) {
        sum += m.kelvin(x, y);
        ++n;
      }
  return n ? sum / n : pixel_at(m, ra, dec);
}

struct EquatorialDeg {
  double ra, dec;
};

// A point of ecliptic longitude and latitude (J2000, mean obliquity) in RA and Dec.
EquatorialDeg ecliptic_point(double lon_deg, double lat_deg = 0) {
  const double eps = 23.4392911 * kRad, l = lon_deg * kRad, b = lat_deg * kRad;
  const double x = std::cos(b) * std::cos(l), y = std::cos(b) * std::sin(l), z = std::sin(b);
  return {std::atan2(y * std::cos(eps) - z * std::sin(eps), x) / kRad,
          std::asin(y * std::sin(eps) + z * std::cos(eps)) / kRad};
}

std::string error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const astro::Error& e) {
    return e.what();
  }
  return "(no error)";
}

// --- Addressing ---------------------------------------------------------------

struct AddressCase {
  double ra, dec;
  long x, y;  // expected 1-based pixel
};

void expect_addresses(const MapFile& m, const std::vector<AddressCase>& cases) {
  const auto map = SkyMap::open(m.write("address.fits"));
  for (const auto& c : cases) {
    // Radius 0 and 1 deg hold no centre here unless the direction is one: the
    // pixel at the direction answers.
    for (const double radius : {0.0, 1.0})
      EXPECT_EQ(map->mean_t408_k(c.ra, c.dec, radius), m.kelvin(c.x, c.y))
          << "RA " << c.ra << " Dec " << c.dec << " radius " << radius;
  }
}

TEST(SkyMapAddressing, RaGrowsToTheLeftAndWrapsAtTheBackOfTheMap) {
  expect_addresses(MapFile{}, {
                                  {0.1, 0.1, 36, 19},     // just east of RA 0: left of centre
                                  {359.9, -0.1, 37, 18},  // just west of RA 0
                                  {-0.1, 0.1, 37, 19},
                                  {7.4, 2.5, 35, 19},
                                  {179.0, 11.0, 1, 21},
                                  {180.0, 11.0, 1, 21},  // the edge: cell x = 1 starts at x 0.5
                                  {180.1, 11.0, 72, 21},
                                  {181.0, 11.0, 72, 21},
                                  {-179.0, 11.0, 72, 21},
                                  {720.1, 11.0, 36, 21},
                                  {33.0, 89.9, 30, 36},
                                  {33.0, 90.0, 30, 36},  // the pole lies on the top edge
                                  {33.0, -90.0, 30, 1},
                              });
}

TEST(SkyMapAddressing, AxesComeFromTheHeader) {
  // RA grows to the right from 90 deg at x = 1; Dec falls with y.
  expect_addresses(flipped_map(), {
                                      {91.0, 1.0, 1, 18},
                                      {87.6, 1.0, 1, 18},
                                      {87.4, 1.0, 72, 18},  // round the circle
                                      {269.0, -1.0, 37, 19},
                                      {271.0, 86.0, 37, 1},
                                      {271.0, -86.0, 37, 36},
                                  });
}

// --- The beam mean --------------------------------------------------------------

void expect_mean_matches_brute_force(const MapFile& m) {
  const auto map = SkyMap::open(m.write("mean.fits"));
  std::vector<EquatorialDeg> directions = {
      {0, 90},    {123, 90},   {0, -90},   {250, -90},  {10, 89},  {190, -88.7},
      {180, 0},   {-180, 12},  {359.99, 0}, {0.01, -3}, {2.5, 2.5}, {177.5, -87.5},
      {266.4, -28.9}, {90, 45}, {271, -60}};
  std::mt19937 rng(408);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int i = 0; i < 400; ++i)
    directions.push_back({360 * unit(rng) - 90, std::asin(2 * unit(rng) - 1) / kRad});
  // From no centre (0) through part of a pixel, rows and wider than the poles
  // allow, to the whole sky.
  // None is a whole number of 5 deg pixels (nor 180 deg less one): a centre exactly on the circle would
  // be a tie between two ways of computing one distance.
  const double radii[] = {0, 0.3, 2.4, 3.6, 7.4, 14.9, 23, 44, 91, 149, 179.9, 180, 400};
  for (const auto& d : directions) {
    for (const double r : radii) {
      const double want = brute_force_mean(m, d.ra, d.dec, r);
      ASSERT_NEAR(map->mean_t408_k(d.ra, d.dec, r), want, 1e-9 * std::abs(want))
          << "RA " << d.ra << " Dec " << d.dec << " radius " << r;
    }
    const double r = 40 * unit(rng);
    const double want = brute_force_mean(m, d.ra, d.dec, r);
    ASSERT_NEAR(map->mean_t408_k(d.ra, d.dec, r), want, 1e-9 * std::abs(want))
        << "RA " << d.ra << " Dec " << d.dec << " radius " << r;
  }
}

TEST(SkyMapMean, MatchesAScanOfEveryPixel) { expect_mean_matches_brute_force(MapFile{}); }

TEST(SkyMapMean, MatchesAScanOfEveryPixelWithFlippedAxes) {
  expect_mean_matches_brute_force(flipped_map());
}

TEST(SkyMapMean, HotPixelCountsOnlyWhenItsCentreIsInside) {
  const MapFile m;
  const auto map = SkyMap::open(m.write("hot.fits"));
  const double ra = m.ra_deg(20), dec = m.dec_deg(10);  // the hot pixel's centre
  // About 3 deg east of it along the parallel, in the next pixel's cell: in at
  // radius 3.01, out at 2.99 (the next pixel's centre is inside both).
  const double off_ra = ra + 3.0 / std::cos(dec * kRad);
  EXPECT_GT(map->mean_t408_k(off_ra, dec, 3.01), 1e5);
  EXPECT_EQ(map->mean_t408_k(off_ra, dec, 2.99), m.kelvin(19, 10));
  EXPECT_EQ(map->mean_t408_k(ra, dec, 0), 1e6f);
}

TEST(SkyMapMean, RefusesDirectionsAndRadiiThatAreNotAngles) {
  const auto map = SkyMap::open(MapFile{}.write("args.fits"));
  const struct {
    double ra, dec, radius;
  } bad[] = {{NAN, 0, 1}, {0, INFINITY, 1}, {0, 90.5, 1}, {0, -91, 1}, {0, 0, -0.1}, {0, 0, NAN}};
  for (const auto& b : bad)
    EXPECT_THROW(map->mean_t408_k(b.ra, b.dec, b.radius), astro::Error)
        << b.ra << " " << b.dec << " " << b.radius;
}

// --- The minimum over the Moon's sky -------------------------------------------------

// The Moon strays up to 5.3 deg from the ecliptic: the minimum is over that
// band (11 latitudes, longitudes by 1 deg), and on this map, colder to the
// south, lower than along the ecliptic line alone.
TEST(SkyMapEcliptic, MinimumOverTheMoonsBandMatchesAScan) {
  const MapFile m;
  const auto map = SkyMap::open(m.write("ecliptic.fits"));
  // 12 and 12.4 apart: a cache that mixed up near beamwidths would answer wrongly.
  for (const double beam : {0.0, 0.6, 5.0, 12.0, 12.4, 30.0, 90.0}) {
    double want = INFINITY, on_the_line = INFINITY;
    for (int row = 0; row <= 10; ++row) {
      for (int lon = 0; lon < 360; ++lon) {
        const auto p = ecliptic_point(lon, -5.3 + 1.06 * row);
        want = std::min(want, brute_force_mean(m, p.ra, p.dec, beam / 2));
        if (row == 5) on_the_line = std::min(on_the_line, brute_force_mean(m, p.ra, p.dec, beam / 2));
      }
    }
    EXPECT_NEAR(map->moon_sky_min_t408_k(beam), want, 1e-9 * want) << "beam " << beam;
    EXPECT_EQ(map->moon_sky_min_t408_k(beam), map->moon_sky_min_t408_k(beam));
    if (beam < 90) {
      EXPECT_LT(map->moon_sky_min_t408_k(beam), on_the_line) << "beam " << beam;
    }
  }
  EXPECT_THROW(map->moon_sky_min_t408_k(-1), astro::Error);
  EXPECT_THROW(map->moon_sky_min_t408_k(NAN), astro::Error);
}

// The minimum is kept by the beamwidth rounded to 0.1 deg: a client looping
// over beamwidths costs one scan per tenth of a degree, not one per request.
TEST(SkyMapEcliptic, BeamwidthsAreRoundedToATenthOfADegree) {
  const auto map = SkyMap::open(MapFile{}.write("rounded.fits"));
  EXPECT_EQ(map->moon_sky_min_t408_k(12.34), map->moon_sky_min_t408_k(12.3));
  EXPECT_EQ(map->moon_sky_min_t408_k(12.26), map->moon_sky_min_t408_k(12.3));
  EXPECT_EQ(map->moon_sky_min_t408_k(400), map->moon_sky_min_t408_k(360));
}

TEST(SkyMapEcliptic, ConcurrentCallersSeeTheSerialValues) {
  const auto map = SkyMap::open(MapFile{}.write("threads.fits"));
  const auto serial = SkyMap::open(MapFile{}.write("serial.fits"));
  const std::vector<double> beams = {0.6, 1.5, 2.5, 5, 12, 30};
  std::vector<double> want;
  for (const double b : beams) want.push_back(serial->moon_sky_min_t408_k(b));
  const double want_mean = serial->mean_t408_k(100, 20, 6);

  std::vector<std::thread> threads;
  std::vector<int> wrong(8, 0);
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 3; ++round)
        for (std::size_t i = 0; i < beams.size(); ++i) {
          const std::size_t k = (i + t) % beams.size();  // each thread in its own order
          wrong[t] += map->moon_sky_min_t408_k(beams[k]) != want[k];
          wrong[t] += map->mean_t408_k(100, 20, 6) != want_mean;
        }
    });
  for (auto& th : threads) th.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

// --- Files refused ------------------------------------------------------------------

TEST(SkyMapFile, RefusesFilesThatAreNotAnAllSkyCarMap) {
  const std::string text_file = (temp_dir() / "notes.fits").string();
  std::ofstream(text_file) << "SIMPLE? not at all\n";
  const auto with = [](const std::function<void(MapFile&)>& change) {
    MapFile m;
    change(m);
    return m;
  };
  const struct {
    const char* what;
    std::string path;
    const char* message;
  } cases[] = {
      {"missing", (temp_dir() / "absent.fits").string(), "no such file"},
      {"folder", temp_dir().string(), "not a regular file"},
      {"text", text_file, "not a FITS file"},
      {"3-D", with([](MapFile& m) { m.depth = 2; }).write("cube.fits"), "3 axes"},
      {"TAN", with([](MapFile& m) { m.ctype1 = "RA---TAN"; }).write("tan.fits"),
       "CTYPE1 is 'RA---TAN'"},
      {"galactic", with([](MapFile& m) { m.ctype2 = "GLAT-CAR"; }).write("glat.fits"),
       "CTYPE2 is 'GLAT-CAR'"},
      {"no CDELT1", with([](MapFile& m) { m.with_cdelt1 = false; }).write("nocdelt.fits"),
       "no CDELT1"},
      {"part of the circle", with([](MapFile& m) { m.cdelt1 = -4; }).write("part.fits"),
       "all 360 deg"},
      {"beyond a pole", with([](MapFile& m) { m.crpix2 = 10; }).write("pole.fits"),
       "beyond a pole"},
      {"oblique", with([](MapFile& m) { m.crval2 = 30; }).write("oblique.fits"), "CRVAL2 is 30"},
      {"all NaN", with([](MapFile& m) { m.kelvin = [](long, long) { return NAN; }; })
                      .write("nan.fits"),
       "2592 of 2592 pixels are not finite"},
      {"one NaN",
       with([](MapFile& m) {
         m.kelvin = [](long x, long y) { return x == 5 && y == 7 ? NAN : 20.0f; };
       }).write("hole.fits"),
       "first at x 5, y 7"},
  };
  for (const auto& c : cases) {
    const std::string message = error_of([&] { SkyMap::open(c.path); });
    EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
    EXPECT_NE(message.find(c.path), std::string::npos) << c.what << ": " << message;
  }
}

TEST(SkyMapFile, StationMapIsTheFileInTheFolder) {
  const fs::path folder = temp_dir() / "station";
  fs::create_directories(folder);
  fs::remove(folder / "haslam408_radec.fits");
  const std::string message = error_of([&] { astro::load_station_sky_map(folder.string()); });
  EXPECT_NE(message.find((folder / "haslam408_radec.fits").string()), std::string::npos)
      << message;

  fs::copy_file(MapFile{}.write("station.fits"), folder / "haslam408_radec.fits");
  EXPECT_EQ(astro::load_station_sky_map(folder.string())->mean_t408_k(2.5, 2.5, 0), 19036.0);
}

// --- The real map, as staged in the program folder ------------------------------------

TEST(SkyMapReal, KnownTemperaturesAndTheMeanAgainstAScan) {
  const auto map = astro::load_station_sky_map(ORVANE_PROGRAM_DIR);
  EXPECT_NEAR(map->mean_t408_k(266.4, -28.9, 0), 1608, 0.03 * 1608);  // Galactic centre
  EXPECT_NEAR(map->mean_t408_k(192.86, 27.13, 0), 21, 0.05 * 21);     // north Galactic pole

  // The file's geometry: 1024 x 512, CDELT 0.351562 (the circle closes 0.0005 deg short).
  MapFile real;
  real.width = 1024;
  real.height = 512;
  real.crpix1 = 512.5;
  real.cdelt1 = -0.351562;
  real.crpix2 = 256.5;
  real.cdelt2 = 0.351562;
  std::vector<float> pixels(1024 * 512);
  {
    int status = 0;
    fitsfile* f = nullptr;
    const std::string path = std::string(ORVANE_PROGRAM_DIR) + "/haslam408_radec.fits";
    fits_open_diskfile(&f, path.c_str(), READONLY, &status);
    float null_value = 0;
    int any_null = 0;
    fits_read_img(f, TFLOAT, 1, long(pixels.size()), &null_value, pixels.data(), &any_null,
                  &status);
    fits_close_file(f, &status);
    ASSERT_EQ(status, 0);
  }
  real.kelvin = [&](long x, long y) { return pixels[(y - 1) * 1024 + (x - 1)]; };
  const EquatorialDeg directions[] = {{180, 0},     {0, 0},    {179.9, -40}, {266.4, -28.9},
                                      {30, 89.9},   {200, -86}, {192.86, 27.13}};
  for (const auto& d : directions)
    for (const double r : {0.0, 0.3, 2.5, 15.0}) {
      const double want = brute_force_mean(real, d.ra, d.dec, r);
      EXPECT_NEAR(map->mean_t408_k(d.ra, d.dec, r), want, 1e-9 * want)
          << "RA " << d.ra << " Dec " << d.dec << " radius " << r;
    }
}

// --- Figures -------------------------------------------------------------------------

TEST(SkyTemperature, PowerLawAboveTheCosmicBackground) {
  const struct {
    double t408_k, freq_mhz, want_k;
  } cases[] = {
      {20, 408, 20},       {1608, 408, 1608},   {2.725, 1296, 2.725},
      {100, 144, 1387.4396931597853},           {1000, 50, 210683.46590016296},
      {300, 1296, 18.32767454773581},           {5000, 10368, 4.030853461068972},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(astro::sky_temperature_k(c.t408_k, c.freq_mhz), c.want_k, 1e-9 * c.want_k)
        << c.t408_k << " K at " << c.freq_mhz << " MHz";
}

TEST(SkyTemperature, DefaultBeamwidthByBand) {
  const struct {
    double freq_mhz, beam_deg;
  } cases[] = {{50, 30},    {99.99, 30},  {100, 12},   {144, 12},    {299.9, 12},
               {300, 5},    {432, 5},     {999.9, 5},  {1000, 2.5},  {1296, 2.5},
               {2000, 1.5}, {2304, 1.5},  {4999, 1.5}, {5000, 0.6},  {10368, 0.6}};
  for (const auto& c : cases)
    EXPECT_EQ(astro::default_beamwidth_deg(c.freq_mhz), c.beam_deg) << c.freq_mhz << " MHz";
}

TEST(SkyTemperature, DegradationFromDistanceAndSkyNoise) {
  const struct {
    double dist_km, tsky_k, tsky_min_k, trx_k, want_db;
  } cases[] = {
      {356400, 20, 20, 50, 0},
      {356400, 2000, 2000, 0, 0},
      {406700, 20, 20, 50, -2.293459081590014},
      {356400, 200, 20, 50, -5.5284196865778075},
      {384400, 120, 30, 40, -4.904046771683504},
      // Nearer than 356400 km (a close perigee seen from under the Moon) is no better.
      {350000, 20, 20, 50, 0},
      {350000, 200, 20, 50, -5.5284196865778075},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(astro::degradation_db(c.dist_km, c.tsky_k, c.tsky_min_k, c.trx_k), c.want_db,
                1e-12)
        << c.dist_km << " km, " << c.tsky_k << " K";
  // Never above 0 with Tsky >= Tsky,min, and a zero is a plain zero (written 0, not -0).
  for (const double dist_km : {340000.0, 356399.0, 356400.0}) {
    EXPECT_EQ(astro::degradation_db(dist_km, 20, 20, 50), 0.0) << dist_km;
    EXPECT_FALSE(std::signbit(astro::degradation_db(dist_km, 20, 20, 50))) << dist_km;
  }
  EXPECT_LT(astro::degradation_db(356401, 20, 20, 50), 0.0);
}

}  // namespace
