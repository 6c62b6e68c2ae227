// The island scene's display: turn panels, box and item icons, the dragon's sprite, motion
// restarts, the info banner and the minimap's hop animation.
#include <array>
#include <cmath>
#include <iterator>

#include "Data/DataManager.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/Adventure/SceneAdventureMain.h"
#include "State/DragonData.h"
#include "State/DragonRace.h"
#include "State/MasterRows.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/Sprite.h"
#include "UI/UIPanel.h"
#include "UI/UIPanelImage.h"
#include "UI/UISpriteBox.h"
#include "UI/UIStatic.h"

namespace {

constexpr const char* kAdvBoxSet = "effect_treasurebox";
constexpr int32_t kAdvIconLayer = 2;
// Six dots of 12 ticks each end at tick 72, and kMinimapCursorTick is the tick after that.
// Changing the dot count or their ticks means changing it as well.
constexpr int32_t kAdvDotsPerHop = 6;
constexpr int32_t kAdvDotTicks = 12;
constexpr int32_t kAdvDotLift = 10;
constexpr int32_t kAdvCursorShift = 72;

// The dragon-ball icons of "BALL2" by value from 6500: a cycle after the first.
constexpr int32_t kAdvBallParts[] = {25, 26, 29, 28, 23, 26, 29, 28, 23, 26, 29, 28, 23};
constexpr int32_t kAdvFirstBall = 6500;

// The icon number a collection item's picture carries in the three characters before ".png".
int32_t AdvCollectionIconPart(int32_t itemId) {
    // A picture name ending in "042.png" gives 42. A missing row, another ending or a character
    // that is no digit gives 0, the same part as an unknown kind.
    const CollectionItemMasterRecord* row = FindMasterRow(&DataManager::collectionItems, itemId);
    if (row == nullptr) return 0;
    const std::string& image = row->image;
    const std::string suffix = ".png";
    // The length is checked first, since the unsigned subtractions below would wrap on a shorter
    // name.
    if (image.size() < suffix.size() + 3 ||
        image.compare(image.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    int32_t part = 0;
    for (size_t i = image.size() - suffix.size() - 3; i < image.size() - suffix.size(); ++i) {
        if (image[i] < '0' || image[i] > '9') return 0;
        part = part * 10 + (image[i] - '0');
    }
    return part;
}

// The pointer leads into the widget's own sprite, so it is good only as long as the widget lives.
// Null or another kind of widget gives null.
Sprite* AdvSpriteOf(UIElement* widget) {
    auto* box = dynamic_cast<UISpriteBox*>(widget);
    return box != nullptr ? &box->GetSprite() : nullptr;
}

}  // namespace

// Null when pnl_main or the numbered panel is missing, or when that child is not a UIPanel.
UIPanel* SceneAdventureMain::GetTurnPanel(int32_t panel) const {
    const UIElement* main = SceneManager::FindChildByName(this, "pnl_main", true);
    if (main == nullptr) return nullptr;
    return dynamic_cast<UIPanel*>(
        SceneManager::FindChildByName(main, "pnl_turn_" + std::to_string(panel), false));
}

// Gives the part number SetTreasureBoxIcon puts on the icon layer. The value matters only for
// "COLLECTION_ITEM" and "BALL2".
int32_t SceneAdventureMain::GetItemIconPart(const std::string& kind, int32_t value) {
    if (kind == "GOLD") return 14;
    if (kind == "CASH") return 15;
    if (kind == "FOBJECT" || kind == "LAIR") return 4;
    if (kind == "COLLECTION_ITEM") return AdvCollectionIconPart(value);
    if (kind == "TOWN_XP") return 16;
    if (kind == "HEART") return 3;
    if (kind == "DRAGON_XP") return 1;
    if (kind == "BALL2") {
        // 6504 has offset 4 and gives part 23; 6512 is the last value in the table, and values
        // outside it fall back to 25.
        const int32_t offset = value - kAdvFirstBall;
        return offset >= 0 && offset < static_cast<int32_t>(std::size(kAdvBallParts)) ? kAdvBallParts[offset]
                                                                                      : 25;
    }
    return 0;  // "POISON" and every other kind
}

void SceneAdventureMain::SetTreasureBoxIcon(UIElement* box, int32_t part) {
    Sprite* sprite = AdvSpriteOf(box);
    if (sprite == nullptr) return;
    // The layers other than the icon's are set to part 0.
    std::array<int, SpriteLayers::kCostumeLayers> parts{};
    parts[kAdvIconLayer] = part;
    sprite->SetSpriteSet(kAdvBoxSet);
    sprite->SetParts(parts, kAdvBoxSet);
}

// Puts the same picture on the item and on its small island, but shows or hides only the item. A
// poisoned box is drawn as "POISON", which hides what it holds until the flag is cleared. The
// widgets are those of currentPanel whatever the index, so the caller has to pass an index that
// belongs there.
void SceneAdventureMain::ShowIslandItem(int32_t slot, int32_t index, bool shown) {
    const AdventureBoardEntry entry = BoardEntry(index);
    const int32_t part = GetItemIconPart(entry.poisoned ? "POISON" : entry.kind, entry.value);
    UIElement* item = PanelWidget(currentPanel, "ani_item_" + std::to_string(slot));
    SetTreasureBoxIcon(item, part);
    ShowIfPresent(item, shown);
    SetTreasureBoxIcon(PanelWidget(currentPanel, "ani_island_" + std::to_string(slot)), part);
}

void SceneAdventureMain::PlayDragonMotion(const char* motion, int32_t panel) {
    Sprite* sprite = AdvSpriteOf(PanelWidget(panel, "ani_dragon"));
    if (sprite == nullptr || adventureDragon == nullptr) return;
    // A race other than kWesternRace uses the eastern set; a grown western dragon gets
    // "western_dragon". The costume is applied for that same set, so both calls take one name.
    const std::string set = std::string(adventureDragon->race != kWesternRace ? "eastern_" : "western_") +
                            (adventureDragon->IsHatchling() ? "hatchling" : "dragon");
    sprite->SetSpriteSet(set);
    sprite->SetParts(adventureDragon->costume, set);
    sprite->SetMotion(motion);
}

void SceneAdventureMain::PlaySpriteMotion(Sprite& sprite, const char* motion) {
    sprite.ReloadSetAndSetMotion(motion);
}

void SceneAdventureMain::PlayWidgetMotion(UIElement* box, const char* motion) {
    if (Sprite* sprite = AdvSpriteOf(box)) PlaySpriteMotion(*sprite, motion);
}

void SceneAdventureMain::SetWidgetImage(UIElement* widget, const std::string& image) {
    auto* picture = dynamic_cast<UIPanelImage*>(widget);
    if (picture == nullptr) return;
    // The minimap's dots live on the UI sheet, filed under its prefix, which only GetTexture tries.
    RC_TEXTURE* texture = TextureManager::GetTexture(image);
    if (texture == nullptr) texture = TextureManager::GetSpriteTexture(image);
    picture->SetTexture(texture, false, false, true);
    // UpdateMinimap reads this name back to see whether a dot is still lifted, so it has to change
    // together with the texture.
    picture->SetImageName(image);
}

// The banner fields must hold the resting layout before this runs, as nothing is read from the
// widgets.
void SceneAdventureMain::ResetInfoBanner() {
    if (auto* info = dynamic_cast<UIStatic*>(SceneWidget("txt_info"))) info->SetFontSize(bannerFontSize);
    if (UIElement* banner = SceneWidget("img_bottom_txt")) {
        banner->SetPosition(bannerX, bannerY);
        banner->SetSize(bannerWidth, bannerHeight);
    }
}

// Sizes are worked out from the resting layout, not the current one, so calls on successive frames
// do not add up. At factor 1.1 a banner 400 wide becomes 440 and moves left by about 20, which
// keeps it centred.
void SceneAdventureMain::PopInfoBanner(float factor) {
    if (auto* info = dynamic_cast<UIStatic*>(SceneWidget("txt_info")))
        info->SetFontSize(static_cast<int32_t>(static_cast<float>(bannerFontSize) * factor));
    if (UIElement* banner = SceneWidget("img_bottom_txt")) {
        const double shift = (static_cast<double>(factor) - 1.0) * bannerWidth / 2.0;
        banner->SetPosition(static_cast<int32_t>(bannerX - shift), bannerY);
        banner->SetSize(static_cast<int32_t>(static_cast<float>(bannerWidth) * factor),
                        static_cast<int32_t>(static_cast<float>(bannerHeight) * factor));
    }
}

// Plays one tick of the hop to currentPanel and then stands still until EnterJump resets
// minimapTick. Each dot is lifted in the middle of its 12 ticks and put back at their end: dot 0
// at ticks 6 and 12, dot 5 at 66 and 72.
void SceneAdventureMain::UpdateMinimap() {
    const int32_t t = minimapTick;
    if (t > kMinimapCursorTick) return;
    // The dots are numbered by the hop: the way to panel 3 uses group 2, the way to panel 1 group
    // 0.
    const int32_t group = currentPanel - 1 < 1 ? 0 : currentPanel - 1;
    const UIElement* map = SceneWidget("pnl_map");
    const UIPoint origin = map != nullptr ? map->GetAbsolutePosition() : UIPoint{};
    const auto dot = [&](int32_t n) {
        return SceneWidget(("img_map_small_" + std::to_string(group) + "_" + std::to_string(n)).c_str());
    };
    // Positions are read as absolute but set relative to pnl_map, so its origin is taken off. The
    // shift applies to both axes.
    const auto moveBy = [&](UIElement* widget, int32_t d) {
        const UIPoint at = widget->GetAbsolutePosition();
        widget->SetPosition(at.x - origin.x + d, at.y - origin.y + d);
    };
    const int32_t lastDotTick = kAdvDotsPerHop * kAdvDotTicks;
    if (t <= lastDotTick && t % kAdvDotTicks == kAdvDotTicks / 2) {
        if (UIElement* passing = dot(t / kAdvDotTicks)) {
            SetWidgetImage(passing, kDotPassing);
            moveBy(passing, -kAdvDotLift);
        }
    }
    if (t <= lastDotTick && t > 0 && t % kAdvDotTicks == 0) {
        // Tick 12 already divides to 1, so one is taken off to reach dot 0, whose turn has just
        // ended.
        if (UIElement* passed = dot(t / kAdvDotTicks - 1)) {
            const auto* picture = dynamic_cast<UIPanelImage*>(passed);
            // Only a dot that was lifted while passing goes back down.
            if (picture != nullptr && picture->GetImageName() == kDotPassing) moveBy(passed, kAdvDotLift);
            SetWidgetImage(passed, kDotPassed);
        }
    }
    if (t == kMinimapCursorTick) {
        UIElement* reached = SceneWidget(("img_map_big_" + std::to_string(currentPanel)).c_str());
        UIElement* cursor = SceneWidget("ani_map_cursor");
        if (reached != nullptr) SetWidgetImage(reached, kDotReached);
        // The cursor moves only sideways, to the marker just reached; without that marker it stays
        // in place but still gets its motion and is shown.
        if (cursor != nullptr) {
            if (reached != nullptr)
                cursor->SetPosition(reached->GetAbsolutePosition().x - origin.x - kAdvCursorShift,
                                    cursor->GetPosition().y);
            PlayWidgetMotion(cursor, GroupPoisoned(currentPanel - 1) ? "minimap_red" : "minimap_blue");
            cursor->SetRender(true);
        }
    }
    // After the cursor tick this becomes 74, which the check at the top turns away.
    minimapTick = t + 1;
}
