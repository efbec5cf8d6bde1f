#pragma once

// The floating-point status and control words that a number's mapping tests
// and sets, read and written directly. The C library's fetestexcept may cost
// far more than the arithmetic it guards: MinGW-w64's runs CPUID on every
// call to learn whether SSE is there, and a virtual machine traps each CPUID.
// The compiler knows which unit does this build's arithmetic, so no run-time
// question is asked.

#include <cstdint>

#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
#define DRAW_FP_GNU_X86 1
// 32-bit x86 returns every float in the x87 register ST(0), so the x87 flags
// count there whatever unit does the arithmetic; x86-64 computes floats and
// doubles with SSE, and its flags are in MXCSR alone. Each read costs a few
// nanoseconds, so only the words that this build's arithmetic sets are read.
#if defined(__i386__)
#define DRAW_FP_X87_STATUS 1
#else
#define DRAW_FP_X87_STATUS 0
#endif
#if defined(__x86_64__) || defined(__SSE_MATH__)
#define DRAW_FP_SSE_STATUS 1
#else
#define DRAW_FP_SSE_STATUS 0
#endif
#if defined(__i386__) && !defined(__SSE2_MATH__)
#define DRAW_FP_X87_DOUBLE 1
#else
#define DRAW_FP_X87_DOUBLE 0
#endif
#elif defined(_MSC_VER) && defined(_M_X64)
#define DRAW_FP_MSVC_X64 1
#include <xmmintrin.h>
#else
#include <cfenv>
#if defined(_MSC_VER) && defined(_M_IX86)
// 32-bit MSVC (not built here): the C library's tests, and the x87
// precision through _controlfp_s, which Microsoft documents for x86.
#define DRAW_FP_MSVC_X86 1
#include <float.h>
#endif
#endif

