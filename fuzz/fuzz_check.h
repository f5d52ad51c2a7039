// A check that holds in every build: a broken expectation prints what was
// expected and aborts, which libFuzzer and the replay both report as a fault.
#pragma once
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(cond, what)                                                            \
  do {                                                                                    \
    if (!(cond)) {                                                                        \
      std::fprintf(stderr, "%s:%d: check failed: %s (%s)\n", __FILE__, __LINE__, #cond, what); \
      std::abort();                                                                       \
    }                                                                                     \
  } while (0)
