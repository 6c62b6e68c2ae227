/*
 * Rebuilds a popup's reward row from the shared reward list: each entry gets a freshly built box
 * that RewardItemList fills and the scene then owns. The result tells whether dragons, other
 * rewards or both were placed. The list is read here, not emptied.
 */
#include "Scene/GameScene/Common/RewardBoxRow.h"

#include <memory>
#include <string>

#include "App/ScreenMetrics.h"
#include "Data/OBJECT_KIND.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "UI/Scene.h"
#include "UI/SceneManager.h"

namespace reward_box_row {
constexpr int32_t kRowBelowPanel = 210;
constexpr int32_t kGap = 2;
}  // namespace reward_box_row

int32_t RewardBoxRow::FirstBoxX(int32_t screenWidth, int32_t n, int32_t w) {
    // Three boxes 100 wide on a 640 screen span 304, so the first stands at (640 + 2 - 6 - 300) /
    // 2 = 168.
    return (screenWidth + reward_box_row::kGap - reward_box_row::kGap * n - n * w) / 2;
}

RewardBoxRow::Kinds RewardBoxRow::Build(Scene& scene, const UIElement* panel) {
    using namespace reward_box_row;
    SceneManager& manager = SceneManager::Get();
    scene.RemoveChild("pnl_item");
    RewardItemList& rewards = RewardItemList::Get();
    const int32_t n = rewards.Size();
    Kinds kinds;
    int32_t x = 0;
    int32_t y = 0;
    int32_t step = 0;
    for (int32_t i = 0; i < n; ++i) {
        std::unique_ptr<UIElement> made = manager.CreateUIElement("UtilityUI3", "pnl_item");
        auto* box = dynamic_cast<UIPanel*>(made.get());
        const RewardItem* item = rewards.Get(i);
        if (box == nullptr || item == nullptr) continue;
        // The first box built gives the width for the whole row; until then step is 0, which marks
        // the origin as not yet set.
        if (step == 0) {
            y = (panel != nullptr ? panel->GetAbsolutePosition().y : 0) + kRowBelowPanel;
            x = FirstBoxX(ScreenWidth(), n, box->GetSize().width);
            step = box->GetSize().width + kGap;
        }
        const std::string name = "pnl_item_" + std::to_string(i);
        box->SetName(name);
        box->SetTag(name);
        box->SetPosition(x, y);
        rewards.SetRewardItemBoxImage(box, *item);
        scene.AddChild(std::move(made));
        (item->kind == OBJECT_KIND_DRAGON ? kinds.dragon : kinds.other) = true;
        x += step;
    }
    return kinds;
}
