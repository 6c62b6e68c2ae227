// The town field's 16 ms step: due batches first, then a pending placement, the HUD readouts and
// balloon countdowns, the deferred events, the tutorial arrows, every on-tile object, and the switch
// into and out of the screenshot mode.
#include "App/Clock.h"
#include "App/Log.h"
#include "App/UserSettingsStore.h"
#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/Field/FieldBalloons.h"
#include "State/GameStateManager.h"
#include "UI/SceneManager.h"

namespace {

// A batch waits this long after its stamp before it goes out.
constexpr int64_t kBatchPauseMs = 1000;
// Untouched this long, the own field turns into the screenshot view.
constexpr int64_t kScreenshotIdleMs = 10000;
// A touch released this recently brings the field back from the screenshot view.
constexpr int64_t kScreenshotLeaveMs = 3000;

// The building of the first-building quest, and where the camera looks while it is placed.
constexpr int32_t kFirstBuildingQuest = 20006;
constexpr int32_t kFirstBuildingClass = 2000;
constexpr IntPoint kFirstBuildingView{1800, 650};

bool IsVisiting() { return GameStateManager::Get().visiting; }

void FlushDueBatches(SceneMainField& field) {
    const int64_t now = GetServerTimeMs();
    if (field.harvestBatch.opened != -1 && now >= field.harvestBatch.lastAddition + kBatchPauseMs)
        field.FlushHarvestBatch();
    if (field.arbeitBatch.opened != -1 && now >= field.arbeitBatch.lastAddition + kBatchPauseMs)
        field.FlushArbeitBatch();
    // Feeds go out one second after the first, however many follow.
    if (field.heartBatch.opened != -1 && now >= field.heartBatch.opened + kBatchPauseMs)
        field.FlushDragonHeartBatch();
}

// Placing starts only in the normal mode; it switches to the move mode, so one order gives one preview.
void StartPendingPlacement(SceneMainField& field) {
    if (field.fieldMode != kFieldNormal || field.pending.kind == -1) return;
    const bool firstBuildingQuest = GameStateManager::Get().questProgress.contains(kFirstBuildingQuest);
    if (firstBuildingQuest && field.pending.masterObjectId == kFirstBuildingClass)
        GetFieldCamera().SetPosition(kFirstBuildingView, false);
    field.PlacePendingObject({-1, -1}, 3);
}

void UpdateScreenshotMode(SceneMainField& field) {
    // Idle time counts only while the field is the one scene shown: time spent in another screen
    // is not idle, so whoever closes it sees the HUD for the whole wait again.
    if (field.lastTouchTimeMs != -1 && SceneManager::Get().StackSize() != 1) field.lastTouchTimeMs = GetTimeMs();
    if (field.fieldMode == kFieldNormal && field.IsIdleForScreenshot()) {
        field.SetEditMode(kFieldScreenshot);
    } else if (field.fieldMode == kFieldScreenshot && field.lastTouchTimeMs != -1 &&
               GetTimeMs() < field.lastTouchTimeMs + kScreenshotLeaveMs) {
        field.SetEditMode(kFieldNormal);
    }
}

// The mark is only ever set here; clearing it is SetNewGiftFlag's.
void UpdateNewGiftMark(SceneMainField& field) {
    if (GetUserSetting("NewGiftIcon") == "y") field.newGiftFlag = true;
    field.Hud().ShowNewGiftIndicator(field.newGiftFlag);
}

}  // namespace

void SceneMainField::OnUpdate() {
    FlushDueBatches(*this);
    StartPendingPlacement(*this);
    if (!IsVisiting()) UpdateEnergyReadout();
    // Deferred events wait while anything is stacked over the field.
    if (SceneManager::Get().GetSceneNameFromTop(0) == kSceneName) ProcessFieldEvents();
    if (!IsVisiting() && selectedDragonNo != -1) UpdateResearchCountdown();
    if (selectedObjectId != kNoObjectId) UpdateObjectCountdown();
    UpdateDragonArrows();
    UpdateObjectArrows();
    objects.UpdateObjects();
    Hud().ReopenCollectionPopup();
    Balloons().RefreshTournamentBalloon();
    UpdateMedalPanel();
    UpdateScreenshotMode(*this);
    UpdateNewGiftMark(*this);
}

bool SceneMainField::IsIdleForScreenshot() const {
    if (lastTouchTimeMs == -1 || GetTimeMs() < lastTouchTimeMs + kScreenshotIdleMs) return false;
    if (IsVisiting() || SceneManager::Get().StackSize() != 1 || fieldMode != kFieldNormal) return false;
    if (friendListEditMode || IsSubPanelShown(EUGFriendList) || IsSubPanelShown(EUGQuestInfo)) return false;
    LogPrintf("截屏界面\n");
    return true;
}
