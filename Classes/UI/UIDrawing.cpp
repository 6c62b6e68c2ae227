#include "UI/UIDrawing.h"

#include <algorithm>

#include "Graphics/Camera.h"
#include "Graphics/QuadBatch.h"
#include "Graphics/RCGraphicsHelper.h"
#include "Graphics/RCTexture.h"

namespace UIDrawing {
uint32_t ToRgba(UIColor color) {
    return static_cast<uint32_t>(color.r) | (static_cast<uint32_t>(color.g) << 8) |
           (static_cast<uint32_t>(color.b) << 16) | (static_cast<uint32_t>(color.a) << 24);
}

namespace {
void AddQuad(int glId, float x0, float y0, float x1, float y1, const TexRect& uv) {
    const QuadCorners corners{{x0, x1, x1, x0}, {y0, y0, y1, y1}};
    QuadBatch::Get().AddQuad(glId, corners, uv);
}
}  // namespace

void DrawPiece(const RC_TEXTURE& piece, const UIRect& rect, UIColor tint, bool mirrorX, bool mirrorY) {
    if (piece.GetGlId() < 1 || rect.width <= 0 || rect.height <= 0) return;
    TexRect uv = piece.GetRect();
    if (mirrorX) std::swap(uv.left, uv.right);
    if (mirrorY) std::swap(uv.top, uv.bottom);
    ScopedDrawColor colour(ToRgba(tint));
    AddQuad(piece.GetGlId(), static_cast<float>(rect.x), static_cast<float>(rect.y),
            static_cast<float>(rect.x + rect.width), static_cast<float>(rect.y + rect.height), uv);
}

void DrawNinePiece(const RC_TEXTURE& piece, const UIRect& rect, int32_t border, UIColor tint) {
    if (piece.GetGlId() < 1 || rect.width <= 0 || rect.height <= 0 || piece.GetWidth() <= 0 ||
        piece.GetHeight() <= 0) {
        return;
    }
    const int32_t b = std::max(0, std::min({border, rect.width / 2, rect.height / 2, piece.GetWidth() / 2,
                                            piece.GetHeight() / 2}));
    const TexRect& uv = piece.GetRect();
    const float du = (uv.right - uv.left) * static_cast<float>(b) / static_cast<float>(piece.GetWidth());
    const float dv = (uv.bottom - uv.top) * static_cast<float>(b) / static_cast<float>(piece.GetHeight());
    const float xs[4] = {static_cast<float>(rect.x), static_cast<float>(rect.x + b),
                         static_cast<float>(rect.x + rect.width - b), static_cast<float>(rect.x + rect.width)};
    const float ys[4] = {static_cast<float>(rect.y), static_cast<float>(rect.y + b),
                         static_cast<float>(rect.y + rect.height - b), static_cast<float>(rect.y + rect.height)};
    const float us[4] = {uv.left, uv.left + du, uv.right - du, uv.right};
    const float vs[4] = {uv.top, uv.top + dv, uv.bottom - dv, uv.bottom};
    ScopedDrawColor colour(ToRgba(tint));
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
            AddQuad(piece.GetGlId(), xs[col], ys[row], xs[col + 1], ys[row + 1],
                    TexRect{us[col], vs[row], us[col + 1], vs[row + 1]});
        }
    }
}

void FillRect(const UIRect& rect, UIColor color) {
    if (rect.width <= 0 || rect.height <= 0) return;
    DrawSolidRect(rect.x, rect.y, rect.width, rect.height, ToRgba(color));
}

ClipScope::ClipScope(const UIRect& rect, bool fullWidth, bool fullHeight) {
    const Camera& camera = GetUICamera();
    UIRect wanted = rect;
    if (fullWidth || fullHeight) {
        const IntPoint topLeft = camera.ScreenToWorld({0, 0});
        const IntPoint bottomRight = camera.ScreenToWorld({Camera::ScreenWidth(), Camera::ScreenHeight()});
        if (fullWidth) {
            wanted.x = topLeft.x;
            wanted.width = bottomRight.x - topLeft.x;
        }
        if (fullHeight) {
            wanted.y = topLeft.y;
            wanted.height = bottomRight.y - topLeft.y;
        }
    }
    PushClipRectInCamera(camera, wanted.x, wanted.y, wanted.width, wanted.height);
}

ClipScope::~ClipScope() { PopClipRect(); }
}  // namespace UIDrawing
