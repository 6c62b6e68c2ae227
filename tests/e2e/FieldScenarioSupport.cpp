#include "e2e/FieldScenarioSupport.h"

#include <string>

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
    return tapPrompt && game.TapAt(480, 320) && game.WaitForScene(SceneMainField::kSceneName);
}

bool ReachFieldReadyForTouches(ScenarioDriver& game) {
    if (!ReachField(game) || !game.StepFrames(40)) return false;
    // The login's server message, and the parts-grade popup the sample town's grade 2 brings
    // (a first login has no grade stored), in whichever order the field shows them.
    bool messageAnswered = false;
    for (int round = 0; round < 6; ++round) {
        const std::string top = SceneManager::Get().GetSceneNameFromTop(0);
        if (top == SceneMainField::kSceneName && messageAnswered) return true;
        if (top == "DragonPartsGradeInfoPopup") {
            if (!game.Tap("btn_ok")) return false;
        } else if (top != SceneMainField::kSceneName) {
            if (!game.Tap("Button_Popup_OK")) return false;
            messageAnswered = true;
        }
        if (!game.StepFrames(10)) return false;
    }
    return messageAnswered && game.WaitForScene(SceneMainField::kSceneName);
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
