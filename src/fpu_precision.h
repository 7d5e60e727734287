#ifndef FUEL_ECONOMY_FPU_PRECISION_H_
#define FUEL_ECONOMY_FPU_PRECISION_H_

// Where the floating-point unit rounds to more than double precision by
// default, a static object here sets it to double before main starts
// (cmake/ExactDoubles.cmake says why). It is included by hand, once by each
// program's main and by each test that needs the program's arithmetic, so
// that nothing takes it in by accident through another header.

#include "ieee_double.h"

#if defined(__HAVE_68881__)
namespace {
struct RoundingPrecisionDouble {
  RoundingPrecisionDouble() noexcept {
    // FPCR bits 7 and 6 are the rounding precision: 10 is double.
    unsigned int control = 0;
    __asm__ volatile("fmove.l %%fpcr,%0" : "=d"(control));
    control = (control & ~0xC0u) | 0x80u;
    __asm__ volatile("fmove.l %0,%%fpcr" : : "d"(control));
  }
};
const RoundingPrecisionDouble roundingPrecisionDouble;
}  // namespace
#endif

#endif  // FUEL_ECONOMY_FPU_PRECISION_H_
