/*
 * Shows the level-up popup for the level its opener wrote, and pays the bonus out visually when OK
 * is pressed. Building the popup puts cash and then gold into the shared reward list, and the OK
 * handler later reads them back by position. Two timestamps drive the rest from the draw call: one
 * starts the wings and shine, the other closes the popup. Hiding the popup empties the list and
 * hands the queued rewards to the field.
 */
#include "Scene/GameScene/Quest/SceneLevelUp.h"

#include <memory>

#include "App/Clock.h"
#include "App/Sound/SoundManager.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "Platform/Analytics.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/FieldMenus.h"
#include "Scene/GameScene/Field/FieldObjectBalloons.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Field/TownOnShow.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/FieldCore/FieldHudReadouts.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"
#include "UI/AnimationLibrary.h"
#include "UI/KeptScene.h"
#include "UI/SceneManager.h"
#include "UI/Sprite.h"
#include "UI/UISpriteBox.h"

namespace {
constexpr int32_t kBonusFlyFlag = 1;

// The bonus as the town took it with the reply that raised the level; a level no reply of this run
// raised (a login names a level reached before) shows the level table's bonus.
TownObject::LevelBonus BonusShown(int32_t level) {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    if (own != nullptr) {
        const auto taken = own->levelBonusTaken.find(level);
        if (taken != own->levelBonusTaken.end()) return taken->second;
    }
    // Reached without an own town as well as without a taken bonus. A level that has no table row
    // either gets a default LevelBonus, so the popup still opens.
    const TownLevelMasterRecord* row = FindMasterRow(&DataManager::townLevels, level);
    return row != nullptr ? TownObject::LevelBonus{row->bonus_cash, row->bonus_gold}
                          : TownObject::LevelBonus{};
}

// Null when the widget is missing or is not a sprite box, so callers must test the result before
// using it.
Sprite* SpriteOf(const UIPanel& scene, std::string_view name) {
    auto* box = dynamic_cast<UISpriteBox*>(SceneManager::FindChildByName(&scene, name, true));
    return box != nullptr ? &box->GetSprite() : nullptr;
}
}  // namespace

SceneLevelUp& SceneLevelUp::Get() { return KeptScene<SceneLevelUp>::Get(); }

void SceneLevelUp::Register(const LevelUpViews& field) {
    field_.Keep(field);
    KeptScene<SceneLevelUp>::Register(kName);
}

SceneLevelUp::SceneLevelUp() : Scene(kName) { KeptScene<SceneLevelUp>::Keep(this); }

SceneLevelUp::~SceneLevelUp() { KeptScene<SceneLevelUp>::Forget(this); }

void SceneLevelUp::OnInit() {
    // The same instance can be shown again, so the state of the last showing must go: a leftover
    // close time would close the new popup on an early frame, and a leftover wingStarted would
    // keep the wings shut.
    closeTimeMs = -1;
    openTimeMs = GetSteadyTimeMs();
    wingStarted = false;
    Build();
    if (field_->held()) {
        // A menu left open would wait under the popup and stay after it, offering what the new
        // level may have changed.
        field_->menus().RefreshObjectBalloons();
        field_->balloons().RefreshRecordBalloons();
        field_->hud().RefreshMuseumIndicator();
    }
    vesk::SoundManager::Get().PlaySound("Sound_UI_018", false);
}

