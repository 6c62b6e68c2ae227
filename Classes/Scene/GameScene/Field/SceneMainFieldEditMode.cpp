// The field's modes and how the HUD follows them: normal play, moving one new object, editing the
// whole town and the screenshot view; and the edit buttons of the HUD and of an object's panel.
#include <string>
#include <vector>

#include "App/LocalizedTextTable.h"
#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/GameStateManager.h"
#include "State/TownName.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/TutorialManager.h"
#include "UI/UIElement.h"
#include "UI/UIPanel.h"

namespace {

constexpr int32_t kEditCameraFrames = 10;
constexpr int32_t kOwnHud[] = {EUGMain, EUGQuestPanel, EUGTaskbar, EUGLeftSideMenu, EUGRightSideMenu};
constexpr int32_t kOwnOverlays[] = {EUGDragonSelect, EUGFriendList, EUGResearchList, EUGEnemyList};
constexpr int32_t kFriendHud[] = {EUGFriend, EUGFriendLeft, EUGFriendBottom};

// Placing and town edit look at the field at its natural size, around what is on screen now.
void EaseCameraToNaturalZoom() {
    Camera& camera = GetFieldCamera();
    const IntPoint centre = camera.GetPosition();
    camera.Pan({static_cast<float>(centre.x), static_cast<float>(centre.y)}, kEditCameraFrames, 1.0f);
}

}  // namespace

void SceneMainField::SetEditMode(int32_t mode) {
    const int32_t previous = fieldMode;
    fieldMode = mode;
    if (mode == kFieldNormal) {
        EnterNormalMode(previous);
    } else if (mode == kFieldMoveOne) {
        EaseCameraToNaturalZoom();
        RemoveNPCs();
        CloseAllSubPanels();
        ShowSubPanel(EUGTaskbar, true, false);
        HangMoveOnePanel();
    } else if (mode == kFieldEditTown) {
        EnterTownEditMode();
    } else if (mode == kFieldScreenshot) {
        EnterScreenshotMode();
    }
    RefreshResourcePanel();
    lastTouchTimeMs = -1;
}

void SceneMainField::EnterNormalMode(int32_t previous) {
    if (npcs.empty()) SpawnNPCs();
    if (GameStateManager::Get().visiting) {
        for (const int32_t group : kFriendHud) ShowSubPanel(group, true, true);
    } else {
        CloseAllSubPanels();
        for (const int32_t group : kOwnHud) ShowSubPanel(group, true, true);
    }
    const bool fromScreenshot = previous == kFieldScreenshot;
    ShowSubPanel(EUGScreenShot, false, fromScreenshot);
    ShowSubPanel(EUGScreenShotBottom, false, fromScreenshot);
    ShowDeveloperButtons();  // only while the developer switch is on
}

void SceneMainField::EnterTownEditMode() {
    EaseCameraToNaturalZoom();
    RemoveNPCs();
    CloseAllSubPanels();
    ShowSubPanel(EUGEditTop, true, true);
    ShowSubPanel(EUGEditBottom, true, true);
    const TownObject* own = GameStateManager::Get().GetMyTown();
    UIPanel* top = GetSubPanel(EUGEditTop);
    UIElement* title = top ? SceneManager::FindChildByName(top, "TitlePanel_EditScene", true) : nullptr;
    UIElement* text = title ? SceneManager::FindChildByName(title, "title_text", true) : nullptr;
    if (text != nullptr && own != nullptr)
        text->SetText(ShownTownName(own->nickname) + ::GetText("SceneMainField", 107));
    CloseDragonMenu();
    CloseObjectMenu();
    // Stores wait only within one visit of town edit; moves wait until a reply takes them.
    editStoredObjects.clear();
}

void SceneMainField::EnterScreenshotMode() {
    if (GameStateManager::Get().visiting) {
        for (const int32_t group : kFriendHud) ShowSubPanel(group, false, true);
    } else {
        for (const int32_t group : kOwnHud) ShowSubPanel(group, false, true);
        for (const int32_t group : kOwnOverlays) {
            if (IsSubPanelShown(group)) ShowSubPanel(group, false, true);
        }
    }
    ShowSubPanel(EUGFriendList, false, false);
    ShowSubPanel(EUGScreenShot, true, true);
    ShowSubPanel(EUGScreenShotBottom, true, true);
    ShowDeveloperButtons(false);
    if (RemoveChild("UnlockTilePanel")) selectedTileGroup = -1;
    SwitchToolTip(kNoToolTip);
    CloseDragonMenu();
    CloseObjectMenu();
}

void SceneMainField::HangMoveOnePanel() {
    RanchOnTileObjectInstance* selected = objects.GetObjectById(selectedObjectId);
    if (selected == nullptr) return;
    SelectObject(selected->id);
    editedObjectId = selected->id;
    if (!selected->HasChildElement(SceneMainField::kEditPanelName)) HangEditPanel(*selected, true);
    PlaceEditPanelArrows(*selected);
}

void SceneMainField::PlaceEditPanelArrows(RanchOnTileObjectInstance& object) {
    const TutorialManager& guide = TutorialManager::Get();
    UIElement* panel = object.GetChildElement(SceneMainField::kEditPanelName);
    std::vector<TutorialAction> actions;
    if (panel == nullptr || guide.GetActiveActions(actions) == 0) return;
    for (const TutorialAction& action : actions) {
        if (action.type != "EditModeUIArrow") continue;
        auto* target = dynamic_cast<UIPanel*>(SceneManager::FindChildByName(panel, action.uiUnit, true));
        if (target == nullptr || target->GetChild(TutorialManager::kArrowName) != nullptr) continue;
        std::unique_ptr<UIElement> arrow = TutorialManager::CreateArrow(action);
        if (!arrow) continue;
        UIElement* placed = arrow.get();
        if (target->AddChild(std::move(arrow))) placed->Load();
    }
}

bool SceneMainField::OnEditModeButton(const std::string& name) {
    const bool editing = fieldMode == kFieldEditTown;
    if (name == "MoveButton_MainField" || name == "ObjectMoveButton_MainField" ||
        name == "EditPanel_MainField") {
        EnterTownEdit();
    } else if (name == "ConfirmButton_EditScene") {
        if (fieldMode == kFieldMoveOne) ConfirmPendingPlacement();
        if (editing) ConfirmEditedObject();
    } else if (name == "CancelMoveButton_EditScene") {
        if (editing) CancelEditedMove();
    } else if (name == "RotateButton_EditScene") {
        if (editedObjectId != kNoObjectId) RotateEditedObject();
    } else if (name == "ClosePanel_EditScene" || name == "CancelButton_EditScene") {
        CloseEditMode();
    } else if (name == "InvenButton_EditScene") {
        if (editing) StoreSelectedObject();
    } else if (name == "SellButton_MainField" || name == "SellDragonButton_MainField" ||
               name == "SellButton_EditScene") {
        SellSelectedObject();
    } else {
        return false;
    }
    return true;
}
