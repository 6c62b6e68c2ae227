/*
 * Lays out a quest's rewards as item boxes in the slots of a quest panel. PlaceQuestRewardBoxes
 * takes the reward list, and its length picks the template layout or the smaller compact one.
 * RewardPlaces works out the positions, Slot finds or makes each slot, and RefreshBox gives it a
 * new empty box to fill. The same group can be filled again for another quest, since slots left
 * from a longer list are emptied and hidden.
 */
#include "Scene/GameScene/Common/QuestRewardBoxes.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Scene/GameScene/Common/QuestRewardTable.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "UI/SceneManager.h"
#include "UI/UIPanel.h"

namespace {
constexpr const char* kQuestListGroup = "QuestList";
constexpr const char* kRewardPanelLeftovers[] = {"reward_image", "money_count", "item_back", "item_count"};
// The compact box draws field objects and items at this share of their size.
constexpr float kCompactScale = 0.75f;
// The side of the compact box ("pnl_item_compact").
constexpr int32_t kCompactSide = 76;

// Indexes start at 0 and the names at 1: index 0 is "Reward1Panel_QuestList".
std::string SlotName(int32_t index) { return "Reward" + std::to_string(index + 1) + "Panel_QuestList"; }

// The slot's place in the template; slots past the template's stand on the first one's.
UIPoint TemplatePlace(int32_t index) {
    // The place is read from a newly made copy that is then thrown away, because an earlier
    // PlaceQuestRewardBoxes may have moved the group's own slots.
    const int32_t from = index < kQuestRewardTemplateSlots ? index : 0;
    const std::unique_ptr<UIElement> slot =
        SceneManager::Get().CreateUIElement(kQuestListGroup, SlotName(from));
    return slot != nullptr ? slot->GetPosition() : UIPoint{};
}

// The group's slot `index`, made from the first slot's template when the template has none.
UIPanel* Slot(UIPanel& group, int32_t index) {
    const std::string name = SlotName(index);
    if (auto* panel = dynamic_cast<UIPanel*>(group.GetChild(name))) return panel;
    // A slot the template should have is not made up here; the caller passes over it.
    if (index < kQuestRewardTemplateSlots) return nullptr;
    std::unique_ptr<UIElement> made = SceneManager::Get().CreateUIElement(kQuestListGroup, SlotName(0));
    auto* panel = dynamic_cast<UIPanel*>(made.get());
    if (panel == nullptr) return nullptr;
    // The copy arrives with the first slot's name. Renamed, it is found by GetChild the next time
    // instead of being made again.
    panel->SetName(name);
    group.AddChild(std::move(made));
    return panel;
}

// Puts a fresh item box of the template element into the slot, hidden until filled.
void RefreshBox(UIPanel& slot, const char* element) {
    // The old box goes first, so a slot filled repeatedly keeps a single "pnl_item".
    slot.RemoveChild("pnl_item");
    std::unique_ptr<UIElement> created = SceneManager::Get().CreateUIElement("UtilityUI3", element);
    if (auto* box = dynamic_cast<UIPanel*>(created.get())) {
        box->RemoveChild("NewImage_item");
        box->SetButton(false);
        // Both box sizes get the same name, so the removal above and the caller's look-up work
        // whichever element was used.
        box->SetName("pnl_item");
        box->SetTag("pnl_item");
        box->SetPosition(0, 0);
        slot.AddChild(std::move(created));
    }
    slot.SetRender(false);
}

// The places of `count` rewards: the template's two rows of two, or compact rows of three centred
// in the reward area.
std::vector<UIPoint> RewardPlaces(const UIPanel& group, int32_t count) {
    std::vector<UIPoint> places;
    if (count <= kQuestRewardTemplateSlots) {
        const UIPoint first = TemplatePlace(0), second = TemplatePlace(1);
        for (int32_t i = 0; i < count; ++i) {
            // With 3 rewards, index 2 is alone in its row and moves by half the distance between
            // places 0 and 1; with 4, none moves.
            UIPoint at = TemplatePlace(i);
            // A row's single reward sits in the middle of the row's two places.
            if (i % 2 == 0 && i + 1 == count) at.x += (second.x - first.x) / 2;
            places.push_back(at);
        }
        return places;
    }
    const UIElement* area = SceneManager::FindChildByName(&group, "reward_back_image", true);
    const UIElement* back = group.GetChild("Background_QuestList");
    const UIPoint origin = back != nullptr ? back->GetPosition() : UIPoint{};
    const UIPoint areaAt = area != nullptr ? area->GetPosition() : TemplatePlace(0);
    const UISize areaSize = area != nullptr ? area->GetSize() : UISize{};
    // Rounds up: with three columns, 5 rewards give (5 + 2) / 3 = 2 rows and 7 give 3.
    const int32_t rows = (count + kQuestRewardCompactColumns - 1) / kQuestRewardCompactColumns;
    const int32_t side = kCompactSide;
    // The pitch runs from one box's edge to the same edge of the next, so the last box adds its
    // full side.
    const int32_t width = (kQuestRewardCompactColumns - 1) * kQuestRewardCompactPitch + side;
    const int32_t height = (rows - 1) * kQuestRewardCompactPitch + side;
    const int32_t left = origin.x + areaAt.x + (areaSize.width - width) / 2;
    // Rows taller than the area start at its top edge instead of above it.
    const int32_t top = origin.y + areaAt.y + std::max(0, (areaSize.height - height) / 2);
    for (int32_t i = 0; i < count; ++i) {
        places.push_back({left + (i % kQuestRewardCompactColumns) * kQuestRewardCompactPitch,
                          top + (i / kQuestRewardCompactColumns) * kQuestRewardCompactPitch});
    }
    return places;
}
}  // namespace

