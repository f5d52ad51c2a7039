#include "spk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <set>

#include "error.h"
#include "instant.h"

namespace astro {
namespace {

constexpr std::size_t kRecordBytes = 1024;
constexpr double kJ2000Unix = 946728000.0;  // 2000-01-01 12:00:00 as seconds since 1970 on the civil calendar

// A TDB epoch written as a calendar date for messages (the TDB - UTC offset of
// about a minute is irrelevant there; the label says which scale it is).
std::string tdb_text(double tdb_seconds) {
  if (!std::isfinite(tdb_seconds)) return "an invalid epoch";
  const double us = (tdb_seconds + kJ2000Unix) * 1e6;
  if (us < static_cast<double>(min_instant().us) || us > static_cast<double>(max_instant().us)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f s past J2000 TDB", tdb_seconds);
    return buf;
  }
  return format_instant(Instant{static_cast<std::int64_t>(std::floor(us))}) + " TDB";
}

struct Segment {
  SpkSegmentInfo info;
  // Type 2 and 3 layout.
  std::size_t data_word = 0;  // 0-based index of the segment's first double in the file
  double init = 0, intlen = 0;
  std::size_t rsize = 0, n = 0, ncoef = 0, ncomp = 0;
};

}  // namespace

struct SpkFile::Impl {
  std::string path;
  const unsigned char* map = nullptr;
  std::size_t size = 0;
  bool swap = false;  // file byte order differs from this machine's
  std::vector<SpkSegmentInfo> infos;
  std::vector<Segment> segments;
  // Segment indices for each target, in file order (the last covering one wins).
  struct TargetSegments {
    int target = 0;
    int center = 0;  // centre of the target's last segment: the chain's next link
    std::vector<std::size_t> segs;
  };
  std::vector<TargetSegments> by_target;

  const TargetSegments* of(int target) const {
    for (const auto& t : by_target) {
      if (t.target == target) return &t;
    }
    return nullptr;
  }

  // The whole file, read once at open: a kernel replaced or cut short on disk
  // while a service runs cannot take pages away from under a query.
  std::unique_ptr<unsigned char[]> bytes;

  template <class T>
  T read(std::size_t byte_offset) const {
    T v;
    std::memcpy(&v, map + byte_offset, sizeof v);
    if (swap) {
      if constexpr (sizeof(T) == 8) {
        std::uint64_t u;
        std::memcpy(&u, &v, 8);
        u = __builtin_bswap64(u);
        std::memcpy(&v, &u, 8);
      } else {
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        u = __builtin_bswap32(u);
        std::memcpy(&v, &u, 4);
      }
    }
    return v;
  }
  double word(std::size_t index0) const { return read<double>(index0 * 8); }

  [[noreturn]] void fail(const std::string& why) const { throw Error(path + ": " + why); }

  void parse();
  void parse_segment(Segment& seg, std::size_t start_addr, std::size_t end_addr);

  const Segment* find(int target, double t) const {
    const TargetSegments* ts = of(target);
    if (!ts) return nullptr;
    for (auto s = ts->segs.rbegin(); s != ts->segs.rend(); ++s) {
      const Segment& seg = segments[*s];
      if (t >= seg.info.start_tdb && t <= seg.info.end_tdb) return &seg;
    }
    return nullptr;
  }

  StateVector eval(const Segment& seg, double t) const;

