#pragma once
// The registry of sprites: exported animation sprites by key (LoadSpriteXml), their touch
// rectangles, and the cache of part sprites of layered sprites by (kind, part, costume), loaded
// from "%s_%02d_%03d.xml" and ".png" on first use. Sprites are handed out as shared pointers, so
// unloading a kind never pulls a sprite from under a drawable that still shows it.
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "Graphics/MotionSprite.h"

class SpriteResourceManager {
public:
    // A sprite file's name ends with this; the sprite is registered under the name without it.
    static constexpr std::string_view kExportSuffix = "_Export.xml";

    static SpriteResourceManager& Get();

    static constexpr int kPartCount = 14;
    static constexpr int kMaxLoadableCostume = 10000;

    // Registers the sprite description file under the key; does nothing when the key is known.
    // False when the file is missing, damaged or refused (nothing is registered then).
    bool LoadSpriteXml(std::string_view fileName, std::string_view key);
    // Reads the file again and replaces what the key holds (patched files); a touch rectangle
    // already set for the key stays.
    bool ReloadSpriteXml(std::string_view fileName, std::string_view key);
    // Replaces the touch rectangle of a registered sprite; false (nothing changed) for an unknown key.
    bool SetTouchArea(std::string_view key, int x1, int y1, int x2, int y2);
    // The touch rectangle of the key; (0, 0, 0, 0) when none.
    SpriteRect GetTouchArea(std::string_view key) const;
    MotionSpritePtr GetSprite(std::string_view key) const;
    bool HasMotion(std::string_view key, std::string_view motion) const;

    // The part sprite of part 0-13 and a costume for a kind or sprite-set name. A key registered by
    // LoadSpriteXml answers part 0 with its sprite and nothing for other parts. Other names are
    // normalised to their kind (KindOfSet); costumes 0-10000 are loaded on first use and a failure
    // is remembered; other costumes are only looked up. Friend sprites are cached apart, so
    // unloading the kind "friend" leaves the player's own sprites alone.
    MotionSpritePtr GetPartSprite(int part, int costume, std::string_view setName, bool forFriend = false);
    // Reads the motion frames of a part sprite whose textures are loaded and caches them.
    bool RegisterPartSprite(std::string_view xmlFile, std::string_view setName, int part, int costume);
    // How many costumes of the kind and part the cache holds (failures not counted).
    int GetCostumeCount(std::string_view kind, int part) const;
    // Drops every part sprite of the kind ("friend": every friend sprite) and its textures.
    void UnloadSpriteKind(std::string_view kind);
    void Clear();

    // "western_dragon" -> "dragon", "eastern_hatchling" -> "hatchling" (part 9 -> "dragon"),
    // "effect_monster" part 9 -> "dragon"; other names stay as they are.
    static std::string KindOfSet(std::string_view setName, int part);
    // The part files of a kind, part and costume: "%s_%02d_%03d" + extension.
    static std::string PartFileName(std::string_view kind, int part, int costume, std::string_view extension);

private:
    using PartKey = std::tuple<std::string, int, int, bool>;  // kind, part, costume, friend

    MotionSpritePtr LoadPart(const PartKey& key);

    std::map<std::string, std::shared_ptr<MotionSprite>, std::less<>> sprites_;
    std::map<PartKey, MotionSpritePtr> parts_;  // null: loading failed, not tried again
};

// Registers every "*_Export.xml" file found in the bundle, Documents and Caches under its name
// without the suffix, reading each through the resource lookup so patched copies win.
int LoadSpriteAnimations();
// Registers "update_Export.xml" under the key "update"; returns 1.
int LoadUpdateAnimation();
