// The 408 MHz all-sky map (Haslam et al. 1982, destriped, resampled to
// equatorial J2000 coordinates, plate carrée) and the sky temperature an EME
// station sees behind the Moon.
#pragma once
#include <memory>
#include <string>

namespace astro {

class SkyMap {
 public:
  // Reads the FITS file (CFITSIO) and checks its layout: one 2-D image with
  // RA---CAR / DEC--CAR axes. Throws astro::Error saying what is wrong.
  static std::shared_ptr<const SkyMap> open(const std::string& path);

  // Mean brightness temperature at 408 MHz, in kelvin, of the pixels whose
  // centres lie within radius_deg of the direction (RA, Dec in degrees,
  // J2000); the nearest pixel's when none does. Safe for concurrent callers.
  double mean_t408_k(double ra_deg, double dec_deg, double radius_deg) const;

  // The lowest mean_t408_k (radius beam_deg / 2) over the sky the Moon can
  // reach: the band of ecliptic latitude -5.3 to +5.3 deg (J2000, mean
  // obliquity 23.4392911 deg), sampled at longitudes 0..359 deg by 1 deg and
  // at 11 latitudes evenly from -5.3 to +5.3 deg; the beamwidth rounded to
  // 0.1 deg. Computed once per rounded beamwidth and kept in a table of at
  // most 1024 beamwidths (emptied when full), so that a request pays for it
  // only the first time; concurrent callers of a beamwidth being computed
  // wait for that value. Safe for concurrent callers.
  double moon_sky_min_t408_k(double beam_deg) const;

  ~SkyMap();
  struct Impl;

 private:
  explicit SkyMap(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Sky temperature at freq_mhz from the 408 MHz one: the galactic power law
// with the cosmic background kept apart, 2.725 + (T408 - 2.725)(408/f)^2.55.
double sky_temperature_k(double t408_k, double freq_mhz);

// The operator's default beamwidth for a band, degrees: < 100 MHz 30,
// < 300 MHz 12, < 1000 MHz 5, < 2000 MHz 2.5, < 5000 MHz 1.5, else 0.6.
double default_beamwidth_deg(double freq_mhz);

// Degradation against the best conditions, dB:
// -40 log10(max(dist, 356400 km)/356400 km) - 10 log10((Tsky + Trx) / (Tsky_min + Trx)).
// 356400 km is the best distance: a Moon nearer still (a close perigee seen
// from under the Moon, up to some 6000 km nearer) counts as no better, so
// that with Tsky >= Tsky_min the figure is never above 0 (and never -0).
double degradation_db(double dist_km, double tsky_k, double tsky_min_k, double trx_k);

// The station's sky map: "haslam408_radec.fits" in the folder. Throws
// astro::Error saying where it looked when it is missing.
inline constexpr const char* kSkyMapFileName = "haslam408_radec.fits";
std::shared_ptr<const SkyMap> load_station_sky_map(const std::string& folder);

}  // namespace astro