  // Bodies from `body` down to the root of its chain of centres (body first).
  struct Chain {
    int body[17];
    int n = 0;
  };
  Chain chain_of(int body) const;
};

void SpkFile::Impl::parse() {
  if (size < kRecordBytes) fail("not a DAF/SPK file (shorter than one 1024-byte record)");
  if (std::memcmp(map, "DAF/SPK ", 8) != 0 && std::memcmp(map, "NAIF/DAF", 8) != 0) {
    fail("not a DAF/SPK file (no \"DAF/SPK\" identification word)");
  }
  // Byte order: LOCFMT when present, else the order in which ND reads as 2.
  const char* locfmt = reinterpret_cast<const char*>(map + 88);
  constexpr bool kLittle = std::endian::native == std::endian::little;
  if (std::memcmp(locfmt, "LTL-IEEE", 8) == 0) {
    swap = !kLittle;
  } else if (std::memcmp(locfmt, "BIG-IEEE", 8) == 0) {
    swap = kLittle;
  } else {
    swap = false;
    if (read<std::int32_t>(8) != 2) {
      swap = true;
      if (read<std::int32_t>(8) != 2) fail("unknown DAF byte order");
    }
  }
  const std::int32_t nd = read<std::int32_t>(8);
  const std::int32_t ni = read<std::int32_t>(12);
  if (nd != 2 || ni != 6) fail("not an SPK file (ND=" + std::to_string(nd) + ", NI=" + std::to_string(ni) + ")");
  const std::int32_t fward = read<std::int32_t>(76);
  const std::size_t nrecords = size / kRecordBytes;
  if (fward < 2 || static_cast<std::size_t>(fward) > nrecords) fail("truncated or corrupt file (first summary record outside the file)");

  const std::size_t ss = 5;  // ND + (NI+1)/2 words per summary
  std::set<std::int64_t> seen;
  std::int64_t rec = fward;
  while (rec != 0) {
    if (rec < 2 || static_cast<std::size_t>(rec) + 1 > nrecords) fail("truncated or corrupt file (summary record " + std::to_string(rec) + " outside the file)");
    if (!seen.insert(rec).second) fail("corrupt file (summary records form a loop)");
    const std::size_t base = static_cast<std::size_t>(rec - 1) * kRecordBytes;
    const double next = read<double>(base);
    const double nsum_d = read<double>(base + 16);
    if (!std::isfinite(next) || !std::isfinite(nsum_d) || nsum_d < 0 || nsum_d > 25 || next < 0 ||
        next != std::floor(next) || nsum_d != std::floor(nsum_d)) {
      fail("corrupt summary record " + std::to_string(rec));
    }
    // Checked before it becomes an integer: a huge value would not fit.
    if (next > static_cast<double>(nrecords))
      fail("truncated or corrupt file (summary record " + std::to_string(rec) + " points outside the file)");
    const int nsum = static_cast<int>(nsum_d);
    const std::size_t names = base + kRecordBytes;
    for (int i = 0; i < nsum; ++i) {
      const std::size_t s = base + 24 + static_cast<std::size_t>(i) * ss * 8;
      Segment seg;
      seg.info.start_tdb = read<double>(s);
      seg.info.end_tdb = read<double>(s + 8);
      std::int32_t ints[6];
      for (int k = 0; k < 6; ++k) ints[k] = read<std::int32_t>(s + 16 + static_cast<std::size_t>(k) * 4);
      seg.info.target = ints[0];
      seg.info.center = ints[1];
      seg.info.frame = ints[2];
      seg.info.type = ints[3];
      const char* name = reinterpret_cast<const char*>(map + names + static_cast<std::size_t>(i) * 40);
      std::string nm(name, 40);
      while (!nm.empty() && (nm.back() == ' ' || nm.back() == '\0')) nm.pop_back();
      seg.info.name = nm;
      if (!std::isfinite(seg.info.start_tdb) || !std::isfinite(seg.info.end_tdb) || seg.info.start_tdb > seg.info.end_tdb) {
        fail("corrupt segment summary (bad coverage) for body " + std::to_string(seg.info.target));
      }
      if (ints[4] < 1 || ints[5] < ints[4] || static_cast<std::size_t>(ints[5]) * 8 > size) {
        fail("truncated or corrupt file (segment of body " + std::to_string(seg.info.target) +
             " has addresses outside the file)");
      }
      if (seg.info.type == 2 || seg.info.type == 3) {
        parse_segment(seg, static_cast<std::size_t>(ints[4]), static_cast<std::size_t>(ints[5]));
      }
      infos.push_back(seg.info);
      segments.push_back(seg);
    }
    rec = static_cast<std::int64_t>(next);
  }
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (segments[i].ncomp == 0) continue;
    const int target = segments[i].info.target;
    auto it = std::find_if(by_target.begin(), by_target.end(), [&](const TargetSegments& t) { return t.target == target; });
    if (it == by_target.end()) it = by_target.insert(by_target.end(), TargetSegments{target, 0, {}});
    it->segs.push_back(i);
    it->center = segments[i].info.center;
  }
}

