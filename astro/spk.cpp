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

// The DAF layout, named as ephemeris/make_de405.py names it.
constexpr std::size_t kRecordBytes = 1024;  // RECORD_BYTES
constexpr std::int32_t kSpkNd = 2;          // ND: doubles in a summary (start and end epoch)
constexpr std::int32_t kSpkNi = 6;          // NI: integers in a summary
constexpr std::size_t kSummaryWords = kSpkNd + (kSpkNi + 1) / 2;  // SUMMARY_WORDS, 8-byte words a summary
constexpr std::size_t kNameChars = 8 * kSummaryWords;             // NAME_CHARS, characters a segment name

// The file record (record 1): byte offsets of its fields.
constexpr std::size_t kIdWordOffset = 0;    // "DAF/SPK " (older files: "NAIF/DAF"), 8 characters
constexpr std::size_t kNdOffset = 8;        // ND, int32
constexpr std::size_t kNiOffset = 12;       // NI, int32
constexpr std::size_t kFwardOffset = 76;    // FWARD, int32: the first summary record (1-based)
constexpr std::size_t kLocfmtOffset = 88;   // LOCFMT: "LTL-IEEE" or "BIG-IEEE", 8 characters
constexpr std::size_t kWordChars = 8;       // length of the ID word and of LOCFMT

// A summary record: three doubles, then up to kMaxSummaries summaries. The
// names of its segments fill the record after it, in the same order.
constexpr std::size_t kNextOffset = 0;      // NEXT: the next summary record, 0 after the last
constexpr std::size_t kNsumOffset = 16;     // NSUM: summaries in this record (PREV lies between)
constexpr std::size_t kSummariesOffset = 24;
constexpr int kMaxSummaries = 25;           // (1024 / 8 - 3) / SUMMARY_WORDS

// A summary: ND doubles (start, end epoch), then NI int32: target, centre,
// frame, type, and the 1-based word addresses of the segment's first and last word.
constexpr std::size_t kSummaryIntsOffset = 8 * kSpkNd;
enum SummaryInt { kTarget, kCenter, kFrame, kType, kFirstAddress, kLastAddress };

// A type 2 or 3 segment ends with its directory: INIT, INTLEN, RSIZE, N.
constexpr std::size_t kDirectoryWords = 4;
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

  // Reading the file, step by step: the file record gives the byte order and
  // the first summary record; each summary record gives its segments and the
  // next record; the segments of each body are then indexed.
  void parse();
  std::size_t read_file_record();
  std::int64_t read_summary_record(std::int64_t rec, std::size_t nrecords);
  Segment read_summary(std::size_t summary_offset, std::size_t name_offset) const;
  void parse_segment(Segment& seg, std::size_t start_addr, std::size_t end_addr) const;
  void index_targets();

  const Segment* find(int target, double t) const {
    const TargetSegments* ts = of(target);
    if (!ts) return nullptr;
    for (auto s = ts->segs.rbegin(); s != ts->segs.rend(); ++s) {
      const Segment& seg = segments[*s];
      if (t >= seg.info.start_tdb && t <= seg.info.end_tdb) return &seg;
    }
    return nullptr;
  }

  // The record of `seg` that covers `t` (the first or last one beyond its
  // ends): its first word, its half-length and t scaled to [-1, 1].
  struct Record {
    std::size_t rec;
    double radius, tau;
  };
  Record record_at(const Segment& seg, double t) const;
  StateVector eval(const Segment& seg, double t) const;
  // The position alone (the same sums as eval's, without the derivatives).
  Vec3 eval_position(const Segment& seg, double t) const;

  // Bodies from `body` down to the root of its chain of centres (body first).
  struct Chain {
    int body[17];
    int n = 0;
  };
  Chain chain_of(int body) const;

  // The links between a target and a centre: bodies whose segments are summed
  // with a plus sign (from the target up to the common body) and with a minus
  // sign. Those of the pairs the reductions ask for are resolved once, when the
  // file is opened; others on each call.
  struct Links {
    Chain plus, minus;
  };
  struct ResolvedLinks {
    int target = 0, center = 0;
    Links links;
  };
  std::vector<ResolvedLinks> resolved;
  Links links_between(int target, int center) const;
  const Links* resolved_links(int target, int center) const {
    for (const auto& r : resolved) {
      if (r.target == target && r.center == center) return &r.links;
    }
    return nullptr;
  }
  void resolve_common_links();
  std::array<double, 2> coverage(int target, int center) const;
  [[noreturn]] void outside(int target, int center, double t) const;
};

