// The SPK reader: evaluation and chaining on small kernels written here, in
// both byte orders, and a clean error for every kind of bad file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

#include "error.h"
#include "spk.h"
#include "spk_fixture.h"

namespace fs = std::filesystem;
using astro::Error;
using astro::SpkFile;
using spk_fixture::Segment;

namespace {

// The process id in the name keeps test runs going on at the same time out of each other's files.
// create_directories accepts a directory that is already there, so each helper can call this again
// freely.
fs::path temp_dir() {
  fs::path d = fs::temp_directory_path() / ("orvane_spk_test_" + std::to_string(::getpid()));
  fs::create_directories(d);
  return d;
}

// p(tau) = a + b tau + c (2 tau^2 - 1) for each component, with distinct values.
std::vector<double> coeffs(double base, int ncomp) {
  std::vector<double> v;
  // Coefficients are laid out component after component, three apiece, which is the order cheb()
  // and cheb_deriv() index with comp * 3. coeffs(7.0, 3) gives 7, 10, 0.5, then 107, 11, 1, then
  // 207, 12, 1.5, so a mixed-up component or coefficient changes the result.
  for (int comp = 0; comp < ncomp; ++comp) {
    v.push_back(base + 100.0 * comp);
    v.push_back(10.0 + comp);
    v.push_back(0.5 * (comp + 1));
  }
  return v;
}

// tau is the time within a record scaled to -1..1. With coeffs(7.0, 3), component 0 at tau 0 is 7
// + 0 - 0.5 = 6.5.
double cheb(const std::vector<double>& c, int comp, double tau) {
  return c[comp * 3] + c[comp * 3 + 1] * tau + c[comp * 3 + 2] * (2 * tau * tau - 1);
}
// This is the slope per unit of tau, not per second. A record of 1000 s has a half-length of 500
// s, so callers divide by 500 to get km/s.
double cheb_deriv(const std::vector<double>& c, int comp, double tau) {
  return c[comp * 3 + 1] + 4 * c[comp * 3 + 2] * tau;
}

// Each segment holds two records of 1000 s, so all three cover 0 to 2000 s. 301 and 399 both hang
// from 3, and 3 from 0, which gives the tests chains to add, subtract and reverse. The type 3
// segment needs six components, position then velocity, where type 2 needs three.
std::vector<Segment> three_bodies() {
  Segment emb{3, 0, 1, 2, 0.0, 1000.0, 3, {coeffs(1e8, 3), coeffs(2e8, 3)}, "EMB"};
  Segment moon{301, 3, 1, 3, 0.0, 1000.0, 3, {coeffs(3e5, 6), coeffs(4e5, 6)}, "MOON"};
  Segment earth{399, 3, 1, 2, 0.0, 1000.0, 3, {coeffs(-4e3, 3), coeffs(-5e3, 3)}, "EARTH"};
  return {emb, moon, earth};
}

// Tests share one directory, so each kernel that must exist beside others needs its own name.
std::string write_kernel(const std::string& name, const std::vector<Segment>& segs, bool big) {
  const std::string path = (temp_dir() / name).string();
  spk_fixture::write(path, spk_fixture::build(segs, big));
  return path;
}

// An empty result means that the file opened. Only Error is caught: any other exception escapes
// and fails the test.
std::string error_of(const std::string& path) {
  try {
    SpkFile::open(path);
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}

}  // namespace

class SpkByteOrder : public ::testing::TestWithParam<bool> {};

TEST_P(SpkByteOrder, EvaluatesAndChainsSegments) {
  const auto segs = three_bodies();
  auto k = SpkFile::open(write_kernel(GetParam() ? "big.bsp" : "little.bsp", segs, GetParam()));
  ASSERT_EQ(k->segments().size(), 3u);
  EXPECT_EQ(k->segments()[1].target, 301);
  EXPECT_EQ(k->segments()[1].type, 3);
  EXPECT_EQ(k->segments()[1].name, "MOON");

  // The epochs include both ends of the coverage and the boundary at 1000 s, where a reader is
  // most likely to pick the wrong record.
  for (double t : {0.0, 250.0, 999.0, 1000.0, 1500.0, 2000.0}) {
    // The boundary belongs to the later record, and 2000 s stays in record 1 because there is no
    // record 2.
    const int rec = t >= 1000.0 ? 1 : 0;
    // For t = 250 this is (250 - 500) / 500 = -0.5; for t = 2000 it is (2000 - 1500) / 500 = 1.
    const double tau = (t - (rec * 1000.0 + 500.0)) / 500.0;
    const auto& e = segs[0].records[rec];
    const auto& m = segs[1].records[rec];
    const auto& g = segs[2].records[rec];
    const auto moon_emb = k->state(301, 3, t);
    const auto moon_ssb = k->state(301, 0, t);
    const auto moon_earth = k->state(301, 399, t);
    // Asking for 0 as seen from 399 walks the chain backwards, so both legs come out negated.
    const auto ssb_earth = k->state(0, 399, t);
    for (int c = 0; c < 3; ++c) {
      SCOPED_TRACE(::testing::Message() << "t=" << t << " component " << c);
      EXPECT_DOUBLE_EQ(moon_emb.pos_km[c], cheb(m, c, tau));
      // Type 3 carries its own velocity coefficients (components 3..5).
      EXPECT_DOUBLE_EQ(moon_emb.vel_km_s[c], cheb(m, c + 3, tau));
      // Positions near 1e8 km have a double spacing of about 1.5e-8 km, so a sum of legs gets a
      // tolerance, where the single segment above is compared almost to the bit.
      EXPECT_NEAR(moon_ssb.pos_km[c], cheb(e, c, tau) + cheb(m, c, tau), 1e-6);
      // 3 is the common centre, so its own position need not enter. A detour through 0 would bring
      // in the rounding of 1e8 km values, which this tighter tolerance could expose.
      EXPECT_NEAR(moon_earth.pos_km[c], cheb(m, c, tau) - cheb(g, c, tau), 1e-9);
      EXPECT_NEAR(ssb_earth.pos_km[c], -cheb(e, c, tau) - cheb(g, c, tau), 1e-6);
      // Type 2 velocity is the derivative of the polynomial.
      EXPECT_NEAR(ssb_earth.vel_km_s[c], -(cheb_deriv(e, c, tau) + cheb_deriv(g, c, tau)) / 500.0, 1e-12);
    }
  }
  const auto cov = k->coverage(301, 399);
  EXPECT_EQ(cov[0], 0.0);
  EXPECT_EQ(cov[1], 2000.0);
}

INSTANTIATE_TEST_SUITE_P(LittleAndBigEndian, SpkByteOrder, ::testing::Values(false, true));

TEST(Spk, LastSummarisedSegmentWinsWhereSegmentsOverlap) {
  auto segs = three_bodies();
  // One record from 500 to 1500 s, overlapping the first Moon segment, with values far too small
  // to be confused with it.
  Segment later{301, 3, 1, 2, 500.0, 1000.0, 3, {coeffs(7.0, 3)}, "LATER MOON"};
  segs.push_back(later);
  auto k = SpkFile::open(write_kernel("overlap.bsp", segs, false));
  EXPECT_NEAR(k->position(301, 3, 250.0)[0], cheb(segs[1].records[0], 0, -0.5), 1e-9);  // only the first covers
  // 1000 s is the middle of the later record, so tau is 0 and the answer 6.5; the earlier segment
  // would give 399990.5.
  EXPECT_NEAR(k->position(301, 3, 1000.0)[0], cheb(later.records[0], 0, 0.0), 1e-9);    // both cover: the later wins
}

TEST(Spk, EpochOutsideEverySegmentIsAClearError) {
  auto k = SpkFile::open(write_kernel("range.bsp", three_bodies(), false));
  try {
    // 5000 s after 12:00:00 is 13:23:20, and the coverage end of 2000 s is 12:33:20, the times the
    // message must show.
    k->state(301, 399, 5000.0);
    FAIL() << "no error";
  } catch (const Error& e) {
    const std::string msg = e.what();
    // rfind with position 0 matches only at the start, so this is a prefix test.
    EXPECT_EQ(msg.rfind("outside the ephemeris: 2000-01-01 13:23:20 TDB", 0), 0u) << msg;
    EXPECT_NE(msg.find("covered 2000-01-01 12:00:00 TDB to 2000-01-01 12:33:20 TDB"), std::string::npos) << msg;
  }
  EXPECT_THROW(k->state(301, 399, -1.0), Error);
  // NaN compares false with everything, so a plain "before start or after end" test would let it
  // through.
  EXPECT_THROW(k->state(301, 399, NAN), Error);
  // A body the kernel does not hold.
  EXPECT_THROW(k->state(5, 0, 10.0), Error);
}

TEST(Spk, BadFilesAreRejectedWithAReason) {
  const auto good = spk_fixture::build(three_bodies(), false);
  // Each variant damages its own copy of the good kernel, so one case cannot affect the next.
  auto variant = [&](const std::string& name, auto change) {
    auto bytes = good;
    change(bytes);
    const std::string path = (temp_dir() / name).string();
    spk_fixture::write(path, bytes);
    return path;
  };
  // Offsets are in bytes, and values are written in the machine's own byte order, to match the
  // little-endian kernel.
  auto set_i32 = [](std::vector<unsigned char>& b, std::size_t off, std::int32_t v) { std::memcpy(b.data() + off, &v, 4); };
  auto set_f64 = [](std::vector<unsigned char>& b, std::size_t off, double v) { std::memcpy(b.data() + off, &v, 8); };

  struct Case {
    std::string what;
    std::string path;
    std::string expect;  // part of the message
  };
  // In the offsets below, 1024 is the start of the summary record, 24 skips its three control
  // doubles and 16 the two doubles of the first summary. Of the six integers that follow, those at
  // 16 and 20 are the start and end addresses.
  const std::vector<Case> cases = {
      {"missing file", (temp_dir() / "nope.bsp").string(), "cannot open"},
      {"empty file", variant("empty.bsp", [](auto& b) { b.clear(); }), "not a DAF/SPK file"},
      {"text file", variant("text.bsp", [](auto& b) { b.assign(2048, 'x'); }), "not a DAF/SPK file"},
      {"wrong ND/NI", variant("ndni.bsp", [&](auto& b) { set_i32(b, 8, 3); set_i32(b, 12, 5); }), "not an SPK file"},
      {"truncated to the file record", variant("trunc1.bsp", [](auto& b) { b.resize(1024); }), "outside the file"},
      {"truncated segment data", variant("trunc2.bsp", [](auto& b) { b.resize(3 * 1024 + 100); }), "outside the file"},
      {"end address past the file", variant("addr.bsp", [&](auto& b) { set_i32(b, 1024 + 24 + 16 + 20, 1 << 30); }), "outside the file"},
      {"start address zero", variant("addr0.bsp", [&](auto& b) { set_i32(b, 1024 + 24 + 16 + 16, 0); }), "outside the file"},
      {"summary records in a loop", variant("loop.bsp", [&](auto& b) { set_f64(b, 1024, 2.0); }), "loop"},
      {"first summary record past the end", variant("fward.bsp", [&](auto& b) { set_i32(b, 76, 999); }), "outside the file"},
      {"absurd summary count", variant("nsum.bsp", [&](auto& b) { set_f64(b, 1024 + 16, 1e9); }), "corrupt summary"},
      {"segment directory with zero records", variant("dir.bsp", [&](auto& b) {
         // The first segment's last word (N) sits right before the second segment's data.
         std::int32_t end;
         std::memcpy(&end, b.data() + 1024 + 24 + 16 + 20, 4);
         // DAF addresses count 8-byte words from 1, hence the minus one: word 385 starts at byte
         // 384 * 8 = 3072.
         set_f64(b, static_cast<std::size_t>(end - 1) * 8, 0.0);
       }), "bad directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string msg = error_of(c.path);
    // A file that opens by mistake gives an empty message, which contains no expected text and so
    // fails here too.
    EXPECT_NE(msg.find(c.expect), std::string::npos) << "message: " << msg;
  }
  // A file that is fine still opens.
  EXPECT_EQ(error_of(variant("good.bsp", [](auto&) {})), "");
}

TEST(Spk, ReferenceKernelHasThePlanetsEarthAndMoon) {
  auto k = SpkFile::open(ORVANE_TEST_KERNEL);
  // A set, because a kernel may hold several segments for the same pair.
  std::set<std::pair<int, int>> pairs;
  for (const auto& s : k->segments()) pairs.insert({s.target, s.center});
  for (auto p : {std::pair{301, 3}, std::pair{399, 3}, std::pair{3, 0}, std::pair{10, 0}}) {
    EXPECT_TRUE(pairs.count(p)) << p.first << " wrt " << p.second;
  }
  // Coverage: JD 2436912.5 to 2473488.5 TDB.
  const auto cov = k->coverage(301, 0);
  // Coverage is in seconds from JD 2451545.0, so the start is -14632.5 days, or -1264248000 s.
  EXPECT_NEAR(cov[0], (2436912.5 - 2451545.0) * 86400.0, 1.0);
  EXPECT_NEAR(cov[1], (2473488.5 - 2451545.0) * 86400.0, 1.0);
  // Earth-Moon distance is lunar-sized everywhere.
  for (double t = cov[0]; t < cov[1]; t += 86400.0 * 997) {
    // Steps of 997 days are not a whole number of lunar orbits, so the samples fall at varying
    // distances between perigee and apogee.
    const auto r = k->position(301, 399, t);
    const double d = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    ASSERT_GT(d, 350000.0);
    ASSERT_LT(d, 410000.0);
  }
}
