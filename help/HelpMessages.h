#pragma once

// What help says when the menu or the browser cannot be opened.
namespace help::messages {

constexpr wchar_t kBrowserFailure[] = L"无法打开使用说明页面。";
constexpr wchar_t kMenuFailure[] = L"无法打开菜单。";
constexpr wchar_t kBrowserLabel[] = L"浏览器：";
constexpr wchar_t kAddressLabel[] = L"网址：";

}  // namespace help::messages
