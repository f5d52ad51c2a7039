// The EME figures against an independent reduction (tests/data/eme, made with
// Skyfield on DE405, UT1 = UTC), the sky noise against a plain scan of the
// real 408 MHz map, and the definitions' edges.
#include <gtest/gtest.h>

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "eme.h"
#include "error.h"
#include "sky_map.h"

using namespace astro;

namespace {

// Opened once and shared by the tests of this file; the edge tests also take first_instant() and
// last_instant() from it.
const MoonEphemeris& ephemeris() {
  static const MoonEphemeris eph(SpkFile::open(ORVANE_TEST_KERNEL));
  return eph;
}

// Angles are in degrees, distances in km, range rates in km/s, Doppler and spread in Hz. The
// Doppler column is for 10368 MHz in each row, whatever the row's own mhz, which applies to the
// two spreads.
struct ReferenceRow {
  std::string utc;
  double mhz;
  Observer home, dx;
  double home_el, home_dist_km, home_ra, home_dec, home_rr, dx_rr, home_doppler_10368;
  double home_pol, dx_pol, dpol, home_spread, dx_spread, sun_az, sun_el, sun_moon;
};

std::vector<ReferenceRow> reference_rows() {
  std::ifstream in(std::string(ORVANE_TEST_DATA) + "/eme/eme_reference.tsv");
  // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void. A
  // missing file therefore yields an empty list, and the caller's check on the row count stops the
  // test.
  EXPECT_TRUE(in) << "no eme_reference.tsv";
  std::vector<ReferenceRow> rows;
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::istringstream ss(line);
    ReferenceRow r;
    // The time holds a space between date and clock, so it is read up to the tab; the numbers
    // after it can then be split at any white space. Their order here is the column order of the
    // file.
    std::getline(ss, r.utc, '\t');
    ss >> r.mhz >> r.home.lat_deg >> r.home.lon_deg >> r.home.height_m >> r.dx.lat_deg >> r.dx.lon_deg >>
        r.dx.height_m >> r.home_el >> r.home_dist_km >> r.home_ra >> r.home_dec >> r.home_rr >> r.dx_rr >>
        r.home_doppler_10368 >> r.home_pol >> r.dx_pol >> r.dpol >> r.home_spread >> r.dx_spread >> r.sun_az >>
        r.sun_el >> r.sun_moon;
    // A column that is missing or not a number puts the stream in its failed state, which shows up
    // here with the whole line as the message.
    EXPECT_TRUE(ss) << line;
    rows.push_back(r);
  }
  return rows;
}

// The true angle between two directions on the sphere, never negative. It serves right ascension
// with declination as well as azimuth with elevation: 359.9999 and 0.0001 degrees come out close
// together, and an error in longitude weighs less near a pole.
double arcsec_between(double lon1_deg, double lat1_deg, double lon2_deg, double lat2_deg) {
  return eraSeps(lon1_deg * ERFA_DD2R, lat1_deg * ERFA_DD2R, lon2_deg * ERFA_DD2R, lat2_deg * ERFA_DD2R) * ERFA_DR2D *
         3600.0;
}

// Difference of two angles taken modulo `period` degrees, in (-period/2, period/2].
double angle_diff(double a, double b, double period = 360.0) { return std::remainder(a - b, period); }

// The largest error seen per quantity, printed at the end of the test.
struct MaxErrors {
  std::map<std::string, double> worst;
  // A name seen for the first time starts at 0 in the map, and the size of the error is kept
  // without its sign.
  void see(const std::string& name, double err) { worst[name] = std::max(worst[name], std::fabs(err)); }
  // Printing from the destructor gives the table of errors whenever the test body is left, also
  // after failed expectations.
  ~MaxErrors() {
    std::printf("Largest differences from the independent reduction:\n");
    for (const auto& [name, err] : worst) std::printf("  %-28s %.6g\n", name.c_str(), err);
  }
};

