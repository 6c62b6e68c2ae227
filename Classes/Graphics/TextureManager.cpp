#include "Graphics/TextureManager.h"

#include <algorithm>

#include "App/FileUtil.h"
#include "App/Log.h"
#include "Graphics/TDXmlUtil.h"

namespace {

// One transparent pixel between packed images keeps linear filtering from bleeding neighbours in.
constexpr int kPackPadding = 1;
// A pivot this far (in pixels) from its piece can only be damaged data.
constexpr float kMaxPivot = 100000.0f;

RgbaImage LoadImageCachesFirst(std::string_view fileName) {
    FileDataPtr file = LoadFileFromCaches(fileName);
    if (!file) {
        file = LoadResourceFile(fileName);
    }
    if (!file) {
        LogPrintf("Texture error : %s - not found\n", std::string(fileName).c_str());
        return {};
    }
    return DecodeImage(file->view(), fileName);
}

std::string_view FileNameOf(std::string_view key) {
    const size_t slash = key.rfind('\\');
    return slash == std::string_view::npos ? key : key.substr(slash + 1);
}

}  // namespace

TextureManager& TextureManager::Get() {
    static TextureManager manager;
    return manager;
}

std::string TextureManager::MakeKey(std::string_view name) {
    std::string key(name);
    std::replace(key.begin(), key.end(), '/', '\\');
    return key;
}

RC_TEXTURE* TextureManager::Find(const std::string& key) {
    const auto found = entries_.find(key);
    return found != entries_.end() ? found->second.piece.get() : nullptr;
}

RC_TEXTURE* TextureManager::File(const std::string& key, std::unique_ptr<RC_TEXTURE> piece,
                                 std::string_view kind, int group) {
    Entry& entry = entries_[key];
    // Filing a name again (a texture list read a second time, a patched file) updates the piece in
    // place, so pointers handed out before stay valid and see the new rectangle and texture.
    auto* oldAtlas = dynamic_cast<RCTextureAtlas*>(entry.piece.get());
    auto* newAtlas = dynamic_cast<RCTextureAtlas*>(piece.get());
    if (entry.piece && oldAtlas != nullptr && newAtlas != nullptr) {
        *oldAtlas = *newAtlas;
    } else if (entry.piece && oldAtlas == nullptr && newAtlas == nullptr) {
        *entry.piece = *piece;
    } else {
        entry.piece = std::move(piece);
    }
    entry.kind = std::string(kind);
    entry.packedGroup = group;
    return entry.piece.get();
}

RC_TEXTURE* TextureManager::GetTexture(std::string_view name) {
    TextureManager& self = Get();
    const std::string key = MakeKey(name);
    if (RC_TEXTURE* piece = self.Find(key)) {
        return piece;
    }
    return self.Find("ui\\" + key);
}

RC_TEXTURE* TextureManager::GetTextureToDraw(std::string_view name) {
    RC_TEXTURE* piece = GetTexture(name);
    if (piece == nullptr && Get().reportedMissing_.insert(MakeKey(name)).second) {
        LogPrintf("Texture error : image \"%s\" is not loaded\n", std::string(name).c_str());
    }
    return piece;
}

GlTexturePtr TextureManager::LoadSharedTexture(const std::string& fileName) {
    const auto found = textures_.find(fileName);
    if (found != textures_.end() && found->second->IsLoaded()) {
        return found->second;
    }
    RgbaImage image = LoadImageResource(fileName);
    if (image.Empty()) {
        return nullptr;
    }
    GlTexturePtr texture = found != textures_.end() ? found->second : std::make_shared<GlTexture>(fileName);
    if (!texture->Upload(image)) {
        return nullptr;
    }
    textures_[fileName] = texture;
    return texture;
}

RC_TEXTURE* TextureManager::LoadImageTexture(std::string_view fileName) {
    TextureManager& self = Get();
    const std::string key = MakeKey(fileName);
    RC_TEXTURE* existing = self.Find(key);
    if (existing != nullptr && existing->GetGlId() > 0) {
        return existing;
    }
    GlTexturePtr texture = self.LoadSharedTexture(NormaliseResourceName(fileName));
    if (!texture) {
        return nullptr;
    }
    if (existing != nullptr && existing->GetTexture() == texture) {
        return existing;  // reloaded in place: every copy of the piece sees the new GL name
    }
    auto piece = std::make_unique<RC_TEXTURE>(texture, TexRect{}, texture->Width(), texture->Height());
    return self.File(key, std::move(piece), "");
}

void TextureManager::ReleaseTexture(std::string_view name) {
    if (RC_TEXTURE* piece = GetTexture(name)) {
        piece->Release();
    }
}

