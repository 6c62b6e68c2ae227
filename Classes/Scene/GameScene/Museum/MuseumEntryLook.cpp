/*
 * Builds the texts and the posed dragon that the museum's screens share, along with null-tolerant
 * widget lookups. Nothing is stored here: results depend on the arguments and, for the level, on
 * the current town. ShowTargetDragon picks its sprites through SpriteSetFor, and the lookups chain
 * through FindIn, so one missing widget ends in null.
 */
#include "Scene/GameScene/Museum/MuseumEntryLook.h"

#include <cstdint>

#include "Data/MuseumMasterRecord.h"
#include "Data/MuseumRewardSlot.h"
#include "Data/OBJECT_KIND.h"
#include "State/DragonRace.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/Sprite.h"
#include "UI/UISpriteBox.h"

namespace museum_look {
namespace {
// Index into display_costume; a value other than 0 there means the dragon stands on a cloud.
constexpr int kCloudPart = 4;

// The id counts only for currencies: currency 1 with amount 50 reads "c 50".
const char* Prefix(const MuseumRewardSlot& slot) {
    if (slot.type == OBJECT_KIND_TOWN_XP) return "t ";
    if (slot.type != OBJECT_KIND_CURRENCY) return "";
    switch (slot.id) {
        case 0:
            return "g ";
        case 1:
            return "c ";
        case 2:
            return "e ";
        case 3:
            return "m ";
        default:
            return "";
    }
}
}  // namespace

std::string RewardText(const MuseumRewardSlot& slot) { return Prefix(slot) + std::to_string(slot.amount); }

std::string SpriteSetFor(bool hatchling, int32_t race) {
    const char* side = race != kWesternRace ? "eastern" : "western";
    return std::string(side) + (hatchling ? "_hatchling" : "_dragon");
}

void ShowTargetDragon(UISpriteBox& box, const MuseumMasterRecord& entry) {
    const std::string set = SpriteSetFor(entry.dragon_is_hatchling, entry.dragon_race);
    const bool cloud = entry.display_costume[kCloudPart] != 0;
    Sprite& sprite = box.GetSprite();
    sprite.SetSpriteSet(set);
    sprite.SetParts(entry.display_costume, set);
    sprite.SetMotion(entry.dragon_race != kWesternRace && cloud ? "cloud_stand_museum" : "stand_museum");
    sprite.SetPaused(true);
    // The offsets are added to the current position, so a second call without a reset moves the
    // box again. An adult eastern dragon at (100, 100) goes to (60, 115) with a cloud and (60, 90)
    // without.
    const UIPoint at = box.GetPosition();
    if (entry.dragon_is_hatchling) {
        box.SetPosition(at.x + 5, at.y - 10);
    } else if (entry.dragon_race == kWesternRace) {
        box.SetPosition(at.x + 17, at.y - 6);
    } else if (entry.dragon_race == kEasternRace) {
        box.SetPosition(at.x - 40, cloud ? at.y + 15 : at.y - 10);
    }
    box.spriteScale = entry.dragon_is_hatchling ? 1.5f : 1.0f;
}

UIElement* FindIn(const UIElement* panel, std::string_view name) {
    return panel != nullptr ? SceneManager::FindChildByName(panel, name, true) : nullptr;
}

UIElement* FindPath(const UIElement* root, std::initializer_list<std::string_view> path) {
    const UIElement* at = root;
    // Once a step is missing, FindIn keeps returning null for the rest; an empty path gives the
    // root itself.
    for (std::string_view name : path) at = FindIn(at, name);
    return const_cast<UIElement*>(at);
}

int32_t OwnLevel() {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    return own != nullptr ? own->level : 0;
}

void HidePopupEffect(const UIElement* panel, const Drawable* ended) {
    // The cast also gives null for a null or non-sprite drawable, so both are ignored.
    const auto* sprite = dynamic_cast<const Sprite*>(ended);
    if (sprite == nullptr || sprite->GetCurrentMotion().name != "popup") return;
    ShowIfPresent(FindIn(panel, "ani_popup"), false);
}
}  // namespace museum_look