TEST(EmeFigures, AgreeWithTheIndependentReduction) {
  const auto rows = reference_rows();
  // Without a lower limit on the rows, an empty or truncated file would let the loop below pass
  // with nothing compared.
  ASSERT_GE(rows.size(), 40u);
  MaxErrors e;
  int low_moon = 0, south = 0;
  for (const ReferenceRow& r : rows) {
    SCOPED_TRACE(r.utc);
    const Instant t = parse_instant(r.utc);
    const EmeStation home = eme_station(ephemeris(), r.home, t);
    const EmeStation dx = eme_station(ephemeris(), r.dx, t);
    low_moon += std::fabs(r.home_el) < 1.0;
    south += r.home.lat_deg < 0;

    const double rr_err =
        std::max(std::fabs(home.range_rate_km_s - r.home_rr), std::fabs(dx.range_rate_km_s - r.dx_rr));
    e.see("range rate (km/s)", rr_err);
    EXPECT_LT(rr_err, 1e-6);  // 1 mm/s
    // An echo is shifted twice, out and back: a range-rate error of 1 mm/s gives 2 x 10368e6 x
    // 1e-6 / 299792 = 0.07 Hz. The limit of 1 Hz is thus wide for rounding but far too narrow for
    // a wrong sign or a lost factor of two.
    const double doppler_err = echo_doppler_hz(home, 10368) - r.home_doppler_10368;
    e.see("own Doppler 10368 MHz (Hz)", doppler_err);
    EXPECT_LT(std::fabs(doppler_err), 1.0);

    const double radec_err = arcsec_between(home.ra_deg, home.dec_deg, r.home_ra, r.home_dec);
    e.see("Moon RA/Dec (arcsec)", radec_err);
    EXPECT_LT(radec_err, 0.5);
    // The separation above does not see whole turns, so the range of the right ascension, 0 up to
    // but not including 360, is checked by itself.
    EXPECT_GE(home.ra_deg, 0.0);
    EXPECT_LT(home.ra_deg, 360.0);
    e.see("Moon elevation (arcsec)", (home.el_deg - r.home_el) * 3600);
    EXPECT_LT(std::fabs(home.el_deg - r.home_el) * 3600, 0.5);
    e.see("distance (km)", home.dist_km - r.home_dist_km);
    EXPECT_LT(std::fabs(home.dist_km - r.home_dist_km), 0.010);

    // Both angles are compared modulo 360, so that 179.999 and -179.999 count as 0.002 degrees
    // apart.
    const double pol_err = std::max(std::fabs(angle_diff(home.pol_angle_deg, r.home_pol)),
                                    std::fabs(angle_diff(dx.pol_angle_deg, r.dx_pol)));
    e.see("polarisation angle (deg)", pol_err);
    EXPECT_LT(pol_err, 0.01);
    const double dpol = dpol_deg(home.pol_angle_deg, dx.pol_angle_deg);
    EXPECT_GT(dpol, -90.0);
    EXPECT_LE(dpol, 90.0);
    // Polarisation repeats after half a turn, so 89.999 and -89.999 mean nearly the same and are
    // compared modulo 180. The bounds above still hold dpol_deg to its own range, with +90 in it
    // and -90 not.
    e.see("Dpol (deg)", angle_diff(dpol, r.dpol, 180.0));
    EXPECT_LT(std::fabs(angle_diff(dpol, r.dpol, 180.0)), 0.01);

    // The spreads are compared as ratios because they grow with the frequency, which differs by
    // row; one limit in Hz could not suit them all.
    const double own_spread_err = echo_spread_hz(home, r.mhz) / r.home_spread - 1.0;
    const double dx_spread_err = dx_spread_hz(home, dx, r.mhz) / r.dx_spread - 1.0;
    e.see("own spread (relative)", own_spread_err);
    e.see("DX spread (relative)", dx_spread_err);
    EXPECT_LT(std::fabs(own_spread_err), 0.01);
    EXPECT_LT(std::fabs(dx_spread_err), 0.01);

    const double sun_err = arcsec_between(home.sun_az_deg, home.sun_el_deg, r.sun_az, r.sun_el);
    e.see("Sun az/el (arcsec)", sun_err);
    EXPECT_LT(sun_err, 1.0);
    e.see("Sun-Moon angle (arcsec)", (home.sun_moon_deg - r.sun_moon) * 3600);
    EXPECT_LT(std::fabs(home.sun_moon_deg - r.sun_moon) * 3600, 1.0);
  }
  // These counts keep the reference table varied: rows with the Moon within a degree of the
  // horizon and rows from southern stations must stay in it.
  EXPECT_GE(low_moon, 6);
  EXPECT_GE(south, 10);
}