void SpkFile::Impl::parse_segment(Segment& seg, std::size_t start_addr, std::size_t end_addr) {
  const std::size_t words = end_addr - start_addr + 1;
  const std::string who = "segment of body " + std::to_string(seg.info.target);
  if (words < 4 + 2) fail("corrupt " + who + " (too short)");
  const double init = word(end_addr - 4);
  const double intlen = word(end_addr - 3);
  const double rsize_d = word(end_addr - 2);
  const double n_d = word(end_addr - 1);
  seg.ncomp = seg.info.type == 2 ? 3 : 6;
  if (!std::isfinite(init) || !std::isfinite(intlen) || !(intlen > 0) || !(rsize_d >= 2 + static_cast<double>(seg.ncomp)) ||
      !(rsize_d <= 1e6) || !(n_d >= 1) || !(n_d <= 1e9) || rsize_d != std::floor(rsize_d) || n_d != std::floor(n_d)) {
    fail("corrupt " + who + " (bad directory)");
  }
  seg.rsize = static_cast<std::size_t>(rsize_d);
  seg.n = static_cast<std::size_t>(n_d);
  if ((seg.rsize - 2) % seg.ncomp != 0) fail("corrupt " + who + " (record size)");
  if (seg.rsize * seg.n + 4 > words) fail("truncated or corrupt " + who + " (records outside the segment)");
  seg.ncoef = (seg.rsize - 2) / seg.ncomp;
  if (seg.ncoef > 64) fail("corrupt " + who + " (too many coefficients)");
  seg.init = init;
  seg.intlen = intlen;
  seg.data_word = start_addr - 1;
}

StateVector SpkFile::Impl::eval(const Segment& seg, double t) const {
  double fi = std::floor((t - seg.init) / seg.intlen);
  if (!(fi >= 0)) fi = 0;
  if (fi > static_cast<double>(seg.n - 1)) fi = static_cast<double>(seg.n - 1);
  const std::size_t rec = seg.data_word + static_cast<std::size_t>(fi) * seg.rsize;
  const double mid = word(rec);
  const double radius = word(rec + 1);
  const double tau = (t - mid) / radius;
  const std::size_t nc = seg.ncoef;
  // Chebyshev polynomials and their derivatives at tau.
  double T[64], dT[64];
  T[0] = 1.0;
  dT[0] = 0.0;
  if (nc > 1) {
    T[1] = tau;
    dT[1] = 1.0;
  }
  for (std::size_t k = 2; k < nc; ++k) {
    T[k] = 2.0 * tau * T[k - 1] - T[k - 2];
    dT[k] = 2.0 * T[k - 1] + 2.0 * tau * dT[k - 1] - dT[k - 2];
  }
  StateVector out;
  const std::size_t c0 = rec + 2;
  for (std::size_t comp = 0; comp < 3; ++comp) {
    double p = 0, v = 0;
    const std::size_t base = c0 + comp * nc;
    for (std::size_t k = nc; k-- > 0;) {
      const double c = word(base + k);
      p += c * T[k];
      v += c * dT[k];
    }
    out.pos_km[comp] = p;
    out.vel_km_s[comp] = v / radius;
  }
  if (seg.ncomp == 6) {
    for (std::size_t comp = 0; comp < 3; ++comp) {
      double v = 0;
      const std::size_t base = c0 + (3 + comp) * nc;
      for (std::size_t k = nc; k-- > 0;) v += word(base + k) * T[k];
      out.vel_km_s[comp] = v;
    }
  }
  return out;
}

SpkFile::Impl::Chain SpkFile::Impl::chain_of(int body) const {
  Chain chain;
  chain.body[chain.n++] = body;
  int b = body;
  while (const TargetSegments* ts = of(b)) {
    b = ts->center;
    if (std::find(chain.body, chain.body + chain.n, b) != chain.body + chain.n || chain.n >= 17) break;
    chain.body[chain.n++] = b;
  }
  return chain;
}

SpkFile::SpkFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SpkFile::~SpkFile() = default;