void SpkFile::Impl::parse() {
  const std::size_t fward = read_file_record();
  const std::size_t nrecords = size / kRecordBytes;
  std::set<std::int64_t> seen;
  for (std::int64_t rec = static_cast<std::int64_t>(fward); rec != 0;) {
    if (rec < 2 || static_cast<std::size_t>(rec) + 1 > nrecords) fail("truncated or corrupt file (summary record " + std::to_string(rec) + " outside the file)");
    if (!seen.insert(rec).second) fail("corrupt file (summary records form a loop)");
    rec = read_summary_record(rec, nrecords);
  }
  index_targets();
  resolve_common_links();
}

// Checks the file record, sets the byte order and returns FWARD.
std::size_t SpkFile::Impl::read_file_record() {
  if (size < kRecordBytes) fail("not a DAF/SPK file (shorter than one 1024-byte record)");
  if (std::memcmp(map + kIdWordOffset, "DAF/SPK ", kWordChars) != 0 &&
      std::memcmp(map + kIdWordOffset, "NAIF/DAF", kWordChars) != 0) {
    fail("not a DAF/SPK file (no \"DAF/SPK\" identification word)");
  }
  // Byte order: LOCFMT when present, else the order in which ND reads as 2.
  const char* locfmt = reinterpret_cast<const char*>(map + kLocfmtOffset);
  constexpr bool kLittle = std::endian::native == std::endian::little;
  if (std::memcmp(locfmt, "LTL-IEEE", kWordChars) == 0) {
    swap = !kLittle;
  } else if (std::memcmp(locfmt, "BIG-IEEE", kWordChars) == 0) {
    swap = kLittle;
  } else {
    swap = false;
    if (read<std::int32_t>(kNdOffset) != kSpkNd) {
      swap = true;
      if (read<std::int32_t>(kNdOffset) != kSpkNd) fail("unknown DAF byte order");
    }
  }
  const std::int32_t nd = read<std::int32_t>(kNdOffset);
  const std::int32_t ni = read<std::int32_t>(kNiOffset);
  if (nd != kSpkNd || ni != kSpkNi) fail("not an SPK file (ND=" + std::to_string(nd) + ", NI=" + std::to_string(ni) + ")");
  const std::int32_t fward = read<std::int32_t>(kFwardOffset);
  if (fward < 2 || static_cast<std::size_t>(fward) > size / kRecordBytes) fail("truncated or corrupt file (first summary record outside the file)");
  return static_cast<std::size_t>(fward);
}

// Reads the segments of summary record rec (1-based, inside the file with
// the name record after it) and returns NEXT.
std::int64_t SpkFile::Impl::read_summary_record(std::int64_t rec, std::size_t nrecords) {
  const std::size_t base = static_cast<std::size_t>(rec - 1) * kRecordBytes;
  const double next = read<double>(base + kNextOffset);
  const double nsum_d = read<double>(base + kNsumOffset);
  if (!std::isfinite(next) || !std::isfinite(nsum_d) || nsum_d < 0 || nsum_d > kMaxSummaries || next < 0 ||
      next != std::floor(next) || nsum_d != std::floor(nsum_d)) {
    fail("corrupt summary record " + std::to_string(rec));
  }
  // Checked before it becomes an integer: a huge value would not fit.
  if (next > static_cast<double>(nrecords))
    fail("truncated or corrupt file (summary record " + std::to_string(rec) + " points outside the file)");
  const int nsum = static_cast<int>(nsum_d);
  const std::size_t names = base + kRecordBytes;
  for (int i = 0; i < nsum; ++i) {
    const Segment seg = read_summary(base + kSummariesOffset + static_cast<std::size_t>(i) * kSummaryWords * 8,
                                     names + static_cast<std::size_t>(i) * kNameChars);
    infos.push_back(seg.info);
    segments.push_back(seg);
  }
  return static_cast<std::int64_t>(next);
}