// A station working itself: the DX figures must fall back to the own-echo ones.
TEST(EmeFigures, ADxStationAtHomeGivesTheOwnEchoFigures) {
  const Observer obs{-33.9, 18.4, 50};
  const Instant t = parse_instant("2031-04-02 05:06:07");
  const EmeStation s = eme_station(ephemeris(), obs, t);
  for (double mhz : {144.0, 1296.0, 10368.0}) {
    // The tolerance grows with the frequency as the figures do: about 1.4e-7 Hz at 144 MHz and
    // 1e-5 Hz at 10368 MHz, which leaves room for rounding only.
    EXPECT_NEAR(dx_doppler_hz(s, s, mhz), echo_doppler_hz(s, mhz), 1e-9 * mhz);
    EXPECT_NEAR(dx_doppler_rate_hz_min(s, s, mhz), echo_doppler_rate_hz_min(s, mhz), 1e-9 * mhz);
    EXPECT_NEAR(dx_spread_hz(s, s, mhz), echo_spread_hz(s, mhz), 1e-9 * mhz);
  }
  EXPECT_EQ(dpol_deg(s.pol_angle_deg, s.pol_angle_deg), 0.0);
  EXPECT_EQ(dpol_loss_db(0.0), 0.0);
}

// The rate is per minute and has the Doppler's sign: it must match the
// Doppler's own change over a few seconds around t, also at the ephemeris'
// first instant, where the difference is one-sided.
TEST(EmeFigures, DopplerRateIsTheChangePerMinute) {
  const MoonEphemeris& eph = ephemeris();
  const Observer obs{52.3, 4.9, 10};
  for (Instant t : {parse_instant("2027-01-05 03:00:00"), parse_instant("1999-08-11 11:00:00"), eph.first_instant(),
                    eph.last_instant()}) {
    SCOPED_TRACE(format_instant(t));
    const EmeStation s = eme_station(eph, obs, t);
    const bool at_last = t == eph.last_instant();
    // The change is taken over the four seconds after t, except at the last instant, where a later
    // time would make eme_station throw, as the end of this test shows. There the four seconds
    // before it are used.
    const Instant a{at_last ? t.us - 4 * kMicrosPerSecond : t.us}, b{at_last ? t.us : t.us + 4 * kMicrosPerSecond};
    const double per_minute =
        (echo_doppler_hz(eme_station(eph, obs, b), 10368) - echo_doppler_hz(eme_station(eph, obs, a), 10368)) / 4.0 *
        60.0;
    // The Doppler's second derivative is some Hz per minute squared at 10 GHz.
    EXPECT_NEAR(echo_doppler_rate_hz_min(s, 10368), per_minute, 2.0);
    // Ensures that the comparison above can tell a wrong sign: with a rate of more than 1 Hz per
    // minute, its negative would be more than 2 away and so outside the tolerance.
    EXPECT_GT(std::fabs(per_minute), 1.0);
  }
  EXPECT_THROW(eme_station(eph, obs, Instant{eph.last_instant().us + kMicrosPerSecond}), Error);
}

