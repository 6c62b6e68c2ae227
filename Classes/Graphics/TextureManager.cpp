/*
 * Keeps texture pieces under normalised names and loads the pictures behind them. Single images
 * and atlases have a texture of their own, shared by file name in textures_; set images and
 * run-time pictures take a place on a shared page in pages_, and the entry records that place's
 * page name. XML lists run through ReadNode into the two element readers, and every piece is
 * entered in entries_ by File. GetTexture only looks names up, so lists must be loaded before it
 * is asked, while GetSpriteTexture loads on demand. The unloading methods drop entries first and
 * then free the page places that no remaining entry names.
 */
#include "Graphics/TextureManager.h"

#include <algorithm>

#include "App/FileUtil.h"
#include "App/Log.h"
#include "App/ResourceKind.h"
#include "Graphics/TDXmlUtil.h"

namespace {

// Page names of the two kinds of paged pictures, apart so a set image and a run-time picture of
// the same name never share a place.
std::string SetPageName(const std::string& fileName) { return "set:" + fileName; }
std::string PicturePageName(const std::string& key) { return "picture:" + key; }
// A pivot this far (in pixels) from its piece can only be damaged data.
constexpr float kMaxPivot = 100000.0f;

// The resource lookup runs only when the first one gives nothing. A missing file gives an empty
// image, which the caller tests with Empty().
RgbaImage LoadImageCachesFirst(std::string_view fileName) {
    FileDataPtr file = LoadFileFromCaches(fileName, MaxResourceBytes(fileName));
    if (!file) {
        file = LoadResourceFile(fileName);
    }
    if (!file) {
        LogPrintf("Texture error : %s - not found\n", std::string(fileName).c_str());
        return {};
    }
    return DecodeImage(file->view(), fileName);
}

// Expects a key from MakeKey, where backslashes are the only separators: "ui\shop\a.png" gives
// "a.png". The result is a view into the key and must not outlive it.
std::string_view FileNameOf(std::string_view key) {
    const size_t slash = key.rfind('\\');
    return slash == std::string_view::npos ? key : key.substr(slash + 1);
}

// Sets only one screen shows, each for a moment, by the start of their image's name: the prologue's
// frames, the level-up, the medal panel, the adventure's treasure box and the battle's sets. On the
// field's page they would take the room of what the field draws every frame.
constexpr std::string_view kScreenSetPrefixes[] = {
    "opening_",  "kingdom_levelup", "battle_medal", "effect_treasurebox",
    "bgeffect_", "effect_monster",  "monster_",     "adventure_",
};

}  // namespace

TextureManager::TextureManager() {
    pages_.SetFittedGroup(kStartupPageGroup);
    pages_.SetFittedGroup(kScreenSetPageGroup);
}

// Built on first use. The maps are used without a lock, so calls belong on one thread.
TextureManager& TextureManager::Get() {
    static TextureManager manager;
    return manager;
}

// Makes "shop/a.png" and "shop\a.png" the same entry. Upper and lower case stay distinct.
std::string TextureManager::MakeKey(std::string_view name) {
    std::string key(name);
    std::replace(key.begin(), key.end(), '/', '\\');
    return key;
}

// The key must already be normalised. The piece stays owned by its entry, so the pointer ends when
// the entry is dropped.
RC_TEXTURE* TextureManager::Find(std::string_view key) {
    const auto found = entries_.find(key);
    return found != entries_.end() ? found->second.piece.get() : nullptr;
}

RC_TEXTURE* TextureManager::File(const std::string& key, std::unique_ptr<RC_TEXTURE> piece,
                                 std::string_view kind, int group, std::string pageName) {
    Entry& entry = entries_[key];
    // Filing a name again (a texture list read a second time, a patched file) updates the piece in
    // place, so pointers handed out before stay valid and see the new rectangle and texture.
    auto* oldAtlas = dynamic_cast<RCTextureAtlas*>(entry.piece.get());
    auto* newAtlas = dynamic_cast<RCTextureAtlas*>(piece.get());
    // Assigning an atlas through the base type would lose its own part, so the copy in place needs
    // two atlases or two plain pieces. When the type changes, or the entry is new, the object
    // itself is put in, and pointers to a replaced piece end here.
    if (entry.piece && oldAtlas != nullptr && newAtlas != nullptr) {
        *oldAtlas = *newAtlas;
    } else if (entry.piece && oldAtlas == nullptr && newAtlas == nullptr) {
        *entry.piece = *piece;
    } else {
        entry.piece = std::move(piece);
    }
    // The latest filing decides who owns the name: after a second list files it under another
    // kind, unloading the first kind leaves it alone.
    entry.kind = std::string(kind);
    entry.packedGroup = group;
    entry.pageName = std::move(pageName);
    return entry.piece.get();
}

