/*
 * Holds the steps shared in building a horizontal list of town cards. A caller creates or clears
 * the panel, and for each town fills the header, stands the dragon, sets the help mark and places
 * the unit; finishing the panel loads it and restores its scroll. The functions keep no state
 * between calls. Most look up a unit's children by name and pass over those that are absent, so
 * templates may leave some out.
 */
#include "Scene/GameScene/FieldPanels/FriendListUnits.h"

#include <algorithm>
#include <memory>
#include <string>

#include "App/LocalizedTextTable.h"
#include "Graphics/TextureManager.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/FieldCore/FieldHudWidgets.h"
#include "State/DragonData.h"
#include "State/DragonRace.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/UIPanelImage.h"
#include "UI/UIScrollablePanel.h"
#include "UI/UISpriteBox.h"

namespace {

constexpr float kHatchlingScale = 1.2f;
constexpr float kAdultScale = 0.7f;
// The fifth costume part of an eastern dragon lifts it: its box draws lower.
constexpr size_t kEasternLiftPart = 4;
constexpr int32_t kEasternLiftOffset = 10;

}  // namespace

void ShowUnitPicture(UIElement* widget, const std::string& image) {
    auto* picture = dynamic_cast<UIPanelImage*>(widget);
    if (picture == nullptr) return;
    RC_TEXTURE* texture = TextureManager::GetTexture(image);
    // The second lookup runs only when the first finds no texture; its result is used as it is,
    // even if null.
    if (texture == nullptr) texture = TextureManager::GetSpriteTexture(image);
    picture->SetTexture(texture, false, false, true);
    picture->SetImageName(image);
}

void FillUnitHeader(const UIElement& unit, const TownObject& town, std::string_view levelKey) {
    ShowUnitPicture(unit.GetChild("kakaofriend"), kPlatformFriendPicture);
    ShowUnitPicture(unit.GetChild("profile_image"), kStockProfilePicture);
    ShowChildIfPresent(&unit, "remove_back", false);
    ShowChildIfPresent(&unit, "remove_icon", false);
    // The label is the localized text for levelKey with the number appended, so the caller chooses
    // the wording before the level.
    if (UIElement* level = unit.GetChild("town_level"))
        level->SetText(GetText(levelKey) + std::to_string(town.level));
    if (UIElement* name = unit.GetChild("town_name")) name->SetText(town.nickname);
}

void StandUnitDragon(const UIElement& unit, const TownObject& town) {
    auto* box = dynamic_cast<UISpriteBox*>(unit.GetChild("dragon_sprite"));
    const DragonData* dragon = town.GetDragonData(town.GetMasterDragonNo());
    // Without a sprite box or a master dragon the unit stays as its template made it.
    if (box == nullptr || dragon == nullptr) return;
    const std::string set = dragon->GetSpriteSet();
    Sprite& sprite = box->GetSprite();
    sprite.SetSpriteSet(set);
    sprite.SetParts(dragon->costume, set);
    sprite.SetMotion("stand_00");
    // The shifts are relative to the current position, so this must run once per fresh unit; a
    // second call would move the box again. From (50, 40) a hatchling's box goes to (47, 25), an
    // eastern adult's to (10, 40) and a western adult's to (43, 40). Adults of another race keep
    // the template's position and scale.
    const UIPoint at = box->GetPosition();
    // Checked before the race, so a hatchling of either race gets the hatchling placing.
    if (dragon->IsHatchling()) {
        box->SetPosition(at.x - 3, at.y - 15);
        box->spriteScale = kHatchlingScale;
    } else if (dragon->race == kEasternRace) {
        box->SetPosition(at.x - 40, at.y);
        box->spriteScale = kAdultScale;
        // The costume must have at least five entries, as index 4 is read here; a non-zero part
        // adds 10 to the offset already set.
        if (dragon->costume[kEasternLiftPart] != 0) box->spriteOffset.y += kEasternLiftOffset;
    } else if (dragon->race == kWesternRace) {
        box->SetPosition(at.x - 7, at.y);
        box->spriteScale = kAdultScale;
    }
}

void ShowUnitHelpMark(const UIElement& unit, const TownObject& town, bool helpAllowed) {
    // Both pictures are hidden first, so each early exit leaves the unit without a mark.
    ShowChildIfPresent(&unit, "arbeit_image", false);
    ShowChildIfPresent(&unit, "arbeit_disable_image", false);
    const TownObject* own = GameStateManager::Get().GetMyTown();
    if (!helpAllowed || own == nullptr || own->arbeitPoints < 1 || town.arbeitRemainCount < 1) return;
    // With points and host helps left, 2 remaining objects show "arbeit_image" and 0 show the
    // disabled picture.
    ShowChildIfPresent(&unit, town.arbeitRemainObjects >= 1 ? "arbeit_image" : "arbeit_disable_image", true);
}

bool IsPlatformFriend(const TownObject& town) {
    const auto& friends = TandrelManager::Get().platformFriends;
    // Matches by memberNo, not by the accountNo that names the list units.
    return std::any_of(friends.begin(), friends.end(), [&](const TandrelManager::PlatformFriend& entry) {
        return entry.memberNo == town.memberNo;
    });
}

void PlaceListUnit(UIElement& unit, int32_t index, int32_t account) {
    // The index gives the place in the row: at width 150, index 2 stands at x 300. Units must
    // share one width to meet without gaps or overlaps.
    unit.SetPosition(static_cast<int32_t>(static_cast<float>(index) * unit.GetWidth()), 0);
    unit.SetName(kFriendUnitPrefix + std::to_string(account));
    unit.SetTag(kFriendUnitTag);
    unit.Load();
}

void ClearListPanel(UIScrollablePanel& panel) {
    panel.DeleteAllChildren();
    // Deleting the children is paired with a reset of the bounds, so that the next units grow the
    // content from zero.
    panel.SetContentBounds(0, 0, 0, 0);
}

UIScrollablePanel* CreateListPanel(UIPanel* subPanel, std::string_view name) {
    if (subPanel == nullptr) return nullptr;
    std::unique_ptr<UIElement> created = SceneManager::Get().CreateUIElement(kFriendListGroup, name);
    auto* panel = dynamic_cast<UIScrollablePanel*>(created.get());
    // Returning before the removal below means a failed creation leaves the sub-panel's existing
    // children untouched.
    if (panel == nullptr) return nullptr;
    subPanel->RemoveChild(name);  // a stray panel of that name would hide the new one from look-ups
    subPanel->AddChild(std::move(created));
    return panel;
}

void FinishListPanel(UIScrollablePanel& panel, bool shown, int32_t scrollX) {
    panel.Load();
    // The offset is restored after Load, when the new units are in place; the vertical offset
    // keeps its current value.
    panel.SetScrollOffset(scrollX, panel.GetScrollOffset().y);
    panel.SetRender(shown);
}
