#include "draw/DrawTexts.h"

#include "draw/Failure.h"

namespace draw {

namespace {

constexpr wchar_t kRedBall[] = L"红球";
constexpr wchar_t kBlueBall[] = L"蓝球";
constexpr wchar_t kBallNumberSeparator[] = L"：";
constexpr wchar_t kSpokenBlueSeparator[] = L"，";

}  // namespace

const std::wstring& ShownRedText(const DrawResult& draw, int slot) {
    for (int i = 0; i < kRedCount; ++i)
        if (draw.ranks[i] == slot) return draw.redTexts[i];
    throw OutOfRange("第 " + std::to_string(slot) + " 个红球栏没有号码");
}

std::wstring SpokenDraw(const DrawResult& draw) {
    std::wstring spoken = kRedBall;
    for (int slot = 0; slot < kRedCount; ++slot) spoken.append(L" ").append(ShownRedText(draw, slot));
    return spoken.append(kSpokenBlueSeparator).append(kBlueBall).append(L" ").append(draw.blueText);
}

std::wstring RedFieldName(int slot, const std::optional<DrawResult>& shown) {
    if (slot < 0 || slot >= kRedCount) throw OutOfRange("没有第 " + std::to_string(slot) + " 个红球栏");
    std::wstring name = kRedBall;
    name.append(L" ").push_back(static_cast<wchar_t>(L'1' + slot));
    if (shown) name.append(kBallNumberSeparator).append(ShownRedText(*shown, slot));
    return name;
}

std::wstring BlueFieldName(const std::optional<DrawResult>& shown) {
    std::wstring name = kBlueBall;
    if (shown) name.append(kBallNumberSeparator).append(shown->blueText);
    return name;
}

std::wstring DrawButtonName(const std::wstring& caption, const std::optional<DrawResult>& shown) {
    if (!shown) return caption;
    return std::wstring(caption).append(kBallNumberSeparator).append(SpokenDraw(*shown));
}

}  // namespace draw
