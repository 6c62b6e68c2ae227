/*
 * Turns widget rectangles into tinted quads for the shared QuadBatch, and sets up scaling and
 * clipping around them. DrawPiece emits one quad and DrawNinePiece up to nine, each under a draw
 * colour that lasts until the function returns. DrawScaled pushes a scale on the batch around a
 * drawable's own Draw, and ClipScope passes its rectangle through that same scale, so a clip
 * opened inside a scaled drawable follows it. Both scale and clip are pushed and popped in pairs.
 */
#include "UI/UIDrawing.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Graphics/Camera.h"
#include "Graphics/QuadBatch.h"
#include "Graphics/RCGraphicsHelper.h"
#include "Graphics/RCTexture.h"
#include "UI/Drawable.h"

namespace UIDrawing {
// Red goes in the lowest byte and alpha in the highest: r 255, g 128, b 0, a 255 gives 0xFF0080FF.
// Each channel is widened before its shift, which keeps alpha out of an int's sign bit.
uint32_t ToRgba(UIColor color) {
    return static_cast<uint32_t>(color.r) | (static_cast<uint32_t>(color.g) << 8) |
           (static_cast<uint32_t>(color.b) << 16) | (static_cast<uint32_t>(color.a) << 24);
}

namespace {
// Corners run from top left to top right, bottom right and bottom left.
void AddQuad(int glId, float x0, float y0, float x1, float y1, const TexRect& uv) {
    const QuadCorners corners{{x0, x1, x1, x0}, {y0, y0, y1, y1}};
    QuadBatch::Get().AddQuad(glId, corners, uv);
}

// Texture coordinates of one axis of a nine-piece: outer edge, the two border lines, outer edge,
// and how far the stretched middle is inset from the border lines. A stretched (or shrunk) middle is
// sampled from the centre of its first texel to the centre of its last, so linear filtering never
// mixes the border's texels into it. A middle drawn at its own size keeps the exact lines: there
// every pixel lands on one texel's centre.
struct NineAxis {
    float line[4];
    float inset = 0.0f;

    // Only the middle span is inset; the border spans reach the exact lines.
    std::pair<float, float> Span(int i) const {
        return i == 1 ? std::pair{line[1] + inset, line[2] - inset} : std::pair{line[i], line[i + 1]};
    }
};

// For 0 to 0.5 over 10 texels with border 3, a texel is 0.05 and the lines are 0, 0.15, 0.35 and
// 0.5. Drawn 40 wide, the 4 middle texels are inset by 0.025 and sampled from 0.175 to 0.325.
NineAxis NineAxisCoordinates(float low, float high, int32_t texels, int32_t border, int32_t drawnMiddle) {
    const float texel = (high - low) / static_cast<float>(texels);
    const float lineOffset = texel * static_cast<float>(border);
    NineAxis axis{{low, low + lineOffset, high - lineOffset, high}};
    const int32_t middleTexels = texels - 2 * border;
    if (drawnMiddle != middleTexels) {
        // An empty middle gets inset 0, so its two ends never cross; a single texel is sampled at
        // its centre.
        axis.inset = texel * std::min(0.5f, static_cast<float>(middleTexels) * 0.5f);
    }
    return axis;
}
}  // namespace

void DrawPiece(const RC_TEXTURE& piece, const UIRect& rect, UIColor tint, bool mirrorX, bool mirrorY) {
    if (piece.GetGlId() < 1 || rect.width <= 0 || rect.height <= 0) return;
    TexRect uv = piece.GetRect();
    // Swapping the coordinates of the local copy mirrors the picture while the quad and the piece
    // stay as they are.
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
    // Limits the border to half of the target and half of the piece, so opposite borders cannot
    // overlap: border 16 on a 20 wide target becomes 10. A negative border becomes 0, leaving just
    // the middle.
    const int32_t b = std::max(
        0, std::min({border, rect.width / 2, rect.height / 2, piece.GetWidth() / 2, piece.GetHeight() / 2}));
    const TexRect& uv = piece.GetRect();
    const NineAxis across = NineAxisCoordinates(uv.left, uv.right, piece.GetWidth(), b, rect.width - 2 * b);
    const NineAxis down = NineAxisCoordinates(uv.top, uv.bottom, piece.GetHeight(), b, rect.height - 2 * b);
    const float xs[4] = {static_cast<float>(rect.x), static_cast<float>(rect.x + b),
                         static_cast<float>(rect.x + rect.width - b),
                         static_cast<float>(rect.x + rect.width)};
    const float ys[4] = {static_cast<float>(rect.y), static_cast<float>(rect.y + b),
                         static_cast<float>(rect.y + rect.height - b),
                         static_cast<float>(rect.y + rect.height)};
    ScopedDrawColor colour(ToRgba(tint));
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Skips cells without area, such as the middle column when the borders use up the
            // whole width.
            if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
            const auto [u0, u1] = across.Span(col);
            const auto [v0, v1] = down.Span(row);
            AddQuad(piece.GetGlId(), xs[col], ys[row], xs[col + 1], ys[row + 1], TexRect{u0, v0, u1, v1});
        }
    }
}

void FillRect(const UIRect& rect, UIColor color) {
    if (rect.width <= 0 || rect.height <= 0) return;
    DrawSolidRect(rect.x, rect.y, rect.width, rect.height, ToRgba(color));
}

void DrawScaled(Drawable& drawable, UIPoint offset) {
    const float factor = drawable.GetDrawScale();
    if (factor == 1.0f) {
        drawable.Draw(offset);
        return;
    }
    const UIPoint at = drawable.GetPosition();
    const UISize size = drawable.GetSize();
    QuadBatch& batch = QuadBatch::Get();
    // Scales about the drawable's centre: offset 10, position 20 and width 100 put it at x 80.
    // Draw still gets the unscaled offset, as the batch applies the factor.
    batch.PushScale(static_cast<float>(offset.x + at.x) + static_cast<float>(size.width) / 2.0f,
                    static_cast<float>(offset.y + at.y) + static_cast<float>(size.height) / 2.0f, factor);
    drawable.Draw(offset);
    batch.PopScale();
}

ClipScope::ClipScope(const UIRect& rect, bool fullWidth, bool fullHeight) {
    const Camera& camera = GetUICamera();
    const QuadBatch& batch = QuadBatch::Get();
    // Edges are rounded first and the size taken from their difference, so clips that share an
    // edge meet without a gap. Scaled edges 10.4 and 20.6 become 10 and 21, a width of 11.
    const auto left = static_cast<int32_t>(std::lround(batch.ScaledX(static_cast<float>(rect.x))));
    const auto top = static_cast<int32_t>(std::lround(batch.ScaledY(static_cast<float>(rect.y))));
    UIRect wanted{
        left, top,
        static_cast<int32_t>(std::lround(batch.ScaledX(static_cast<float>(rect.x + rect.width)))) - left,
        static_cast<int32_t>(std::lround(batch.ScaledY(static_cast<float>(rect.y + rect.height)))) - top};
    if (fullWidth || fullHeight) {
        // The clip is given in camera coordinates, so the screen's corners are converted to them;
        // a full side replaces the scaled one.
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

// Removes the clip pushed by the constructor, so nested scopes must end in reverse order.
ClipScope::~ClipScope() { PopClipRect(); }
}  // namespace UIDrawing
