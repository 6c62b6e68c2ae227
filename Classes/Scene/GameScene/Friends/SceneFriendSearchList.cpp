// The friend search screen's strip: a reply page merged into it, and one unit per player.
#include <memory>

#include "App/LocalizedTextTable.h"
#include "Scene/GameScene/Common/ProfileImageManager.h"
#include "Scene/GameScene/FieldPanels/FriendListUnits.h"
#include "Scene/GameScene/Friends/SceneFriendSearch.h"
#include "State/DragonData.h"
#include "State/DragonRace.h"
#include "State/GameStateManager.h"
#include "State/TandrelInfo.h"
#include "UI/SceneManager.h"
#include "UI/UIScrollablePanel.h"
#include "UI/UISpriteBox.h"

namespace friend_search_list {
constexpr const char* kTextSource = "SceneFriendSearch";
constexpr float kHatchlingScale = 1.2f;

// A freshly received row: its profile replaces the cached one and its portrait is asked for.
FriendEntry ReadSearchRow(const PropertyTree& element) {
    FriendEntry entry = FriendEntry::Read(element);
    RegisterFriendEntryProfile(element, entry.accountNo);
    return entry;
}

// A placed unit asks its portrait from the cached profile: a portrait already on disk is announced
// at once, and the row's own request came before its unit existed.
void AskUnitPicture(int32_t accountNo) {
    const auto& profiles = GameStateManager::Get().profiles;
    const auto found = profiles.find(accountNo);
    if (found != profiles.end() && !found->second.profileImageKey.empty())
        ProfileImageManager::Get().RequestProfileImage(accountNo, found->second.profileImageKey, -1);
}

// The master dragon in "dragon_sprite", shifted by its stage and race as the unit was drawn for.
void StandSearchDragon(UIElement& unit, const FriendEntry& entry, bool rebuilt) {
    auto* box = dynamic_cast<UISpriteBox*>(unit.GetChild("dragon_sprite"));
    if (box == nullptr) return;
    const std::string set = GetDragonSpriteSet(entry.dragonRace, entry.dragonIsHatchling);
    Sprite& sprite = box->GetSprite();
    sprite.SetSpriteSet(set);
    sprite.SetParts(entry.dragonCostume, set);
    sprite.SetMotion("stand_00");
    const UIPoint at = box->GetPosition();
    if (entry.dragonIsHatchling) {
        box->SetPosition(at.x - (rebuilt ? 10 : 3), rebuilt ? at.y : at.y - 15);
        box->spriteScale = kHatchlingScale;
    } else if (entry.dragonRace == kEasternRace) {
        box->SetPosition(at.x - 23, at.y);
    } else if (entry.dragonRace == kWesternRace) {
        box->SetPosition(at.x - 10, at.y);
    }
}
}  // namespace friend_search_list

void SceneFriendSearch::ApplyList(const PropertyTree& data) {
    using namespace friend_search_list;
    const FriendListPaging::Merge merge = paging.MergePage(data, ReadSearchRow);
    // Units of a reply and units rebuilt from the cache are labelled and placed differently.
    const bool rebuilt = merge.fromCache;
    if (merge.firstPage) DropListPanel();
    if (listPanel == nullptr) MakeListPanel();
    if (merge.showEmptyMessage) {
        SceneManager::Get().ShowBox(OkNotice(::GetText(kTextSource, 0)));
    }
    if (listPanel == nullptr || !merge.showPanel) return;
    for (size_t i = 0; i < merge.units.size(); ++i) {
        const FriendEntry& entry = merge.units[i];
        PlaceUnit(entry, merge.firstIndex + static_cast<int32_t>(i), rebuilt);
        AskUnitPicture(entry.accountNo);
    }
    listPanel->SetRender(true);
}

void SceneFriendSearch::PlaceUnit(const FriendEntry& entry, int32_t index, bool rebuilt) {
    using namespace friend_search_list;
    std::unique_ptr<UIElement> unit = SceneManager::Get().CreateUIElement(kName, "Unit_FriendSearch");
    if (unit == nullptr) return;
    unit->SetRender(true);
    if (UIElement* level = unit->GetChild("town_level"))
        level->SetText(::GetText(kTextSource, rebuilt ? 2 : 1) + std::to_string(entry.townLevel));
    if (UIElement* name = unit->GetChild("town_name")) name->SetText(entry.nickname);
    // The stock portrait stands until the player's own arrives.
    ShowUnitPicture(unit->GetChild("profile_image"), kStockProfilePicture);
    StandSearchDragon(*unit, entry, rebuilt);
    unitWidth = unit->GetSize().width;
    const std::string unitName = kUnitPrefix + std::to_string(entry.accountNo);
    unit->SetName(unitName);
    unit->SetTag(kUnitTag);
    unit->SetPosition(index * unitWidth, 0);
    unit->Load();
    listPanel->AddChild(std::move(unit), true);
}
