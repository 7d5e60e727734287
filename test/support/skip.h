#ifndef FUEL_ECONOMY_SKIP_H_
#define FUEL_ECONOMY_SKIP_H_

// A test that cannot run where it is skips and says why. Under CI (CI set,
// and not to "false"), where every test is meant to run, the same test fails
// instead: a run that checked less than it lists must not pass.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

inline bool skippingFails() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && *ci != '\0' && std::string(ci) != "false";
}

// Skips with `reason`, a string, or fails with it under CI.
#define FUEL_ECONOMY_SKIP(reason)                                     \
  do {                                                                \
    if (skippingFails()) {                                            \
      GTEST_FAIL() << "cannot run here, and CI is set: " << (reason); \
    }                                                                 \
    GTEST_SKIP() << (reason);                                         \
  } while (false)

#endif  // FUEL_ECONOMY_SKIP_H_
