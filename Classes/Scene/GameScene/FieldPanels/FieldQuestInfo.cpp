/*
 * Fills the quest information group for one quest: title, description, up to two conditions with
 * their counts, reward boxes and the buttons. Opening a quest notes its id, builds the content
 * from the quest's master row and the player's progress, and then shows the sub-panel. The group
 * borrows the quest list's elements, which are added when absent and stripped of what only the
 * list's own page uses. The number of conditions shown and met decides both the buttons and the
 * price of finishing with cash.
 */
#include "Scene/GameScene/FieldPanels/FieldQuestInfo.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "App/PropertyTree.h"
#include "App/ScreenMetrics.h"
#include "App/StringUtil.h"
#include "Graphics/Camera.h"
#include "Scene/GameScene/Common/QuestRewardBoxes.h"
#include "Scene/GameScene/Common/QuestRewardTable.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/FieldCore/FeatureScreenHandoffs.h"
#include "Scene/GameScene/FieldCore/FieldHudWidgets.h"
#include "Scene/GameScene/FieldCore/FieldSubPanelSlots.h"
#include "Scene/GameScene/FieldPanels/FieldQuestStrip.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/UIPanel.h"
#include "UI/UITemplateStore.h"

namespace {

constexpr const char* kQuestListGroup = "QuestList";
constexpr const char* kConditionPanels[] = {"Cond1Panel_QuestList", "Cond2Panel_QuestList"};
// Paging, leaving and the developer reset belong to the quest list scene, not to the information group.
constexpr const char* kQuestListPageOnly[] = {"PrevPanel_QuestList", "NextPanel_QuestList",
                                              "FinishButton_QuestList", "ClearQuestButton_QuestList"};
// Count texts this long and longer take two lines.
constexpr size_t kTwoLineCount = 8;

// A text without a number counts as 0, and a condition that requires 0 is met from the start.
int32_t ReadCount(const std::string& text) { return ParseDecimalOr(text, 0); }

void SetTextOf(const UIElement* parent, std::string_view name, const std::string& text) {
    if (UIElement* widget = field_hud::Below(parent, name)) widget->SetText(text);
}

// Shows the count and its tick; true when the condition is met.
bool ShowConditionCount(UIPanel& panel, int32_t done, int32_t required) {
    const bool met = done >= required;
    ShowChildIfPresent(&panel, "cond_complete", met);
    const FieldQuestInfo::QuestCountLines lines = FieldQuestInfo::SplitQuestCount(done, required);
    SetTextOf(&panel, "progress_count_up", lines.upper);
    SetTextOf(&panel, "progress_count", lines.lower);
    panel.BringChildToFront("progress_count");
    // The upper line is raised only when it has text, which is when the count was split in two.
    if (!lines.upper.empty()) panel.BringChildToFront("progress_count_up");
    return met;
}

void ShowQuestButtons(UIPanel& group, const QuestMasterRecord& quest, int32_t total, int32_t met) {
    UIElement* complete = group.GetChild("CompleteButton_QuestList");
    UIElement* ok = group.GetChild("OKButton_QuestList");
    UIElement* cash = group.GetChild("CashFinishPanel_QuestList");
    // The three are placed relative to each other, so with one missing none of them is changed.
    if (complete == nullptr || ok == nullptr || cash == nullptr) return;
    const bool done = met >= total;
    complete->SetRender(done);
    ok->SetRender(!done);
    cash->SetRender(!done && quest.is_unlock);
    if (done) return;
    const int32_t completeX = complete->GetPosition().x;
    // With no cash finish on offer, the OK button takes the place of the hidden complete button.
    if (!quest.is_unlock) {
        ok->SetPosition(completeX, ok->GetPosition().y);
        return;
    }
    const int32_t cashX = cash->GetPosition().x;
    ok->SetPosition(cashX + (cashX + completeX) / 2, ok->GetPosition().y);
    SetTextOf(cash, "unlock_cost",
              std::to_string(-FieldQuestInfo::QuestCashPrice(quest.unlock_currency_amount, total, met)));
    // The price font draws the price's minus as the ruby mark: the button's own ruby icon would be a
    // second one.
    if (UIElement* icon = field_hud::Below(cash, "icon_cash")) icon->SetRender(false);
}

}  // namespace

// "99/1000" has 7 characters and stays whole on the lower line; "100/1000" has 8 and is split into
// "100" above and "/1000" below.
FieldQuestInfo::QuestCountLines FieldQuestInfo::SplitQuestCount(int32_t done, int32_t required) {
    const std::string text = std::to_string(done) + "/" + std::to_string(required);
    if (text.size() < kTwoLineCount) return {"", text};
    return {std::to_string(done), "/" + std::to_string(required)};
}

// The price falls with each condition met: 25 with one of two met is 25 * 1 / 2 = 12, rounded
// down. The product is taken in 64 bits so a large price cannot overflow, and a total of 0 or less
// costs nothing instead of dividing by zero.
int32_t FieldQuestInfo::QuestCashPrice(int32_t fullPrice, int32_t total, int32_t met) {
    if (total <= 0) return 0;
    return static_cast<int32_t>(static_cast<int64_t>(fullPrice) * (total - met) / total);
}

