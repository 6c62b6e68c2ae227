#include "Scene/GameScene/Field/FieldEventRunner.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "App/Clock.h"
#include "App/IntegerClamp.h"
#include "App/Log.h"
#include "App/Sound/SoundManager.h"
#include "App/StringUtil.h"
#include "App/UserSettingsStore.h"
#include "Data/CsvText.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "Scene/GameScene/Common/NoticeManager.h"
#include "Scene/GameScene/Field/FieldBalloons.h"
#include "Scene/GameScene/Field/QuestMoments.h"
#include "Scene/GameScene/Field/RanchOnTileObjectManager.h"
#include "Scene/GameScene/FieldCore/FeatureScreenHandoffs.h"
#include "Scene/GameScene/FieldCore/FieldEventQueue.h"
#include "Scene/GameScene/FieldCore/FieldHudWidgets.h"
#include "Scene/GameScene/FieldCore/FieldSceneCalls.h"
#include "Scene/GameScene/FieldCore/FieldSelection.h"
#include "Scene/GameScene/FieldCore/StartOfFieldFlags.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/FieldPanels/FieldQuestStrip.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/TutorialManager.h"
#include "UI/UIPanel.h"
#include "UI/UISpriteBox.h"

namespace {

constexpr int64_t kReviewPauseMs = 259200000;  // 72 hours
constexpr int32_t kReviewAsksAtMost = 3;
// Each reward of "event_reward_no_icon": kind, id, count after the title and the count.
constexpr size_t kRewardFields = 3;
constexpr size_t kFirstRewardField = 2;

// A numeric field: its leading sign and digits, 0 when missing or not a number, clamped to 32 bits.
int32_t FieldNumber(const FieldEvent& event, size_t index) {
    if (index >= event.fields.size()) return 0;
    return ClampToInt32(ParseDecimalOr(event.fields[index], int64_t{0}));
}

std::string FieldString(const FieldEvent& event, size_t index) {
    return index < event.fields.size() ? event.fields[index] : std::string();
}

// Kinds that need the player at home; a dragon's XP shows only over the own dragons.
bool WaitsWhileVisiting(const FieldEvent& event) {
    static constexpr std::string_view kAtHome[] = {"quest",   "questprogress",   "questcomplete",
                                                   "levelup", "DRAGON_LEVEL_UP", "event_reward_no_icon"};
    if (event.kind == "reward") return FieldNumber(event, 0) == 12;
    return std::find(std::begin(kAtHome), std::end(kAtHome), event.kind) != std::end(kAtHome);
}

void PlayUiSound(const char* name) { vesk::SoundManager::Get().PlaySound(name, false); }

// Opens the scene when it exists; one that is not there yet leaves its flag for a later build.
bool OpenRegisteredScene(const char* name) {
    if (!SceneManager::IsSceneRegistered(name)) return false;
    SceneManager::Get().OpenScene(name);
    return true;
}

struct RewardLook {
    const char* gain;  // template for an amount above 0, and the base of the name on an object
    const char* use;   // template for 0 or less
    const char* prefix;
    int32_t lift;          // pixels above the object
    const char* hudPanel;  // where it shows without an object; null: nowhere
};

const RewardLook* FindRewardLook(int32_t kind, int32_t id) {
    static constexpr RewardLook kDragonXp{"EffDragonXPReward", "EffDragonXPReward", "+ ", 0, nullptr};
    static constexpr RewardLook kTownXp{"EffTownXPReward", "EffTownXPReward", "+", 0, "LevelPanel_MainField"};
    static constexpr RewardLook kCurrencies[] = {
        {"EffTownGoldReward", "EffTownGoldUse", "+", 65, "ResourcePanel_MainField"},
        {"EffTownCashReward", "EffTownCashUse", "+", 65, "ResourcePanel_MainField"},
        {"EffTownEnergyReward", "EffTownEnergyUse", "+", 65, "ResourcePanel_MainField"},
        {"EffTownHeartReward", "EffTownHeartReward", "+ ", 65, nullptr},
    };
    if (kind == OBJECT_KIND_DRAGON_XP) return &kDragonXp;
    if (kind == OBJECT_KIND_TOWN_XP) return &kTownXp;
    if (kind == OBJECT_KIND_CURRENCY && id >= 0 && id < static_cast<int32_t>(std::size(kCurrencies)))
        return &kCurrencies[id];
    return nullptr;
}

// A figure's row: a new figure starts above the ones still rising in the same place, so no two
// cover each other; past the last row it starts over at the bottom.
constexpr int32_t kFigureRowHeight = 28;
constexpr int32_t kFigureRows = 4;

bool IsRisingFigure(const UIElement& widget) {
    return RanchOnTileObjectInstance::IsRisingFigure(widget) && !widget.IsLifeOver() &&
           !widget.IsMarkedForRemoval();
}

int32_t FigureLift(int32_t risingFigures) { return risingFigures % kFigureRows * kFigureRowHeight; }

int32_t RisingFiguresOn(const RanchOnTileObjectInstance& object) {
    return static_cast<int32_t>(
        std::count_if(object.Children().begin(), object.Children().end(),
                      [](const auto& child) { return IsRisingFigure(*child.second); }));
}

int32_t RisingFiguresIn(const UIPanel& panel) {
    std::vector<UIElement*> children;
    panel.GetChildren(children);
    return static_cast<int32_t>(std::count_if(children.begin(), children.end(),
                                              [](const UIElement* child) { return IsRisingFigure(*child); }));
}

bool ReviewIsDue() {
    const std::string asked = GetUserSetting("review_delay");
    if (asked.empty() || ParseDecimalOr(asked, 0) >= kReviewAsksAtMost) return false;
    // Written as 32-bit seconds; anything else in the file is held to that range.
    const int64_t lastSeconds =
        std::clamp<int64_t>(ParseDecimalOr(GetUserSetting("review_delay_time"), int64_t{0}), 0, INT32_MAX);
    return GetServerTimeMs() >= lastSeconds * 1000 + kReviewPauseMs;
}

// The town took the rewards when their reply came (the text carries the counts it took); here they
// are only shown, each read only from fields that are present: the count the text claims never reads
// past its end.
void PlayEventRewards(const FieldEvent& event) {
    const DataManager* store = GetDataManager();
    std::vector<std::string> rewardNames;
    int32_t lastKind = -1;
    int32_t lastId = 0;
    const size_t present = event.fields.size() > kFirstRewardField
                               ? (event.fields.size() - kFirstRewardField) / kRewardFields
                               : 0;
    const size_t claimed = static_cast<size_t>(std::max(1, FieldNumber(event, 1)));
    for (size_t reward = 0; reward < std::min(present, claimed); ++reward) {
        const size_t at = kFirstRewardField + reward * kRewardFields;
        const int32_t kind = FieldNumber(event, at);
        const int32_t id = FieldNumber(event, at + 1);
        if (FieldNumber(event, at + 2) < 1) continue;
        rewardNames.push_back(store ? store->GetObjectName(kind, id) : std::string());
        lastKind = kind;
        lastId = id;
    }
    // Nothing the town took, nothing to show.
    if (rewardNames.empty()) return;
    FeatureScreenHandoffs::Get().shop.setEventRewards(FieldString(event, 0), rewardNames, lastKind, lastId);
    OpenRegisteredScene("EventRewardNoIcon");
}

void ShowServerMessage(const FieldEvent& event) {
    SceneManager::Get().ShowBox(OkNotice(CsvLineBreaks(FieldString(event, 0))));
}

}  // namespace

