// The parts-transfer laboratory as a player meets it: a login whose town holds a ready laboratory,
// the building tapped on the field through the production touch path, a base, a resource and a part
// chosen, the transfer confirmed (each step tapped twice, as an impatient player does), the effect
// run, one spread/spread at the server and the result popup.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "Graphics/RgbaImage.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Museum/ScenePartsTransfer.h"
#include "Scene/GameScene/Museum/ScenePartsTransferConfirm.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"
#include "e2e/FieldScenarioSupport.h"
#include "support/GoldenImage.h"
#include "support/ScenarioDriver.h"
#include "support/TempFolders.h"
#include "support/TestServer.h"

namespace transfer_scenario {

constexpr int32_t kLabNo = 40;

// The sample login with a ready laboratory on a free spot and no dragon entered in the tournament
// (the sample enters Ember, whose body is the part moved here).
std::string LoginWithReadyLab() {
    std::string login = ReadWholeFile(SourcePath("tools/testserver/data/replies/auth_login.json"));
    const std::string objects = "\"FOBJECT\": [\n";
    const std::string entered = "\"DRAGON_NO\": 11, \"DRAGON_RANK\"";
    const size_t at = login.find(objects);
    const size_t tournament = login.find(entered);
    if (at == std::string::npos || tournament == std::string::npos) return {};
    login.replace(tournament, entered.size(), "\"DRAGON_NO\": 0, \"DRAGON_RANK\"");
    login.insert(at + objects.size(), "      {\"NO\": 40, \"MASTER_FOBJECT_ID\": 1008, \"POS_X\": 8, \"POS_Y\": 8, "
                                      "\"DIR\": 0, \"SPREAD_LAB_COOLTIME\": -1},\n");
    return login;
}

::testing::AssertionResult ShotMatches(ScenarioDriver& game, const std::string& name, const std::string& golden) {
    const std::string shot = game.SaveShot(name);
    if (shot.empty()) return ::testing::AssertionFailure() << "no shot " << name;
    return MatchesGoldenImage(DecodeImage(ReadWholeFile(shot), shot), golden);
}

TEST(PartsTransferScenario, TheLaboratoryTappedOnTheFieldMovesAPartWithOneRequest) {
    ScenarioDriver game;
    const std::string login = LoginWithReadyLab();
    ASSERT_FALSE(login.empty());
    game.Server()->QueueReply("auth", "login", login);
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    SceneMainField& field = SceneMainField::Get();
    ASSERT_NE(GameStateManager::Get().GetMyTown()->GetFieldObjectData(kLabNo), nullptr) << "the queued login";
    const RanchOnTileObjectInstance* lab = field.objects.FindObjectByRecordNo(kLabNo);
    ASSERT_NE(lab, nullptr);
    UIPoint at;
    ASSERT_TRUE(TapPointOn(*lab, at));
    ASSERT_TRUE(game.TapAt(at.x, at.y));
    ASSERT_TRUE(game.WaitForScene(ScenePartsTransfer::kName, 60));
    ScenePartsTransfer& transfer = ScenePartsTransfer::Get();
    EXPECT_EQ(transfer.labObjectNo, kLabNo);
    ASSERT_EQ(transfer.dragonNos, (std::vector<int32_t>{15, 13, 12, 11}));
    ASSERT_TRUE(game.StepFrames(3));
    EXPECT_TRUE(ShotMatches(game, "PartsTransferScenario.Laboratory", "transfer/parts_transfer_open.png"));

    // Jade keeps the base; the resource walks from the hatchling over Gale to Ember; her body.
    ASSERT_TRUE(game.Tap("ResourceDragon_RightButton"));
    ASSERT_TRUE(game.Tap("ResourceDragon_RightButton"));
    ASSERT_EQ(transfer.resourceDragonNo, 11);
    ASSERT_TRUE(game.Tap("SelectPart_00"));
    ASSERT_TRUE(game.StepFrames(2));
    EXPECT_EQ(game.FindWidget("required_gold")->GetText(), "1,000");
    EXPECT_TRUE(ShotMatches(game, "PartsTransferScenario.Chosen", "transfer/parts_transfer_chosen.png"));
    ASSERT_TRUE(TapWidgetTwice(game, "ConfirmTransfer"));
    ASSERT_TRUE(game.WaitForScene(ScenePartsTransferConfirm::kName, 60));
    ASSERT_TRUE(game.StepFrames(3));
    EXPECT_TRUE(ShotMatches(game, "PartsTransferScenario.Confirm", "transfer/parts_transfer_confirm.png"));

    // The server's own desk answers: the base takes the body, the laboratory cools down for the
    // body's band (600 s).
    const int64_t sentAt = static_cast<int64_t>(std::time(nullptr));
    ASSERT_TRUE(game.Tap("ProceedButton_SpreadConfirm"));
    ASSERT_TRUE(game.WaitForScene("Popup", 60));
    ASSERT_TRUE(TapWidgetTwice(game, "Button_Popup_0"));
    ASSERT_TRUE(game.WaitForScene(SceneCustomPopup::kName, 240));
    ASSERT_TRUE(game.StepFrames(3));
    EXPECT_FALSE(game.SaveShot("PartsTransferScenario.Result").empty());

    EXPECT_EQ(CountRequests(game, "spread/spread"), 1) << "two taps, one request";
    const std::vector<ServerLogEntry> log = game.Server()->Log();
    const ServerLogEntry* sent = LastRequest(log, "spread/spread");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->Field("j"), R"({"f":40,"b":15,"m":11,"p":0})");
    const TownObject& own = *GameStateManager::Get().GetMyTown();
    EXPECT_EQ(own.GetDragonData(15)->costume[0], 1);
    EXPECT_EQ(own.GetDragonData(11), nullptr);
    EXPECT_GE(own.GetFieldObjectData(kLabNo)->labCooldownEndSec, sentAt + 600);
    EXPECT_LE(own.GetFieldObjectData(kLabNo)->labCooldownEndSec, static_cast<int64_t>(std::time(nullptr)) + 600);
    EXPECT_EQ(own.GetDragonData(15)->name, "Jade") << "the whole base record, as the server keeps it";
    EXPECT_FALSE(SceneManager::Get().IsSceneShown(ScenePartsTransfer::kName));
    EXPECT_EQ(SceneManager::Get().GetScene<SceneCustomPopup>(SceneCustomPopup::kName)->argument, "1");
    ASSERT_TRUE(game.Tap("OKButton_Popup"));
    ASSERT_TRUE(game.WaitForScene(SceneMainField::kSceneName, 60));
}

}  // namespace transfer_scenario