// Looks the name up as given and then under "ui\", so an exact match wins. It never loads
// anything; null means that neither name is filed.
RC_TEXTURE* TextureManager::GetTexture(std::string_view name) {
    TextureManager& self = Get();
    // Drawing asks by name for pieces of every frame: a name without '/' is its own key and is
    // looked up as it stands, with no string built.
    const bool isKey = name.find('/') == std::string_view::npos;
    // Must live as long as key, which is a view into it whenever the name had to be normalised.
    const std::string normalised = isKey ? std::string() : MakeKey(name);
    const std::string_view key = isKey ? name : std::string_view(normalised);
    if (RC_TEXTURE* piece = self.Find(key)) {
        return piece;
    }
    // A member serves as the buffer, so its memory is reused from call to call instead of being
    // allocated for each look-up.
    self.uiKey_.assign("ui\\").append(key);
    return self.Find(self.uiKey_);
}

RC_TEXTURE* TextureManager::GetTextureToDraw(std::string_view name) {
    RC_TEXTURE* piece = GetTexture(name);
    // insert reports true only the first time, so a missing piece asked for in every frame gives
    // one log line until Clear empties the set.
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
    // A texture that is known but no longer loaded is uploaded again into the same object, so the
    // pieces that share it can be drawn again without being filed anew. A new object enters the
    // map only after its upload has succeeded.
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
    // A piece whose texture has lost its GL name does not count as loaded; it goes on to the
    // upload below.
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
    // Filed without a kind, so UnloadKind does not drop it.
    return self.File(key, std::move(piece), "");
}

void TextureManager::ReleaseTexture(std::string_view name) {
    TextureManager& self = Get();
    // Tries the names in the same order as GetTexture, so it releases the piece that a look-up
    // would have returned, and stops there.
    for (const std::string& key : {MakeKey(name), "ui\\" + MakeKey(name)}) {
        const auto found = self.entries_.find(key);
        if (found == self.entries_.end()) continue;
        // A piece on a page is left alone, because its texture also carries other pictures. The
        // entry itself stays filed in either case.
        if (found->second.pageName.empty()) found->second.piece->Release();
        return;
    }
}

PagePlace TextureManager::LoadSetImage(const std::string& fileName) {
    const std::string pageName = SetPageName(fileName);
    // A set that still has its place is not decoded again, which keeps reading the same list twice
    // cheap.
    if (PagePlace place = pages_.Find(pageName); place && place.texture->IsLoaded()) {
        return place;
    }
    // With no GL context the page cannot be made: every look-up of a missing piece would decode
    // the whole set again for nothing.
    if (!GlTexture::CanCreate()) return {};
    const RgbaImage image = LoadImageResource(fileName);
    return image.Empty() ? PagePlace{} : pages_.Place(pageName, image, PageGroupOfSet(fileName));
}

// Call this before the set is first loaded: LoadSetImage asks for the group only when it places
// the image, and a set already on a page stays where it is.
void TextureManager::AssignSetGroup(std::string_view setFile, int group) {
    Get().setGroups_[NormaliseResourceName(setFile)] = group;
}

int TextureManager::PageGroupOfSet(std::string_view setFile) {
    const std::string fileName = NormaliseResourceName(setFile);
    const TextureManager& self = Get();
    // An assigned group wins over the name. Otherwise a set whose name begins with, say,
    // "monster_" goes to kScreenSetPageGroup, and a name matching no prefix to kFieldPageGroup.
    if (const auto found = self.setGroups_.find(fileName); found != self.setGroups_.end())
        return found->second;
    const bool screenSet =
        std::any_of(std::begin(kScreenSetPrefixes), std::end(kScreenSetPrefixes),
                    [&fileName](std::string_view prefix) { return fileName.starts_with(prefix); });
    return screenSet ? kScreenSetPageGroup : kFieldPageGroup;
}

RC_TEXTURE* TextureManager::PlaceImage(std::string_view name, const RgbaImage& image, int group) {
    return Get().PackImage(MakeKey(name), image, group);
}

