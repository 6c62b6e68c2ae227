/*
 * Stretches one texture piece over the widget's rectangle and tests hits against the alpha of the
 * whole texture that holds the piece. Drawing and hit testing share the piece and mirror flags
 * stored by SetTexture, and do nothing until a piece is set. The piece is held by plain pointer,
 * so it must outlive its use here.
 */
#include "UI/TextureImage.h"

#include <cmath>

#include "Graphics/TextureManager.h"
#include "UI/UIDrawing.h"

TextureImage::TextureImage() = default;

void TextureImage::SetTexture(const RC_TEXTURE* piece, bool mirrorX, bool mirrorY, bool takeSize) {
    if (piece == nullptr) return;
    texture_ = piece;
    mirrorX_ = mirrorX;
    mirrorY_ = mirrorY;
    if (takeSize) SetSize(piece->GetWidth(), piece->GetHeight());
}

bool TextureImage::Contains(UIPoint point) const {
    if (texture_ == nullptr || !GetRect().Contains(point)) return false;
    const AlphaMask mask = TextureManager::GetAlphaMask(texture_->GetGlId());
    if ((mask.alpha == nullptr && !mask.opaque) || GetSize().width <= 0 || GetSize().height <= 0)
        return false;
    // The point inside the widget, mapped onto the piece's pixels within the whole texture.
    const TexRect& uv = texture_->GetRect();
    // With a piece spanning u 0.25 to 0.5 of a 256 pixel wide mask, a point a quarter across gives
    // u 0.3125 and pixel 80; mirrored, it gives 0.4375 and pixel 112.
    const float fx = static_cast<float>(point.x - GetPosition().x) / static_cast<float>(GetSize().width);
    const float fy = static_cast<float>(point.y - GetPosition().y) / static_cast<float>(GetSize().height);
    const float u = uv.left + (uv.right - uv.left) * (mirrorX_ ? 1.0f - fx : fx);
    const float v = uv.top + (uv.bottom - uv.top) * (mirrorY_ ? 1.0f - fy : fy);
    const int px = static_cast<int>(std::floor(u * static_cast<float>(mask.width)));
    const int py = static_cast<int>(std::floor(v * static_cast<float>(mask.height)));
    // A mirrored point at fx 0 on a piece ending at u 1.0 gives px equal to the mask width, which
    // would read past the row.
    if (px < 0 || py < 0 || px >= mask.width || py >= mask.height) return false;
    return mask.opaque ||
           mask.alpha[static_cast<size_t>(py) * static_cast<size_t>(mask.width) + static_cast<size_t>(px)] !=
               0;
}

void TextureImage::Draw(UIPoint offset) {
    if (!IsRender() || texture_ == nullptr) return;
    const UIPoint at{offset.x + GetPosition().x, offset.y + GetPosition().y};
    // The widget's flip toggles the piece's own horizontal mirror, so the two together cancel out.
    const bool mirrored = IsFlipX() && !IsFlipY();
    UIDrawing::DrawPiece(*texture_, {at.x, at.y, GetSize().width, GetSize().height}, GetColor(),
                         mirrorX_ != mirrored, mirrorY_);
}