void FieldEventRunner::Run() {
    if (!scene_.IsShown() || HoldsEvents()) return;
    if (startFlags_.OpenNextScreen()) return;
    size_t movedBack = 0;
    while (!eventQueue_.Empty() && eventQueue_.Size() > movedBack && scene_.IsShown() && !HoldsEvents()) {
        FieldEvent event = *eventQueue_.TakeFront();
        if (scene_.IsFriendFieldMode() && WaitsWhileVisiting(event)) {
            eventQueue_.PutBack(std::move(event));
            ++movedBack;
            continue;
        }
        if (!Play(event)) LogPrintf("field event %s has no effect here\n", event.kind.c_str());
        return;
    }
}

bool FieldEventRunner::HoldsEvents() const {
    // What the player holds (the town being edited, an object being placed) ends only by their own
    // tap or its reply: a popup played over it would end it, so events wait until it has ended.
    const int32_t mode = selection_.Mode();
    return mode == kFieldEditTown || mode == kFieldMoveOne;
}

bool FieldEventRunner::Play(const FieldEvent& event) {
    const std::string& kind = event.kind;
    if (kind == "quest") {
        const int32_t questId = FieldNumber(event, 0);
        const FeatureScreenHandoffs::Quest& talk = FeatureScreenHandoffs::Get().quest;
        if (talk.talkAwaitsFirstEntry()) {
            talk.setQuestTalk(questId, true);
            OpenRegisteredScene("NPCTalk");
            SetUserSettingIndexed("quest", questId, "1");
        } else {
            SetUserSettingIndexed("quest", questId, "n");
            questStrip_.BuildQuestScrollPanel();
        }
    } else if (kind == "questprogress") {
        quests_.Progress(FieldNumber(event, 0));
    } else if (kind == "questcomplete") {
        quests_.Complete(FieldNumber(event, 0));
    } else if (kind == "levelup") {
        PlayLevelUp(FieldNumber(event, 0));
    } else if (kind == "review") {
        if (ReviewIsDue()) OpenRegisteredScene("Review");
    } else if (kind == "reward") {
        ShowRewardEffect(FieldNumber(event, 0), FieldNumber(event, 1), FieldNumber(event, 2),
                         FieldNumber(event, 3));
    } else if (kind == "refreshmenu") {
        balloons_.RefreshLairBalloon();
    } else if (kind == "DRAGON_LEVEL_UP") {
        PlayDragonLevelUp(FieldNumber(event, 3));
    } else if (kind == "event_reward_no_icon") {
        PlayEventRewards(event);
    } else if (kind == "RetryTransfer") {
        FeatureScreenHandoffs::Get().museum.resumeTransfer();
        OpenRegisteredScene("PartsTransfer");
        OpenRegisteredScene("PartsTransferConfirm");
    } else if (kind == "popupmsg") {
        ShowServerMessage(event);
    } else if (kind == "parts_grade_up") {
        OpenRegisteredScene("DragonPartsGradeInfoPopup");
    } else {
        return false;
    }
    return true;
}

