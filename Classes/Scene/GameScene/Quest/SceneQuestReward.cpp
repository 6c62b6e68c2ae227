/*
 * Shows what a finished quest pays, and hands the rewards to the town in two stages. Build fills
 * the reward list and the panels from the quest's row. OK queues the item rewards at once and
 * holds the currencies back, and OnDraw waits out the delay before the request goes. Once the
 * request is sent, its currencies join a static queue that outlives the popup, and
 * FloatTakenCurrencies takes one entry off it per reply. The opener must set questId before OnInit
 * runs, since the panels, the request and the follow-up quest all rest on it.
 */
#include "Scene/GameScene/Quest/SceneQuestReward.h"

#include <algorithm>
#include <memory>

#include "App/Clock.h"
#include "App/Sound/SoundManager.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "Network/RequestBuilders.h"
#include "Platform/Analytics.h"
#include "Scene/GameScene/Common/QuestRewardTable.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/FieldObjectBalloons.h"
#include "Scene/GameScene/Field/FieldReadouts.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Field/QuestStartView.h"
#include "Scene/GameScene/Field/TownOnShow.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/FieldCore/QuestStripView.h"
#include "Scene/GameScene/Quest/QuestLookup.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"
#include "UI/KeptScene.h"
#include "UI/SceneManager.h"
#include "UI/Sprite.h"
#include "UI/TutorialManager.h"
#include "UI/UISpriteBox.h"

namespace {
constexpr int32_t kRewardFlyFlag = 1;
// Added to a panel's absolute position to get the point its reward rises from: a panel at (200,
// 300) gives (258, 358).
constexpr UIPoint kRewardLift{58, 58};
constexpr const char* kItemBoxName = "pnl_item";
// What an item box panel held in the template before the box takes its place.
constexpr const char* kReplacedChildren[] = {"reward_image", "money_count", "item_back", "item_count"};

// Panels are numbered from 1. Lookups and copied panels share this name, so a copy is found again
// just as a template panel is.
std::string PanelName(int32_t panel) { return "Reward" + std::to_string(panel) + "Panel_QuestReward"; }

const QuestMasterRecord* QuestRow(int32_t questId) { return FindMasterRow(&DataManager::quests, questId); }
}  // namespace

SceneQuestReward& SceneQuestReward::Get() { return KeptScene<SceneQuestReward>::Get(); }

void SceneQuestReward::Register(const QuestRewardViews& field) {
    field_.Keep(field);
    KeptScene<SceneQuestReward>::Register(kName);
}

SceneQuestReward::SceneQuestReward() : Scene(kName) { KeptScene<SceneQuestReward>::Keep(this); }

SceneQuestReward::~SceneQuestReward() { KeptScene<SceneQuestReward>::Forget(this); }

// The same instance serves one opening after another, so the state of the last press is reset
// first; a confirmTimeMs left over would make OK do nothing.
void SceneQuestReward::OnInit() {
    confirmTimeMs = -1;
    rewardRequested = false;
    Build();
    vesk::SoundManager::Get().PlaySound("Sound_UI_017", false);
}

// Counted from the same row Build reads, so the panel numbers and list entries MsgProc walks match
// those on show.
int32_t SceneQuestReward::ShownRewardCount() const {
    const QuestMasterRecord* quest = QuestRow(questId);
    return quest != nullptr ? static_cast<int32_t>(QuestRewardsOf(*quest).size()) : 0;
}

UIPanel* SceneQuestReward::MakeRewardPanel(int32_t index) {
    SceneManager& manager = SceneManager::Get();
    auto* panel = dynamic_cast<UIPanel*>(SceneManager::FindChildByName(this, PanelName(index), true));
    if (panel == nullptr) {
        // Past the template's three, a panel is a copy of the first.
        std::unique_ptr<UIElement> made = manager.CreateUIElement(kName, PanelName(1));
        if (dynamic_cast<UIPanel*>(made.get()) == nullptr) return nullptr;
        // Renamed before it joins the tree, so that a search for panel 1 doesn't meet two of that
        // name and later searches find this one by its own number.
        made->SetName(PanelName(index));
        made->SetTag(PanelName(index));
        panel = static_cast<UIPanel*>(made.get());
        AddChild(std::move(made));
    }
    // A copy comes from the template, not from the live first panel, so it too still holds these
    // children.
    for (const char* replaced : kReplacedChildren) panel->RemoveChild(replaced);
    if (auto box = manager.CreateUIElement("UtilityUI3", kItemBoxName)) {
        if (auto* boxPanel = dynamic_cast<UIPanel*>(box.get())) {
            boxPanel->RemoveChild("NewImage_item");
            boxPanel->SetButton(false);
        }
        box->SetName(kItemBoxName);
        box->SetTag(kItemBoxName);
        box->SetPosition(0, 0);
        panel->AddChild(std::move(box));
    }
    panel->SetRender(false);
    return panel;
}

