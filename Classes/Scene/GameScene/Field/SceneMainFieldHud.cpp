// The town field's HUD: the sub-panel groups built from the "MainField" template group, their
// showing and hiding, the resource readout, tooltips, the edit modes, the selection tint and the
// deferred field events the field can play itself.
#include <iterator>
#include <string>

#include "App/Clock.h"
#include "App/Sound/SoundManager.h"
#include "App/StringUtil.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/AnimationLibrary.h"
#include "UI/Drawable.h"
#include "UI/SceneManager.h"
#include "UI/TutorialManager.h"
#include "UI/UIElement.h"
#include "UI/UIPanel.h"

namespace {

// Template element of each sub-panel slot; null for the slots that hold no panel.
constexpr const char* kSubPanelNames[kFieldSubPanelCount] = {
    "EUGMain",         "EUGTaskbar",      nullptr,
    "EUGDragonSelect", nullptr,           "EUGFriendList",
    "EUGQuestInfo",    "EUGLeftSideMenu", "EUGRightSideMenu",
    "EUGEditTop",      "EUGEditBottom",   "EUGFriend",
    "EUGFriendLeft",   "EUGFriendBottom", "EUGEnemyList",
    "EUGResearchList", "EUGScreenShot",   "EUGScreenShotBottom",
};

// The tooltips SwitchToolTip knows, by number (0 none).
constexpr const char* kToolTips[] = {nullptr, "EnergyToolTip_MainField", "EnergyFullToolTip_MainField",
                                     "EnergyEmptyToolTip_MainField"};

constexpr UIColor kSelectedTint{0x9B, 0x9B, 0x9B, 0x9B};
constexpr UIColor kNoTint{0xFF, 0xFF, 0xFF, 0xFF};
constexpr int64_t kCollectionPopupReopenMs = 3000;

bool IsSubPanelIndex(int32_t index) { return index >= 0 && index < kFieldSubPanelCount; }

void TintObject(RanchOnTileObjectInstance* object, UIColor tint) {
    if (object == nullptr) return;
    if (object->mainImage) object->mainImage->SetColor(tint);
    if (object->landImage) object->landImage->SetColor(tint);
}

// Plays a library animation when the library has it, jumping to its end unless animated.
void PlayPanelAnimation(Drawable* drawable, const std::string& name, bool animate) {
    if (!AnimationLibrary::Get().HasAnimation(name)) return;
    AnimationLibrary::ApplyNamedAnimation(drawable, name);
    if (!animate) drawable->FinishAnimations();
}

void SetWidgetText(const SceneMainField& field, std::string_view name, const std::string& text) {
    if (UIElement* widget = field.FindHudWidget(name)) widget->SetText(text);
}

}  // namespace

int32_t SceneMainField::MsgProc(const std::string& name, int32_t event, UIElement* sender) {
    if (event == kEventClick && name == "BackButton_FriendField") {
        ReturnHome();
        return 1;
    }
    if (const int32_t handled = HandleFriendListMessage(name, event)) return handled;
    return Scene::MsgProc(name, event, sender);
}

// Home from a friend's town: the helps of the last second go out for that friend first.
void SceneMainField::ReturnHome() {
    if (arbeitBatch.opened != -1) FlushArbeitBatch();
    GameStateManager::Get().visiting = false;
    cameraResetPending = true;
    SceneManager::Get().ReplaceScene(kSceneName);
}

// The field opens no popup of its own yet; answers addressed to it have nothing to act on.
void SceneMainField::OnPopupResult(const std::string&) {}

bool SceneMainField::OnAnimationEnd(Drawable* animated) { return Scene::OnAnimationEnd(animated); }

void SceneMainField::BuildUI() {
    SceneManager& scenes = SceneManager::Get();
    for (int32_t index = 0; index < kFieldSubPanelCount; ++index) {
        if (kSubPanelNames[index] == nullptr) continue;
        std::unique_ptr<UIElement> element = scenes.CreateUIElement(kSceneName, kSubPanelNames[index]);
        auto* panel = dynamic_cast<UIPanel*>(element.get());
        if (panel == nullptr) continue;
        panel->SetRender(false);
        subPanels[index] = panel;
        AddChild(std::move(element));
    }
    BuildFriendListSubPanel();
}

void SceneMainField::ShowSubPanel(int32_t index, bool show, bool animate) {
    UIPanel* panel = GetSubPanel(index);
    if (panel == nullptr) return;
    PlayPanelAnimation(panel, "Menu" + std::to_string(index) + (show ? "Pop" : "Push"), animate);
    if (show) {
        panel->Show();
    } else if (!animate || !panel->HasAnimations()) {
        panel->Hide();
    }
    subPanelShown[index] = show;
}

void SceneMainField::CloseAllSubPanels() {
    for (int32_t index = 0; index < kFieldSubPanelCount; ++index) ShowSubPanel(index, false, false);
}

UIPanel* SceneMainField::GetSubPanel(int32_t index) const {
    return IsSubPanelIndex(index) ? subPanels[index] : nullptr;
}

bool SceneMainField::IsSubPanelShown(int32_t index) const {
    return IsSubPanelIndex(index) && subPanelShown[index];
}

