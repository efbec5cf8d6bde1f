#pragma once

// The floating-point status and control words that a number's mapping tests
// and sets, read and written directly. The C library's fetestexcept may cost
// far more than the arithmetic it guards: MinGW-w64's runs CPUID on every
// call to learn whether SSE is there, and a virtual machine traps each CPUID.
// The compiler knows which unit does this build's arithmetic, so no run-time
// question is asked.

#include <cstdint>

// Both builds here are GCC on x86: g++ natively (x86-64) and
// i686-w64-mingw32-g++ for Windows. Another compiler or processor needs its
// own way to these words, written and tested in a build of its own.
#if !defined(__GNUC__) || !(defined(__i386__) || defined(__x86_64__))
#error "draw/FloatingPointState.h: only GCC-compatible compilers on x86 are built here"
#endif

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

namespace draw::floating_point {

// The conditions that fail a draw. The bits are those of the x87 status word,
// which MXCSR shares.
constexpr unsigned kInvalidOperation = 0x01;
constexpr unsigned kDivisionByZero = 0x04;
constexpr unsigned kOverflow = 0x08;
constexpr unsigned kFailingConditions = kInvalidOperation | kDivisionByZero | kOverflow;

// True where double arithmetic runs on the x87 unit, whose precision control
// any code in the thread may lower.
constexpr bool kDoubleArithmeticOnX87 = DRAW_FP_X87_DOUBLE == 1;

// The "memory" clobbers keep each access after the stores before it and
// ahead of the loads after it; the SSE mapping passes its values through
// volatile memory for that reason, and the x87 one through the asm operands
// below. The status word is read into AX (fnstsw's one register form), with
// no store and reload through memory.
inline std::uint16_t X87StatusWord() {
    std::uint16_t word;
    __asm__ volatile("fnstsw %0" : "=a"(word) : : "memory");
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

// Which of the failing conditions are raised.
inline unsigned RaisedConditions() {
    unsigned raised = 0;
#if DRAW_FP_X87_STATUS
    raised |= X87StatusWord();
#endif
#if DRAW_FP_SSE_STATUS
    raised |= Mxcsr();
#endif
    return raised & kFailingConditions;
}

#if DRAW_FP_X87_STATUS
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
#if DRAW_FP_X87_STATUS
    ChangeX87Status([conditions](std::uint16_t status) { return static_cast<std::uint16_t>(status & ~conditions); });
#endif
#if DRAW_FP_SSE_STATUS
    SetMxcsr(Mxcsr() & ~conditions);
#endif
}

// Raises again conditions that ClearConditions cleared, as flags only: with
// the conditions masked, as threads start on Windows, nothing traps. Where
// both units hold flags (a 32-bit build with SSE arithmetic, not built here)
// a condition stale on one is raised on both.
inline void RaiseConditions(unsigned conditions) {
    conditions &= kFailingConditions;
#if DRAW_FP_X87_STATUS
    ChangeX87Status([conditions](std::uint16_t status) { return static_cast<std::uint16_t>(status | conditions); });
#endif
#if DRAW_FP_SSE_STATUS
    SetMxcsr(Mxcsr() | conditions);
#endif
}

#if DRAW_FP_X87_DOUBLE
// x87 control word fields: precision control, bits 8-9 (00 = 24 bits,
// 10 = 53 bits, 11 = 64 bits), and rounding control, bits 10-11 (01 = toward
// minus infinity).
constexpr std::uint16_t kPrecisionBits = 0x0300, kDoublePrecision = 0x0200;
constexpr std::uint16_t kRoundingBits = 0x0C00, kRoundDown = 0x0400;

// The caller's control word with its precision raised to at least 53 bits,
// where a double sum of a 24-bit u times m plus 1 is exact, and its rounding
// toward minus infinity: a conversion to an integer under it is a floor.
// (Rounding down, a lower precision would still floor right: it never rounds
// past a whole number. The raise keeps the sum the double that it is said to
// be.)
constexpr std::uint16_t FlooringControlWord(std::uint16_t caller) {
    std::uint16_t word = static_cast<std::uint16_t>((caller & ~kRoundingBits) | kRoundDown);
    if ((word & kPrecisionBits) < kDoublePrecision)
        word = static_cast<std::uint16_t>((word & ~kPrecisionBits) | kDoublePrecision);
    return word;
}

// Loads a float into ST(0), where it is exact whatever the precision (the
// control governs arithmetic, not loads), and then sets the control word, so
// that arithmetic on the result comes after the new word: it depends on it.
inline double LoadThenSetX87ControlWord(float value, std::uint16_t word) {
    double widened = value;
    __asm__ volatile("fldcw %1" : "+t"(widened) : "m"(word));
    return widened;
}

// Converts ST(0) to an integer in the current rounding (fistp), then puts the
// control word back. A NaN or a value beyond int raises invalid operation.
inline int StoreIntegerThenSetX87ControlWord(double value, std::uint16_t word) {
    int integer;
    __asm__ volatile("fistpl %0\n\tfldcw %2" : "=m"(integer) : "t"(value), "m"(word) : "st");
    return integer;
}
#endif

}  // namespace draw::floating_point
