/*
 * Draws one picture stretched over the panel, from a texture set directly or else looked up by
 * image name, and darkens it while the panel is a pressed button.
 */
#include "UI/UIPanelImage.h"

#include "Graphics/TextureManager.h"
#include "UI/UIDrawing.h"

UIPanelImage::UIPanelImage(std::string_view name) : UIPanel(name) {}

void UIPanelImage::SetTexture(const RC_TEXTURE* piece, bool flipX, bool flipY, bool takeSize) {
    // Null changes nothing: the earlier texture, flips and size stay.
    if (piece == nullptr) return;
    texture_ = piece;
    textureFlipX_ = flipX;
    textureFlipY_ = flipY;
    if (takeSize) SetSize(piece->GetWidth(), piece->GetHeight());
}

const RC_TEXTURE* UIPanelImage::GetTexture() const {
    if (texture_ != nullptr) return texture_;
    return imageName_.empty() ? nullptr : TextureManager::GetTextureToDraw(imageName_);
}

UIColor UIPanelImage::DrawTint() const {
    UIColor tint = GetColor();
    if (IsButton() && IsPressed()) {
        // The pressed look of a button: its picture a quarter darker.
        tint.r = static_cast<uint8_t>(tint.r * 3 / 4);
        tint.g = static_cast<uint8_t>(tint.g * 3 / 4);
        tint.b = static_cast<uint8_t>(tint.b * 3 / 4);
    }
    // A full channel of 255 comes out as 191 when pressed; alpha is untouched, so the button grows
    // no more transparent.
    return tint;
}

void UIPanelImage::DrawSelf(UIPoint at) {
    if (const RC_TEXTURE* piece = GetTexture()) {
        UIDrawing::DrawPiece(*piece, {at.x, at.y, GetSize().width, GetSize().height}, DrawTint(), MirrorX(),
                             MirrorY());
    }
}