// One summary and its name; a type 2 or 3 segment with its directory.
Segment SpkFile::Impl::read_summary(std::size_t s, std::size_t name_offset) const {
  Segment seg;
  seg.info.start_tdb = read<double>(s);
  seg.info.end_tdb = read<double>(s + 8);
  std::int32_t ints[kSpkNi];
  for (int k = 0; k < kSpkNi; ++k) ints[k] = read<std::int32_t>(s + kSummaryIntsOffset + static_cast<std::size_t>(k) * 4);
  seg.info.target = ints[kTarget];
  seg.info.center = ints[kCenter];
  seg.info.frame = ints[kFrame];
  seg.info.type = ints[kType];
  std::string nm(reinterpret_cast<const char*>(map + name_offset), kNameChars);
  while (!nm.empty() && (nm.back() == ' ' || nm.back() == '\0')) nm.pop_back();
  seg.info.name = nm;
  if (!std::isfinite(seg.info.start_tdb) || !std::isfinite(seg.info.end_tdb) || seg.info.start_tdb > seg.info.end_tdb) {
    fail("corrupt segment summary (bad coverage) for body " + std::to_string(seg.info.target));
  }
  const std::int32_t first = ints[kFirstAddress], last = ints[kLastAddress];
  if (first < 1 || last < first || static_cast<std::size_t>(last) * 8 > size) {
    fail("truncated or corrupt file (segment of body " + std::to_string(seg.info.target) +
         " has addresses outside the file)");
  }
  if (seg.info.type == 2 || seg.info.type == 3) {
    parse_segment(seg, static_cast<std::size_t>(first), static_cast<std::size_t>(last));
  }
  return seg;
}

// The segments that can be evaluated, by target, in file order.
void SpkFile::Impl::index_targets() {
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (segments[i].ncomp == 0) continue;
    const int target = segments[i].info.target;
    auto it = std::find_if(by_target.begin(), by_target.end(), [&](const TargetSegments& t) { return t.target == target; });
    if (it == by_target.end()) it = by_target.insert(by_target.end(), TargetSegments{target, 0, {}});
    it->segs.push_back(i);
    it->center = segments[i].info.center;
  }
}

void SpkFile::Impl::parse_segment(Segment& seg, std::size_t start_addr, std::size_t end_addr) const {
  const std::size_t words = end_addr - start_addr + 1;
  const std::string who = "segment of body " + std::to_string(seg.info.target);
  if (words < kDirectoryWords + 2) fail("corrupt " + who + " (too short)");
  // Addresses are 1-based: the directory's words are end_addr - 4 .. end_addr - 1 0-based.
  const std::size_t directory = end_addr - kDirectoryWords;
  const double init = word(directory);
  const double intlen = word(directory + 1);
  const double rsize_d = word(directory + 2);
  const double n_d = word(directory + 3);
  seg.ncomp = seg.info.type == 2 ? 3 : 6;
  if (!std::isfinite(init) || !std::isfinite(intlen) || !(intlen > 0) || !(rsize_d >= 2 + static_cast<double>(seg.ncomp)) ||
      !(rsize_d <= 1e6) || !(n_d >= 1) || !(n_d <= 1e9) || rsize_d != std::floor(rsize_d) || n_d != std::floor(n_d)) {
    fail("corrupt " + who + " (bad directory)");
  }
  seg.rsize = static_cast<std::size_t>(rsize_d);
  seg.n = static_cast<std::size_t>(n_d);
  if ((seg.rsize - 2) % seg.ncomp != 0) fail("corrupt " + who + " (record size)");
  if (seg.rsize * seg.n + kDirectoryWords > words) fail("truncated or corrupt " + who + " (records outside the segment)");
  seg.ncoef = (seg.rsize - 2) / seg.ncomp;
  if (seg.ncoef > 64) fail("corrupt " + who + " (too many coefficients)");
  seg.init = init;
  seg.intlen = intlen;
  seg.data_word = start_addr - 1;
}

SpkFile::Impl::Record SpkFile::Impl::record_at(const Segment& seg, double t) const {
  double fi = std::floor((t - seg.init) / seg.intlen);
  if (!(fi >= 0)) fi = 0;
  if (fi > static_cast<double>(seg.n - 1)) fi = static_cast<double>(seg.n - 1);
  const std::size_t rec = seg.data_word + static_cast<std::size_t>(fi) * seg.rsize;
  const double mid = word(rec);
  const double radius = word(rec + 1);
  return {rec, radius, (t - mid) / radius};
}

