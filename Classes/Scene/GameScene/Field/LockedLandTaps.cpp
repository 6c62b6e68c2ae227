// A tap on a locked land: its unlock balloon, or the townsperson's talk on the land's sign.
#include "Scene/GameScene/Field/LockedLandTaps.h"

#include <memory>
#include <string>

#include "App/StringUtil.h"
#include "Data/DataManager.h"
#include "Scene/GameScene/Field/FieldWidgetNames.h"
#include "Scene/GameScene/Field/RanchOnTileObjectManager.h"
#include "Scene/GameScene/Field/ScreenFit.h"
#include "Scene/GameScene/FieldCore/FeatureScreenHandoffs.h"
#include "Scene/GameScene/FieldCore/FieldSelection.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"
#include "UI/Scene.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"

namespace {

constexpr const char* kUnlockPanelGroup = "UtilityUI2";

void PutBalloonText(UIElement& balloon, std::string_view name, const std::string& text) {
    if (UIElement* widget = SceneManager::FindChildByName(&balloon, name, true)) widget->SetText(text);
}

// The balloon of the land by the town's answer, filled from its row; null when its template is missing.
std::unique_ptr<UIElement> BuildLandBalloon(const TileGroupMasterRecord& row, int32_t result) {
    const char* name = result == 1                  ? "TileUnlockBalloon"
                       : row.cash_unlock_amount < 1 ? "TileUnlockDisableBalloon"
                                                    : "TileUnlockCashBalloon";
    std::unique_ptr<UIElement> balloon = SceneManager::Get().CreateUIElement(kUnlockPanelGroup, name);
    if (!balloon) return nullptr;
    PutBalloonText(*balloon, "tile_name", row.tile_name);
    PutBalloonText(*balloon, "unlock_price", FormatNumberWithCommas(row.currency_amount, kNumberPlain));
    if (result != 1 && row.cash_unlock_amount < 1)
        PutBalloonText(*balloon, "require_level", "-  " + std::to_string(row.prev_town_level));
    if (result != 1 && row.cash_unlock_amount >= 1) {
        PutBalloonText(*balloon, "tile_level", "LV." + std::to_string(row.prev_town_level));
        if (UIElement* button =
                SceneManager::FindChildByName(balloon.get(), "CashTileUnlockButton_MainField", true)) {
            // A cost shows as a negative number.
            if (UIElement* amount = SceneManager::FindChildByName(button, "amount", true))
                amount->SetNumber(-int64_t{row.cash_unlock_amount});
        }
    }
    return balloon;
}

// The balloon opens at the finger; near the HUD's bottom row or the screen's edge it opens above the
// finger and is moved in, so its buttons are neither cut nor covered.
void KeepClearOfHud(UIElement& balloon) {
    constexpr int32_t kHudBottomRow = 84;
    UIPoint at = balloon.GetPosition();
    const UISize size = balloon.GetSize();
    if (at.y + size.height > ScreenHeight() - kHudBottomRow) at.y -= size.height;
    const UIPoint shift = ScreenFit::ShiftOntoScreen(at, size, kHudBottomRow - ScreenFit::kMargin);
    balloon.SetPosition(at.x + shift.x, at.y + shift.y);
}

}  // namespace

int32_t LockedLandTaps::LockedTileGroupAt(UIPoint field) const {
    return LockedTileGroupOfCell(ScreenToGrid(field));
}

int32_t LockedLandTaps::LockedTileGroupOfCell(GridCell cell) const {
    const GameStateManager& state = GameStateManager::Get();
    const TownObject* shown = state.GetCurrentTown();
    const int32_t key = cell.x < 0 || cell.y < 0 ? -1 : TileGroupIdOfCell(cell.x, cell.y);
    const TileGroupMasterRecord* row = key == -1 ? nullptr : FindMasterRow(&DataManager::tileGroups, key);
    if (state.visiting || shown == nullptr || row == nullptr || shown->unlockedTileGroups.count(key) > 0)
        return -1;
    return key;
}

bool LockedLandTaps::TapsObjectBeforeLand(uint32_t tapped, UIPoint field, bool hitObjectWidget) const {
    const RanchOnTileObjectInstance* object = objects_.GetObjectById(tapped);
    if (object == nullptr || LockedTileGroupOfCell(object->cell) != -1) return false;
    // A finger only near a picture, on nothing drawn, is on the land.
    return hitObjectWidget || object->HitTestImage(field, false) || object->HitTestImage(field, true);
}

void LockedLandTaps::CloseBalloon() {
    if (field_.RemoveChild(field_widgets::kUnlockTilePanelName)) selection_.SetTileGroup(-1);
}

bool LockedLandTaps::TapLockedTileGroup(UIPoint field, UIPoint hud, uint32_t tapped) {
    const int32_t key = LockedTileGroupAt(field);
    // With a balloon up, the tap goes on and its press has closed the balloon.
    if (key == -1 || field_.GetChild(field_widgets::kUnlockTilePanelName) != nullptr) return false;
    const TownObject* shown = GameStateManager::Get().GetCurrentTown();
    const TileGroupMasterRecord* row = FindMasterRow(&DataManager::tileGroups, key);
    int32_t blocking = -1;
    const int32_t result = shown->CheckTileGroupUnlock(key, blocking, 0);
    if (result == 0) {
        selection_.SetTileGroup(-1);
        return true;
    }
    const RanchOnTileObjectInstance* object = objects_.GetObjectById(tapped);
    const int32_t tappedClass = object && object->record ? object->record->masterObjectId : -1;
    if (result != 1 && tappedClass == row->rep_object_id) {
        FeatureScreenHandoffs::Get().quest.setLandTalk(key, blocking, result);
        SceneManager::Get().OpenScene("NPCTalk");
        return true;
    }
    std::unique_ptr<UIElement> balloon = BuildLandBalloon(*row, result);
    if (!balloon) return true;
    selection_.SetTileGroup(key);
    balloon->SetName(field_widgets::kUnlockTilePanelName);
    balloon->SetPosition(hud.x, hud.y);
    KeepClearOfHud(*balloon);
    balloon->SetParent(&field_);
    field_.AddChild(std::move(balloon));
    return true;
}