TEST(EmeFigures, DpolFoldsIntoTheHalfOpenRightAngle) {
  // The result is dx minus home, moved by half turns into -90 (excluded) to 90 (included). From 30
  // to 121 is 91, which becomes -89; from 170 to -170 is -340, which becomes 20; from 45 to -45 is
  // -90, which becomes +90.
  struct Case {
    double home, dx, dpol;
  } cases[] = {
      {10, 40, 30},    {40, 10, -30}, {0, 90, 90},    {90, 0, 90},  {0, -90, 90},   {170, -170, 20}, {-170, 170, -20},
      {-179, 179, -2}, {0, 180, 0},   {30, 121, -89}, {0, 270, 90}, {-180, 180, 0}, {45, -45, 90},   {-100, 100, 20},
  };
  for (const auto& c : cases) EXPECT_NEAR(dpol_deg(c.home, c.dx), c.dpol, 1e-12) << c.home << " -> " << c.dx;
}

TEST(EmeFigures, DpolLossStopsAt25Db) {
  // The loss is -20 log10 of the cosine of the angle: 3.01 dB at 45 degrees, 23.13 dB at 86. At 87
  // the formula would give 25.6 and at 90 infinity, and both come out as 25. The sign of the angle
  // makes no difference.
  struct Case {
    double dpol, loss_db;
  } cases[] = {{0, 0},          {22.5, 0.6877}, {-22.5, 0.6877}, {30, 1.2494},   {45, 3.0103},
               {-45, 3.0103},   {60, 6.0206},   {86, 23.1283},    {87, 25.0},   {90, 25.0},
               {-90, 25.0}};
  for (const auto& c : cases) EXPECT_NEAR(dpol_loss_db(c.dpol), c.loss_db, 1e-3) << c.dpol;
}

TEST(EmeFigures, DelayAndPathLossOfTheEcho) {
  // Out and back at the speed of light: 2 x 384400 / 299792.458 s.
  EXPECT_NEAR(echo_delay_s(384400.0), 2.5644408, 1e-7);
  // The radar equation with the Moon's cross-section 0.065 pi R^2: the EME
  // path loss an operator knows, not twice a one-way loss (374 dB at 2 m).
  struct Case {
    double dist_km, mhz, loss_db;
  } cases[] = {{384400, 144, 252.0998}, {384400, 1296, 271.1847}, {384400, 432, 261.6423},
               {356400, 144, 250.7860}, {384400, 10368, 289.2465}, {384400, 50, 242.9120}};
  for (const auto& c : cases) EXPECT_NEAR(echo_path_loss_db(c.dist_km, c.mhz), c.loss_db, 1e-3) << c.mhz;
  EXPECT_EQ(std::round(echo_path_loss_db(384400.0, 144.0) * 10) / 10, 252.1);
  // 20 dB a decade of frequency, 40 dB a decade of distance.
  EXPECT_NEAR(echo_path_loss_db(356400.0, 144.0) - echo_path_loss_db(356400.0, 1440.0), -20.0, 1e-9);
  // The distance enters by its fourth power, as the signal spreads on the way out and again on the
  // way back; ten times nearer is therefore 40 dB less.
  EXPECT_NEAR(echo_path_loss_db(356400.0, 144.0) - echo_path_loss_db(35640.0, 144.0), 40.0, 1e-9);
}

// ---- Sky noise against a plain scan of the map ----

// The 408 MHz map read straight from its FITS file: a 2880-byte header of
// 80-character cards, then big-endian float32 pixels, row by row.
struct PlainMap {
  // The usual FITS axis description: crpix is the reference pixel, counted from 1, crval the
  // coordinate at its centre and cdelt the step per pixel. Axis 1 is right ascension and axis 2
  // declination, both in degrees.
  long width = 0, height = 0;
  double crpix1 = 0, crval1 = 0, cdelt1 = 0, crpix2 = 0, crval2 = 0, cdelt2 = 0;
  std::vector<float> kelvin;
  std::vector<double> ra_deg, dec_deg;  // pixel centres (per column, per row)

