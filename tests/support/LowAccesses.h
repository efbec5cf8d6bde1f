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

private:
    static std::atomic<int>& Counted() {
        static std::atomic<int> counted{0};
        return counted;
    }
    static LONG CALLBACK Count(EXCEPTION_POINTERS* exception) {
        const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
        if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2 &&
            record.ExceptionInformation[1] < 0x10000)
            ++Counted();
        return EXCEPTION_CONTINUE_SEARCH;
    }
    PVOID handler_;
};

}  // namespace testing_support
