// The table's inventory rows on the sample login: an energy pack used, a stored gold mine taken
// out and set down on the field, and the stored gold mines sold.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Scene/GameScene/Field/FieldPlacement.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Inventory/SceneInventory.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceTable.h"
#include "support/InventoryCells.h"

namespace once_means_once {

namespace {
constexpr int32_t kEnergyPack = 3001;
constexpr int32_t kStoredMine = 1002;

// The stored mines held as their placement began: its reply takes one, and while more are held the
// field goes on with the next one, so the answer is told by the count, not by the field's mode.
int64_t minesAtPlacement = 0;

int64_t Held(int32_t itemId) {
    const auto found = Own().items.find(itemId);
    return found == Own().items.end() || !found->second ? 0 : found->second->count;
}

bool OpenInventory(ScenarioDriver& game) {
    return game.Tap("InventoryPanel_MainField") && game.WaitForScene(SceneInventory::kName) &&
           game.StepFrames(5);
}

// The placement row leaves the field placing the next stored mine, which is not what the next row
// is about: that placement ends as a cancel would end it.
bool LeaveNextPlacement(ScenarioDriver& game) {
    SceneMainField& field = *GetSceneMainField();
    if (field.Selection().Mode() == kFieldMoveOne) field.Placement().EndPlacement();
    // The HUD comes back with the field's normal mode.
    return game.WaitUntil([&] { return game.FindWidget("InventoryPanel_MainField") != nullptr; }, 120) &&
           game.StepFrames(5);
}

std::vector<Row> InventoryRows() {
    std::vector<Row> rows;
    rows.push_back(
        {"btn_yes of an energy pack's question", "InventoryPopup", "inven/use",
         [](ScenarioDriver& game) {
             return OpenInventory(game) && game.Tap(InventoryCellName(kEnergyPack)) &&
                    game.WaitForScene("InventoryPopup") && game.StepFrames(5);
         },
         [](ScenarioDriver& game, DoubleTap form) { return TapWidgetTwice(game, "btn_yes", form); },
         [] { return TopIs(ScenePopup::kName); }, [] { return Held(kEnergyPack); }, 1});
    rows.push_back({"ConfirmButton_EditScene of a stored gold mine", "MainField (placement)", "inven/place",
                    [](ScenarioDriver& game) {
                        if (!OpenInventory(game) || !game.Tap(InventoryCellName(kStoredMine)) ||
                            !game.WaitForScene("MainField"))
                            return false;
                        SceneMainField& field = *GetSceneMainField();
                        minesAtPlacement = Held(kStoredMine);
                        // The field ignores touches for half a second after it opens.
                        return game.WaitUntil([&] { return field.Selection().Mode() == kFieldMoveOne; },
                                              30) &&
                               game.StepFrames(40);
                    },
                    [](ScenarioDriver& game, DoubleTap form) { return TapPlacementConfirmTwice(game, form); },
                    [] { return TopIs("MainField") && Held(kStoredMine) < minesAtPlacement; },
                    [] { return Held(kStoredMine); }, 1});
    rows.push_back({"btn_ok of the stored gold mines' resale", "InventoryResellPopup", "inven/sell",
                    [](ScenarioDriver& game) {
                        return LeaveNextPlacement(game) && OpenInventory(game) && game.Tap("btn_sell_0") &&
                               game.WaitUntil([] { return GetSceneInventory()->sellMode == 1; }, 10) &&
                               game.Tap(InventoryCellName(kStoredMine)) &&
                               game.WaitForScene("InventoryResellPopup") && game.StepFrames(5);
                    },
                    [](ScenarioDriver& game, DoubleTap form) { return TapWidgetTwice(game, "btn_ok", form); },
                    [] { return TopIs("InventoryResellCompletePopup"); },
                    // Every piece of the kind is sold at once.
                    [] { return Held(kStoredMine) > 0 ? int64_t{1} : int64_t{0}; }, 1});
    return rows;
}
}  // namespace

RowGroup InventoryGroup() { return {"Inventory", ReachFieldReadyForTouches, InventoryRows}; }

}  // namespace once_means_once
