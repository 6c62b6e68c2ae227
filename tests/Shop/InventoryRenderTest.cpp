// The item inventory drawn headless over the sample bundle: a grid of stored buildings and usable
// items in use mode and in sell mode, as committed golden frames, each frame also saved to
// build/test-shots/<test>.png.
#include <gtest/gtest.h>

#include <memory>

#include "Scene/GameScene/Inventory/SceneInventory.h"
#include "Shop/ShopRenderSupport.h"
#include "State/GameStateManager.h"
#include "State/InventoryItem.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "support/AllFieldViewsForTests.h"
#include "support/GoldenImage.h"

namespace inventory_render_test {

// Fills a town with stored buildings and usable items, opens the inventory over the shop render
// fixture and compares the drawn frame with a golden image. Both tests share one stock, so the
// frames differ by the mode alone.
class InventoryRenderTest : public ShopRenderTest {
protected:
    void SetUp() override {
        ShopRenderTest::SetUp();
        // A skip or fatal failure in the base SetUp ends only that call, so it is checked here
        // before anything is built on it.
        if (IsSkipped() || HasFatalFailure()) return;
        // The scenes are shut down and started again around the registration, so that the manager
        // starts with the inventory known.
        SceneManager::Get().Shutdown();
        SceneInventory::Register(TestAllFieldViews());
        SceneManager::Get().Init();
        State().constants.inventoryResaleEnabled = true;
        const std::pair<int32_t, int32_t> stored[] = {{1002, 3}, {1004, 2}, {1012, 1}, {3001, 4},
                                                      {3002, 1}, {3003, 1}, {3004, 1}, {3007, 2}};
        for (const auto& [id, count] : stored) {
            // Ids below 3000 get kind 1, the rest kind 6: 1002 becomes 1, 3001 becomes 6.
            town->items[id] =
                std::make_unique<InventoryItem>(InventoryItem{id, id < 3000 ? 1 : 6, count, false});
            town->itemIdList.push_back(id);
        }
    }

    SceneInventory& OpenInventory() {
        SceneManager::Get().OpenScene(SceneInventory::kName);
        SceneManager::Get().ProcessCommands();
        SceneManager::Get().Update();
        return *GetSceneInventory();
    }
};

TEST_F(InventoryRenderTest, UseMode) {
    OpenInventory();
    EXPECT_TRUE(MatchesGoldenImage(Shot(), "shop/inventory_use.png"));
}

TEST_F(InventoryRenderTest, SellMode) {
    SceneInventory& inventory = OpenInventory();
    inventory.MsgProc("btn_sell_0", kEventClick, nullptr);
    // Updated again so that the frame shows the switched mode.
    SceneManager::Get().Update();
    EXPECT_TRUE(MatchesGoldenImage(Shot(), "shop/inventory_sell.png"));
}

}  // namespace inventory_render_test
