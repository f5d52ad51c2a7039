// Kernels that fuzzing showed to be mishandled: each must be refused with a
// clear astro::Error (and, under the sanitizers, without undefined behaviour).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "error.h"
#include "spk.h"
#include "spk_fixture.h"

namespace {

std::vector<unsigned char> small_kernel() {
  spk_fixture::Segment s;
  s.records = {std::vector<double>(9, 1.0)};
  return spk_fixture::build({s}, false);
}

void put_f64(std::vector<unsigned char>& k, std::size_t off, double v) { std::memcpy(k.data() + off, &v, 8); }

std::string refusal(const std::vector<unsigned char>& bytes) {
  const std::string path = "/tmp/orvane-rel-spk-" + std::to_string(getpid()) + ".bsp";
  spk_fixture::write(path, bytes);
  std::string why;
  try {
    astro::SpkFile::open(path);
  } catch (const astro::Error& e) {
    why = e.what();
  }
  unlink(path.c_str());
  return why;
}

TEST(SpkRegression, SummaryChainPointersOutsideTheFile) {
  // The first word of a summary record names the next one; values far past
  // the end of the file (too large even for an integer) must be refused.
  for (double next : {4.0, 1e6, 7.47708e20, 1e300}) {
    SCOPED_TRACE(next);
    auto k = small_kernel();
    put_f64(k, 1024, next);
    const std::string why = refusal(k);
    EXPECT_NE(why.find("outside the file"), std::string::npos) << why;
  }
}

TEST(SpkRegression, TheUnchangedKernelOpens) { EXPECT_EQ(refusal(small_kernel()), ""); }

}  // namespace
