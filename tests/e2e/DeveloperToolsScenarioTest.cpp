// The developer tools as a developer meets them in a program started with "--dev-tools": the HUD's
// console button, a typed line that reaches the local test server as dev/cheat (a reply without data
// leaves the console open, Done sends the line again, the success closes it), then the dragon maker
// sending its "dragon_new" line while it stays open, and the monster viewer, which leaves back to
// the field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/DeveloperSwitch.h"
#include "Network/NetworkUnit.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Option/SceneConsoleCommand.h"
#include "Scene/GameScene/Option/SceneDragonDemo.h"
#include "Scene/GameScene/Option/SceneMonsterDemo.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "e2e/FieldScenarioSupport.h"
#include "support/ScenarioDriver.h"
#include "support/TempFolders.h"
#include "support/TestServer.h"

namespace developer_tools_scenario {

// The gold of the test server's dev/cheat reply.
constexpr int64_t kCheatGold = 99999;

TEST(DeveloperToolsScenario, AConsoleLineReachesTheServerAndTheMakerAndViewerOpen) {
    ScenarioDriver::Options options;
    options.devTools = true;
    ScenarioDriver game(options);
    ASSERT_TRUE(DeveloperSwitch::IsOn());
    ASSERT_TRUE(ReachFieldReadyForTouches(game));

    // The console: the typed line goes out whole, once, and the reply's status array lands.
    game.Server()->Clear();
    ASSERT_TRUE(game.Tap("ConsoleCommandButton_MainField"));
    ASSERT_TRUE(game.WaitForScene(SceneConsoleCommand::kName));
    ASSERT_TRUE(game.TypeText("gold  100"));
    EXPECT_FALSE(game.SaveShot("DeveloperToolsScenario.Console").empty());
    // A success without "D" changes nothing and leaves the console open; Done sends the kept line again.
    game.Server()->QueueReply("dev", "cheat", R"({"S":0})");
    ASSERT_TRUE(game.Tap("DoneButton_DragonNewName"));
    ASSERT_TRUE(game.WaitUntil([&game] {
        const NetworkUnit& network = NetworkUnit::Get();
        return game.Server()->Log().size() == 1 && !network.HasPending() && network.Queued().empty();
    }));
    ASSERT_TRUE(game.StepFrames(2));
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), SceneConsoleCommand::kName);
    EXPECT_NE(GameStateManager::Get().GetMyTown()->gold, kCheatGold);
    // The cheat's reply as a server that applies it would send it: its status array is the cheat's.
    game.Server()->QueueReply("dev", "cheat",
                              ReadWholeFile(SourcePath("tools/testserver/data/replies/dev_cheat.json")));
    ASSERT_TRUE(game.Tap("DoneButton_DragonNewName"));
    ASSERT_TRUE(game.WaitForScene("Popup"));
    EXPECT_FALSE(SceneManager::Get().IsOnStack(SceneConsoleCommand::kName)) << "success closes the console";
    std::vector<ServerLogEntry> log = game.Server()->Log();
    ASSERT_EQ(Actions(log), (std::vector<std::string>{"dev/cheat", "dev/cheat"}));
    EXPECT_EQ(log[0].Field("j"), R"({"c":"gold  100"})");
    EXPECT_EQ(log[1].Field("j"), R"({"c":"gold  100"})");
    EXPECT_EQ(GameStateManager::Get().GetMyTown()->gold, kCheatGold);
    ASSERT_TRUE(game.Tap("Button_Popup_OK"));
    ASSERT_TRUE(game.WaitForScene(SceneMainField::kSceneName));

    // The maker: a hatchling's line goes out and the maker stays open under the done popup.
    game.Server()->Clear();
    ASSERT_TRUE(game.Tap("DemoButton_MainField"));
    ASSERT_TRUE(game.WaitForScene(SceneDragonDemo::kName));
    ASSERT_TRUE(game.Tap("RightButtonPart0"));
    EXPECT_FALSE(game.SaveShot("DeveloperToolsScenario.DragonMaker").empty());
    ASSERT_TRUE(game.Tap("CreateHatchlingPanel_DragonDemo"));
    ASSERT_TRUE(game.WaitForScene("Popup"));
    EXPECT_TRUE(SceneManager::Get().IsOnStack(SceneDragonDemo::kName));
    log = game.Server()->Log();
    ASSERT_EQ(Actions(log), std::vector<std::string>{"dev/cheat"});
    EXPECT_EQ(log[0].Field("j").rfind(R"({"c":"dragon_new 0 1 1,0,0,0,0,0,0,0,0,0 )", 0), 0u)
        << log[0].Field("j");
    ASSERT_TRUE(game.Tap("Button_Popup_OK"));
    ASSERT_TRUE(game.WaitForScene(SceneDragonDemo::kName));
    ASSERT_TRUE(game.Tap("CloseButton_DragonDemo"));
    ASSERT_TRUE(game.WaitForScene(SceneMainField::kSceneName));

    // The viewer replaces the field and talks to no server; its exit brings the field back.
    game.Server()->Clear();
    ASSERT_TRUE(game.Tap("MonsterDemoButton_MainField"));
    ASSERT_TRUE(game.WaitForScene(SceneMonsterDemo::kName));
    EXPECT_FALSE(SceneManager::Get().IsOnStack(SceneMainField::kSceneName));
    ASSERT_TRUE(game.Tap("btn_mon_category_left"));
    ASSERT_TRUE(game.Tap("btn_mon_cos_right"));
    EXPECT_EQ(SceneManager::Get().GetScene<SceneMonsterDemo>(SceneMonsterDemo::kName)->MonsterName(),
              "monster_minotauros");
    EXPECT_FALSE(game.SaveShot("DeveloperToolsScenario.MonsterViewer").empty());
    ASSERT_TRUE(game.Tap("btn_exit"));
    ASSERT_TRUE(game.WaitForScene(SceneMainField::kSceneName));
    EXPECT_TRUE(game.Server()->Log().empty());
}

}  // namespace developer_tools_scenario
