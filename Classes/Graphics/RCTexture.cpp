/*
 * Places, draws and hit-tests rectangles cut out of shared GL textures. Drawing ends in
 * DrawCorners, which hands four corners and a texture rectangle to the quad batch: Draw works its
 * corners out directly, while the rotating forms pick an origin and go through DrawTransformed.
 * CoversPixel and PaintedBounds queue nothing and read the texture's alpha mask, falling back to
 * the plain rectangle when there is none. An atlas builds its pieces once, on construction, and
 * they share its texture, so releasing that texture affects them all.
 */
#include "Graphics/RCTexture.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>

// Halves are whole-number divisions: a piece 5 wide centred on x = 10 starts at 10 - 2 = 8. An
// unknown mode leaves the point as the top-left corner.
IntPoint ApplyAnchor(IntPoint point, IntPoint size, int mode) {
    switch (mode) {
        case kAnchorCentre:
            return {point.x - size.x / 2, point.y - size.y / 2};
        case kAnchorBottomCentre:
            return {point.x - size.x / 2, point.y - size.y};
        case kAnchorBottomLeft:
            return {point.x, point.y - size.y};
        default:
            return point;
    }
}

RC_TEXTURE::RC_TEXTURE(GlTexturePtr texture, const TexRect& rect, int width, int height)
    : texture_(std::move(texture)), rect_(rect), width_(width), height_(height) {}

const RC_TEXTURE* RC_TEXTURE::GetPiece(uint16_t u, uint16_t v) const {
    return u == 0 && v == 0 ? this : nullptr;
}

bool RC_TEXTURE::CoversPixel(float x, float y, bool mirrored) const {
    // The test is written as a negated "inside" so that a NaN coordinate fails it too. A piece of
    // zero width or height also leaves here, before the divisions below.
    if (!(x >= 0.0f && y >= 0.0f && x < static_cast<float>(width_) && y < static_cast<float>(height_)))
        return false;
    const std::span<const uint8_t> alpha = texture_ ? texture_->AlphaMask() : std::span<const uint8_t>{};
    if (alpha.empty()) return true;
    const float fx = x / static_cast<float>(width_);
    const float fy = y / static_cast<float>(height_);
    // Mirroring flips the fraction across the piece, not the texture. For a piece 10 wide, x = 2
    // reads at 0.8 of the rectangle instead of 0.2.
    const float u = rect_.left + (rect_.right - rect_.left) * (mirrored ? 1.0f - fx : fx);
    const float v = rect_.top + (rect_.bottom - rect_.top) * fy;
    const int px = static_cast<int>(std::floor(u * static_cast<float>(texture_->Width())));
    const int py = static_cast<int>(std::floor(v * static_cast<float>(texture_->Height())));
    // SetRect takes any rectangle, so the texel may lie outside the texture; such a point counts
    // as not covered and is not looked up.
    if (px < 0 || py < 0 || px >= texture_->Width() || py >= texture_->Height()) return false;
    return alpha[static_cast<size_t>(py) * static_cast<size_t>(texture_->Width()) +
                 static_cast<size_t>(px)] >= kCoveringAlpha;
}

