/*
 * Shows the rewards gathered before it opens and, on OK, queues each one at the place of its box.
 * The caller sets the dragon, the rank and the rewards first, because OnInit builds the title, the
 * sprite and the boxes from them. The OK tap stores its time in okTimeMs, which both blocks a
 * second tap and starts the delay OnDraw watches before closing. OnHide then passes the queued
 * rewards on to the field and empties the list for the next opening.
 */
#include "Scene/GameScene/Tournament/SceneTournamentReward.h"

#include <memory>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/ScreenMetrics.h"
#include "App/Sound/SoundManager.h"
#include "App/TextFormat.h"
#include "Data/OBJECT_KIND.h"
#include "Scene/GameScene/Common/DragonScreenWidgets.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Field/TownOnShow.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/KeptScene.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/Sprite.h"
#include "UI/UIPanel.h"

namespace {

constexpr const char* kRewardPopupPanel = "pnl_tournament_reward";
constexpr const char* kRewardItemBox = "pnl_item";
constexpr const char* kRewardShine = "kingdom_levelup_shine";
constexpr int32_t kRewardBoxLift = 58;
constexpr int32_t kRewardPopupFlyFlag = 1;

}  // namespace

SceneTournamentReward& SceneTournamentReward::Get() { return KeptScene<SceneTournamentReward>::Get(); }

void SceneTournamentReward::Register(const TournamentRewardViews& field) {
    // The views are kept before the scene is registered, so they are in place by the time OnHide
    // needs them.
    field_.Keep(field);
    KeptScene<SceneTournamentReward>::Register(kName);
}

SceneTournamentReward::SceneTournamentReward() : Scene(kName) {
    KeptScene<SceneTournamentReward>::Keep(this);
}

SceneTournamentReward::~SceneTournamentReward() { KeptScene<SceneTournamentReward>::Forget(this); }

void SceneTournamentReward::AddReward(int32_t kind, int32_t id, int32_t count) {
    if (kind == OBJECT_KIND_NO_REWARD || kind == OBJECT_KIND_NOT_TAKEN) return;
    RewardItem item;
    item.kind = kind;
    item.id = id;
    item.count = count;
    rewards_.push_back(item);
}

void SceneTournamentReward::ClearRewards() { rewards_.clear(); }

int32_t SceneTournamentReward::FirstBoxX(int32_t screenWidth, int32_t count, int32_t width) {
    // The product is taken in double so that it cannot overflow an int32_t. On a screen 800 wide,
    // three boxes of 100 start at (800 - 300) / 2 = 250 and ten start at -100. The cast drops a
    // half pixel toward zero.
    const double row = static_cast<double>(count) * static_cast<double>(width);
    return static_cast<int32_t>((static_cast<double>(screenWidth) - row) / 2.0);
}

void SceneTournamentReward::OnInit() {
    // A time left from an earlier opening would make MsgProc ignore OK and OnDraw close the popup
    // at once.
    okTimeMs = -1;
    BuildUI();
    vesk::SoundManager::Get().PlaySound(rank == 1 ? "Sound_UI_032" : "Sound_UI_033", false);
}

void SceneTournamentReward::BuildUI() {
    SceneManager& manager = SceneManager::Get();
    if (auto backdrop = manager.CreateUIElement("BackScreen", "Background_BackScreen"))
        AddChild(std::move(backdrop));
    manager.BuildUITemplate(kName, this);
    ShowTitle();
    ShowDragon();
    BuildBoxes();
}

void SceneTournamentReward::ShowTitle() {
    const UIElement* panel = SceneManager::FindChildByName(this, kRewardPopupPanel, true);
    if (UIElement* title = dragon_screens::ChildNamed(panel, "txt_title"))
        title->SetText(FormatText(::GetText("SceneTournamentReward.0000"), rank));
}

