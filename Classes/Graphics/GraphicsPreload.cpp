#include "Graphics/GraphicsPreload.h"

#include "Graphics/GraphicFont.h"
#include "Graphics/RCGraphicsHelper.h"
#include "Graphics/SpriteResourceManager.h"
#include "Graphics/SystemFontText.h"
#include "Graphics/TextureManager.h"

namespace {
// What the first screens draw: the title's backdrop, bottom, prompt and logo, the download's and the
// platform login's marks.
constexpr const char* kFirstScreenImages[] = {"bg_title.png",    "black.png",      "touchscreen.png",
                                              "bg_title_02.png", "loadingres.png", "loginplatform.png"};
// The adventure map's chart and its island scene's sky and sea, the notice popup's own banner and
// the shop's display stand are template images too, and templates draw only preloaded pictures;
// none of those screens can open before a reply has come, frames after the first.
constexpr const char* kLaterImages[] = {"adventure_map.png", "adventure_board.png", "notice_default.png",
                                        "shop_stand.png"};
// The UI sheet's texture list: the stock screens' frames, buttons and icons and the number fonts.
constexpr const char* kUiTextureList = "ui.xml";
constexpr const char* kUiSheet = "ui_sheet.png";
}  // namespace

int PreloadStartupImages() { return PreloadFirstScreenImages() + PreloadLaterStartupImages(); }

int PreloadLaterStartupImages() {
    int loaded = 0;
    for (const char* name : kLaterImages) loaded += TextureManager::LoadImageTexture(name) != nullptr ? 1 : 0;
    return loaded;
}

int PreloadFirstScreenImages() {
    int loaded = 0;
    for (const char* name : kFirstScreenImages) {
        loaded += TextureManager::LoadImageTexture(name) != nullptr ? 1 : 0;
    }
    // The stock screens (popups, "Loading", alerts) can open before the title has loaded anything.
    // On a page of their own, fitted to them: the field's page opens only when the field loads.
    TextureManager::AssignSetGroup(kUiSheet, TextureManager::kStartupPageGroup);
    loaded += TextureManager::LoadSpriteTextures(kUiTextureList, "") ? 1 : 0;
    TextureManager::PlaceWhiteTexel();
    return loaded;
}

int PreloadSpriteFiles(const std::vector<std::string>& files) {
    int registered = 0;
    for (const std::string& file : files) {
        constexpr std::string_view suffix = SpriteResourceManager::kExportSuffix;
        const std::string key = file.ends_with(suffix) ? file.substr(0, file.size() - suffix.size()) : file;
        registered += SpriteResourceManager::Get().LoadSpriteXml(file, key) ? 1 : 0;
    }
    return registered;
}

void ReleaseAllGraphics() {
    SpriteResourceManager::Get().Clear();
    GraphicFont::ClearAll();
    SystemFontText::Clear();
    TextureManager::Clear();
    ShutdownGraphicsHelpers();
}
