/*
 * Covers the screen with copies of one picture, loading it as an image only when the lookup by
 * name fails.
 */
#include "UI/TiledBackground.h"

#include <string>

#include "App/ScreenMetrics.h"
#include "Graphics/RCTexture.h"
#include "Graphics/TextureManager.h"

void DrawTiledBackground(std::string_view picture, std::string_view pictureInFolder, UIPoint offset) {
    const std::string name(picture);
    RC_TEXTURE* piece = TextureManager::GetTexture(name);
    if (piece == nullptr) piece = TextureManager::LoadImageTexture(name);
    if (piece == nullptr) piece = TextureManager::GetTexture(std::string(pictureInFolder));
    if (piece == nullptr) return;
    const int w = piece->GetWidth();
    const int h = piece->GetHeight();
    if (w <= 0 || h <= 0) return;
    const int columns = ScreenWidth() / w;
    // Division rounds down and the loops include the last index: a 1000 wide screen with a 300
    // wide picture gives 3, so four columns cover 1200.
    const int rows = ScreenHeight() / h;
    for (int c = 0; c <= columns; ++c) {
        for (int r = 0; r <= rows; ++r) {
            piece->DrawRotatedScaled(c * w + w / 2 + offset.x, r * h + h / 2 + offset.y, 0, 1.0f, 1.0f, 0);
        }
    }
}
