// The town field's HUD as a player meets it: the sample town reached through the real launch and
// login against the local test server, a question of the field answered by tapping its popup button
// through the production touch path, the request the answer sends arriving at the server, and HUD
// buttons that lay a sub-panel over the field and take it away again.
#include <gtest/gtest.h>

#include <string>

#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/UserSettingsStore.h"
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
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    const TownObject& own = *GameStateManager::Get().GetMyTown();
    ASSERT_FALSE(own.unlockedTileGroups.contains(kSouthForest));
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

// The first unit of the quest column whose quest has been told already (a new quest's unit opens
// its dialogue instead of the information); 0 when there is none.
int32_t ToldQuestOnShow() {
    for (const int32_t questId : SceneMainField::Get().questIdsShown)
        if (GetUserSetting("quest_" + std::to_string(questId)) != "n") return questId;
    return 0;
}

// A HUD button that lays a sub-panel over the field and the button that takes it away again.
struct SubPanelToggle {
    const char* shot;
    std::string openButton;
    const char* closeButton;
    int32_t subPanel;
    bool hidesHud;  // the field's own HUD gives way while the sub-panel is on show
};

// Each opening tap shows its sub-panel and the closing tap hides it, all through the production
// touch path; the field's own HUD is back once it has gone.
TEST(FieldHudScenario, HudButtonsOpenASubPanelAndCloseItAgain) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    SceneMainField& field = SceneMainField::Get();
    const int32_t quest = ToldQuestOnShow();
    ASSERT_NE(quest, 0) << "the sample town shows no quest that was told already";
    const SubPanelToggle toggles[] = {
        {"QuestInfo", "Slot_Quest_" + std::to_string(quest), "ExitButton_QuestList", EUGQuestInfo, false},
        {"TownEdit", "EditPanel_MainField", "ClosePanel_EditScene", EUGEditTop, true},
    };
    for (const SubPanelToggle& toggle : toggles) {
        SCOPED_TRACE(toggle.shot);
        ASSERT_TRUE(game.StepFrames(30));
        ASSERT_FALSE(field.IsSubPanelShown(toggle.subPanel));
        ASSERT_TRUE(game.Tap(toggle.openButton));
        ASSERT_TRUE(game.WaitUntil([&] { return field.IsSubPanelShown(toggle.subPanel); }));
        ASSERT_TRUE(game.StepFrames(30));  // the sub-panel slides in
        EXPECT_NE(game.FindWidget(toggle.closeButton), nullptr);
        EXPECT_EQ(field.IsSubPanelShown(EUGMain), !toggle.hidesHud);
        EXPECT_FALSE(game.SaveShot(std::string("FieldHudScenario.") + toggle.shot + "Open").empty());

        ASSERT_TRUE(game.Tap(toggle.closeButton));
        ASSERT_TRUE(game.WaitUntil([&] { return !field.IsSubPanelShown(toggle.subPanel); }));
        ASSERT_TRUE(game.StepFrames(30));  // and out again
        EXPECT_EQ(game.FindWidget(toggle.closeButton), nullptr);
        EXPECT_TRUE(field.IsSubPanelShown(EUGMain));
        EXPECT_EQ(field.fieldMode, kFieldNormal);
        EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), SceneMainField::kSceneName);
        EXPECT_FALSE(game.SaveShot(std::string("FieldHudScenario.") + toggle.shot + "Closed").empty());
    }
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
