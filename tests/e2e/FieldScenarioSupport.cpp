#include "e2e/FieldScenarioSupport.h"

#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Startup/SceneTitle.h"
#include "UI/SceneManager.h"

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

bool ReachFieldReadyForTouches(ScenarioDriver& game) {
    return ReachField(game) && game.StepFrames(40) && game.Tap("Button_Popup_OK") &&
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
    const UIPoint anchor = object.GetBalloonAnchor();
    at = {anchor.x, anchor.y + 40};
    const IntPoint onField = GetFieldCamera().ScreenToWorld({at.x, at.y});
    return field != nullptr && field->objects.PickObjectAt({onField.x, onField.y}) == object.id;
}

bool TapTwice(ScenarioDriver& game, std::string_view name) {
    const UIElement* widget = game.FindWidget(name);
    if (widget == nullptr) return false;
    const UIPoint at = widget->GetAbsolutePosition();
    const int x = at.x + widget->GetSize().width / 2;
    const int y = at.y + widget->GetSize().height / 2;
    return game.TapAt(x, y) && game.TapAt(x, y);
}

bool TapPlacementConfirmTwice(ScenarioDriver& game) {
    SceneMainField& field = *GetSceneMainField();
    const RanchOnTileObjectInstance* preview = field.objects.GetObjectById(field.pending.previewObjectId);
    if (preview == nullptr) return false;
    const UIElement* panel = preview->GetChildElement(SceneMainField::kEditPanelName);
    const UIElement* confirm = panel ? SceneManager::FindChildByName(panel, "ConfirmButton_EditScene", true) : nullptr;
    if (confirm == nullptr || !confirm->IsRender()) return false;
    const UIPoint anchor = preview->GetBalloonAnchor();
    const UIPoint at = confirm->GetAbsolutePosition();
    const int x = anchor.x + at.x + confirm->GetSize().width / 2;
    const int y = anchor.y + at.y + confirm->GetSize().height / 2;
    return game.TapAt(x, y) && game.TapAt(x, y);
}