// Only shrinks, and keeps the proportions up to rounding down. For a side of 64, 200 by 100
// becomes 64 by 32, and 50 by 120 becomes 26 by 64; 40 by 30 stays as it is.
UISize FieldQuestInfo::FitPictureSize(UISize size, int32_t side) {
    if (size.width >= size.height && size.width > side) return {side, size.height * side / size.width};
    if (size.height > size.width && size.height > side) return {size.width * side / size.height, side};
    return size;
}

// The HUD build puts the "QuestList" elements into the group; a group built without them gets
// them here, once, with the reward slots' places kept.
UIPanel* FieldQuestInfo::QuestInfoGroup() {
    UIPanel* group = slots_.GetSubPanel(EUGQuestInfo);
    // The background serves as the sign that the elements are already in, so they are not added a
    // second time. A missing group is returned as null, which callers must check.
    if (group == nullptr || group->GetChild("Background_QuestList") != nullptr) return group;
    SceneManager& scenes = SceneManager::Get();
    UITemplateStore& templates = UITemplateStore::Get();
    for (int32_t i = 0, count = templates.ElementCount(0, kQuestListGroup); i < count; ++i) {
        const PropertyTree* element = templates.ElementAt(0, kQuestListGroup, i);
        if (element != nullptr)
            group->AddChild(scenes.CreateUIElement(kQuestListGroup, element->GetString("name")));
    }
    // The loop above adds every element of the template group, the page's own widgets included, so
    // they can only be taken out afterwards.
    DropQuestListPageWidgets(*group);
    DropQuestRewardLeftovers(*group);
    return group;
}

void FieldQuestInfo::OpenQuestInfo(int32_t questId) {
    // The build reads the quest from this field, so it is set first; the panel is shown last, when
    // it is already filled.
    openQuestId_ = questId;
    BuildQuestList();
    slots_.ShowSubPanel(EUGQuestInfo, true, true);
}

void FieldQuestInfo::OpenDragonNewNameAfterTalk() {
    constexpr float kLairX = 1470.0f, kLairY = 835.0f;
    constexpr int32_t kEaseSteps = 7;
    GetFieldCamera().Pan({kLairX, kLairY}, kEaseSteps, 1.0f / GetUIScaleY());
    // The renaming is handed over before the scene opens.
    FeatureScreenHandoffs::Get().dragons.renameFirstDragon();
    SceneManager::Get().OpenScene("DragonNewName");
}

void FieldQuestInfo::DropQuestListPageWidgets(UIPanel& group) {
    for (const char* name : kQuestListPageOnly) group.RemoveChild(name);
}

void FieldQuestInfo::BuildQuestList() {
    // Runs before the checks below, so the strip follows the open quest even when the group or the
    // quest's row is missing.
    strip_.MarkSelectedQuestUnit(openQuestId_);
    UIPanel* group = QuestInfoGroup();
    const QuestMasterRecord* quest = FindMasterRow(&DataManager::quests, openQuestId_);
    if (group == nullptr || quest == nullptr) return;
    const auto& open = GameStateManager::Get().questProgress;
    const auto found = open.find(openQuestId_);
    // A quest without progress gets an empty list, and its conditions then show 0 done.
    const std::vector<int32_t> counts = found == open.end() ? std::vector<int32_t>{} : found->second;

    UIElement* background = group->GetChild("Background_QuestList");
    SetTextOf(background, "quest_title", quest->quest_title);
    SetTextOf(background, "quest_desc", quest->quest_desc);
    // The second condition exists when its type text is not empty; the first is shown in any case.
    const bool twoConditions = !quest->condition_type[1].empty();
    int32_t total = 0;
    int32_t met = 0;
    for (int32_t index = 0; index < (twoConditions ? 2 : 1); ++index) {
        auto* panel = dynamic_cast<UIPanel*>(group->GetChild(kConditionPanels[index]));
        // A condition without a panel is left out of the total too, so it affects neither the
        // buttons nor the price.
        if (panel == nullptr) continue;
        panel->SetRender(true);
        SetTextOf(panel, "cond_title", quest->condition_title[index]);
        putPicture_(*panel, index, *quest);
        const int32_t done = static_cast<size_t>(index) < counts.size() ? counts[index] : 0;
        ++total;
        if (ShowConditionCount(*panel, done, ReadCount(quest->condition_param1[index]))) ++met;
    }
    // The group is reused between quests, so the second panel has to be hidden again after a quest
    // that had two conditions.
    ShowChildIfPresent(group, kConditionPanels[1], twoConditions);
    // The first condition's backing reaches down as far as what sits below it.
    UIElement* below = twoConditions ? field_hud::Below(group->GetChild(kConditionPanels[1]), "back_image")
                                     : field_hud::Below(background, "reward_back_image");
    UIElement* firstBacking = field_hud::Below(group->GetChild(kConditionPanels[0]), "back_image");
    if (below != nullptr && firstBacking != nullptr) firstBacking->SetHeight(below->GetSize().height);
    PlaceQuestRewardBoxes(*group, *quest);
    // If no condition panel was found, total and met are both 0, which would pass as finished; a
    // total of at least 1 keeps the complete button hidden.
    ShowQuestButtons(*group, *quest, std::max(total, 1), met);
}