// Opaque white leaves any colour it is multiplied with unchanged. It is filed like other packed
// pictures, so clearing the startup group or the whole manager drops it, and it must then be
// placed again.
RC_TEXTURE* TextureManager::PlaceWhiteTexel() {
    RgbaImage white;
    white.width = 1;
    white.height = 1;
    white.pixels = {255, 255, 255, 255};
    return PlaceImage(kWhiteTexelName, white, kStartupPageGroup);
}

PageSpot TextureManager::FindPagedPicture(int glId, float u, float v) {
    const TextureManager& self = Get();
    for (const auto& [key, entry] : self.entries_) {
        const GlTexturePtr& texture = entry.piece->GetTexture();
        // Any piece on the page will do, since it is only needed for the page's size. Entries
        // without a page name have a texture of their own and are passed over.
        if (!texture || texture->GlId() != glId || entry.pageName.empty()) continue;
        // Texture coordinates become page pixels: u = 0.5 on a page 1024 wide gives x = 512.
        const int x = static_cast<int>(u * static_cast<float>(texture->Width()));
        const int y = static_cast<int>(v * static_cast<float>(texture->Height()));
        return self.pages_.PictureAt(glId, x, y);
    }
    return {};
}

RC_TEXTURE* TextureManager::ReadTexturesElement(xmlNode* node, std::string_view kind) {
    const std::string fileName = NormaliseResourceName(XU_GetStringAttribute(node, "FILE"));
    // The name comes from the XML data, so it is checked before anything is opened with it.
    const PagePlace place = IsSafeResourceName(fileName) ? LoadSetImage(fileName) : PagePlace{};
    if (!place) {
        LogPrintf("Texture error : texture set \"%s\" not loaded\n", fileName.c_str());
        return nullptr;
    }
    const std::string pageName = SetPageName(fileName);
    const float pageWidth = static_cast<float>(place.texture->Width());
    const float pageHeight = static_cast<float>(place.texture->Height());
    // Turns a rectangle in the set's own pixels into page coordinates. With the set placed at x =
    // 256 on a page 1024 wide, a piece at x = 64 and 128 wide runs from 320 / 1024 = 0.3125 to 448
    // / 1024 = 0.4375.
    const auto rectOf = [&](int x, int y, int width, int height) {
        return TexRect{(place.x + x) / pageWidth, (place.y + y) / pageHeight,
                       (place.x + x + width) / pageWidth, (place.y + y + height) / pageHeight};
    };
    for (xmlNode* image = XU_FirstChildElement(node); image != nullptr; image = XU_NextElement(image)) {
        SetPiece read;
        // One damaged piece is skipped and the rest of the set still loads. The name is read
        // before the numbers are checked, so the log line can give it.
        if (!ReadSetPiece(image, place.width, place.height, read)) {
            LogPrintf("Texture error : piece \"%s\" of %s refused\n", read.name.c_str(), fileName.c_str());
            continue;
        }
        const std::string& name = read.name;
        const int x = read.x, y = read.y, width = read.width, height = read.height;
        auto piece = std::make_unique<RC_TEXTURE>(place.texture, rectOf(x, y, width, height), width, height);
        // One of the two attributes is enough; the other keeps the centre. A piece 40 wide with
        // only PIVOTY turns around x = 20.
        if (XU_HasAttribute(image, "PIVOTX") || XU_HasAttribute(image, "PIVOTY")) {
            float pivotX = width * 0.5f, pivotY = height * 0.5f;
            // A damaged pivot leaves the piece turning around its centre.
            if (XU_GetFloatInRange(image, "PIVOTX", -kMaxPivot, kMaxPivot, pivotX, XmlPresence::Optional) &&
                XU_GetFloatInRange(image, "PIVOTY", -kMaxPivot, kMaxPivot, pivotY, XmlPresence::Optional)) {
                piece->SetPivot(pivotX, pivotY);
            }
        }
        // The group -1 keeps set pieces apart from packed pictures, so ClearPackedAtlases for a
        // picture group leaves them alone. They are dropped by kind instead.
        File(MakeKey(name), std::move(piece), kind, -1, pageName);
    }
    const std::string setKey = MakeKey(fileName);
    const TexRect whole = rectOf(0, 0, place.width, place.height);
    // Besides its pieces, the whole set is filed under its file name. When it still lies at the
    // same spot of the same page, the entry is left as it is, including the kind it was filed
    // with.
    if (RC_TEXTURE* existing = Find(setKey); existing != nullptr && existing->GetTexture() == place.texture &&
                                             existing->GetRect().left == whole.left &&
                                             existing->GetRect().top == whole.top) {
        return existing;
    }
    return File(setKey, std::make_unique<RC_TEXTURE>(place.texture, whole, place.width, place.height), kind,
                -1, pageName);
}

