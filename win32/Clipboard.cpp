#include "win32/Clipboard.h"

#include <cstring>

#include "win32/Handles.h"

namespace win32 {

namespace {

class OpenedClipboard {
public:
    OpenedClipboard() = default;
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    ~OpenedClipboard() { CloseClipboard(); }
};

}  // namespace

ClipboardPut PutTextOnClipboard(HWND owner, const std::wstring& text) {
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    UniqueGlobal memory(GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!memory) return ClipboardPut::kFailed;
    void* const target = GlobalLock(memory.get());
    if (!target) return ClipboardPut::kFailed;
    std::memcpy(target, text.c_str(), bytes);
    GlobalUnlock(memory.get());

    if (!OpenClipboard(owner)) return ClipboardPut::kBusy;
    const OpenedClipboard opened;
    if (!EmptyClipboard()) return ClipboardPut::kFailed;
    // Once SetClipboardData has taken the memory, the system owns it.
    if (!SetClipboardData(CF_UNICODETEXT, memory.get())) return ClipboardPut::kFailed;
    static_cast<void>(memory.release());
    return ClipboardPut::kDone;
}

}  // namespace win32