// Needs at least one panel, as it reads the front one; Build returns before the call when there is
// none.
void SceneQuestReward::PlaceRewardPanels(const std::vector<UIPanel*>& panels) const {
    const auto count = static_cast<int32_t>(panels.size());
    if (count <= kPanels) {
        // One to three sit where the template has them, the row shifted to the middle.
        const int32_t width = panels.front()->GetSize().width;
        // With panels 120 wide, a single one moves right by 120, two move by 60 each and three
        // stay put.
        const int32_t shift = count == 1 ? width : count == 2 ? width / 2 : 0;
        for (UIPanel* panel : panels) {
            const UIPoint at = panel->GetAbsolutePosition();
            panel->SetPosition(at.x + shift, panel->GetPosition().y);
        }
        return;
    }
    // More than the template holds: rows of at most kRowBoxes under the title, each row centred on
    // the popup, so every reward the quest pays is shown.
    const UIElement* frame = SceneManager::FindChildByName(this, "Background_QuestReward", true);
    const UIPoint origin = frame != nullptr ? frame->GetAbsolutePosition() : UIPoint{};
    const int32_t middle = origin.x + (frame != nullptr ? frame->GetSize().width / 2 : 0);
    const int32_t rows = (count + kRowBoxes - 1) / kRowBoxes;
    // Spreads the boxes evenly instead of filling the first row: 7 rewards need 2 rows of up to 4,
    // giving 4 and 3 rather than 5 and 2.
    const int32_t perRow = (count + rows - 1) / rows;
    const int32_t firstRowY = rows == 1 ? panels.front()->GetPosition().y : origin.y + kFirstRowTop;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t row = i / perRow;
        const int32_t inRow = std::min(perRow, count - row * perRow);
        // Half the row's full width left of the middle: 4 boxes span 3 * 110 + 100 = 430, so the
        // first starts 215 to the left. A shorter last row is centred by its own count.
        const int32_t left = middle - ((inRow - 1) * kRowPitch + kItemBoxSide) / 2;
        panels[i]->SetPosition(left + (i % perRow) * kRowPitch, firstRowY + row * kRowHeight);
    }
}

void SceneQuestReward::Build() {
    SceneManager& manager = SceneManager::Get();
    if (auto backdrop = manager.CreateUIElement("BackScreen", "Background_BackScreen"))
        AddChild(std::move(backdrop));
    manager.BuildUITemplate(kName, this);
    // The shine plays its motion once and then hides.
    if (auto* shine = dynamic_cast<UISpriteBox*>(SceneManager::FindChildByName(this, "shine_effect", true)))
        shine->GetSprite().SetLoop(false);
    const QuestMasterRecord* quest = QuestRow(questId);
    if (UIElement* title = SceneManager::FindChildByName(this, "quest_title", true))
        title->SetText(quest != nullptr ? quest->quest_title : std::string());
    RewardItemList& list = RewardItemList::Get();
    // MsgProc reads entry i - 1 for panel i, so entries of an earlier list must be gone before
    // this quest's are added.
    list.Clear();
    const std::vector<QuestRewardEntry> rewards =
        quest != nullptr ? QuestRewardsOf(*quest) : std::vector<QuestRewardEntry>{};
    std::vector<UIPanel*> panels;
    // Runs over the template's three panels even when the quest pays less, so the unused ones are
    // emptied and hidden too.
    for (int32_t i = 1; i <= std::max<int32_t>(kPanels, static_cast<int32_t>(rewards.size())); ++i) {
        UIPanel* panel = MakeRewardPanel(i);
        // Stopping at the first failure keeps panels[i] paired with rewards[i].
        if (panel == nullptr) break;
        if (static_cast<size_t>(i) <= rewards.size()) panels.push_back(panel);
    }
    if (panels.empty()) return;
    for (size_t i = 0; i < panels.size(); ++i) {
        const QuestRewardEntry& reward = rewards[i];
        if (auto* box = dynamic_cast<UIPanel*>(SceneManager::FindChildByName(panels[i], kItemBoxName, true)))
            list.SetItemBoxImage(box, reward.kind, reward.id, reward.count, false, true, false, nullptr, -1,
                                 -1, 1.0f);
        panels[i]->SetRender(true);
        list.Add(reward.kind, reward.id, reward.count);
    }
    PlaceRewardPanels(panels);
}