SpriteRect RC_TEXTURE::PaintedBounds() const {
    const std::span<const uint8_t> alpha = texture_ ? texture_->AlphaMask() : std::span<const uint8_t>{};
    const SpriteRect whole{0, 0, width_, height_};
    if (alpha.empty() || width_ <= 0 || height_ <= 0) return whole;
    // The piece's rectangle within the texture, in texels.
    const int textureWidth = texture_->Width();
    const int textureHeight = texture_->Height();
    // Rounding brings an edge that float arithmetic left at 31.999 back to texel 32, where a cast
    // would take 31. Each far edge is clamped from its near edge, so a reversed rectangle comes
    // out empty and is answered with the whole piece.
    const int x0 = std::clamp(static_cast<int>(std::lround(rect_.left * textureWidth)), 0, textureWidth);
    const int x1 = std::clamp(static_cast<int>(std::lround(rect_.right * textureWidth)), x0, textureWidth);
    const int y0 = std::clamp(static_cast<int>(std::lround(rect_.top * textureHeight)), 0, textureHeight);
    const int y1 = std::clamp(static_cast<int>(std::lround(rect_.bottom * textureHeight)), y0, textureHeight);
    if (x1 <= x0 || y1 <= y0) return whole;
    // Each row is read from its ends inwards, to its first and last painted texel: every sprite
    // frame is measured when its file is read, and a picture's inside decides nothing.
    const auto painted = [](uint8_t texel) { return texel != 0; };
    // The box starts inside out, so the first painted row sets all its sides through min and max.
    // If no row is painted it stays that way and is returned as empty.
    SpriteRect texels{x1, y1, x0, y0};
    for (int y = y0; y < y1; ++y) {
        const uint8_t* row = alpha.data() + static_cast<size_t>(y) * static_cast<size_t>(textureWidth);
        const uint8_t* first = std::find_if(row + x0, row + x1, painted);
        if (first == row + x1) continue;
        // This search cannot fail, because the texel at first is itself painted and lies within
        // the range.
        const auto last =
            std::find_if(std::make_reverse_iterator(row + x1), std::make_reverse_iterator(first), painted);
        const int left = static_cast<int>(first - row);
        const int right = static_cast<int>(last.base() - row);  // one past the last painted texel
        texels = {std::min(texels.left, left), std::min(texels.top, y), std::max(texels.right, right),
                  std::max(texels.bottom, y + 1)};
    }
    if (texels.IsEmpty()) return {};
    // Texels to the piece's own pixels (a piece may be drawn at another size than its texels).
    const auto toX = [&](int texel) { return (texel - x0) * width_ / (x1 - x0); };
    const auto toY = [&](int texel) { return (texel - y0) * height_ / (y1 - y0); };
    // Far edges round up while near edges round down, so a partly painted pixel stays in the box.
    // With 10 texels drawn 15 pixels wide, texels 3 to 6 give 45 / 10 = 4 and (90 + 9) / 10 = 9.
    const auto upX = [&](int texel) { return ((texel - x0) * width_ + (x1 - x0) - 1) / (x1 - x0); };
    const auto upY = [&](int texel) { return ((texel - y0) * height_ + (y1 - y0) - 1) / (y1 - y0); };
    return {toX(texels.left), toY(texels.top), upX(texels.right), upY(texels.bottom)};
}

// Releases the shared texture object but keeps the pointer to it, so copies and atlas pieces lose
// their picture together.
void RC_TEXTURE::Release() {
    if (texture_) {
        texture_->Release();
    }
}

namespace {

// Swapping the texture's left and right flips the picture while the corners on screen stay where
// they are.
TexRect Mirror(TexRect rect, bool mirrored) {
    if (mirrored) {
        std::swap(rect.left, rect.right);
    }
    return rect;
}

}  // namespace

void RC_TEXTURE::DrawCorners(const QuadCorners& corners, bool mirrored) const {
    QuadBatch::Get().AddQuad(GetGlId(), corners, Mirror(rect_, mirrored));
}

void RC_TEXTURE::Draw(int x, int y, int anchor, bool mirrored) const {
    const IntPoint corner = ApplyAnchor({x, y}, {width_, height_}, anchor);
    const auto left = static_cast<float>(corner.x);
    const auto top = static_cast<float>(corner.y);
    const auto right = left + static_cast<float>(width_);
    const auto bottom = top + static_cast<float>(height_);
    // Corners run clockwise from the top-left, the order DrawCorners expects.
    DrawCorners({{left, right, right, left}, {top, top, bottom, bottom}}, mirrored);
}