void DropQuestRewardLeftovers(UIPanel& group) {
    for (int32_t index = 0; index < kQuestRewardTemplateSlots; ++index) {
        auto* panel = dynamic_cast<UIPanel*>(group.GetChild(SlotName(index)));
        if (panel == nullptr) continue;
        for (const char* leftover : kRewardPanelLeftovers) panel->RemoveChild(leftover);
    }
}

void PlaceQuestRewardBoxes(UIPanel& group, const QuestMasterRecord& quest) {
    const std::vector<QuestRewardEntry> rewards = QuestRewardsOf(quest);
    const auto count = static_cast<int32_t>(rewards.size());
    const bool compact = count > kQuestRewardTemplateSlots;
    const std::vector<UIPoint> places = RewardPlaces(group, count);
    // Runs past count on purpose, to clear slots made for a longer list. After 6 rewards, a quest
    // with 2 fills indexes 0 and 1, empties and hides 2 to 5, and stops at the missing 6. Past
    // count the slot is only looked up, since Slot would keep making new ones and the loop would
    // not end.
    for (int32_t index = 0;; ++index) {
        UIPanel* slot =
            index < count ? Slot(group, index) : dynamic_cast<UIPanel*>(group.GetChild(SlotName(index)));
        if (slot == nullptr) {
            // A gap among the template's slots or the rewards does not end the loop, as later
            // slots may still need filling or hiding.
            if (index < kQuestRewardTemplateSlots || index < count) continue;
            break;
        }
        RefreshBox(*slot, compact ? "pnl_item_compact" : "pnl_item");
        // RefreshBox has already hidden the slot, so a surplus one needs nothing more.
        if (index >= count) continue;
        const QuestRewardEntry& reward = rewards[static_cast<size_t>(index)];
        RewardItemList::Get().SetItemBoxImage(dynamic_cast<UIPanel*>(slot->GetChild("pnl_item")), reward.kind,
                                              reward.id, reward.count, false, true, true, nullptr, -1, -1,
                                              compact ? kCompactScale : 1.0f);
        slot->SetRender(true);
        slot->SetPosition(places[static_cast<size_t>(index)].x, places[static_cast<size_t>(index)].y);
    }
}