RC_TEXTURE* TextureManager::ReadAtlasElement(xmlNode* node, std::string_view kind) {
    const std::string fileName = NormaliseResourceName(XU_GetStringAttribute(node, "FILE"));
    GlTexturePtr texture = IsSafeResourceName(fileName) ? LoadSharedTexture(fileName) : nullptr;
    Grid grid;
    // The texture is tested first because the grid's limits are taken from its size.
    if (!texture || !ReadGrid(node, texture->Width(), texture->Height(), grid)) {
        LogPrintf("Texture error : atlas \"%s\" refused\n", fileName.c_str());
        return nullptr;
    }
    // Without a NAME attribute the atlas is found under its file name.
    const std::string key = MakeKey(XU_GetStringAttribute(node, "NAME", fileName));
    return File(key,
                std::make_unique<RCTextureAtlas>(texture, grid.columns, grid.rows, grid.width, grid.height),
                kind);
}

// The order of the reads matters: the limits for WIDTH and HEIGHT use the X and Y just read. On a
// sheet 256 wide, X = 200 leaves a WIDTH of 1 to 56, so no piece can reach past the sheet into a
// neighbour on the page.
bool TextureManager::ReadSetPiece(xmlNode* image, int sheetWidth, int sheetHeight, SetPiece& piece) {
    piece.name = XU_GetStringAttribute(image, "NAME");
    return !piece.name.empty() && sheetWidth > 0 && sheetHeight > 0 &&
           XU_GetIntInRange(image, "X", 0, sheetWidth - 1, piece.x) &&
           XU_GetIntInRange(image, "Y", 0, sheetHeight - 1, piece.y) &&
           XU_GetIntInRange(image, "WIDTH", 1, sheetWidth - piece.x, piece.width) &&
           XU_GetIntInRange(image, "HEIGHT", 1, sheetHeight - piece.y, piece.height);
}

// XNUM and YNUM must be read first: they are at least 1 once accepted, so the divisions are
// defined. A sheet 512 wide with XNUM = 4 allows a cell WIDTH of at most 128, which keeps the
// whole grid on the sheet.
bool TextureManager::ReadGrid(xmlNode* node, int sheetWidth, int sheetHeight, Grid& grid) {
    return sheetWidth > 0 && sheetHeight > 0 && XU_GetIntInRange(node, "XNUM", 1, sheetWidth, grid.columns) &&
           XU_GetIntInRange(node, "YNUM", 1, sheetHeight, grid.rows) &&
           XU_GetIntInRange(node, "WIDTH", 1, sheetWidth / grid.columns, grid.width) &&
           XU_GetIntInRange(node, "HEIGHT", 1, sheetHeight / grid.rows, grid.height);
}

// Adds to loaded rather than setting it, so one counter runs through nested "atlases" elements.
// Such an element returns null itself and is not counted, only what it holds. Elements with other
// names are ignored.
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

// For an "atlases" element this gives null even when its children were loaded; they must be looked
// up by name.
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
    // The root may be a texture element itself or a wrapper with any other name. ReadNode would
    // ignore such a wrapper, so its children are passed on one by one.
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
    // One loaded element is enough for success; refused ones have already left their own log
    // lines.
    return loaded > 0;
}

bool TextureManager::LoadSpriteTextures(std::string_view xmlFile, std::string_view kind) {
    return Get().LoadTextureList(xmlFile, kind);
}

RC_TEXTURE* TextureManager::PackImage(const std::string& key, const RgbaImage& image, int group) {
    const std::string pageName = PicturePageName(key);
    const PagePlace place = pages_.Place(pageName, image, group);
    if (!place) {
        LogPrintf("Texture error : %s - not placed on a texture page\n", key.c_str());
        return nullptr;
    }
    const float pageWidth = static_cast<float>(place.texture->Width());
    const float pageHeight = static_cast<float>(place.texture->Height());
    const TexRect rect{place.x / pageWidth, place.y / pageHeight, (place.x + place.width) / pageWidth,
                       (place.y + place.height) / pageHeight};
    // The group is stored with the entry, which is how ClearPackedAtlases finds it later.
    return File(key, std::make_unique<RC_TEXTURE>(place.texture, rect, place.width, place.height), "", group,
                pageName);
}

