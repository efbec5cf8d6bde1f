#pragma once

#include <optional>
#include <string>

#include "draw/DrawResult.h"

// The words the program uses for a draw: what screen readers say, what the
// clipboard gets, and each number field's name.
namespace draw {

// The red number shown in display slot `slot` (0 = smallest).
const std::wstring& ShownRedText(const DrawResult& draw, int slot);

// "红球 01 05 09 17 25 33，蓝球 06": the reds as shown, the blue last.
std::wstring SpokenDraw(const DrawResult& draw);

// "红球 1：05" for the first red field showing "05"; "红球 1" before a draw.
std::wstring RedFieldName(int slot, const std::optional<DrawResult>& shown);

// "蓝球：11", or "蓝球" before a draw.
std::wstring BlueFieldName(const std::optional<DrawResult>& shown);

// The draw button's name: its caption, "开奖", before a draw; then
// "开奖：红球 01 05 09 17 25 33，蓝球 06", what it did and what it drew.
std::wstring DrawButtonName(const std::wstring& caption, const std::optional<DrawResult>& shown);

}  // namespace draw
