#include "Clipboard.h"

#include <cstring>

#include "Handles.h"

namespace win32 {

namespace {

// OpenClipboard fails while any other window holds the clipboard open; the
// holders keep it for a moment only, so a few short tries are enough.
constexpr int kOpenAttempts = 10;
constexpr DWORD kPauseBetweenAttempts = 30;  // ms

bool OpenClipboardSoon(HWND owner) {
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        if (attempt > 0) Sleep(kPauseBetweenAttempts);
        if (OpenClipboard(owner)) return true;
    }
    return false;
}

class OpenedClipboard {
public:
    OpenedClipboard() = default;
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    ~OpenedClipboard() { CloseClipboard(); }
};

}  // namespace

bool PutTextOnClipboard(HWND owner, const std::wstring& text) {
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    UniqueGlobal memory(GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!memory) return false;
    void* const target = GlobalLock(memory.get());
    if (!target) return false;
    std::memcpy(target, text.c_str(), bytes);
    GlobalUnlock(memory.get());

    if (!OpenClipboardSoon(owner)) return false;
    const OpenedClipboard opened;
    if (!EmptyClipboard()) return false;
    // Once SetClipboardData has taken the memory, the system owns it.
    if (!SetClipboardData(CF_UNICODETEXT, memory.get())) return false;
    memory.release();
    return true;
}

}  // namespace win32
