#include "win32/Win32Error.h"

#include "draw/Failure.h"
#include "win32/Utf8.h"

namespace win32 {

namespace {

// FormatMessage's text for the code, or empty; `arguments` fill the inserts
// unless FORMAT_MESSAGE_IGNORE_INSERTS is among the flags.
std::wstring FormatSystemMessage(DWORD code, DWORD flags, const DWORD_PTR* arguments) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | flags, nullptr,
                                        code, 0, reinterpret_cast<wchar_t*>(&buffer), 0,
                                        reinterpret_cast<va_list*>(const_cast<DWORD_PTR*>(arguments)));
    std::wstring text = length ? std::wstring(buffer, length) : std::wstring();
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
    return text;
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Size: std::to_wstring formats through MinGW's wide printf, which brings
// its floating-point conversions along (about 18 KB of Vantorix.exe).
std::wstring DecimalText(DWORD value) {
    wchar_t digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
    } while (value);
    std::wstring text;
    while (count) text.push_back(digits[--count]);
    return text;
}

// An insert is %1 … %99, perhaps with a printf form between exclamation
// marks; %% and the other escapes are not inserts. Calls `visit` with each
// insert's number, start and length.
template <class Visit>
void ForEachInsert(const std::wstring& text, Visit visit) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != L'%') continue;
        if (!IsDigit(text[i + 1]) || text[i + 1] == L'0') {
            ++i;  // an escape such as %% or %n: its second character is no new start
            continue;
        }
        size_t end = i + 2;
        int number = text[i + 1] - L'0';
        if (end < text.size() && IsDigit(text[end])) number = number * 10 + (text[end++] - L'0');
        bool printfForm = false;
        if (end < text.size() && text[end] == L'!') {
            const size_t close = text.find(L'!', end + 1);
            if (close != std::wstring::npos) {
                end = close + 1;
                printfForm = true;
            }
        }
        visit(number, printfForm, i, end - i);
        i = end - 1;
    }
}

}  // namespace

std::wstring SystemErrorText(DWORD code) {
    const std::wstring text = FormatSystemMessage(code, FORMAT_MESSAGE_IGNORE_INSERTS, nullptr);
    return text.empty() ? L"error " + DecimalText(code) : text;
}

std::wstring SystemErrorText(DWORD code, const std::wstring& firstInsert) {
    const std::wstring raw = SystemErrorText(code);
    bool onlyPlainFirst = true;
    ForEachInsert(raw, [&](int number, bool printfForm, size_t, size_t) {
        onlyPlainFirst = onlyPlainFirst && number == 1 && !printfForm;
    });
    // FormatMessage reads one argument for each insert it meets: with one
    // argument given, only a text whose every insert is a plain %1 is safe.
    if (onlyPlainFirst) {
        const DWORD_PTR arguments[] = {reinterpret_cast<DWORD_PTR>(firstInsert.c_str())};
        std::wstring filled = FormatSystemMessage(code, FORMAT_MESSAGE_ARGUMENT_ARRAY, arguments);
        if (!filled.empty()) return filled;
    }
    std::wstring withoutInserts = raw;
    size_t removed = 0;
    ForEachInsert(raw, [&](int, bool, size_t start, size_t length) {
        withoutInserts.erase(start - removed, length);
        removed += length;
    });
    return withoutInserts;
}

void ThrowLastError(const char* what) {
    const DWORD code = GetLastError();
    // A failure that set no error has no reason to give but its call's name.
    // The words are Chinese, like every text of the program; the call's name
    // and the system's reason are the technical detail.
    const std::string failed = "调用 " + std::string(what) + " 失败";
    if (code == ERROR_SUCCESS) throw draw::Failure(failed);
    throw draw::Failure(failed + "：" + ToUtf8(SystemErrorText(code)));
}

}  // namespace win32