void SceneLevelUp::Build() {
    SceneManager& manager = SceneManager::Get();
    if (auto backdrop = manager.CreateUIElement("BackScreen", "Background_BackScreen"))
        AddChild(std::move(backdrop));
    manager.BuildUITemplate(kName, this);
    if (UIElement* unit = SceneManager::FindChildByName(this, "Unit_LevelUp", true)) unit->SetRender(false);
    RewardItemList& rewards = RewardItemList::Get();
    // MsgProc takes cash from index 0 and gold from index 1. Emptying the list first and adding
    // cash before gold keeps those positions right; change the order in both places or in neither.
    rewards.Clear();
    const TownObject::LevelBonus bonus = BonusShown(level);
    const int32_t cash = bonus.cash;
    const int32_t gold = bonus.gold;
    auto setText = [this](std::string_view name, int32_t value) {
        if (UIElement* text = SceneManager::FindChildByName(this, name, true))
            text->SetText("+ " + std::to_string(value));
    };
    if (UIElement* text = SceneManager::FindChildByName(this, "level", true))
        text->SetText("+ " + std::to_string(level));
    setText("reward_cash", cash);
    rewards.Add(OBJECT_KIND_CURRENCY, CURRENCY_CASH, cash);
    setText("reward_gold", gold);
    rewards.Add(OBJECT_KIND_CURRENCY, CURRENCY_GOLD, gold);
    // The shine waits hidden and paused until OnDraw starts it together with the wings; with
    // looping off it plays a single time.
    if (Sprite* shine = SpriteOf(*this, "effect_shine")) {
        shine->SetRender(false);
        shine->SetLoop(false);
        shine->SetPaused(true);
    }
    AnimationLibrary::ApplyNamedAnimation(SceneManager::FindChildByName(this, "Background_LevelUp", true),
                                          "TownLevelUpAppear");
    ReportPlayerAccount(level);
}

// Both delays are measured against the steady clock and checked once per frame. Opened at 10000,
// the wings start on the first frame at 10500 or later; OK pressed at 12000 closes the popup on
// the first frame at 12401 or later.
void SceneLevelUp::OnDraw(UIPoint /*offset*/) {
    const int64_t now = GetSteadyTimeMs();
    if (closeTimeMs != -1 && now - closeTimeMs >= kCloseDelayMs) SceneManager::Get().CloseScene(kName);
    if (!wingStarted && now - openTimeMs >= kWingDelayMs) {
        if (Sprite* wing = SpriteOf(*this, "wing_effect")) wing->SetMotion(kWingOpen);
        if (Sprite* shine = SpriteOf(*this, "effect_shine")) {
            shine->SetRender(true);
            shine->SetPaused(false);
        }
        wingStarted = true;
    }
}

// Moves the wings from their opening motion to the repeating one. Other sprites that finish, such
// as the shine, have a different motion name and are left alone.
bool SceneLevelUp::OnAnimationEnd(Drawable* animated) {
    auto* sprite = dynamic_cast<Sprite*>(animated);
    if (sprite != nullptr && sprite->GetCurrentMotion().name == kWingOpen) sprite->SetMotion(kWingRepeat);
    return true;
}

// The flight starts at the image's absolute position plus the lift: an image at (100, 200) with
// lift (58, 58) starts it at (158, 258). A missing reward or image queues nothing.
void SceneLevelUp::QueueReward(int32_t index, const char* from, UIPoint lift) const {
    const RewardItem* reward = RewardItemList::Get().Get(index);
    const UIElement* image = SceneManager::FindChildByName(this, from, true);
    if (reward == nullptr || image == nullptr) return;
    const UIPoint at = image->GetAbsolutePosition();
    TownRewardManager::Get().QueueReward({at.x + lift.x, at.y + lift.y}, reward->kind, reward->id,
                                         reward->count, kBonusFlyFlag);
}

int32_t SceneLevelUp::MsgProc(const std::string& name, int32_t event, UIElement* /*sender*/) {
    // A set closeTimeMs means OK was already taken. Without that test, another tap during the
    // closing delay would queue both bonuses again.
    if (event != 2 || name != "OKButton_LevelUp" || closeTimeMs != -1) return 1;
    QueueReward(0, "img_reward_cash", {58, 58});
    // Only a cash entry of at least 1 is tracked, so a level without a cash bonus reports nothing.
    if (const RewardItem* cash = RewardItemList::Get().Get(0);
        cash && cash->id == CURRENCY_CASH && cash->count >= 1)
        TrackReward("升级奖励", cash->count);
    QueueReward(1, "img_reward_gold", {35, 37});
    closeTimeMs = GetSteadyTimeMs();
    return 1;
}

// The list must stay filled until here, because MsgProc reads it while the popup is up.
void SceneLevelUp::OnHide() {
    RewardItemList::Get().Clear();
    if (field_->held()) field_->town().MoveRewardsToField();
}