  explicit PlainMap(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The keys keep the full eight characters of the card, padded with spaces, so the lookups
    // below must be padded too.
    std::map<std::string, double> card;
    std::size_t off = 0;
    for (;; off += 80) {
      const std::string c = bytes.substr(off, 80);
      // This must come before c[8] is read: a file that ends early gives a short card, and the
      // walk stops there. Otherwise off is left on the END card, from which the start of the data
      // is worked out.
      if (c.rfind("END", 0) == 0 || c.size() < 80) break;
      // Text and logical values turn into 0 here; the cards looked up below are numbers. A missing
      // one makes card.at throw.
      if (c[8] == '=') card[c.substr(0, 8)] = std::atof(c.substr(10, 20).c_str());
    }
    // The header is padded to whole blocks of 2880 bytes, so the pixels begin at the first block
    // after the one with END: END at 2800 gives 2880, END at 2880 gives 5760.
    const std::size_t data = (off / 2880 + 1) * 2880;
    width = long(card.at("NAXIS1  "));
    height = long(card.at("NAXIS2  "));
    crpix1 = card.at("CRPIX1  "), crval1 = card.at("CRVAL1  "), cdelt1 = card.at("CDELT1  ");
    crpix2 = card.at("CRPIX2  "), crval2 = card.at("CRVAL2  "), cdelt2 = card.at("CDELT2  ");
    EXPECT_EQ(card.at("BITPIX  "), -32);
    kelvin.resize(std::size_t(width * height));
    for (std::size_t i = 0; i < kelvin.size(); ++i) {
      // The bytes are swapped while still an integer and only then copied into the float, so no
      // float ever holds the unswapped pattern. memcpy also copes with data that is not aligned.
      std::uint32_t u;
      std::memcpy(&u, bytes.data() + data + 4 * i, 4);
      if constexpr (std::endian::native == std::endian::little) u = __builtin_bswap32(u);
      std::memcpy(&kelvin[i], &u, 4);
    }
    // Counted from 1 to agree with crpix, while the vectors are indexed from 0: ra_deg[0] belongs
    // to pixel 1.
    for (long x = 1; x <= width; ++x) ra_deg.push_back(crval1 + (x - crpix1) * cdelt1);
    for (long y = 1; y <= height; ++y) dec_deg.push_back(crval2 + (y - crpix2) * cdelt2);
  }

  // Mean of the pixels whose centres lie within radius_deg; the nearest
  // pixel's when none does.
  double mean_t408_k(double ra, double dec, double radius_deg) const {
    double sum = 0, nearest = 1e9, nearest_k = 0;
    long n = 0;
    for (long y = 0; y < height; ++y) {
      // Two points are never nearer to each other than their declinations are, so such rows can be
      // skipped unseen. The band stays at least 1.5 degrees to each side, so a radius of 0.15
      // still leaves rows in which to find the nearest pixel.
      if (std::fabs(dec_deg[y] - dec) > std::max(radius_deg, 1.0) + 0.5) continue;  // farther than that anyway
      for (long x = 0; x < width; ++x) {
        const double d = arcsec_between(ra_deg[x], dec_deg[y], ra, dec) / 3600.0;
        const float k = kelvin[std::size_t(y * width + x)];
        // Each pixel inside the radius counts the same. The nearest pixel is tracked in the same
        // pass, since only at the end is it known whether any lay inside.
        if (d <= radius_deg) sum += k, ++n;
        if (d < nearest) nearest = d, nearest_k = k;
      }
    }
    return n > 0 ? sum / n : nearest_k;
  }

  // The lowest over the band the Moon can reach, ecliptic latitude -5.3 to +5.3 deg.
  double moon_sky_min_t408_k(double beam_deg) const {
    double lowest = 1e9;
    // Eleven latitudes 1.06 degrees apart, by 360 longitudes: 3960 directions, each averaged over
    // the beam.
    for (int row = 0; row <= 10; ++row) {
      const double b = (-5.3 + 1.06 * row) * ERFA_DD2R, eps = 23.4392911 * ERFA_DD2R;
      for (int lon = 0; lon < 360; ++lon) {
        const double l = lon * ERFA_DD2R;
        double ra, dec;
        // The ecliptic direction is turned about the x axis by the obliquity eps to give right
        // ascension and declination. eraC2s may return a negative right ascension, which does no
        // harm, as the separation ignores whole turns.
        eraC2s(std::array<double, 3>{std::cos(b) * std::cos(l),
                                     std::cos(b) * std::sin(l) * std::cos(eps) - std::sin(b) * std::sin(eps),
                                     std::cos(b) * std::sin(l) * std::sin(eps) + std::sin(b) * std::cos(eps)}
                   .data(),
               &ra, &dec);
        // beam_deg is the full width of the beam, while mean_t408_k takes a radius, hence the
        // half.
        lowest = std::min(lowest, mean_t408_k(ra * ERFA_DR2D, dec * ERFA_DR2D, beam_deg / 2));
      }
    }
    return lowest;
  }
};