RC_TEXTURE* TextureManager::ReadTexturesElement(xmlNode* node, std::string_view kind) {
    const std::string fileName = NormaliseResourceName(XU_GetStringAttribute(node, "FILE"));
    GlTexturePtr texture = IsSafeResourceName(fileName) ? LoadSharedTexture(fileName) : nullptr;
    if (!texture) {
        LogPrintf("Texture error : texture set \"%s\" not loaded\n", fileName.c_str());
        return nullptr;
    }
    const float textureWidth = static_cast<float>(texture->Width());
    const float textureHeight = static_cast<float>(texture->Height());
    for (xmlNode* image = XU_FirstChildElement(node); image != nullptr; image = XU_NextElement(image)) {
        const std::string name = XU_GetStringAttribute(image, "NAME");
        int x = 0, y = 0, width = 0, height = 0;
        if (name.empty() || !XU_GetIntInRange(image, "X", 0, texture->Width() - 1, x) ||
            !XU_GetIntInRange(image, "Y", 0, texture->Height() - 1, y) ||
            !XU_GetIntInRange(image, "WIDTH", 1, texture->Width() - x, width) ||
            !XU_GetIntInRange(image, "HEIGHT", 1, texture->Height() - y, height)) {
            LogPrintf("Texture error : piece \"%s\" of %s refused\n", name.c_str(), fileName.c_str());
            continue;
        }
        const TexRect rect{x / textureWidth, y / textureHeight, (x + width) / textureWidth,
                           (y + height) / textureHeight};
        auto piece = std::make_unique<RC_TEXTURE>(texture, rect, width, height);
        if (XU_HasAttribute(image, "PIVOTX") || XU_HasAttribute(image, "PIVOTY")) {
            float pivotX = width * 0.5f, pivotY = height * 0.5f;
            // A damaged pivot leaves the piece turning around its centre.
            if (XU_GetFloatInRange(image, "PIVOTX", -kMaxPivot, kMaxPivot, pivotX, XmlPresence::Optional) &&
                XU_GetFloatInRange(image, "PIVOTY", -kMaxPivot, kMaxPivot, pivotY, XmlPresence::Optional)) {
                piece->SetPivot(pivotX, pivotY);
            }
        }
        File(MakeKey(name), std::move(piece), kind);
    }
    const std::string setKey = MakeKey(fileName);
    if (RC_TEXTURE* whole = Find(setKey); whole != nullptr && whole->GetTexture() == texture) {
        return whole;
    }
    return File(setKey, std::make_unique<RC_TEXTURE>(texture, TexRect{}, texture->Width(), texture->Height()),
                kind);
}

RC_TEXTURE* TextureManager::ReadAtlasElement(xmlNode* node, std::string_view kind) {
    const std::string fileName = NormaliseResourceName(XU_GetStringAttribute(node, "FILE"));
    GlTexturePtr texture = IsSafeResourceName(fileName) ? LoadSharedTexture(fileName) : nullptr;
    int xnum = 0, ynum = 0, width = 0, height = 0;
    if (!texture || !XU_GetIntInRange(node, "XNUM", 1, texture->Width(), xnum) ||
        !XU_GetIntInRange(node, "YNUM", 1, texture->Height(), ynum) ||
        !XU_GetIntInRange(node, "WIDTH", 1, texture->Width() / xnum, width) ||
        !XU_GetIntInRange(node, "HEIGHT", 1, texture->Height() / ynum, height)) {
        LogPrintf("Texture error : atlas \"%s\" refused\n", fileName.c_str());
        return nullptr;
    }
    const std::string key = MakeKey(XU_GetStringAttribute(node, "NAME", fileName));
    return File(key, std::make_unique<RCTextureAtlas>(texture, xnum, ynum, width, height), kind);
}

RC_TEXTURE* TextureManager::ReadNode(xmlNode* node, std::string_view kind, int& loaded) {
    RC_TEXTURE* piece = nullptr;
    if (XU_IsNamed(node, "RESOURCE")) {
        piece = ReadAtlasElement(node, kind);
    } else if (XU_IsNamed(node, "textures")) {
        piece = ReadTexturesElement(node, kind);
    } else if (XU_IsNamed(node, "atlases")) {
        for (xmlNode* child = XU_FirstChildElement(node); child != nullptr; child = XU_NextElement(child)) {
            ReadNode(child, kind, loaded);
        }
    }
    loaded += piece != nullptr ? 1 : 0;
    return piece;
}

RC_TEXTURE* TextureManager::ReadResourceNode(xmlNode* node, std::string_view kind) {
    int loaded = 0;
    return Get().ReadNode(node, kind, loaded);
}

bool TextureManager::LoadTextureList(std::string_view xmlFile, std::string_view kind) {
    XmlDocPtr doc = LoadXmlResource(xmlFile);
    xmlNode* root = XU_GetRoot(doc.get());
    if (root == nullptr) {
        return false;
    }
    int loaded = 0;
    if (XU_IsNamed(root, "RESOURCE") || XU_IsNamed(root, "textures") || XU_IsNamed(root, "atlases")) {
        ReadNode(root, kind, loaded);
    } else {
        for (xmlNode* child = XU_FirstChildElement(root); child != nullptr; child = XU_NextElement(child)) {
            ReadNode(child, kind, loaded);
        }
    }
    if (loaded == 0) {
        LogPrintf("Texture error : %s - no texture loaded\n", std::string(xmlFile).c_str());
    }
    return loaded > 0;
}