void RC_TEXTURE::DrawTransformed(float x, float y, float originX, float originY, float scaleX, float scaleY,
                                 float degrees, bool mirrored) const {
    const float radians = degrees * static_cast<float>(M_PI) / 180.0f;
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    // Corners are measured from the origin point, which thus sits at (0, 0) and is moved by
    // neither scale nor rotation.
    const float localX[4] = {-originX, width_ - originX, width_ - originX, -originX};
    const float localY[4] = {-originY, -originY, height_ - originY, height_ - originY};
    QuadCorners corners{};
    for (int i = 0; i < 4; ++i) {
        // Scaling comes before rotation so that it follows the piece's own axes; the other way
        // round, unequal scales would skew a turned piece. With y pointing down, a positive angle
        // turns clockwise: at 90 degrees the offset (10, 0) becomes (0, 10), below the origin.
        const float sx = localX[i] * scaleX;
        const float sy = localY[i] * scaleY;
        corners.x[i] = x + sx * cosine - sy * sine;
        corners.y[i] = y + sx * sine + sy * cosine;
    }
    DrawCorners(corners, mirrored);
}

void RC_TEXTURE::DrawRotatedScaled(int x, int y, int angle, float scaleX, float scaleY, int anchor,
                                   bool mirrored) const {
    float originX = width_ * 0.5f;
    float originY = height_ * 0.5f;
    // kAnchorCentre has this same value but means the centre in Draw, so anchors 0 and 1 cannot be
    // carried over between the two methods.
    if (anchor == 1) {
        originX = 0.0f;
        originY = 0.0f;
    } else if (anchor == kAnchorBottomCentre) {
        originY = static_cast<float>(height_);
    } else if (anchor == kAnchorBottomLeft) {
        originX = 0.0f;
        originY = static_cast<float>(height_);
    }
    DrawTransformed(static_cast<float>(x), static_cast<float>(y), originX, originY, scaleX, scaleY,
                    static_cast<float>(angle), mirrored);
}

// Unlike the anchored forms this takes a fractional angle and is never mirrored.
void RC_TEXTURE::DrawAroundPivot(int x, int y, float scaleX, float scaleY, float angle) const {
    DrawTransformed(static_cast<float>(x), static_cast<float>(y), GetPivotX(), GetPivotY(), scaleX, scaleY,
                    angle, false);
}

RCTextureAtlas::RCTextureAtlas(GlTexturePtr texture, int xnum, int ynum, int pieceWidth, int pieceHeight)
    : RC_TEXTURE(std::move(texture), TexRect{}, 0, 0) {
    // The parameter was moved into the base class, so the size has to be read through texture_.
    const int textureWidth = texture_ ? texture_->Width() : 0;
    const int textureHeight = texture_ ? texture_->Height() : 0;
    width_ = textureWidth;
    height_ = textureHeight;
    if (xnum < 1 || ynum < 1 || pieceWidth < 1 || pieceHeight < 1 || textureWidth < 1 || textureHeight < 1) {
        // The grid counts stay 0 here, so GetPiece answers null for every position.
        return;
    }
    xnum_ = xnum;
    ynum_ = ynum;
    pieces_.reserve(static_cast<size_t>(xnum) * ynum);
    const float du = static_cast<float>(pieceWidth) / textureWidth;
    const float dv = static_cast<float>(pieceHeight) / textureHeight;
    for (int v = 0; v < ynum; ++v) {
        for (int u = 0; u < xnum; ++u) {
            // Pieces 32 pixels wide in a texture of 128 give du = 0.25, so column 2 spans 0.5 to
            // 0.75.
            const TexRect rect{u * du, v * dv, (u + 1) * du, (v + 1) * dv};
            pieces_.emplace_back(texture_, rect, pieceWidth, pieceHeight);
        }
    }
}

const RC_TEXTURE* RCTextureAtlas::GetPiece(uint16_t u, uint16_t v) const {
    // Both indices are checked, since a u past the row's end would otherwise land on a piece of
    // the next row. In a grid 4 wide, (2, 1) is piece 2 + 4 * 1 = 6. The pointer returned belongs
    // to the atlas.
    if (u >= xnum_ || v >= ynum_) {
        return nullptr;
    }
    return &pieces_[static_cast<size_t>(u) + static_cast<size_t>(xnum_) * v];
}