namespace draw::floating_point {

// The conditions that fail a draw. The bits are those of the x87 status word,
// which MXCSR shares.
constexpr unsigned kInvalidOperation = 0x01;
constexpr unsigned kDivisionByZero = 0x04;
constexpr unsigned kOverflow = 0x08;
constexpr unsigned kFailingConditions = kInvalidOperation | kDivisionByZero | kOverflow;

// True where double arithmetic runs on the x87 unit, whose precision control
// any code in the thread may lower.
constexpr bool kDoubleArithmeticOnX87 =
#if defined(DRAW_FP_GNU_X86)
    DRAW_FP_X87_DOUBLE == 1;
#elif defined(DRAW_FP_MSVC_X86)
    _M_IX86_FP < 2;
#else
    false;
#endif

#if defined(DRAW_FP_GNU_X86)
// The "memory" clobbers keep each access after the stores before it and
// ahead of the loads after it; the mapping passes its values through volatile
// memory for that reason.
inline std::uint16_t X87StatusWord() {
    std::uint16_t word;
    __asm__ volatile("fnstsw %0" : "=m"(word) : : "memory");
    return word;
}
inline std::uint16_t X87ControlWord() {
    std::uint16_t word;
    __asm__ volatile("fnstcw %0" : "=m"(word) : : "memory");
    return word;
}
inline void SetX87ControlWord(std::uint16_t word) { __asm__ volatile("fldcw %0" : : "m"(word) : "memory"); }
inline std::uint32_t Mxcsr() {
    std::uint32_t word;
    __asm__ volatile("stmxcsr %0" : "=m"(word) : : "memory");
    return word;
}
inline void SetMxcsr(std::uint32_t word) { __asm__ volatile("ldmxcsr %0" : : "m"(word) : "memory"); }
#endif

// Which of the failing conditions are raised.
inline unsigned RaisedConditions() {
#if defined(DRAW_FP_GNU_X86)
    unsigned raised = 0;
#if DRAW_FP_X87_STATUS
    raised |= X87StatusWord();
#endif
#if DRAW_FP_SSE_STATUS
    raised |= Mxcsr();
#endif
    return raised & kFailingConditions;
#elif defined(DRAW_FP_MSVC_X64)
    return _mm_getcsr() & kFailingConditions;
#else
    const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    return (raised & FE_INVALID ? kInvalidOperation : 0u) | (raised & FE_DIVBYZERO ? kDivisionByZero : 0u) |
           (raised & FE_OVERFLOW ? kOverflow : 0u);
#endif
}

#if defined(DRAW_FP_GNU_X86) && DRAW_FP_X87_STATUS
// x87 sets or clears single flags only through its stored environment (the
// 28-byte 32-bit layout: control, status, tag, pointers).
struct X87Environment {
    std::uint16_t control, unused1, status, unused2;
    std::uint32_t rest[5];
};
template <class Change>
inline void ChangeX87Status(Change change) {
    X87Environment environment;
    __asm__ volatile("fnstenv %0" : "=m"(environment) : : "memory");
    environment.status = change(environment.status);
    __asm__ volatile("fldenv %0" : : "m"(environment) : "memory");
}
#endif

// Clears the given conditions and leaves every other flag as it was. Rare:
// only when earlier code left one raised.
inline void ClearConditions(unsigned conditions) {
    conditions &= kFailingConditions;
#if defined(DRAW_FP_GNU_X86)
#if DRAW_FP_X87_STATUS
    ChangeX87Status([conditions](std::uint16_t status) { return static_cast<std::uint16_t>(status & ~conditions); });
#endif
#if DRAW_FP_SSE_STATUS
    SetMxcsr(Mxcsr() & ~conditions);
#endif
#elif defined(DRAW_FP_MSVC_X64)
    _mm_setcsr(_mm_getcsr() & ~conditions);
#else
    std::feclearexcept((conditions & kInvalidOperation ? FE_INVALID : 0) |
                       (conditions & kDivisionByZero ? FE_DIVBYZERO : 0) | (conditions & kOverflow ? FE_OVERFLOW : 0));
#endif
}

// Raises again conditions that ClearConditions cleared, as flags only: with
// the conditions masked, as threads start on Windows, nothing traps. Where
// both units hold flags (a 32-bit build with SSE arithmetic, not built here)
// a condition stale on one is raised on both.
inline void RaiseConditions(unsigned conditions) {
    conditions &= kFailingConditions;
#if defined(DRAW_FP_GNU_X86)
#if DRAW_FP_X87_STATUS
    ChangeX87Status([conditions](std::uint16_t status) { return static_cast<std::uint16_t>(status | conditions); });
#endif
#if DRAW_FP_SSE_STATUS
    SetMxcsr(Mxcsr() | conditions);
#endif
#elif defined(DRAW_FP_MSVC_X64)
    _mm_setcsr(_mm_getcsr() | conditions);
#else
    std::feraiseexcept((conditions & kInvalidOperation ? FE_INVALID : 0) |
                       (conditions & kDivisionByZero ? FE_DIVBYZERO : 0) | (conditions & kOverflow ? FE_OVERFLOW : 0));
#endif
}

// While it lives, double arithmetic on x87 rounds to at least 53 bits: a DLL
// in the thread (an input method, a hook, Direct3D 9 without FPU_PRESERVE)
// may have lowered the precision control to 24 bits. It puts back what it
// changed. Where doubles are not computed on x87 it does nothing.
class AtLeastDoublePrecision {
public:
    AtLeastDoublePrecision() {
#if defined(DRAW_FP_GNU_X86) && DRAW_FP_X87_DOUBLE
        // Precision control, bits 8-9: 00 = 24 bits, 10 = 53 bits, 11 = 64 bits.
        constexpr std::uint16_t kPrecisionBits = 0x0300, kDouble = 0x0200;
        saved_ = X87ControlWord();
        if ((saved_ & kPrecisionBits) < kDouble) {
            SetX87ControlWord(static_cast<std::uint16_t>((saved_ & ~kPrecisionBits) | kDouble));
            changed_ = true;
        }
#elif defined(DRAW_FP_MSVC_X86)
        if (kDoubleArithmeticOnX87) {
            _controlfp_s(&saved_, 0, 0);
            if ((saved_ & _MCW_PC) == _PC_24) {
                unsigned int ignored;
                _controlfp_s(&ignored, _PC_53, _MCW_PC);
                changed_ = true;
            }
        }
#endif
    }
    ~AtLeastDoublePrecision() {
#if defined(DRAW_FP_GNU_X86) && DRAW_FP_X87_DOUBLE
        if (changed_) SetX87ControlWord(saved_);
#elif defined(DRAW_FP_MSVC_X86)
        unsigned int ignored;
        if (changed_) _controlfp_s(&ignored, saved_ & _MCW_PC, _MCW_PC);
#endif
    }
    AtLeastDoublePrecision(const AtLeastDoublePrecision&) = delete;
    AtLeastDoublePrecision& operator=(const AtLeastDoublePrecision&) = delete;

private:
#if defined(DRAW_FP_GNU_X86) && DRAW_FP_X87_DOUBLE
    std::uint16_t saved_ = 0;
    bool changed_ = false;
#elif defined(DRAW_FP_MSVC_X86)
    unsigned int saved_ = 0;
    bool changed_ = false;
#endif
};

}  // namespace draw::floating_point
