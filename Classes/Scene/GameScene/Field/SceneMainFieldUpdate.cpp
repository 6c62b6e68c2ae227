// The town field's 16 ms step: due batches first, then a pending placement, the HUD readouts and
// balloon countdowns, the deferred events, the tutorial arrows, every on-tile object, and the switch
// into and out of the screenshot mode.
#include "App/Clock.h"
#include "App/Log.h"
#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Network/NetworkUnit.h"
#include "Scene/GameScene/Field/FieldBalloons.h"
#include "Scene/GameScene/Field/FieldPlacement.h"
#include "Scene/GameScene/Field/FieldTouchInput.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldCore/FieldBatchBook.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/FieldPanels/FieldFriendList.h"
#include "State/GameStateManager.h"
#include "UI/SceneManager.h"

namespace {

// Untouched this long, the own field turns into the screenshot view.
constexpr int64_t kScreenshotIdleMs = 10000;
// A touch released this recently brings the field back from the screenshot view.
constexpr int64_t kScreenshotLeaveMs = 3000;

// The building of the first-building quest, and where the camera looks while it is placed.
constexpr int32_t kFirstBuildingQuest = 20006;
constexpr int32_t kFirstBuildingClass = 2000;
constexpr IntPoint kFirstBuildingView{1800, 650};

bool IsVisiting() { return GameStateManager::Get().visiting; }

// Placing starts only in the normal mode; it switches to the move mode, so one order gives one preview.
void StartPendingPlacement(SceneMainField& field) {
    if (field.Selection().Mode() != kFieldNormal ||
        field.Placement().Order().kind == PendingPlacement::kNothing)
        return;
    const bool firstBuildingQuest = GameStateManager::Get().questProgress.contains(kFirstBuildingQuest);
    if (firstBuildingQuest && field.Placement().Order().masterObjectId == kFirstBuildingClass)
        GetFieldCamera().SetPosition(kFirstBuildingView, false);
    field.Placement().PlacePendingObject({-1, -1}, 3);
}

void UpdateScreenshotMode(SceneMainField& field) {
    // Idle time counts only while the field is the one scene shown: time spent in another screen
    // is not idle, so whoever closes it sees the HUD for the whole wait again.
    if (field.TouchInput().LastTouchTimeMs() != -1 && SceneManager::Get().StackSize() != 1)
        field.TouchInput().SetLastTouchTimeMs(GetSteadyTimeMs());
    // Nor is waiting for a reply: the HUD stays through a slow one, so the next tap finds the button
    // it aimed at, and the ten seconds count from the reply on. A request that goes out while the
    // picture view shows does not end it.
    const NetworkUnit& network = NetworkUnit::Get();
    if (field.TouchInput().LastTouchTimeMs() != -1 && field.Selection().Mode() == kFieldNormal &&
        (network.HasPending() || !network.Queued().empty()))
        field.TouchInput().SetLastTouchTimeMs(GetSteadyTimeMs());
    if (field.Selection().Mode() == kFieldNormal && field.IsIdleForScreenshot()) {
        field.SetEditMode(kFieldScreenshot);
    } else if (field.Selection().Mode() == kFieldScreenshot && field.TouchInput().LastTouchTimeMs() != -1 &&
               GetSteadyTimeMs() < field.TouchInput().LastTouchTimeMs() + kScreenshotLeaveMs) {
        field.SetEditMode(kFieldNormal);
    }
}

}  // namespace

void SceneMainField::OnUpdate() {
    own_.batches.FlushDueBatches(GetSteadyTimeMs());
    StartPendingPlacement(*this);
    if (!IsVisiting()) Countdowns().UpdateEnergyReadout();
    // Deferred events wait while anything is stacked over the field.
    if (SceneManager::Get().GetSceneNameFromTop(0) == kSceneName) EventRunner().Run();
    if (!IsVisiting() && own_.selection.DragonNo() != -1) Countdowns().UpdateResearchCountdown();
    if (own_.selection.ObjectId() != kNoObjectId) Countdowns().UpdateObjectCountdown();
    Arrows().UpdateDragonArrows();
    Arrows().UpdateObjectArrows();
    own_.objects.UpdateObjects();
    Hud().ReopenCollectionPopup();
    Balloons().RefreshTournamentBalloon();
    own_.medal.Update();
    UpdateScreenshotMode(*this);
    // A gift mark another screen stored shows; clearing it is the gift button's.
    own_.marks.ReadStored(FieldMarks::kNewGift);
}

bool SceneMainField::IsIdleForScreenshot() const {
    const int64_t lastTouch = TouchInput().LastTouchTimeMs();
    if (lastTouch == -1 || GetSteadyTimeMs() < lastTouch + kScreenshotIdleMs) return false;
    if (IsVisiting() || SceneManager::Get().StackSize() != 1 || own_.selection.Mode() != kFieldNormal)
        return false;
    if (FriendList().IsEditMode() || own_.hud.IsSubPanelShown(EUGFriendList) ||
        own_.hud.IsSubPanelShown(EUGQuestInfo))
        return false;
    // A player reading a menu or panel the field opened (a dragon's, a building's, a locked land's
    // unlock balloon) is not idle.
    if (own_.selection.DragonNo() != -1 || own_.hud.IsSubPanelShown(EUGResearchList) ||
        own_.hud.IsSubPanelShown(EUGEnemyList) || GetChild(kUnlockTilePanelName) != nullptr)
        return false;
    if (const RanchOnTileObjectInstance* selected = own_.objects.GetObjectById(own_.selection.ObjectId())) {
        for (const auto& [name, child] : selected->Children())
            if (RanchOnTileObjectInstance::IsTapMenu(name)) return false;
    }
    LogPrintf("截屏界面\n");
    return true;
}
