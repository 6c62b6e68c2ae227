#pragma once
// How widgets put their pictures through the graphics layer: tint conversion, textured and solid
// rectangles and clip scopes, all in the UI camera's coordinates.
#include <cstdint>

#include "UI/UIGeometry.h"

class Drawable;
class RC_TEXTURE;

namespace UIDrawing {
// The batch colour of a tint (red in the low byte).
uint32_t ToRgba(UIColor color);
// Stretches the piece over the rectangle; mirrorX/mirrorY swap its texture coordinates.
void DrawPiece(const RC_TEXTURE& piece, const UIRect& rect, UIColor tint, bool mirrorX, bool mirrorY);
// Corners keep `border` points, edges and middle stretch.
void DrawNinePiece(const RC_TEXTURE& piece, const UIRect& rect, int32_t border, UIColor tint);
void FillRect(const UIRect& rect, UIColor color);

// Draws the drawable at the offset (its parent's absolute position), scaled about its centre by its
// draw scale: everything it draws inside, children too, grows and shrinks with it.
void DrawScaled(Drawable& drawable, UIPoint offset);

// Clips drawing to the rectangle while alive; full width/height widen it to the whole screen on
// that axis. Nested clips intersect. A clip drawn inside a scaled drawable is scaled with it.
class ClipScope {
public:
    ClipScope(const UIRect& rect, bool fullWidth, bool fullHeight);
    ~ClipScope();
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;
};
}  // namespace UIDrawing
