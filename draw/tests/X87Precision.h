#pragma once

// Sets the calling thread's x87 precision control the way other code in a
// Windows process does it (an input method, a hook DLL, Direct3D 9 without
// FPU_PRESERVE): through the C library's _controlfp_s.

#include <gtest/gtest.h>

#include "draw/FloatingPointState.h"

#if defined(_WIN32)
#include <float.h>
#endif

namespace draw_testing {

// The precisions a thread may have: 24 bits (lowered by a DLL), 53 (the
// Windows default) and 64 (MinGW-w64's start-up default).
constexpr int kX87Precisions[] = {24, 53, 64};

#if defined(_WIN32) && defined(__i386__)
// True where this build computes doubles on x87, so that a lowered precision
// control could change a result.
constexpr bool kX87Precision = draw::floating_point::kDoubleArithmeticOnX87;

inline unsigned PrecisionBits(int bits) { return bits == 24 ? _PC_24 : bits == 53 ? _PC_53 : _PC_64; }

inline int CurrentX87Precision() {
    unsigned int control = 0;
    _controlfp_s(&control, 0, 0);
    const unsigned precision = control & _MCW_PC;
    return precision == _PC_24 ? 24 : precision == _PC_53 ? 53 : 64;
}

// Holds the thread at the given precision while it lives.
class ScopedX87Precision {
public:
    explicit ScopedX87Precision(int bits) {
        _controlfp_s(&saved_, 0, 0);
        unsigned int ignored;
        _controlfp_s(&ignored, PrecisionBits(bits), _MCW_PC);
    }
    ~ScopedX87Precision() {
        unsigned int ignored;
        _controlfp_s(&ignored, saved_ & _MCW_PC, _MCW_PC);
    }
    ScopedX87Precision(const ScopedX87Precision&) = delete;
    ScopedX87Precision& operator=(const ScopedX87Precision&) = delete;

private:
    unsigned int saved_ = 0;
};
#else
// Without x87 doubles there is no precision to set: tests that need one skip.
constexpr bool kX87Precision = false;
inline int CurrentX87Precision() { return 0; }
class ScopedX87Precision {
public:
    explicit ScopedX87Precision(int) {}
};
#endif

#define SKIP_WITHOUT_X87_PRECISION()                                                                     \
    if (!draw_testing::kX87Precision)                                                                    \
    GTEST_SKIP() << "this build computes doubles with SSE2, which has no precision control; the 32-bit " \
                    "Windows build runs these cases at 24, 53 and 64 bits"

}  // namespace draw_testing
