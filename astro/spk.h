// Reader for JPL SPK ephemeris files (DAF container; segment types 2 and 3).
//
// The file is read into memory whole and parsed once when opened (so a file
// replaced or cut short on disk later cannot disturb it); afterwards
// every query only reads immutable data, so one SpkFile may be used by any
// number of threads at once without locking.
//
// Epochs are TDB seconds past J2000 (JD 2451545.0 TDB). Positions are in km and
// velocities in km/s, in the frame of the segments (J2000/ICRF for planetary
// kernels).
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace astro {

using Vec3 = std::array<double, 3>;

struct StateVector {
  Vec3 pos_km{};
  Vec3 vel_km_s{};
};

struct SpkSegmentInfo {
  int target = 0, center = 0, frame = 0, type = 0;
  double start_tdb = 0, end_tdb = 0;  // seconds past J2000
  std::string name;
};

class SpkFile {
 public:
  // Opens and checks the file. Throws astro::Error with a clear message for a
  // missing or unreadable file, a file that is not a DAF/SPK file, a truncated
  // file, or summaries whose addresses fall outside the file.
  static std::shared_ptr<const SpkFile> open(const std::string& path);

  ~SpkFile();
  SpkFile(const SpkFile&) = delete;
  SpkFile& operator=(const SpkFile&) = delete;

  const std::string& path() const;
  const std::vector<SpkSegmentInfo>& segments() const;

  // State of target relative to center, chaining segments through their
  // centres (for example Moon -> Earth-Moon barycentre -> solar-system
  // barycentre <- Earth-Moon barycentre <- Earth). Throws astro::Error when
  // no chain exists, or when the epoch lies outside the segments the chain
  // needs: "outside the ephemeris: <date>, covered <from> to <to>".
  StateVector state(int target, int center, double tdb_seconds) const;
  Vec3 position(int target, int center, double tdb_seconds) const;

  // Span [start, end] (TDB seconds past J2000) over which state(target, center)
  // can be evaluated: the intersection of the coverage of the chain's links.
  // Throws astro::Error when no chain exists.
  std::array<double, 2> coverage(int target, int center) const;

  struct Impl;

 private:
  explicit SpkFile(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// NAIF body codes used here.
inline constexpr int kSsb = 0;
inline constexpr int kEarthMoonBarycenter = 3;
inline constexpr int kSun = 10;
inline constexpr int kMoon = 301;
inline constexpr int kEarth = 399;

}  // namespace astro
