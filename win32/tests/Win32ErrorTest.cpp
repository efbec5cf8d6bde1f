// The system's error texts with their inserts: %1 filled where that is all a
// text asks for, and no raw insert left where it asks for more.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "draw/Failure.h"
#include "win32/Utf8.h"
#include "win32/Win32Error.h"

namespace {

bool HasRawInsert(const std::wstring& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == L'%' && text[i + 1] >= L'1' && text[i + 1] <= L'9') return true;
    return false;
}

TEST(SystemErrorText, FillsTheFirstInsertOrDropsThemAll) {
    const std::wstring path = L"C:\\Programs 100%\\IEXPLORE.EXE";
    struct Case {
        DWORD code;
        bool namesThePath;
    };
    const Case cases[] = {
        {ERROR_BAD_EXE_FORMAT, true},     // "%1 is not a valid Win32 application."
        {ERROR_FILE_NOT_FOUND, false},    // no insert at all
        {ERROR_MR_MID_NOT_FOUND, false},  // asks for %1 and %2: cannot be filled from one path
    };
    for (const Case& c : cases) {
        const std::wstring raw = win32::SystemErrorText(c.code);
        const std::wstring text = win32::SystemErrorText(c.code, path);
        EXPECT_FALSE(text.empty()) << c.code;
        EXPECT_FALSE(HasRawInsert(text)) << c.code << ": " << win32::ToUtf8(text);
        EXPECT_EQ(text.find(path) != std::wstring::npos, c.namesThePath) << c.code << ": " << win32::ToUtf8(text);
        if (!HasRawInsert(raw)) {
            EXPECT_EQ(text, raw) << c.code;
        }
    }
    EXPECT_TRUE(HasRawInsert(win32::SystemErrorText(ERROR_BAD_EXE_FORMAT))) << "the plain text keeps its inserts";
}

// A code without a system text is named by its number, in decimal. Codes
// with the customer bit (29) set are the application's own: the system has
// no text for any of them.
TEST(SystemErrorText, NamesACodeWithoutTextByItsNumber) {
    const struct {
        DWORD code;
        const wchar_t* expected;
    } cases[] = {{0x20000000, L"error 536870912"}, {0x2000000A, L"error 536870922"}, {0xFFFFFFFF, L"error 4294967295"}};
    for (const auto& c : cases) EXPECT_EQ(win32::SystemErrorText(c.code), c.expected) << c.code;
}

// A failure that sets no error names its call alone, whatever an earlier call
// left behind; one that sets an error gives its reason; a success passes the
// result through.
TEST(Checked, ClearsTheLastErrorBeforeTheCall) {
    struct Case {
        const char* name;
        DWORD setByCall;  // 0: the call fails without setting an error
        bool succeeds;
        std::string expected;
    };
    const std::string reason = "：" + win32::ToUtf8(win32::SystemErrorText(ERROR_INVALID_HANDLE));
    const Case cases[] = {
        {"silent failure", 0, false, "调用 Silent 失败"},
        {"failure with a reason", ERROR_INVALID_HANDLE, false, "调用 Silent 失败" + reason},
        {"success", 0, true, ""},
    };
    for (const Case& c : cases) {
        SetLastError(ERROR_ACCESS_DENIED);  // stale, from an earlier call
        std::string thrown;
        int result = 0;
        try {
            result = win32::Checked("Silent", [&] {
                if (c.setByCall) SetLastError(c.setByCall);
                return c.succeeds ? 7 : 0;
            });
        } catch (const draw::Failure& e) {
            thrown = e.what();
        }
        EXPECT_EQ(thrown, c.expected) << c.name;
        EXPECT_EQ(result, c.succeeds ? 7 : 0) << c.name;
    }
}

}  // namespace