int32_t SceneQuestReward::MsgProc(const std::string& name, int32_t event, UIElement* /*sender*/) {
    if (event != 2) return 1;
    if (name != "OKButton_QuestReward") return 0;
    // A second press during the delay is swallowed, otherwise the items would be queued twice.
    if (confirmTimeMs != -1) return 1;
    pressed_.clear();
    const int32_t shown = ShownRewardCount();
    for (int32_t i = 1; i <= shown; ++i) {
        const RewardItem* reward = RewardItemList::Get().Get(i - 1);
        const UIElement* panel = SceneManager::FindChildByName(this, PanelName(i), true);
        if (reward == nullptr || panel == nullptr) continue;
        const UIPoint at = panel->GetAbsolutePosition();
        const UIPoint from{at.x + kRewardLift.x, at.y + kRewardLift.y};
        // A purse takes only the part it has room for: that part is known when the reply comes.
        if (reward->kind == OBJECT_KIND_CURRENCY) {
            pressed_.push_back({reward->id, reward->count, from, questId});
            continue;
        }
        TownRewardManager::Get().QueueReward(from, reward->kind, reward->id, reward->count, kRewardFlyFlag);
    }
    confirmTimeMs = GetSteadyTimeMs();
    return 1;
}

void SceneQuestReward::OnDraw(UIPoint /*offset*/) {
    // A difference of 400 ms still waits, 401 goes.
    if (confirmTimeMs == -1 || rewardRequested || GetSteadyTimeMs() - confirmTimeMs < kRequestDelayMs) return;
    rewardRequested = true;
    RequestRewardAndStartNext();
}

void SceneQuestReward::RequestRewardAndStartNext() {
    // A quest without currencies queues an empty entry as well: each reply takes one entry, so a
    // skipped one would shift the later replies onto the wrong rewards.
    if (RequestQuestReward(questId) == 1) awaited_.push_back(std::move(pressed_));
    pressed_.clear();
    SceneManager::Get().CloseScene(kName);
    if (!field_->held()) return;
    field_->balloons().RefreshLairBalloon();
    // The follow-up is looked for with the level the quest's own XP brings, before any reply.
    const int32_t next = QuestLookup::FindFollowUpQuest(questId);
    // With a follow-up the finished quest's progress isn't erased here; only the branch without
    // one does that and rebuilds the strip.
    if (next >= 0) {
        field_->questStart().Start(next);
        return;
    }
    GameStateManager::Get().questProgress.erase(questId);
    field_->questStrip().BuildQuestScrollPanel();
    TutorialManager::Get().RemoveTutorialArrows(questId);
}

// Clearing the list doesn't touch the currencies still awaiting a reply, which hold their own
// copies of id, count and position.
void SceneQuestReward::OnHide() {
    RewardItemList::Get().Clear();
    if (field_->held()) field_->town().MoveRewardsToField();
}

void SceneQuestReward::FloatTakenCurrencies(bool granted) {
    if (awaited_.empty()) return;
    const std::vector<AwaitedReward> rewards = std::move(awaited_.front());
    // Taken off before the outcome is looked at, so a refused reply uses up its entry too and the
    // next reply meets its own.
    awaited_.pop_front();
    TownObject* own = GameStateManager::Get().GetMyTown();
    if (!granted || own == nullptr) return;
    for (const AwaitedReward& reward : rewards) {
        own->TakeReward(OBJECT_KIND_CURRENCY, reward.currency, reward.count, -1, [&reward](int32_t taken) {
            // Only cash is reported, and with the count taken: of 50 with room for 30, both the
            // report and the float say 30.
            if (reward.currency == CURRENCY_CASH)
                TrackReward("完成任务：" + std::to_string(reward.questId), taken);
            TownRewardManager::Get().QueueReward(reward.at, OBJECT_KIND_CURRENCY, reward.currency, taken,
                                                 kRewardFlyFlag);
        });
    }
}

void SceneQuestReward::ForgetAwaitedRewards() { awaited_.clear(); }