void SceneTournamentReward::ShowDragon() {
    const UIElement* panel = SceneManager::FindChildByName(this, kRewardPopupPanel, true);
    UIElement* sprite = dragon_screens::ChildNamed(panel, "ani_dragon");
    const TownObject* own = GameStateManager::Get().GetMyTown();
    const DragonData* dragon = own != nullptr ? own->GetDragonData(dragonNo) : nullptr;
    // A dragon the town no longer holds (or none named) leaves the place empty.
    if (dragon == nullptr) {
        ShowOrHideIfPresent(sprite, false);
        return;
    }
    dragon_screens::ShowDragonSprite(sprite, *dragon, dragon->costume, dragon->IsHatchling(), "stand_00");
}

void SceneTournamentReward::BuildBoxes() {
    SceneManager& manager = SceneManager::Get();
    const UIElement* model = SceneManager::FindChildByName(this, kRewardItemBox, true);
    if (model == nullptr) return;
    // Width and y are copied out before the model is removed, after which it must not be used. The
    // y is absolute because the new boxes go straight into the scene, not into the model's parent.
    const int32_t width = model->GetSize().width;
    const int32_t y = model->GetAbsolutePosition().y;
    // The model only gives the boxes' size and height.
    if (UIPanel* holder = model->GetParent()) holder->RemoveChild(kRewardItemBox);
    const int32_t count = static_cast<int32_t>(rewards_.size());
    int32_t x = FirstBoxX(ScreenWidth(), count, width);
    for (int32_t i = 0; i < count; ++i) {
        std::unique_ptr<UIElement> made = manager.CreateUIElement("UtilityUI3", kRewardItemBox);
        auto* box = dynamic_cast<UIPanel*>(made.get());
        if (box == nullptr) return;
        box->RemoveChild("NewImage_item");  // a reward is no new inventory entry
        box->SetButton(false);
        // The index ties the box to its entry in rewards_: MsgProc finds the box of reward i by
        // this name, so the list must keep its order while the popup is open.
        box->SetName(kBoxPrefix + std::to_string(i));
        box->SetTag(kRewardItemBox);
        box->SetPosition(x, y);
        RewardItemList::Get().SetRewardItemBoxImage(box, rewards_[static_cast<size_t>(i)]);
        AddChild(std::move(made));
        x += width;
    }
}

int32_t SceneTournamentReward::MsgProc(const std::string& name, int32_t event, UIElement* /*sender*/) {
    if (event != 2) return 1;
    if (name != "btn_ok") return 0;
    // A second tap during the closing delay would queue every reward again.
    if (okTimeMs != -1) return 1;
    for (size_t i = 0; i < rewards_.size(); ++i) {
        const UIElement* box = SceneManager::FindChildByName(this, kBoxPrefix + std::to_string(i), true);
        // A reward whose box could not be made has no starting place and is not queued; the others
        // still are.
        if (box == nullptr) continue;
        const UIPoint at = box->GetAbsolutePosition();
        const RewardItem& reward = rewards_[i];
        TownRewardManager::Get().QueueReward({at.x + kRewardBoxLift, at.y + kRewardBoxLift}, reward.kind,
                                             reward.id, reward.count, kRewardPopupFlyFlag);
    }
    okTimeMs = GetSteadyTimeMs();
    return 1;
}

void SceneTournamentReward::OnDraw(UIPoint /*offset*/) {
    // With OK pressed at 10000, the first draw at 10401 or later closes the scene. Until a press,
    // -1 keeps it open.
    if (okTimeMs != -1 && GetSteadyTimeMs() - okTimeMs >= kCloseDelayMs)
        SceneManager::Get().CloseScene(kName);
}

void SceneTournamentReward::OnHide() {
    // The field is reached only while it is held; the rewards are cleared either way, so none show
    // up again at the next opening.
    if (field_->held()) field_->town().MoveRewardsToField();
    ClearRewards();
}

bool SceneTournamentReward::OnAnimationEnd(Drawable* animated) {
    auto* sprite = dynamic_cast<Sprite*>(animated);
    if (sprite == nullptr || sprite->GetCurrentMotion().name != kRewardShine) return false;
    // The shine stays on its last picture.
    sprite->SetFrame(static_cast<float>(sprite->GetCurrentMotion().frameCount - 1));
    // Paused so that the motion does not run on from there. Frames count from 0, so a shine of 12
    // pictures rests on frame 11.
    sprite->SetPaused(true);
    return false;
}
