#include "e2e/FieldScenarioSupport.h"

#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/Quest/SceneLevelUp.h"
#include "Scene/GameScene/Startup/SceneTitle.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "support/TestServer.h"

bool ReachField(ScenarioDriver& game) {
    if (!game.Started() || !game.WaitForScene("LoginPopup", 1200) || !game.TypeText("Ava") ||
        !game.Tap("LoginButton_LoginPopup")) {
        return false;
    }
    const bool tapPrompt = game.WaitUntil(
        [] {
            return SceneManager::Get().GetSceneNameFromTop(0) == SceneTitle::kName &&
                   SceneTitle::Get().waitingForTap;
        },
        1200);
    // The sample town's parts grade 2 is new to a first login: the field tells it first.
    return tapPrompt && game.TapAt(480, 320) && game.WaitForScene(SceneMainField::kSceneName) &&
           game.WaitForScene("DragonPartsGradeInfoPopup", 120) && AnswerPartsGradePopupIfShown(game);
}

// The sample login's level-up greets the arrival; the field plays its other events (the server's
// message) once it is on top again. The popup takes touches once it has appeared, by the time its
// wings open. Its bonus coins only fly to the HUD (the amounts came with the login's status), so
// their flights are dropped here rather than watched for some 270 frames: the test that follows
// starts with no reward on the field, as it would once they had landed.
bool CloseArrivalLevelUp(ScenarioDriver& game) {
    auto shown = [] { return SceneManager::Get().IsSceneShown(SceneLevelUp::kName); };
    const bool closed = game.WaitUntil(shown, 300) &&
                        game.WaitUntil([] { return SceneLevelUp::Get().wingStarted; }, 60) &&
                        game.Tap("OKButton_LevelUp") && game.WaitUntil([&] { return !shown(); }, 120);
    if (closed) TownRewardManager::Get().ClearRewards();
    return closed;
}

bool ReachFieldReadyForTouches(ScenarioDriver& game) {
    return ReachField(game) && CloseArrivalLevelUp(game) && game.StepFrames(40) && game.Tap("Button_Popup_OK") &&
           game.WaitForScene(SceneMainField::kSceneName);
}

bool AnswerPartsGradePopupIfShown(ScenarioDriver& game) {
    if (SceneManager::Get().GetSceneNameFromTop(0) != "DragonPartsGradeInfoPopup") return true;
    return game.Tap("btn_ok") && game.WaitForScene(SceneMainField::kSceneName);
}

bool ReachTownEdit(ScenarioDriver& game) {
    if (!ReachFieldReadyForTouches(game) || !game.Tap("EditPanel_MainField")) return false;
    const SceneMainField* field = GetSceneMainField();
    return game.WaitUntil([&] { return field->fieldMode == kFieldEditTown; }, 300) &&
           game.WaitForScene(SceneMainField::kSceneName);
}

bool TapPointOn(const RanchOnTileObjectInstance& object, UIPoint& at) {
    const SceneMainField* field = GetSceneMainField();
    if (field == nullptr) return false;
    const UIPoint anchor = object.GetBalloonAnchor();
    // First 40 pixels below the anchor; where something stands in front there, nearer to it,
    // further down and to the sides over the picture.
    for (const int down : {40, 30, 20, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160}) {
        for (const int side : {0, -15, 15, -30, 30, -45, 45, -60, 60}) {
            at = {anchor.x + side, anchor.y + down};
            const IntPoint onField = GetFieldCamera().ScreenToWorld({at.x, at.y});
            const UIPoint world{onField.x, onField.y};
            if (field->LockedTileGroupAt(world) == -1 && field->objects.PickObjectAt(world) == object.id) return true;
        }
    }
    return false;
}

const ServerLogEntry* LastRequest(const std::vector<ServerLogEntry>& log, const std::string& action) {
    for (auto it = log.rbegin(); it != log.rend(); ++it) {
        if (it->Action() == action) return &*it;
    }
    return nullptr;
}

int CountRequests(ScenarioDriver& game, const std::string& action) {
    int count = 0;
    for (const ServerLogEntry& entry : game.Server()->Log()) count += entry.Action() == action ? 1 : 0;
    return count;
}

bool TapEditPanelButton(ScenarioDriver& game, const RanchOnTileObjectInstance& object, const char* button, int times) {
    return TapObjectPanelButton(game, object, SceneMainField::kEditPanelName, button, times);
}

bool TapPlacementConfirmTwice(ScenarioDriver& game) {
    SceneMainField& field = *GetSceneMainField();
    const RanchOnTileObjectInstance* preview = field.objects.GetObjectById(field.pending.previewObjectId);
    return preview != nullptr && TapEditPanelButton(game, *preview, "ConfirmButton_EditScene", 2);
}

bool TapWidgetTwice(ScenarioDriver& game, const char* name) {
    const UIElement* widget = game.FindWidget(name);
    if (widget == nullptr) return false;
    const UIPoint at = widget->GetAbsolutePosition();
    const int x = at.x + widget->GetSize().width / 2;
    const int y = at.y + widget->GetSize().height / 2;
    return game.TapAt(x, y) && game.TapAt(x, y);
}

bool TapObjectPanelButton(ScenarioDriver& game, const RanchOnTileObjectInstance& object,
                          std::string_view panelName, const char* button, int times) {
    const UIElement* panel = object.GetChildElement(panelName);
    const UIElement* target = panel ? SceneManager::FindChildByName(panel, button, true) : nullptr;
    if (target == nullptr || !target->IsRender()) return false;
    const UIPoint anchor = object.GetBalloonAnchor();
    const UIPoint at = target->GetAbsolutePosition();
    const int x = anchor.x + at.x + target->GetSize().width / 2;
    const int y = anchor.y + at.y + target->GetSize().height / 2;
    for (int i = 0; i < times; ++i) {
        if (!game.TapAt(x, y)) return false;
    }
    return true;
}
