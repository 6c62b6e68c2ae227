// The field's placement preview and the server judge a spot by one rule. On the town a new player
// gets (dragons away at research and at the tournament among its dragons), for each kind of object
// a player places, facing either way, every corner cell the field would show green is one the
// server takes, and every cell it shows red is one the server refuses.
#include <gtest/gtest.h>

#include <string>

#include "Scene/GameScene/Field/RanchOnTileObjectManager.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/StoredTownSupport.h"
#include "support/ScenarioDriver.h"
#include "support/StoreSession.h"

namespace placement_rule_scenario {

// The field's verdict over the grid for a preview of the class: 'o' green, '.' red, as
// ServerPlaceableCells writes the server's.
std::string FieldPlaceableCells(RanchOnTileObjectManager& objects, int32_t classId, bool turned) {
    const uint32_t preview = objects.AddObject(classId, {0, 0}, turned, true, true);
    if (preview == kNoObjectId) return "no preview of class " + std::to_string(classId);
    std::string cells;
    const GridSize grid = objects.GetGridSize();
    for (int32_t y = 0; y < grid.height; ++y) {
        for (int32_t x = 0; x < grid.width; ++x)
            cells += objects.CanPlaceObject(preview, {x, y}, turned, true) ? 'o' : '.';
        cells += '\n';
    }
    objects.RemoveObject(preview, true);
    return cells;
}

TEST(PlacementRuleScenario, TheFieldShowsGreenExactlyWhereTheServerPlaces) {
    const StoreDataFolder kept;
    ScenarioDriver game({.keptFolder = kept.path});
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    SceneMainField& field = *GetSceneMainField();
    const TownObject* own = GameStateManager::Get().GetMyTown();
    ASSERT_NE(own, nullptr);
    // A cherry tree and a mine (buildings of one cell and of two), the research building, grass
    // that lies flat and a road.
    for (const int32_t classId : {1004, 1002, 1007, 1005, 1006}) {
        for (const int dir : {0, 1}) {
            const std::string server =
                ServerPlaceableCells(kept.path + "/server", own->accountNo, classId, dir);
            ASSERT_FALSE(server.empty());
            EXPECT_EQ(FieldPlaceableCells(field.Objects(), classId, dir == 1), server)
                << "class " << classId << " facing " << dir << ": field (left) and server (right) differ";
        }
    }
}

}  // namespace placement_rule_scenario
