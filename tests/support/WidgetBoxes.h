#pragma once
// Where widgets stand on the screen, for checks that a button keeps inside its window's frame and
// clear of its neighbours, and that a sprite keeps inside its card.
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
