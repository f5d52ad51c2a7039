// Writes the seed kernels of fuzz_spk into the folder given: small SPK files
// with the Sun, the Earth-Moon barycentre, the Earth and the Moon (type 2 in
// little-endian order, type 3 in big-endian order), enough for the Moon's
// position to be evaluated. Build and run by hand:
//   g++ -std=c++20 -I tests/support fuzz/tools/make_spk_seeds.cpp -o /tmp/mk && /tmp/mk fuzz/corpus/spk
#include <string>
#include <vector>

#include "spk_fixture.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string dir = argv[1];
  auto body = [](int target, int center, int type, double x) {
    spk_fixture::Segment s;
    s.target = target;
    s.center = center;
    s.type = type;
    s.init = 9.4e8;  // seconds past J2000: late 2029
    s.intlen = 86400.0 * 8;
    s.ncoef = 3;
    const int ncomp = type == 2 ? 3 : 6;
    std::vector<double> rec(static_cast<std::size_t>(ncomp * s.ncoef), 0.0);
    rec[0] = x;                       // x: constant
    rec[static_cast<std::size_t>(s.ncoef)] = x / 2;  // y
    rec[1] = 1000.0;                  // x drifts across the record
    s.records = {rec, rec};
    return s;
  };
  for (int type : {2, 3}) {
    const std::vector<spk_fixture::Segment> segs = {body(10, 0, type, 1.0e6), body(3, 0, type, 1.5e8),
                                                    body(399, 3, type, -4.6e3), body(301, 3, type, 3.8e5)};
    spk_fixture::write(dir + "/moon-type" + std::to_string(type) + (type == 3 ? "-big" : "-little") + ".bsp",
                       spk_fixture::build(segs, type == 3));
  }
  return 0;
}
