#pragma once
// Widgets the field hangs at a point of the screen (a building's edit buttons, a land's balloon, a
// walker's line) are moved in when that point would put a part of them past the screen's edge, so a
// player always sees and reaches them whole.
#include <cstdint>

#include "App/ScreenMetrics.h"
#include "UI/UIGeometry.h"

namespace ScreenFit {

// Pixels kept free between such a widget and the screen's edge.
inline constexpr int32_t kMargin = 6;

// How far the span [low, high) must move to lie inside [areaLow, areaHigh); a span longer than the
// area is moved to start at areaLow.
inline int32_t ShiftIntoSpan(int32_t low, int32_t high, int32_t areaLow, int32_t areaHigh) {
    if (low < areaLow || high - low > areaHigh - areaLow) return areaLow - low;
    if (high > areaHigh) return areaHigh - high;
    return 0;
}

// How far a box at `at` of that size must move to lie inside the screen, kMargin from each edge,
// with `bottomKept` more pixels kept free at the bottom.
inline UIPoint ShiftOntoScreen(UIPoint at, UISize size, int32_t bottomKept = 0) {
    return {ShiftIntoSpan(at.x, at.x + size.width, kMargin, ScreenWidth() - kMargin),
            ShiftIntoSpan(at.y, at.y + size.height, kMargin, ScreenHeight() - kMargin - bottomKept)};
}

}  // namespace ScreenFit
