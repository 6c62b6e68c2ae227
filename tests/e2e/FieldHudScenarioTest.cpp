// The town field's HUD as a player meets it: the sample town reached through the real launch and
// login against the local test server, a question of the field answered by tapping its popup button
// through the production touch path, and the request the answer sends arriving at the server.
#include <gtest/gtest.h>

#include <string>

#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "Graphics/RgbaImage.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "e2e/FieldScenarioSupport.h"
#include "support/GoldenImage.h"
#include "support/ScenarioDriver.h"
#include "support/TempFolders.h"

namespace {

constexpr int32_t kSouthForest = 201;  // locked in the sample town; 3,000 gold

bool ServerReceived(ScenarioDriver& game, const std::string& action, ServerLogEntry& received) {
    for (const ServerLogEntry& entry : game.Server()->Log()) {
        if (entry.Action() != action) continue;
        received = entry;
        return true;
    }
    return false;
}

// The question the land's unlock button asks, answered with the land's own command.
void AskToUnlock(int32_t groupId) {
    SceneManager::Get().ShowPopup("要开拓这块土地吗？", "开拓", SceneMainField::kSceneName,
                                  "TileUnlock;" + std::to_string(groupId), {}, GetText("SceneManager.0001"),
                                  {}, {}, {});
}

TEST(FieldHudScenario, ATappedUnlockAnswerReachesTheServerAndOpensTheLand) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachField(game));
    const TownObject& own = *GameStateManager::Get().GetMyTown();
    ASSERT_FALSE(own.unlockedTileGroups.contains(kSouthForest));
    ASSERT_TRUE(game.StepFrames(40));
    // The login's server message plays first; it is answered before the field is used.
    ASSERT_TRUE(game.Tap("Button_Popup_OK"));
    ASSERT_TRUE(game.WaitForScene(SceneMainField::kSceneName));
    ASSERT_TRUE(game.StepFrames(30));
    EXPECT_FALSE(game.SaveShot("FieldHudScenario.FieldWithHud").empty());

    AskToUnlock(kSouthForest);
    ASSERT_TRUE(game.WaitForScene("Popup"));
    ASSERT_TRUE(game.StepFrames(30));
    const std::string question = game.SaveShot("FieldHudScenario.UnlockQuestion");
    ASSERT_FALSE(question.empty());
    EXPECT_TRUE(MatchesGoldenImage(DecodeImage(ReadWholeFile(question), question),
                                   "field/field_hud_unlock_question.png"));
    ASSERT_TRUE(game.Tap("Button_Popup_0"));

    ServerLogEntry received;
    ASSERT_TRUE(game.WaitUntil([&] { return ServerReceived(game, "tile_group/unlock", received); }));
    PropertyTree body;
    ASSERT_TRUE(body.Parse(received.Field("j"))) << received.Field("j");
    EXPECT_EQ(body.GetInt("i"), kSouthForest);
    EXPECT_EQ(body.GetInt("ct"), 0);
    EXPECT_EQ(body.GetInt("ca"), 3000);
    // The reply opens the land and the field is on top again once "Loading" has closed.
    ASSERT_TRUE(game.WaitUntil([&] { return own.unlockedTileGroups.contains(kSouthForest); }));
    ASSERT_TRUE(game.WaitForScene(SceneMainField::kSceneName));
    ASSERT_TRUE(game.StepFrames(10));
    EXPECT_FALSE(game.SaveShot("FieldHudScenario.LandOpened").empty());
}

// An answer the player can no longer afford sends nothing and offers the shop instead.
TEST(FieldHudScenario, AnUnaffordableAnswerOffersTheShopAndSendsNothing) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachField(game));
    game.Server()->Clear();
    AskToUnlock(202);  // 6,000 gold, more than the sample town's 5,000
    ASSERT_TRUE(game.WaitForScene("Popup"));
    ASSERT_TRUE(game.Tap("Button_Popup_0"));
    ASSERT_TRUE(game.StepFrames(5));
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), "Popup");
    const PopupRequest* offer = SceneManager::Get().GetScenePopup()->Current();
    ASSERT_NE(offer, nullptr);
    ASSERT_FALSE(offer->buttons.empty());
    EXPECT_EQ(offer->buttons[0].command, "GotoGoldShop");
    game.SaveShot();
    ServerLogEntry received;
    EXPECT_FALSE(ServerReceived(game, "tile_group/unlock", received));
}

}  // namespace
