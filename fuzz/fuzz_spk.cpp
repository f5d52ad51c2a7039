// The SPK/DAF reader on arbitrary bytes: opening a file either succeeds or
// fails with astro::Error, and whatever opens can be asked for its coverage and
// evaluated at the edges and the middle of each segment without reading
// outside the file. Any other exception, crash or sanitizer report is a fault.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "astro/error.h"
#include "astro/moon.h"
#include "astro/spk.h"
#include "fuzz_check.h"

namespace {

std::string scratch_path() {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/orvane-fuzz-spk-" + std::to_string(getpid()) + ".bsp";
}

void probe(const astro::SpkFile& k) {
  for (const auto& s : k.segments()) {
    try {
      (void)k.coverage(s.target, s.center);
    } catch (const astro::Error&) {
    }
    for (double t : {s.start_tdb, s.end_tdb, 0.5 * (s.start_tdb + s.end_tdb)}) {
      try {
        (void)k.state(s.target, s.center, t);
        (void)k.state(s.target, astro::kSsb, t);
      } catch (const astro::Error&) {
      }
    }
  }
  for (double t : {0.0, -1e300, 1e300, std::nan("")}) {
    try {
      (void)k.state(astro::kMoon, astro::kEarth, t);
    } catch (const astro::Error&) {
    }
  }
}

}  // namespace

// The scratch file each input is written to, removed when the process ends.
struct Scratch {
  std::string path = scratch_path();
  ~Scratch() { unlink(path.c_str()); }
};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Scratch scratch;
  const std::string& path = scratch.path;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  try {
    const auto kernel = astro::SpkFile::open(path);
    probe(*kernel);
    const astro::MoonEphemeris eph(kernel);
    FUZZ_CHECK(!(eph.last_instant() < eph.first_instant()), "ephemeris span");
    const astro::Observer obs{45, 10, 100};
    for (astro::Instant t : {eph.first_instant(), eph.last_instant()}) {
      try {
        const auto p = astro::moon_position(eph, obs, t);
        (void)p;
      } catch (const astro::Error&) {
      }
    }
  } catch (const astro::Error& e) {
    FUZZ_CHECK(e.what()[0] != '\0', "an empty error message");
  }
  return 0;
}
