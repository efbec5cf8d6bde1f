#pragma once

#include <windows.h>

#include <atomic>

namespace testing_support {

// Counts access violations in the lowest 64 KiB, where the pointers into
// nothing that tests post and send point, while it lives: an access
// violation that Wine's dispatcher would swallow is still seen.
class LowAccessCounter {
public:
    LowAccessCounter() : handler_(AddVectoredExceptionHandler(1, &Count)) { Counted() = 0; }
    LowAccessCounter(const LowAccessCounter&) = delete;
    LowAccessCounter& operator=(const LowAccessCounter&) = delete;
    ~LowAccessCounter() { RemoveVectoredExceptionHandler(handler_); }

    int seen() const { return Counted().load(); }

    // The calling thread's own accesses are not counted: a test's sender
    // whose system calls read its own pointers into nothing (Wine's
    // PostMessage reads a DDE message's memory in the sender).
    static void IgnoreThisThread() { Ignored() = true; }

private:
    static std::atomic<int>& Counted() {
        static std::atomic<int> counted{0};
        return counted;
    }
    static bool& Ignored() {
        thread_local bool ignored = false;
        return ignored;
    }
    static LONG CALLBACK Count(EXCEPTION_POINTERS* exception) {
        const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
        if (!Ignored() && record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2 &&
            record.ExceptionInformation[1] < 0x10000)
            ++Counted();
        return EXCEPTION_CONTINUE_SEARCH;
    }
    PVOID handler_;
};

}  // namespace testing_support
