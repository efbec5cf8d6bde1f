#pragma once

// The program's own texts: what its window, menu and message boxes show, and
// the fields' font. The words for a draw are draw/DrawTexts'.
namespace window::texts {

constexpr wchar_t kCaption[] = L"Vantorix";
constexpr wchar_t kCommand1[] = L"开奖";
constexpr wchar_t kLabel1Initial[] = L"Label1";
constexpr wchar_t kLabel2Initial[] = L"Label2";
constexpr wchar_t kAboutMenu[] = L"关于";
constexpr wchar_t kHelpItem[] = L"使用说明";
constexpr wchar_t kFieldFont[] = L"宋体";

constexpr wchar_t kJackpotTitle[] = L"恭喜";
constexpr wchar_t kJackpotText[] = L"恭喜你中了3.6亿元，可惜你没在合适的时候买，悲剧了。";

constexpr wchar_t kFailureIntro[] = L"Vantorix 遇到无法处理的错误，即将关闭。";
// The failure report's detail where the failure names none of its own.
constexpr wchar_t kFailureOutOfMemory[] = L"内存不足";
constexpr wchar_t kFailureUnknown[] = L"未知错误";

}  // namespace window::texts