std::shared_ptr<const SpkFile> SpkFile::open(const std::string& path) {
  auto impl = std::make_unique<Impl>();
  impl->path = path;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    throw Error(path + ": cannot open (" + std::strerror(errno) + ")");
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw Error(path + ": not a regular file");
  }
  const std::size_t expected = static_cast<std::size_t>(st.st_size);
  if (expected == 0) {
    ::close(fd);
    throw Error(path + ": not a DAF/SPK file (empty file)");
  }
  impl->bytes.reset(new (std::nothrow) unsigned char[expected]);
  if (!impl->bytes) {
    ::close(fd);
    throw Error(path + ": not enough memory to read the file");
  }
  // Whatever the file holds while it is read; a file that shrinks meanwhile is
  // judged by what was read.
  std::size_t got = 0;
  while (got < expected) {
    const ssize_t n = ::read(fd, impl->bytes.get() + got, expected - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      throw Error(path + ": cannot read (" + std::strerror(err) + ")");
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  impl->size = got;
  impl->map = impl->bytes.get();
  if (impl->size == 0) throw Error(path + ": not a DAF/SPK file (empty file)");
  impl->parse();
  return std::shared_ptr<const SpkFile>(new SpkFile(std::move(impl)));
}

const std::string& SpkFile::path() const { return impl_->path; }
const std::vector<SpkSegmentInfo>& SpkFile::segments() const { return impl_->infos; }

namespace {
// The links between target and center: bodies whose segments are summed with
// a plus sign (from target up to the common body) and with a minus sign.
struct Links {
  SpkFile::Impl::Chain plus, minus;
};
}  // namespace

static Links links_between(const SpkFile::Impl& impl, int target, int center, const std::string& path) {
  const auto up = impl.chain_of(target);
  const auto down = impl.chain_of(center);
  for (int i = 0; i < up.n; ++i) {
    for (int j = 0; j < down.n; ++j) {
      if (down.body[j] == up.body[i]) {
        Links l;
        std::copy(up.body, up.body + i, l.plus.body);
        l.plus.n = i;
        std::copy(down.body, down.body + j, l.minus.body);
        l.minus.n = j;
        return l;
      }
    }
  }
  throw Error(path + ": no ephemeris data links body " + std::to_string(target) + " to body " + std::to_string(center));
}

std::array<double, 2> SpkFile::coverage(int target, int center) const {
  const Links l = links_between(*impl_, target, center, impl_->path);
  double from = -INFINITY, to = INFINITY;
  auto widen = [&](int body) {
    double lo = INFINITY, hi = -INFINITY;
    for (std::size_t i : impl_->of(body)->segs) {
      lo = std::min(lo, impl_->segments[i].info.start_tdb);
      hi = std::max(hi, impl_->segments[i].info.end_tdb);
    }
    from = std::max(from, lo);
    to = std::min(to, hi);
  };
  for (int i = 0; i < l.plus.n; ++i) widen(l.plus.body[i]);
  for (int i = 0; i < l.minus.n; ++i) widen(l.minus.body[i]);
  return {from, to};
}

StateVector SpkFile::state(int target, int center, double t) const {
  const Links l = links_between(*impl_, target, center, impl_->path);
  StateVector out;
  auto add = [&](int body, double sign) {
    const Segment* seg = impl_->find(body, t);
    if (!seg) {
      const auto cov = coverage(target, center);
      throw Error("outside the ephemeris: " + tdb_text(t) + ", covered " + tdb_text(cov[0]) + " to " + tdb_text(cov[1]));
    }
    const StateVector s = impl_->eval(*seg, t);
    for (int k = 0; k < 3; ++k) {
      out.pos_km[k] += sign * s.pos_km[k];
      out.vel_km_s[k] += sign * s.vel_km_s[k];
    }
  };
  for (int i = 0; i < l.plus.n; ++i) add(l.plus.body[i], 1.0);
  for (int i = 0; i < l.minus.n; ++i) add(l.minus.body[i], -1.0);
  return out;
}

Vec3 SpkFile::position(int target, int center, double t) const { return state(target, center, t).pos_km; }

}  // namespace astro
