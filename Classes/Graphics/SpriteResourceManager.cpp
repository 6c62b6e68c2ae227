/*
 * Keeps two caches of sprites read from XML: sprites_ holds whole sprites under a key, parts_ the
 * pieces of layered sprites. GetPartSprite asks sprites_ first, because a set registered there
 * names its part files differently, and then fills parts_ on demand. LoadSpriteAnimations fills
 * sprites_ from the resource folders. Textures are filed in TextureManager under a kind, which
 * UnloadSpriteKind later uses to drop them together with the parts.
 */
#include "Graphics/SpriteResourceManager.h"

#include <cstdio>
#include <filesystem>
#include <set>

#include "App/FileUtil.h"
#include "App/Log.h"
#include "App/ResourceFolders.h"
#include "Graphics/TDXmlUtil.h"
#include "Graphics/TextureManager.h"

namespace {

// Used both to file friend textures and to recognise them in UnloadSpriteKind, so the two places
// have to agree.
constexpr std::string_view kFriendKind = "friend";

// Null when the name is refused, the document has no root or the sprite cannot be built from it.
// The textures are read before the motions that show them, and are filed under textureKind.
std::shared_ptr<MotionSprite> ReadSpriteFile(std::string_view fileName, std::string_view textureKind) {
    if (!IsSafeResourceName(fileName)) {
        return nullptr;
    }
    XmlDocPtr doc = LoadXmlResource(fileName);
    xmlNode* root = XU_GetRoot(doc.get());
    if (root == nullptr) {
        return nullptr;
    }
    for (xmlNode* child = XU_FirstChildElement(root); child != nullptr; child = XU_NextElement(child)) {
        TextureManager::ReadResourceNode(child, textureKind);
    }
    return MotionSprite::FromXml(root, fileName);
}

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

}  // namespace

SpriteResourceManager& SpriteResourceManager::Get() {
    static SpriteResourceManager manager;
    return manager;
}

bool SpriteResourceManager::LoadSpriteXml(std::string_view fileName, std::string_view key) {
    if (sprites_.find(key) != sprites_.end()) {
        return true;
    }
    return ReloadSpriteXml(fileName, key);
}

// The new sprite is built completely before the map is touched, so a failed read leaves the old
// one registered. Holders of the old pointer go on showing the old sprite.
bool SpriteResourceManager::ReloadSpriteXml(std::string_view fileName, std::string_view key) {
    std::shared_ptr<MotionSprite> sprite = ReadSpriteFile(fileName, key);
    if (!sprite) {
        LogPrintf("Sprite error : %s not registered\n", std::string(fileName).c_str());
        return false;
    }
    // A rectangle set from the master table outlives a reload of the file.
    if (const auto old = sprites_.find(key); old != sprites_.end()) {
        sprite->SetTouchArea(old->second->GetTouchArea());
    }
    sprites_[std::string(key)] = std::move(sprite);
    return true;
}

bool SpriteResourceManager::SetTouchArea(std::string_view key, int x1, int y1, int x2, int y2) {
    const auto found = sprites_.find(key);
    if (found == sprites_.end()) {
        return false;
    }
    // Changes the shared sprite in place, so everyone already holding it sees the new rectangle.
    found->second->SetTouchArea({x1, y1, x2, y2});
    return true;
}

SpriteRect SpriteResourceManager::GetTouchArea(std::string_view key) const {
    const auto found = sprites_.find(key);
    return found != sprites_.end() ? found->second->GetTouchArea() : SpriteRect{};
}

MotionSpritePtr SpriteResourceManager::GetSprite(std::string_view key) const {
    const auto found = sprites_.find(key);
    return found != sprites_.end() ? found->second : nullptr;
}

bool SpriteResourceManager::HasMotion(std::string_view key, std::string_view motion) const {
    MotionSpritePtr sprite = GetSprite(key);
    return sprite && sprite->HasMotion(motion);
}

std::string SpriteResourceManager::KindOfSet(std::string_view setName, int part) {
    // Part 9 is tested first, or a hatchling set would get its own kind below. "effect_monster"
    // has to match exactly, while the other tests look for a word anywhere in the name.
    if (part == 9 && (Contains(setName, "hatchling") || setName == "effect_monster")) {
        return "dragon";
    }
    // Comes before the hatchling test, so a name with both words, such as "dragon_hatchling", is a
    // "dragon" for every part.
    if (Contains(setName, "dragon")) {
        return "dragon";
    }
    if (Contains(setName, "hatchling")) {
        return "hatchling";
    }
    return std::string(setName);
}

std::string SpriteResourceManager::PartFileName(std::string_view kind, int part, int costume,
                                                std::string_view extension) {
    char suffix[32];
    // "dragon", part 3, costume 12 and ".xml" give "dragon_03_012.xml". The widths are minimums,
    // so costume 10000 keeps its five digits, and the buffer has room for two ints of any value.
    std::snprintf(suffix, sizeof(suffix), "_%02d_%03d", part, costume);
    return std::string(kind) + suffix + std::string(extension);
}

MotionSpritePtr SpriteResourceManager::LoadPart(const PartKey& key) {
    const auto& [kind, part, costume, forFriend] = key;
    const std::string xmlFile = PartFileName(kind, part, costume, ".xml");
    std::shared_ptr<MotionSprite> sprite =
        ReadSpriteFile(xmlFile, forFriend ? kFriendKind : std::string_view(kind));
    if (sprite) {
        sprite->SetCostume(costume);
    }
    return sprite;
}

