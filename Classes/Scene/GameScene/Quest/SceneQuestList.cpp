#include "Scene/GameScene/Quest/SceneQuestList.h"

#include <iterator>
#include <map>
#include <memory>
#include <vector>

#include "App/DeveloperSwitch.h"
#include "App/Sound/SoundManager.h"
#include "App/StringUtil.h"
#include "App/UserSettingsStore.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Common/QuestRewardBoxes.h"
#include "Scene/GameScene/Field/FieldObjectBalloons.h"
#include "Scene/GameScene/Field/FieldReadouts.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Field/QuestConditionPicture.h"
#include "Scene/GameScene/Field/TownOnShow.h"
#include "Scene/GameScene/FieldCore/QuestInfoView.h"
#include "Scene/GameScene/Quest/SceneNPCTalk.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"
#include "UI/KeptScene.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/UIPanel.h"

namespace {

constexpr const char* kQuestListOpenSound = "Sound_UI_005";
constexpr const char* kPageConditionPanels[] = {"Cond1Panel_QuestList", "Cond2Panel_QuestList"};
// The information group's own widgets, which the page does not show.
constexpr const char* kInformationOnly[] = {"CompleteButton_QuestList", "OKButton_QuestList"};

const std::map<int32_t, std::vector<int32_t>>& PagedQuests() { return GameStateManager::Get().questProgress; }

int32_t PageProgress(const std::vector<int32_t>& counts, size_t index) {
    return index < counts.size() ? counts[index] : 0;
}

// A required count: the leading digits of the text; none count as 0.
int32_t PageRequiredCount(const std::string& text) {
    int32_t count = 0;
    return ParseDecimal(text, count) ? count : 0;
}

UIElement* FindOnPage(const UIElement* panel, const char* name) {
    return panel != nullptr ? SceneManager::FindChildByName(panel, name, true) : nullptr;
}

}  // namespace

SceneQuestList& SceneQuestList::Get() { return KeptScene<SceneQuestList>::Get(); }

void SceneQuestList::Register(const QuestListViews& field) {
    field_.Keep(field);
    KeptScene<SceneQuestList>::Register(kSceneName);
}

SceneQuestList::SceneQuestList() : Scene(kSceneName) { KeptScene<SceneQuestList>::Keep(this); }

SceneQuestList::~SceneQuestList() { KeptScene<SceneQuestList>::Forget(this); }

void SceneQuestList::Reset() { shownQuestId = -1; }

void SceneQuestList::OnInit() {
    const auto& open = PagedQuests();
    if (open.empty()) {
        SceneManager::Get().CloseScene(kSceneName);
        return;
    }
    if (shownQuestId == -1) shownQuestId = open.begin()->first;
    BuildUI();
    vesk::SoundManager::Get().PlaySound(kQuestListOpenSound, false);
}

void SceneQuestList::BuildUI() {
    SceneManager::Get().BuildUITemplate(kSceneName, this);
    for (const char* name : kInformationOnly) RemoveChild(name);
    DropQuestRewardLeftovers(*this);
    // The reset works only in a developer's run; nobody else sees it.
    ShowIfPresent(GetChild("ClearQuestButton_QuestList"), DeveloperSwitch::IsOn());
    BuildQuestPage();
}

void SceneQuestList::BuildQuestPage() {
    const auto& open = PagedQuests();
    const auto found = open.find(shownQuestId);
    if (found == open.end()) return;
    const QuestMasterRecord* quest = FindMasterRow(&DataManager::quests, shownQuestId);
    if (quest == nullptr) return;
    const std::vector<int32_t> counts = found->second;
    UIElement* background = GetChild("Background_QuestList");
    if (UIElement* title = FindOnPage(background, "quest_title")) title->SetText(quest->quest_title);
    // The right half tells what the quest is about and what it pays, as the field's quest panel does.
    if (UIElement* description = FindOnPage(background, "quest_desc"))
        description->SetText(quest->quest_desc);
    PlaceQuestRewardBoxes(*this, *quest);
    FillCondition(kPageConditionPanels[0], 0, *quest, "1. " + quest->condition_title[0],
                  PageProgress(counts, 0));
    const bool twoConditions = !quest->condition_type[1].empty();
    ShowIfPresent(GetChild(kPageConditionPanels[1]), twoConditions);
    if (twoConditions)
        FillCondition(kPageConditionPanels[1], 1, *quest, "2. " + quest->condition_title[1],
                      PageProgress(counts, 1));
    int32_t met = PageProgress(counts, 0) >= PageRequiredCount(quest->condition_param1[0]) ? 1 : 0;
    if (twoConditions && PageProgress(counts, 1) >= PageRequiredCount(quest->condition_param1[1])) ++met;
    const bool remaining = met < (twoConditions ? 2 : 1);
    UIElement* cash = GetChild("CashFinishPanel_QuestList");
    ShowIfPresent(cash, remaining);
    if (UIElement* cost = FindOnPage(cash, "unlock_cost"); cost != nullptr && remaining)
        cost->SetNumber(GameStateManager::Get().QuestCashFinishPrice(shownQuestId));
}

