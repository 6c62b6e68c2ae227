#include "Scene/GameScene/Common/QuestRewardBoxes.h"

#include <memory>
#include <vector>

#include "Scene/GameScene/Common/QuestRewardTable.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "UI/SceneManager.h"
#include "UI/UIPanel.h"

namespace {
constexpr const char* kRewardPanels[] = {"Reward1Panel_QuestList", "Reward2Panel_QuestList"};
constexpr const char* kRewardPanelLeftovers[] = {"reward_image", "money_count", "item_back", "item_count"};
}  // namespace

void DropQuestRewardLeftovers(UIPanel& group) {
    for (const char* name : kRewardPanels) {
        auto* panel = dynamic_cast<UIPanel*>(group.GetChild(name));
        if (panel == nullptr) continue;
        for (const char* leftover : kRewardPanelLeftovers) panel->RemoveChild(leftover);
    }
}

void PlaceQuestRewardBoxes(UIPanel& group, const QuestMasterRecord& quest,
                           const std::array<int32_t, 2>& slotX) {
    SceneManager& scenes = SceneManager::Get();
    std::array<UIPanel*, 2> slots{};
    for (size_t slot = 0; slot < slots.size(); ++slot) {
        auto* panel = dynamic_cast<UIPanel*>(group.GetChild(kRewardPanels[slot]));
        if (panel == nullptr) continue;
        panel->RemoveChild("pnl_item");
        std::unique_ptr<UIElement> created = scenes.CreateUIElement("UtilityUI3", "pnl_item");
        auto* box = dynamic_cast<UIPanel*>(created.get());
        if (box != nullptr) {
            box->RemoveChild("NewImage_item");
            box->SetButton(false);
            box->SetName("pnl_item");
            box->SetTag("pnl_item");
            box->SetPosition(0, 0);
            panel->AddChild(std::move(created));
        }
        panel->SetRender(false);
        slots[slot] = panel;
    }
    const std::vector<QuestRewardEntry> rewards = QuestRewardsOf(quest);
    // A single reward sits in the middle of the two slots.
    const int32_t shift = rewards.size() == 1 && slots[0] ? slots[0]->GetSize().width / 2 : 0;
    for (size_t slot = 0; slot < slots.size() && slot < rewards.size(); ++slot) {
        UIPanel* panel = slots[slot];
        if (panel == nullptr) continue;
        const QuestRewardEntry& reward = rewards[slot];
        RewardItemList::Get().SetItemBoxImage(dynamic_cast<UIPanel*>(panel->GetChild("pnl_item")),
                                              reward.kind, reward.id, reward.count, false, true, true,
                                              nullptr, -1, -1, 1.0f);
        panel->SetRender(true);
        panel->SetPosition(slotX[slot] + shift, panel->GetPosition().y);
    }
}
