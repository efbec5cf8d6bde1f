#pragma once

#include <windows.h>
// After windows.h, which they build on.
#include <objbase.h>

#include <memory>

namespace win32 {

// CoInitializeEx for a single-threaded apartment and CoUninitialize, looked up
// in ole32 on first use: only accessibility clients need COM, and loading
// ole32 (with rpcrt4 and combase) at start costs start-up time.
HRESULT EnterSingleThreadedApartment();
void LeaveApartment();

// The thread's COM apartment, single-threaded as a window's thread needs;
// left once, and only when it was entered here. A window enters it on first
// use: only accessibility clients need it, and entering costs start-up time.
class ComApartment {
public:
    enum class Entered { kNow, kOnFirstUse };
    explicit ComApartment(Entered when = Entered::kNow) {
        if (when == Entered::kNow) Enter();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment() {
        if (SUCCEEDED(result_)) LeaveApartment();
    }

    // Whether the thread is in an apartment now; enters this one if not yet
    // tried. A thread already in the multithreaded one can use COM as well.
    bool Enter() {
        if (!tried_) result_ = EnterSingleThreadedApartment();
        tried_ = true;
        return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE;
    }

private:
    bool tried_ = false;
    HRESULT result_ = E_FAIL;
};

struct ComReleaser {
    void operator()(IUnknown* object) const { object->Release(); }
};
template <class Interface>
using UniqueCom = std::unique_ptr<Interface, ComReleaser>;

}  // namespace win32