StateVector SpkFile::Impl::eval(const Segment& seg, double t) const {
  const auto [rec, radius, tau] = record_at(seg, t);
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

Vec3 SpkFile::Impl::eval_position(const Segment& seg, double t) const {
  const auto [rec, radius, tau] = record_at(seg, t);
  const std::size_t nc = seg.ncoef;
  double T[64];
  T[0] = 1.0;
  if (nc > 1) T[1] = tau;
  for (std::size_t k = 2; k < nc; ++k) T[k] = 2.0 * tau * T[k - 1] - T[k - 2];
  Vec3 out;
  const std::size_t c0 = rec + 2;
  for (std::size_t comp = 0; comp < 3; ++comp) {
    double p = 0;
    const std::size_t base = c0 + comp * nc;
    for (std::size_t k = nc; k-- > 0;) p += word(base + k) * T[k];
    out[comp] = p;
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

SpkFile::Impl::Links SpkFile::Impl::links_between(int target, int center) const {
  const auto up = chain_of(target);
  const auto down = chain_of(center);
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

void SpkFile::Impl::resolve_common_links() {
  const std::pair<int, int> pairs[] = {{kMoon, kEarthMoonBarycenter}, {kEarthMoonBarycenter, kSsb},
                                       {kEarth, kEarthMoonBarycenter}, {kSun, kSsb},
                                       {kMoon, kEarth},                {kEarth, kSsb}};
  for (auto [target, center] : pairs) {
    try {
      resolved.push_back({target, center, links_between(target, center)});
    } catch (const Error&) {
      // Not in this kernel: asked for, it fails as any other pair would.
    }
  }
}

std::array<double, 2> SpkFile::Impl::coverage(int target, int center) const {
  const Links l = links_between(target, center);
  double from = -INFINITY, to = INFINITY;
  auto widen = [&](int body) {
    double lo = INFINITY, hi = -INFINITY;
    for (std::size_t i : of(body)->segs) {
      lo = std::min(lo, segments[i].info.start_tdb);
      hi = std::max(hi, segments[i].info.end_tdb);
    }
    from = std::max(from, lo);
    to = std::min(to, hi);
  };
  for (int i = 0; i < l.plus.n; ++i) widen(l.plus.body[i]);
  for (int i = 0; i < l.minus.n; ++i) widen(l.minus.body[i]);
  return {from, to};
}

std::array<double, 2> SpkFile::coverage(int target, int center) const { return impl_->coverage(target, center); }

void SpkFile::Impl::outside(int target, int center, double t) const {
  const auto cov = coverage(target, center);
  throw Error("outside the ephemeris: " + tdb_text(t) + ", covered " + tdb_text(cov[0]) + " to " + tdb_text(cov[1]));
}

StateVector SpkFile::state(int target, int center, double t) const {
  // The resolved chain is used where it lies (a copy would cost as much as
  // a short evaluation).
  Impl::Links asked;
  const Impl::Links* known = impl_->resolved_links(target, center);
  if (!known) asked = impl_->links_between(target, center);
  const Impl::Links& l = known ? *known : asked;
  StateVector out;
  auto add = [&](int body, double sign) {
    const Segment* seg = impl_->find(body, t);
    if (!seg) impl_->outside(target, center, t);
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

Vec3 SpkFile::position(int target, int center, double t) const {
  // The resolved chain is used where it lies (a copy would cost as much as
  // a short evaluation).
  Impl::Links asked;
  const Impl::Links* known = impl_->resolved_links(target, center);
  if (!known) asked = impl_->links_between(target, center);
  const Impl::Links& l = known ? *known : asked;
  Vec3 out{};
  auto add = [&](int body, double sign) {
    const Segment* seg = impl_->find(body, t);
    if (!seg) impl_->outside(target, center, t);
    const Vec3 p = impl_->eval_position(*seg, t);
    for (int k = 0; k < 3; ++k) out[k] += sign * p[k];
  };
  for (int i = 0; i < l.plus.n; ++i) add(l.plus.body[i], 1.0);
  for (int i = 0; i < l.minus.n; ++i) add(l.minus.body[i], -1.0);
  return out;
}

}  // namespace astro
