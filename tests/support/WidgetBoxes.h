#pragma once
// Where widgets stand on the screen, for checks that a button keeps inside its window's frame and
// clear of its neighbours, and that a sprite keeps inside its card.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "UI/Sprite.h"
#include "UI/UIElement.h"
#include "UI/UIGeometry.h"
#include "UI/UISpriteBox.h"

// The widget's box in screen pixels, as drawn (an opening popup's scale included).
inline UIRect ScreenBox(const UIElement& widget) { return widget.GetDrawnRect(); }

// True when the two boxes share at least one pixel.
inline bool BoxesMeet(const UIRect& a, const UIRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// True when `inner` lies inside `outer` shrunk by `inset` on every side (a frame's drawn border).
inline bool BoxInside(const UIRect& inner, const UIRect& outer, int32_t inset) {
    return inner.x >= outer.x + inset && inner.y >= outer.y + inset &&
           inner.x + inner.width <= outer.x + outer.width - inset &&
           inner.y + inner.height <= outer.y + outer.height - inset;
}

// The smallest box holding both; an empty box adds nothing.
inline UIRect Enclosing(const UIRect& a, const UIRect& b) {
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    const int32_t left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    return {left, top, std::max(a.x + a.width, b.x + b.width) - left,
            std::max(a.y + a.height, b.y + b.height) - top};
}

// The widest of the four gaps between `inner` and the edges of `outer` around it: how much room a
// card leaves beside what it holds.
inline int32_t WidestGap(const UIRect& inner, const UIRect& outer) {
    return std::max({inner.x - outer.x, inner.y - outer.y, outer.x + outer.width - inner.x - inner.width,
                     outer.y + outer.height - inner.y - inner.height});
}

// The screen box that the sprite box's shown frame covers (unmirrored sprites), scaled as it is
// drawn; an empty box when the box shows nothing.
inline UIRect DrawnSpriteBox(UISpriteBox& box) {
    Sprite& sprite = box.GetSprite();
    const SpriteRect drawn = sprite.GetLayers().GetFrameBounds(sprite.GetCurrentMotion().name,
                                                               static_cast<int>(sprite.GetFrame()));
    if (drawn.IsEmpty()) return {};
    const UIPoint foot{box.GetAbsolutePosition().x + box.spriteOffset.x,
                       box.GetAbsolutePosition().y + box.spriteOffset.y};
    const auto scaled = [&](int edge) {
        return static_cast<int32_t>(std::lround(static_cast<float>(edge) * box.spriteScale));
    };
    return {foot.x + scaled(drawn.left), foot.y + scaled(drawn.top), scaled(drawn.right) - scaled(drawn.left),
            scaled(drawn.bottom) - scaled(drawn.top)};
}