bool TextureManager::LoadSpriteTextures(std::string_view xmlFile, std::string_view kind) {
    return Get().LoadTextureList(xmlFile, kind);
}

bool TextureManager::ReserveSpace(PackedAtlas& atlas, int width, int height, int& x, int& y) {
    if (atlas.cursorX + width > kPackedAtlasSize) {
        atlas.cursorX = 0;
        atlas.cursorY += atlas.rowHeight + kPackPadding;
        atlas.rowHeight = 0;
    }
    if (atlas.cursorY + height > kPackedAtlasSize) {
        return false;
    }
    x = atlas.cursorX;
    y = atlas.cursorY;
    atlas.cursorX += width + kPackPadding;
    atlas.rowHeight = std::max(atlas.rowHeight, height);
    return true;
}

RC_TEXTURE* TextureManager::PackImage(const std::string& key, const RgbaImage& image, int group) {
    if (image.width > kPackedAtlasSize || image.height > kPackedAtlasSize) {
        LogPrintf("Texture error : %s - too large to pack\n", key.c_str());
        return nullptr;
    }
    int x = 0, y = 0;
    PackedAtlas* target = nullptr;
    for (PackedAtlas& atlas : packed_) {
        if (atlas.group == group && ReserveSpace(atlas, image.width, image.height, x, y)) {
            target = &atlas;
            break;
        }
    }
    if (target == nullptr) {
        PackedAtlas atlas;
        atlas.group = group;
        atlas.texture = std::make_shared<GlTexture>("packed");
        if (!atlas.texture->Allocate(kPackedAtlasSize, kPackedAtlasSize)) {
            return nullptr;
        }
        packed_.push_back(std::move(atlas));
        target = &packed_.back();
        ReserveSpace(*target, image.width, image.height, x, y);
    }
    target->texture->UploadPart(image, x, y);
    const float size = static_cast<float>(kPackedAtlasSize);
    const TexRect rect{x / size, y / size, (x + image.width) / size, (y + image.height) / size};
    return File(key, std::make_unique<RC_TEXTURE>(target->texture, rect, image.width, image.height), "",
                group);
}

RC_TEXTURE* TextureManager::GetSpriteTexture(std::string_view path, int group) {
    TextureManager& self = Get();
    const std::string key = MakeKey(path);
    if (RC_TEXTURE* piece = self.Find(key)) {
        return piece;
    }
    const size_t slash = key.rfind('\\');
    if (slash != std::string::npos) {
        const std::string setFile = key.substr(0, slash) + ".xml";
        if (IsSafeResourceName(setFile) && LoadResourceFile(setFile) && self.LoadTextureList(setFile, "")) {
            if (RC_TEXTURE* piece = self.Find(key)) {
                return piece;
            }
        }
    }
    const std::string fileName(FileNameOf(key));
    RgbaImage image = LoadImageCachesFirst(fileName);
    return image.Empty() ? nullptr : self.PackImage(key, image, group);
}

void TextureManager::ClearPackedAtlases(int group) {
    TextureManager& self = Get();
    std::erase_if(self.entries_, [group](const auto& item) { return item.second.packedGroup == group; });
    std::erase_if(self.packed_, [group](const PackedAtlas& atlas) { return atlas.group == group; });
}

int TextureManager::PackedAtlasCount(int group) const {
    return static_cast<int>(std::count_if(
        packed_.begin(), packed_.end(), [group](const PackedAtlas& atlas) { return atlas.group == group; }));
}

AlphaMask TextureManager::GetAlphaMask(int glId) {
    if (glId <= 0) {
        return {};
    }
    for (const auto& [name, entry] : Get().entries_) {
        const GlTexturePtr& texture = entry.piece->GetTexture();
        if (texture && texture->GlId() == glId && !texture->AlphaMask().empty()) {
            return {texture->AlphaMask().data(), texture->Width(), texture->Height()};
        }
    }
    return {};
}

void TextureManager::UnloadKind(std::string_view kind) {
    if (kind.empty()) {
        return;
    }
    TextureManager& self = Get();
    std::erase_if(self.entries_, [kind](const auto& item) { return item.second.kind == kind; });
    // A texture no piece refers to any more is deleted with its last owner.
    std::erase_if(self.textures_, [](const auto& item) { return item.second.use_count() == 1; });
}

void TextureManager::Clear() {
    TextureManager& self = Get();
    self.entries_.clear();
    self.textures_.clear();
    self.packed_.clear();
    self.reportedMissing_.clear();
}
