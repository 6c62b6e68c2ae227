// Table patches as a player meets them: the installed tables an operator shipped are read at the
// start and are in force in the town, and a table holding a value past what its users do with it is
// refused with a log line that says why, so the town stands as the bundle builds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "App/FileUtil.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Inventory/SceneInventory.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/InstalledSamplePatch.h"
#include "support/ScenarioDriver.h"
#include "support/TableCells.h"
#include "support/TempFolders.h"

namespace {

struct InstalledTable {
    std::string name;
    std::string bytes;
};

// The bundle's tables; an offer retired by its own column and resale switched off; the lair, the
// gold mine and the mailbox wider than the town, which left them nowhere to stand: the start kept
// that table with nothing in the log, and the town showed 26 objects of its 31.
TEST(PatchedTablesScenario, AnOperatorsPatchIsInForceInTheTownAndAFootprintPastItIsRefusedAloud) {
    std::string wide = ReadWholeFile(SourcePath("assets/master_field_object.csv"));
    for (const char* row : {"1001", "1002", "1003"}) {
        for (const char* column : {"width", "height"}) wide = TableWithCell(wide, row, column, "100000");
    }
    const struct Case {
        const char* label;
        std::vector<InstalledTable> tables;
        bool retired;         // offer 2002 retired and resale off
        const char* refusal;  // in the start's log, or null
    } cases[] = {
        {"the bundle's tables", {}, false, nullptr},
        {"an offer retired and resale off",
         {{"master_shop.csv", BundleTableWith("master_shop.csv", "2002", "visible", "0")},
          {"master_constants_client.csv",
           BundleTableWith("master_constants_client.csv", "ENABLE_INVENTORY_RESELL", "value", "0")}},
         true,
         nullptr},
        {"footprints wider than the town",
         {{"master_field_object.csv", wide}},
         false,
         "the patch file master_field_object.csv is refused: its column height holds 100000, past 44: a "
         "footprint within the town's grid"},
    };
    size_t bundleObjects = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> names;
        for (const InstalledTable& table : c.tables) {
            ASSERT_FALSE(table.bytes.empty());
            names.push_back(table.name);
        }
        ScenarioDriver game({.prepareCaches = [&c, &names](const std::string& caches) {
            for (const InstalledTable& table : c.tables)
                TempFolders::Write(caches + "/" + kPatchFolderName + "/" + table.name, table.bytes);
            InstallSamplePatch(caches, names);
        }});
        ASSERT_TRUE(game.Started());
        const std::vector<std::string> errors = game.ErrorLines();
        const bool refused = std::any_of(errors.begin(), errors.end(), [](const std::string& line) {
            return line.find(" is refused: ") != std::string::npos;
        });
        if (c.refusal == nullptr) {
            EXPECT_FALSE(refused) << testing::PrintToString(errors);
        } else {
            EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&c](const std::string& line) {
                return line.find(c.refusal) != std::string::npos;
            })) << testing::PrintToString(errors);
        }
        ASSERT_TRUE(ReachFieldReadyForTouches(game));
        const size_t objects = GetSceneMainField()->Objects().Objects().size();
        if (c.tables.empty()) bundleObjects = objects;
        EXPECT_EQ(objects, bundleObjects) << "every building of the town stands";
        const std::string shot = "PatchedTablesScenario." + std::to_string(&c - cases);
        EXPECT_FALSE(game.SaveShot(shot + ".Field").empty());

        // The dragons' tab of the shop: the retired offer is gone, the one beside it stays.
        ASSERT_TRUE(OpenShopTab(game, 0));
        EXPECT_NE(game.FindWidget("BuyButton_ShopCatalog_2001"), nullptr);
        EXPECT_EQ(game.FindWidget("BuyButton_ShopCatalog_2002") != nullptr, !c.retired);
        EXPECT_FALSE(game.SaveShot(shot + ".Shop").empty());
        ASSERT_TRUE(game.Tap("ExitButton_ShopCatalog"));
        ASSERT_TRUE(BackToField(game));

        // The bag: its resale button shows only while resale is on.
        ASSERT_TRUE(game.Tap("InventoryPanel_MainField"));
        ASSERT_TRUE(game.WaitForScene(SceneInventory::kName));
        ASSERT_TRUE(game.StepFrames(3));
        EXPECT_EQ(game.FindWidget("btn_sell_0") != nullptr, !c.retired);
        EXPECT_FALSE(game.SaveShot(shot + ".Bag").empty());
    }
}

}  // namespace