// Every reply with "U" queues one level-up, also for a level already celebrated: the level shown
// last is kept per user, and the same level is not celebrated twice.
void FieldEventRunner::PlayLevelUp(int32_t level) {
    const std::string text = std::to_string(level);
    if (GetUserSetting("levelup") == text) return;
    SetUserSetting("levelup", text);
    FeatureScreenHandoffs::Get().quest.setLevelUp(level);
    OpenRegisteredScene("LevelUp");
    scene_.RefreshResourcePanel();
    // Quests that wait for a town level join the strip.
    questStrip_.BuildQuestScrollPanel();
    // The feed price follows the selected dragon's own level, not the town's.
    const TownObject* own = GameStateManager::Get().GetMyTown();
    const DragonData* dragon =
        own && selection_.DragonNo() != -1 ? own->GetDragonData(selection_.DragonNo()) : nullptr;
    if (dragon != nullptr) scene_.RefreshFeedButton(dragon->level);
    // NPCs whose conditions depend on the town level come and go.
    scene_.RemoveNPCs();
    scene_.SpawnNPCs();
}

void FieldEventRunner::PlayDragonLevelUp(int32_t objectNo) {
    RanchOnTileObjectInstance* object = objects_.FindObjectByRecordNo(objectNo);
    if (object == nullptr) return;
    const TownObject* own = GameStateManager::Get().GetMyTown();
    const FieldObjectData* record = own ? own->GetFieldObjectData(objectNo) : nullptr;
    if (record != nullptr && own->GetDragonData(record->dragonNo) != nullptr)
        scene_.NpcsRemarkOnLevelUp(record->dragonNo);
    const UIElement* balloon = object->GetChildElement("DragonBalloon");
    auto* box =
        balloon ? dynamic_cast<UISpriteBox*>(SceneManager::FindChildByName(balloon, "levelup_sprite", true))
                : nullptr;
    if (box == nullptr) return;
    box->SetRender(true);
    box->GetSprite().SetLoop(false);
    box->GetSprite().SetMotion("dragonlevelup-00");
    PlayUiSound("Sound_UI_019");
}

// The amount's figure floats over the object of that number, or in the HUD panel of its kind.
void FieldEventRunner::ShowRewardEffect(int32_t kind, int32_t id, int32_t amount, int32_t objectNo) {
    const RewardLook* look = FindRewardLook(kind, id);
    if (look == nullptr) return;
    std::unique_ptr<UIElement> widget =
        SceneManager::Get().CreateUIElement("UtilityUI", amount > 0 ? look->gain : look->use);
    if (dynamic_cast<UIPanel*>(widget.get()) == nullptr) return;
    if (UIElement* text = widget->GetChild("text"))
        text->SetText((amount > 0 ? std::string(look->prefix) : std::string()) + std::to_string(amount));
    if (RanchOnTileObjectInstance* object = objects_.FindObjectByRecordNo(objectNo)) {
        // Hearts keep one name, so one heart figure at a time hangs on an object.
        if (std::string_view(look->gain) != "EffTownHeartReward")
            widget->SetName(std::string(look->gain) + std::to_string(std::rand() % 10000));
        UIElement* added = widget.get();
        const int32_t lift = look->lift + FigureLift(RisingFiguresOn(*object));
        if (!object->AddChildElement(widget)) return;
        // The lift is measured from the object's foot, and the figure is centred on it: from the
        // top of a tall building's picture it would rise into the HUD, far from what was paid for.
        const UIRect picture = object->PictureOnScreen();
        const int32_t foot =
            picture.height > 0 ? picture.y + picture.height - object->GetBalloonAnchor().y : 0;
        added->SetPosition(-added->GetSize().width / 2, foot - lift);
        return;
    }
    const UIPanel* bar = hud_.GetSubPanel(EUGTaskbar);
    auto* panel = look->hudPanel && bar ? dynamic_cast<UIPanel*>(bar->GetChild(look->hudPanel)) : nullptr;
    if (panel == nullptr) return;
    const UIPoint at = widget->GetPosition();
    widget->SetPosition(at.x, at.y - FigureLift(RisingFiguresIn(*panel)));
    panel->AddChild(std::move(widget));
}
