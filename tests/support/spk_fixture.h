// Writes small SPK files for tests: type 2 or 3 segments with chosen
// Chebyshev coefficients, in either byte order.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace spk_fixture {

struct Segment {
  int target = 301, center = 3, frame = 1, type = 2;
  double init = 0, intlen = 86400;
  // One record per interval: for each component (3 for type 2, 6 for type 3)
  // `ncoef` coefficients. MID and RADIUS are derived from init and intlen.
  int ncoef = 3;
  std::vector<std::vector<double>> records;  // each: ncomp * ncoef values
  std::string name = "TEST SEGMENT";
};

inline int ncomp(const Segment& s) { return s.type == 2 ? 3 : 6; }

// Builds the bytes of a DAF/SPK file.
inline std::vector<unsigned char> build(const std::vector<Segment>& segs, bool big_endian) {
  const bool swap = big_endian == (std::endian::native == std::endian::little);
  std::vector<unsigned char> out(3 * 1024, 0);  // file record, summary record, name record
  auto put_bytes = [&](std::size_t off, const void* p, std::size_t n) {
    if (out.size() < off + n) out.resize(((off + n + 1023) / 1024) * 1024, 0);
    std::memcpy(out.data() + off, p, n);
  };
  auto put_i32 = [&](std::size_t off, std::int32_t v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    if (swap) u = __builtin_bswap32(u);
    put_bytes(off, &u, 4);
  };
  auto put_f64 = [&](std::size_t off, double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    if (swap) u = __builtin_bswap64(u);
    put_bytes(off, &u, 8);
  };
  // Segment data starts at record 4 (word 385).
  std::size_t word = 3 * 128 + 1;
  std::vector<std::pair<std::size_t, std::size_t>> addr;
  for (const Segment& s : segs) {
    const std::size_t start = word;
    const int rsize = 2 + ncomp(s) * s.ncoef;
    for (std::size_t r = 0; r < s.records.size(); ++r) {
      const double mid = s.init + (static_cast<double>(r) + 0.5) * s.intlen;
      put_f64((word - 1) * 8, mid);
      put_f64(word * 8, s.intlen / 2);
      word += 2;
      for (double c : s.records[r]) put_f64((word++ - 1) * 8, c);
    }
    put_f64((word++ - 1) * 8, s.init);
    put_f64((word++ - 1) * 8, s.intlen);
    put_f64((word++ - 1) * 8, rsize);
    put_f64((word++ - 1) * 8, static_cast<double>(s.records.size()));
    addr.emplace_back(start, word - 1);
  }
  // File record.
  put_bytes(0, "DAF/SPK ", 8);
  put_i32(8, 2);
  put_i32(12, 6);
  put_bytes(16, "test kernel", 11);
  put_i32(76, 2);
  put_i32(80, 2);
  put_i32(84, static_cast<std::int32_t>(word));
  put_bytes(88, big_endian ? "BIG-IEEE" : "LTL-IEEE", 8);
  static const char ftp[] = "FTPSTR:\r:\n:\r\n:\r\0:\x81:\x10\xce:ENDFTP";
  put_bytes(699, ftp, sizeof ftp - 1);
  // Summary record (record 2) and names (record 3).
  put_f64(1024, 0);
  put_f64(1024 + 8, 0);
  put_f64(1024 + 16, static_cast<double>(segs.size()));
  for (std::size_t i = 0; i < segs.size(); ++i) {
    const Segment& s = segs[i];
    const std::size_t o = 1024 + 24 + i * 40;
    const double end = s.init + s.intlen * static_cast<double>(s.records.size());
    put_f64(o, s.init);
    put_f64(o + 8, end);
    const std::int32_t ints[6] = {s.target, s.center, s.frame, s.type, static_cast<std::int32_t>(addr[i].first),
                                  static_cast<std::int32_t>(addr[i].second)};
    for (int k = 0; k < 6; ++k) put_i32(o + 16 + static_cast<std::size_t>(k) * 4, ints[k]);
    std::string nm = s.name;
    nm.resize(40, ' ');
    put_bytes(2048 + i * 40, nm.data(), 40);
  }
  return out;
}

inline void write(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace spk_fixture
