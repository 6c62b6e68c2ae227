/*
 * Finds a texture by name in two steps: what is already loaded is used at once, otherwise a sprite
 * load is requested and the same lookup repeated, whose result decides.
 */
#include "Scene/GameScene/Shop/ShopPicture.h"

#include "Graphics/TextureManager.h"
#include "UI/UIPanelImage.h"

RC_TEXTURE* ShopPicture::Find(std::string_view name) {
    if (name.empty()) return nullptr;
    if (RC_TEXTURE* found = TextureManager::GetTexture(name)) return found;
    TextureManager::GetSpriteTexture(name);
    return TextureManager::GetTexture(name);
}

bool ShopPicture::Put(UIPanelImage* widget, std::string_view name) {
    if (widget == nullptr) return false;
    const RC_TEXTURE* piece = Find(name);
    if (piece == nullptr) return false;
    widget->SetTexture(piece, false, false, true);
    return true;
}