void SceneMainField::RefreshResourcePanel() {
    TownObject* own = GameStateManager::Get().GetMyTown();
    if (own == nullptr) return;
    SetWidgetText(*this, "level", std::to_string(own->level));
    SetWidgetText(*this, "town_name", own->nickname);
    SetWidgetText(*this, "energy_count", FormatNumberWithCommas(own->GetCurrentEnergy(), -1));
    SetWidgetText(*this, "money_count", FormatNumberWithCommas(own->gold, -1));
    SetWidgetText(*this, "cash_count", FormatNumberWithCommas(own->cash, -1));
    SetWidgetText(*this, "food_count", FormatNumberWithCommas(own->hearts, -1));
}

void SceneMainField::ProcessFieldEvents() {
    if (!IsShown() || fieldMode == kFieldEditTown) return;
    OpenStartOfFieldScreen();
    // Kinds the field cannot play yet stay queued, in their order, for the runner that can.
    std::deque<FieldEvent> waiting;
    while (!fieldEvents.empty()) {
        FieldEvent event = std::move(fieldEvents.front());
        fieldEvents.pop_front();
        if (event.kind == "refreshmenu") {
            RefreshLairBalloon();
        } else {
            waiting.push_back(std::move(event));
        }
    }
    fieldEvents = std::move(waiting);
}

// At most one start-of-field screen per pass; a screen that is not registered keeps its flag.
void SceneMainField::OpenStartOfFieldScreen() {
    if (noticePopupPending) return;
    SceneManager& scenes = SceneManager::Get();
    if (dailyEventPopupPending && !TutorialManager::Get().HasActionType("DelayPopup")) {
        if (!SceneManager::IsSceneRegistered("DailyEventPopup")) return;
        dailyEventPopupPending = false;
        scenes.OpenScene("DailyEventPopup");
        vesk::SoundManager::Get().PlaySound("Sound_UI_020", false);
    } else if (spotDiscountPending && SceneManager::IsSceneRegistered("SpotDiscount")) {
        spotDiscountPending = false;
        scenes.OpenScene("SpotDiscount");
    }
}

void SceneMainField::SetEditMode(int32_t mode) {
    const int32_t previous = fieldMode;
    fieldMode = mode;
    if (mode != previous) {
        // Town edit and the screenshot view close the open menus; a single-object move (mode 1)
        // keeps the selection and the pending order it was entered with.
        if (mode == kFieldEditTown || mode == kFieldScreenshot) {
            CloseObjectMenu();
            CloseDragonMenu();
        }
        // Walking NPCs would get in the way of moving the town around.
        if (mode == kFieldEditTown) RemoveNPCs();
        if (previous == kFieldEditTown) SpawnNPCs();
        ShowModeGroups();
    }
    RefreshResourcePanel();
    lastTouchTimeMs = -1;
}

void SceneMainField::ShowModeGroups() {
    CloseAllSubPanels();
    if (fieldMode == kFieldEditTown) {
        ShowSubPanel(EUGEditTop, true, false);
        ShowSubPanel(EUGEditBottom, true, false);
    } else if (fieldMode == kFieldScreenshot) {
        ShowSubPanel(EUGScreenShot, true, false);
        ShowSubPanel(EUGScreenShotBottom, true, false);
    } else {
        ShowHudGroups();
    }
}

void SceneMainField::SelectObject(uint32_t id) {
    TintObject(objects.GetObjectById(selectedObjectId), kNoTint);
    selectedObjectId = id;
    TintObject(objects.GetObjectById(id), kSelectedTint);
}

void SceneMainField::SwitchToolTip(int32_t toolTip) {
    constexpr int32_t count = static_cast<int32_t>(std::size(kToolTips));
    if (hudToolTip > 0 && hudToolTip < count && hudToolTip != toolTip)
        SetToolTipVisible(kToolTips[hudToolTip], false);
    hudToolTip = toolTip > 0 && toolTip < count ? toolTip : 0;
    if (hudToolTip != 0) SetToolTipVisible(kToolTips[hudToolTip], true);
}

void SceneMainField::SetToolTipVisible(std::string_view toolTip, bool visible) {
    if (UIElement* widget = FindHudWidget(toolTip)) widget->SetRender(visible);
}

void SceneMainField::AnimateCollectionPopup(int32_t open, bool animate) {
    if (GameStateManager::Get().visiting) return;
    if (UIElement* popup = FindHudWidget("pnl_collection_popup")) {
        PlayPanelAnimation(popup, open != 0 ? "CollectionPopupPush" : "CollectionPopupPop", animate);
    }
    collectionPopupState = open;
    if (open == 0) collectionPopupReopenMs = GetServerTimeMs() + kCollectionPopupReopenMs;
}

// The museum screens and their progress come later; until then the HUD has no museum mark.
void SceneMainField::RefreshMuseumIndicator() {}

void SceneMainField::ShowNewGiftIndicator(bool show) {
    UIElement* giftBox = FindHudWidget("GiftboxPanel_MainField");
    UIElement* indicator =
        giftBox ? SceneManager::FindChildByName(giftBox, "NewGiftIndicator", true) : nullptr;
    if (indicator != nullptr) indicator->SetRender(show);
}

UIElement* SceneMainField::FindHudWidget(std::string_view name) const {
    for (UIPanel* panel : subPanels) {
        if (panel == nullptr) continue;
        if (panel->GetName() == name) return panel;
        if (UIElement* found = SceneManager::FindChildByName(panel, name, true)) return found;
    }
    return SceneManager::FindChildByName(this, name, true);
}
