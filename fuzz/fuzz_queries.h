// The kernel the query targets load: ORVANE_FUZZ_KERNEL from the environment
// when set, else the one named at build time.
#pragma once
#include <cstdlib>
#include <string>

inline std::string fuzz_kernel_path() {
  const char* env = std::getenv("ORVANE_FUZZ_KERNEL");
  if (env && *env) return env;
  return ORVANE_FUZZ_KERNEL;
}