void SceneQuestList::FillCondition(const char* panelName, int32_t index, const QuestMasterRecord& quest,
                                   const std::string& title, int32_t done) {
    auto* panel = dynamic_cast<UIPanel*>(GetChild(panelName));
    if (panel == nullptr) return;
    const int32_t needed = PageRequiredCount(quest.condition_param1[index]);
    PutQuestConditionPicture(*panel, index, quest);
    if (UIElement* text = FindOnPage(panel, "cond_title")) text->SetText(title);
    ShowIfPresent(FindOnPage(panel, "cond_complete"), done >= needed);
    if (UIElement* count = FindOnPage(panel, "progress_count"))
        count->SetText(std::to_string(done) + " / " + std::to_string(needed));
}

int32_t SceneQuestList::MsgProc(const std::string& name, int32_t event, UIElement* /*sender*/) {
    if (event != kEventClick) return 1;
    if (name == "ExitButton_QuestList" || name == "FinishButton_QuestList") {
        SceneManager::Get().CloseScene(kSceneName);
    } else if (name == "CashFinishPanel_QuestList") {
        FinishWithCash();
    } else if (name == "PrevPanel_QuestList") {
        Page(-1);
    } else if (name == "NextPanel_QuestList") {
        Page(1);
    } else if (name == "ClearQuestButton_QuestList") {
        ResetQuestsForDeveloper();
    } else {
        return 0;
    }
    return 1;
}

void SceneQuestList::FinishWithCash() {
    // A page whose quest has left the open quests (the list under a finish dialogue) has nothing
    // to price.
    if (!PagedQuests().contains(shownQuestId)) return;
    const int32_t price = GameStateManager::Get().QuestCashFinishPrice(shownQuestId);
    if (price < 0) return;
    // The unlock reply names no quest: it finishes the field's kept quest, which is this one now.
    if (field_->held()) field_->questInfo().SetOpenQuestId(shownQuestId);
    // "Loading" covers the list until the reply, so a second tap cannot pay a second time.
    if (RequestQuestUnlock(shownQuestId, CURRENCY_CASH, price) == 1) SceneManager::Get().OpenScene("Loading");
}

void SceneQuestList::Page(int32_t direction) {
    const auto& open = PagedQuests();
    if (open.empty()) return;
    auto found = open.find(shownQuestId);
    std::map<int32_t, std::vector<int32_t>>::const_iterator neighbour;
    if (direction < 0) {
        if (found == open.begin()) return;
        // A shown quest that has left the table pages back from past the last one.
        neighbour = found == open.end() ? std::prev(open.end()) : std::prev(found);
    } else {
        if (found == open.end() || std::next(found) == open.end()) return;
        neighbour = std::next(found);
    }
    const int32_t neighbourId = neighbour->first;
    const std::string state = GetUserSettingIndexed("quest", neighbourId);
    SceneManager& scenes = SceneManager::Get();
    if (state.empty()) {
        shownQuestId = neighbourId;
        scenes.CloseScene(kSceneName);
        scenes.OpenScene(kSceneName);
        return;
    }
    scenes.CloseScene(kSceneName);
    // Only a quest that is done (or paid for) plays its finish script: that script's end takes the
    // quest off the open quests and claims its reward.
    SceneNPCTalk::OpenQuestTalk(neighbourId, state != "c" && state != "unlock");
    if (field_->held()) field_->balloons().RefreshLairBalloon();
}

void SceneQuestList::ResetQuestsForDeveloper() {
    if (!DeveloperSwitch::IsOn()) return;
    if (RequestDevQuestReset() != 1) return;
    if (const TownObject* own = GameStateManager::Get().GetMyTown()) DeleteUserSettingsFile(own->accountNo);
}