MotionSpritePtr SpriteResourceManager::GetPartSprite(int part, int costume, std::string_view setName,
                                                     bool forFriend) {
    if (part < 0 || part >= kPartCount || setName.empty()) {
        return nullptr;
    }
    // A set drawn from one file is its layer 0; its other layers may still come as part files (the
    // treasure chests carry their icons on layer 2), named after the set itself, never after a kind
    // it shares a word with. Most such sets have none, so a missing one is no error there.
    const bool whole = GetSprite(setName) != nullptr;
    if (whole && part == 0) return GetSprite(setName);
    // A whole set keeps its full name in the key, even with "dragon" in it; other names share the
    // entries of their kind.
    const PartKey key{whole ? std::string(setName) : KindOfSet(setName, part), part, costume, forFriend};
    const auto found = parts_.find(key);
    if (found != parts_.end()) {
        // May be null: a load that failed before is answered here without reading the file again.
        return found->second;
    }
    // Tested after the cache, so a costume outside the range is still found if RegisterPartSprite
    // put it there. Nothing is remembered for a refused one.
    if (costume < 0 || costume > kMaxLoadableCostume) {
        return nullptr;
    }
    if (whole && !LoadResourceFile(PartFileName(std::get<0>(key), part, costume, ".xml"))) {
        // Remembered so that the file is looked for once, not on each request. The entry lasts
        // until the kind is unloaded, the caches are cleared or a registration replaces it.
        parts_[key] = nullptr;
        return nullptr;
    }
    MotionSpritePtr sprite = LoadPart(key);
    parts_[key] = sprite;  // a failure is remembered as null
    return sprite;
}

bool SpriteResourceManager::RegisterPartSprite(std::string_view xmlFile, std::string_view setName, int part,
                                               int costume) {
    if (part < 0 || part >= kPartCount || !IsSafeResourceName(xmlFile)) {
        return false;
    }
    // Goes past ReadSpriteFile on purpose of its contract: the texture nodes are not read here, so
    // the textures have to be loaded already.
    XmlDocPtr doc = LoadXmlResource(xmlFile);
    std::shared_ptr<MotionSprite> sprite = MotionSprite::FromXml(XU_GetRoot(doc.get()), xmlFile);
    if (!sprite) {
        return false;
    }
    sprite->SetCostume(costume);
    // Replaces any entry there, a remembered failure included, and always files the part as the
    // player's own, not a friend's.
    parts_[PartKey{KindOfSet(setName, part), part, costume, false}] = std::move(sprite);
    return true;
}

// The kind is compared as given, without KindOfSet, so "western_dragon" does not count the parts
// filed under "dragon". A costume held both as a friend's and as the player's own counts once.
int SpriteResourceManager::GetCostumeCount(std::string_view kind, int part) const {
    std::set<int> costumes;
    for (const auto& [key, sprite] : parts_) {
        if (sprite && std::get<0>(key) == kind && std::get<1>(key) == part) {
            costumes.insert(std::get<2>(key));
        }
    }
    return static_cast<int>(costumes.size());
}

void SpriteResourceManager::UnloadSpriteKind(std::string_view kind) {
    const bool friends = kind == kFriendKind;
    // For "friend" the flag alone decides, whatever the kind. For another kind the friend entries
    // stay, since their textures are filed under "friend". Remembered failures go too, so those
    // files are tried again.
    std::erase_if(parts_, [&](const auto& item) {
        return friends ? std::get<3>(item.first)
                       : (!std::get<3>(item.first) && std::get<0>(item.first) == kind);
    });
    TextureManager::UnloadKind(kind);
}

// Empties only the two maps; unlike UnloadSpriteKind it does not ask TextureManager to unload
// anything.
void SpriteResourceManager::Clear() {
    sprites_.clear();
    parts_.clear();
}

int LoadSpriteAnimations() {
    // Collect names from every folder; each file is then read through the lookup (Caches first).
    constexpr std::string_view suffix = SpriteResourceManager::kExportSuffix;
    // A file present in several folders is listed once, and the lookup then decides which copy is
    // read.
    std::set<std::string> names;
    const ResourceFolders& folders = ResourceFolders::Get();
    for (const std::string& folder : {folders.Bundle(), folders.Documents(), folders.Caches()}) {
        std::error_code error;
        if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
            continue;
        }
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            // The name has to be longer than the suffix, or a file called just "_Export.xml" would
            // register under an empty key.
            if (name.size() > suffix.size() && name.ends_with(suffix) && entry.is_regular_file(error)) {
                names.insert(name);
            }
        }
    }
    int loaded = 0;
    for (const std::string& name : names) {
        // "boat_Export.xml" has 15 characters and the suffix 11, so the first 4 remain: "boat".
        const std::string key = name.substr(0, name.size() - suffix.size());
        // Reloading rather than loading lets a second call pick up files patched since the first.
        // Files that fail are left out of the returned count.
        loaded += SpriteResourceManager::Get().ReloadSpriteXml(name, key) ? 1 : 0;
    }
    return loaded;
}

int LoadUpdateAnimation() {
    // Does not read the file when "update" is already registered, as it is once
    // LoadSpriteAnimations has loaded the same file.
    SpriteResourceManager::Get().LoadSpriteXml("update_Export.xml", "update");
    return 1;
}
