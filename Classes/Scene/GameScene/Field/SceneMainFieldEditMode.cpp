// The field's modes and how the HUD follows them: normal play, moving one new object, editing the
// whole town and the screenshot view.
#include <string>
#include <vector>

#include "Graphics/Camera.h"
#include "Scene/GameScene/Field/FieldBalloons.h"
#include "Scene/GameScene/Field/FieldClickDispatch.h"
#include "Scene/GameScene/Field/FieldPlacement.h"
#include "Scene/GameScene/Field/FieldTouchInput.h"
#include "Scene/GameScene/Field/LockedLandTaps.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownEditMode.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "State/GameStateManager.h"
#include "UI/TutorialManager.h"
#include "UI/UIElement.h"
#include "UI/UIPanel.h"

namespace {

// Stores the requested mode in the selection, then runs that mode's entry routine: normal play and
// the screenshot view are handled here, the two moving modes by the town editor. Normal play shows
// the groups that the screenshot view hides, so both work from these tables and pick the own or
// friend set by the visiting flag. Overlays closed for a screenshot are not reopened afterwards.
constexpr int32_t kOwnHud[] = {EUGMain, EUGQuestPanel, EUGTaskbar, EUGLeftSideMenu, EUGRightSideMenu};
constexpr int32_t kOwnOverlays[] = {EUGDragonSelect, EUGFriendList, EUGResearchList, EUGEnemyList};
constexpr int32_t kFriendHud[] = {EUGFriend, EUGFriendLeft, EUGFriendBottom};

}  // namespace

void SceneMainField::SetEditMode(int32_t mode) {
    // Read before SetMode replaces it, because EnterNormalMode needs the mode being left.
    const int32_t previous = own_.selection.Mode();
    own_.selection.SetMode(mode);
    if (mode == kFieldNormal) {
        EnterNormalMode(previous);
    } else if (mode == kFieldMoveOne) {
        TownEdit().EnterMoveOneMode();
    } else if (mode == kFieldEditTown) {
        TownEdit().EnterTownEditMode();
    } else if (mode == kFieldScreenshot) {
        EnterScreenshotMode();
    }
    RefreshResourcePanel();
    TouchInput().SetLastTouchTimeMs(-1);
}

void SceneMainField::EnterNormalMode(int32_t previous) {
    // Spawns only into an empty list, so returning from a mode that kept the NPCs adds no second
    // set.
    if (npcs_.empty()) SpawnNPCs();
    if (GameStateManager::Get().visiting) {
        for (const int32_t group : kFriendHud) own_.hud.ShowSubPanel(group, true, true);
    } else {
        Hud().CloseAllSubPanels();
        for (const int32_t group : kOwnHud) own_.hud.ShowSubPanel(group, true, true);
    }
    // The screenshot bars animate away only when that view is being left; from any other mode they
    // are hidden without animation.
    const bool fromScreenshot = previous == kFieldScreenshot;
    own_.hud.ShowSubPanel(EUGScreenShot, false, fromScreenshot);
    own_.hud.ShowSubPanel(EUGScreenShotBottom, false, fromScreenshot);
    Hud().ShowDeveloperButtons();  // only while the developer switch is on
}

void SceneMainField::EnterScreenshotMode() {
    if (GameStateManager::Get().visiting) {
        for (const int32_t group : kFriendHud) own_.hud.ShowSubPanel(group, false, true);
    } else {
        for (const int32_t group : kOwnHud) own_.hud.ShowSubPanel(group, false, true);
        for (const int32_t group : kOwnOverlays) {
            if (own_.hud.IsSubPanelShown(group)) own_.hud.ShowSubPanel(group, false, true);
        }
    }
    // Runs in both towns, since the overlay loop above is skipped while visiting.
    own_.hud.ShowSubPanel(EUGFriendList, false, false);
    own_.hud.ShowSubPanel(EUGScreenShot, true, true);
    own_.hud.ShowSubPanel(EUGScreenShotBottom, true, true);
    Hud().ShowDeveloperButtons(false);
    Hud().SwitchToolTip(FieldHud::kNoToolTip);
    CloseObjectMenus();
}