TEST(EmeSkyNoise, AgreesWithAPlainScanOfTheMap) {
  const PlainMap plain(ORVANE_SKY_MAP);
  ASSERT_EQ(plain.width, 1024);
  ASSERT_EQ(plain.height, 512);
  const auto map = SkyMap::open(ORVANE_SKY_MAP);
  struct Case {
    const char* utc;
    Observer home;
    double mhz, beam_deg, trx_k;
  } cases[] = {
      {"2027-01-05 03:00:00", {52.3, 4.9, 10}, 1296, default_beamwidth_deg(1296), 80},
      {"2032-08-10 21:15:32", {-33.9, 18.5, 50}, 144, default_beamwidth_deg(144), 150},
      {"1983-10-23 22:50:18", {69.6, 19.0, 100}, 10368, default_beamwidth_deg(10368), 40},
      {"2044-02-14 12:00:00", {0.3, 32.5, 1200}, 50, 30, 0},
      {"2019-03-07 11:42:42", {-77.8, 166.7, 20}, 432, 0.3, 80},  // no pixel centre within 0.15 deg
  };
  // The coldest sky at 408 MHz depends on the beam alone, not on station, time or frequency, so
  // the long scan runs at most once per beam and the result is scaled to each frequency
  // afterwards.
  std::map<double, double> plain_min;  // by beam
  double worst_tsky = 0, worst_dgrd = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utc);
    const EmeStation s = eme_station(ephemeris(), c.home, parse_instant(c.utc));
    const SkyNoise got = sky_noise(*map, s, c.mhz, c.beam_deg, c.trx_k);
    if (!plain_min.count(c.beam_deg)) plain_min[c.beam_deg] = plain.moon_sky_min_t408_k(c.beam_deg);
    const double tsky = sky_temperature_k(plain.mean_t408_k(s.ra_deg, s.dec_deg, c.beam_deg / 2), c.mhz);
    // The scan visits the Moon's band on a grid and can miss the exact spot where the Moon stands.
    // Taking the lower of the two keeps the minimum from exceeding the present sky, so the noise
    // term below never turns into a gain.
    const double tsky_min = std::min(sky_temperature_k(plain_min[c.beam_deg], c.mhz), tsky);
    // Zero means the Moon at 356400 km or nearer against the coldest sky; anything else is
    // negative. At 406700 km the first term is -40 log10(1.141) = -2.3 dB, and twice the minimum
    // total noise costs another 3 dB.
    const double dgrd = -40 * std::log10(std::max(s.dist_km, 356400.0) / 356400) -
                        10 * std::log10((tsky + c.trx_k) / (tsky_min + c.trx_k));
    EXPECT_NEAR(got.tsky_k / tsky, 1.0, 0.01);
    EXPECT_NEAR(got.tsky_min_k / tsky_min, 1.0, 0.01);
    EXPECT_NEAR(got.dgrd_db, dgrd, 0.05);
    worst_tsky = std::max({worst_tsky, std::fabs(got.tsky_k / tsky - 1), std::fabs(got.tsky_min_k / tsky_min - 1)});
    worst_dgrd = std::max(worst_dgrd, std::fabs(got.dgrd_db - dgrd));
    EXPECT_GE(tsky, tsky_min);
  }
  std::printf("Sky noise against the plain map scan: Tsky within %.3g (relative), Dgrd within %.3g dB\n", worst_tsky,
              worst_dgrd);
}

}  // namespace