// Tries the filed pieces, then the set named after the folder, then the single image. The group
// counts only for the last step, since a set's group comes from PageGroupOfSet. A failure is not
// remembered, so the next call searches again.
RC_TEXTURE* TextureManager::GetSpriteTexture(std::string_view path, int group) {
    TextureManager& self = Get();
    const std::string key = MakeKey(path);
    if (RC_TEXTURE* piece = self.Find(key)) {
        return piece;
    }
    const size_t slash = key.rfind('\\');
    if (slash != std::string::npos) {
        // The folder names the set: "ui\shop\a.png" looks for "ui\shop.xml".
        const std::string setFile = key.substr(0, slash) + ".xml";
        // The file is looked for first because LoadTextureList would log an error for every folder
        // that has no set.
        if (IsSafeResourceName(setFile) && LoadResourceFile(setFile) && self.LoadTextureList(setFile, "")) {
            if (RC_TEXTURE* piece = self.Find(key)) {
                return piece;
            }
        }
    }
    // The image is searched by its bare file name but filed under the full key, so a later call
    // with the same path finds it at once.
    const std::string fileName(FileNameOf(key));
    RgbaImage image = LoadImageCachesFirst(fileName);
    return image.Empty() ? nullptr : self.PackImage(key, image, group);
}

void TextureManager::FreeUnusedPlaces(std::vector<std::string> pageNames) {
    // Freed in name order, whatever order the entries were dropped in: the packer's later places
    // then come out the same on every run.
    std::sort(pageNames.begin(), pageNames.end());
    // The pieces of a set share one page name, so the list is full of repeats. unique removes only
    // neighbours and relies on the sort above.
    pageNames.erase(std::unique(pageNames.begin(), pageNames.end()), pageNames.end());
    for (const std::string& pageName : pageNames) {
        // Entries that were not dropped may still lie on the same place, for example pieces of the
        // set filed under another kind. The dropped entries must therefore be out of the map
        // before this runs.
        const bool used = std::any_of(entries_.begin(), entries_.end(), [&pageName](const auto& item) {
            return item.second.pageName == pageName;
        });
        if (!used) pages_.Remove(pageName);
    }
}

void TextureManager::ClearPackedAtlases(int group) {
    TextureManager& self = Get();
    std::vector<std::string> pageNames;
    std::erase_if(self.entries_, [group, &pageNames](const auto& item) {
        if (item.second.packedGroup != group) return false;
        // The name is noted while the entry still exists; after the erase nothing would tell which
        // places to free.
        pageNames.push_back(item.second.pageName);
        return true;
    });
    self.FreeUnusedPlaces(std::move(pageNames));
}

AlphaMask TextureManager::GetAlphaMask(int glId) {
    if (glId <= 0) {
        return {};
    }
    for (const auto& [name, entry] : Get().entries_) {
        const GlTexturePtr& texture = entry.piece->GetTexture();
        // An opaque texture answers with a null mask and the last field set, so a caller must look
        // at that field before reading the data.
        if (texture && texture->GlId() == glId && texture->IsOpaque()) {
            return {nullptr, texture->Width(), texture->Height(), true};
        }
        if (texture && texture->GlId() == glId && !texture->AlphaMask().empty()) {
            // The size is that of the whole texture, so for a piece on a page the mask is indexed
            // in page pixels. The data is borrowed and lasts no longer than the texture keeps it.
            return {texture->AlphaMask().data(), texture->Width(), texture->Height()};
        }
    }
    return {};
}

void TextureManager::UnloadKind(std::string_view kind) {
    // Packed pictures and single images are filed with an empty kind, so an empty argument would
    // drop all of them.
    if (kind.empty()) {
        return;
    }
    TextureManager& self = Get();
    std::vector<std::string> pageNames;
    std::erase_if(self.entries_, [kind, &pageNames](const auto& item) {
        if (item.second.kind != kind) return false;
        if (!item.second.pageName.empty()) pageNames.push_back(item.second.pageName);
        return true;
    });
    // Runs after the entries are gone, as does the sweep below: a use count of 1 there means that
    // only textures_ itself still holds the texture.
    self.FreeUnusedPlaces(std::move(pageNames));
    // A texture no piece refers to any more is deleted with its last owner.
    std::erase_if(self.textures_, [](const auto& item) { return item.second.use_count() == 1; });
}

// Every piece pointer handed out ends here. Groups given through AssignSetGroup are kept, so sets
// loaded afterwards go to the same groups, and missing names are reported afresh.
void TextureManager::Clear() {
    TextureManager& self = Get();
    self.entries_.clear();
    self.textures_.clear();
    self.pages_.Clear();
    self.reportedMissing_.clear();
}
