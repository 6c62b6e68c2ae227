// The parts-transfer laboratory as a player meets it: a login whose town holds a ready laboratory,
// the building tapped on the field through the production touch path, a base, a resource and a part
// chosen, the transfer confirmed (each step tapped twice, as an impatient player does), the effect
// run, one spread/spread at the server and the result popup; the town then holds what the server
// charged and moved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "App/LocalizedTextTable.h"
#include "Graphics/RgbaImage.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Museum/ScenePartsTransfer.h"
#include "Scene/GameScene/Museum/ScenePartsTransferConfirm.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceFieldLogins.h"
#include "support/GlTestContext.h"
#include "support/GoldenImage.h"
#include "support/SampleLogins.h"
#include "support/ScenarioDriver.h"
#include "support/TempFolders.h"
#include "support/TestServer.h"
#include "support/WidgetBoxes.h"

namespace transfer_scenario {

::testing::AssertionResult ShotMatches(ScenarioDriver& game, const std::string& name,
                                       const std::string& golden) {
    const std::string shot = game.SaveShot(name);
    if (shot.empty()) return ::testing::AssertionFailure() << "no shot " << name;
    return MatchesGoldenImage(DecodeImage(ReadWholeFile(shot), shot), golden);
}

// The field reached with the queued ready laboratory, the building tapped, 翠玉 as base and 赤焰's
// body chosen, the transfer confirmed (tapped twice): the confirmation on top.
void ReachConfirmation(ScenarioDriver& game, bool shots) {
    const std::string login = SampleLoginWithReadyLab();
    ASSERT_FALSE(login.empty());
    game.Server()->QueueReply("auth", "login", login);
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    SceneMainField& field = SceneMainField::Get();
    ASSERT_NE(GameStateManager::Get().GetMyTown()->GetFieldObjectData(kReadyLabNo), nullptr)
        << "the queued login";
    const RanchOnTileObjectInstance* lab = field.Objects().FindObjectByRecordNo(kReadyLabNo);
    ASSERT_NE(lab, nullptr);
    // The ready lab's flask reads on its own, clear of the mailbox's and the researching dragon's
    // marks nearby.
    ASSERT_TRUE(game.WaitUntil([&] { return lab->HasChildElement("TransferBalloon"); }, 30));
    EXPECT_EQ(OverlappingBalloons(), std::vector<std::string>{});
    UIPoint at;
    ASSERT_TRUE(TapPointOn(game, *lab, at));
    ASSERT_TRUE(game.TapAt(at.x, at.y));
    ASSERT_TRUE(game.WaitForScene(ScenePartsTransfer::kName, 60));
    ScenePartsTransfer& transfer = ScenePartsTransfer::Get();
    EXPECT_EQ(transfer.labObjectNo, kReadyLabNo);
    ASSERT_EQ(transfer.dragonNos, (std::vector<int32_t>{15, 13, 12, 11}));
    ASSERT_TRUE(game.StepFrames(3));
    if (shots) {
        EXPECT_TRUE(
            ShotMatches(game, "PartsTransferScenario.Laboratory", "transfer/parts_transfer_open.png"));
    }

    // 翠玉 keeps the base; the resource walks from the hatchling over 疾风 to 赤焰; her body.
    ASSERT_TRUE(game.Tap("ResourceDragon_RightButton"));
    ASSERT_TRUE(game.Tap("ResourceDragon_RightButton"));
    ASSERT_EQ(transfer.resourceDragonNo, 11);
    ASSERT_TRUE(game.Tap("SelectPart_00"));
    ASSERT_TRUE(game.StepFrames(2));
    EXPECT_EQ(game.FindWidget("required_gold")->GetText(), "1,000");
    // 赤焰 has no cloud to give: the row keeps that slot as an empty frame, not a hole.
    for (int part = 0; part < 9; ++part) {
        const std::string slot = "SelectPart_0" + std::to_string(part);
        int shown = 0;
        for (const std::string& name : {slot, "Forbidden" + slot, "Empty" + slot})
            shown += game.FindWidget(name) != nullptr ? 1 : 0;
        EXPECT_GE(shown, 1) << "nothing drawn in the part row's slot " << part;
    }
    // The empty slot still names the part 赤焰 has none of, as its button does.
    const UIElement* empty = game.FindWidget("EmptySelectPart_04");
    ASSERT_NE(empty, nullptr);
    const UIElement* named = SceneManager::FindChildByName(empty, "txt_label", true);
    const UIElement* button =
        SceneManager::FindChildByName(&ScenePartsTransfer::Get(), "SelectPart_04", true);
    ASSERT_TRUE(named != nullptr && button != nullptr);
    EXPECT_TRUE(named->IsRender());
    EXPECT_EQ(named->GetText(), SceneManager::FindChildByName(button, "txt_label", true)->GetText());
    if (shots) {
        EXPECT_TRUE(ShotMatches(game, "PartsTransferScenario.Chosen", "transfer/parts_transfer_chosen.png"));
    }
    // The chosen part's mark and the parts that cannot be chosen are rounded tiles like the row's
    // buttons: the wall shows at a tile's corner, not a square of the tile's flat colour.
    const RgbaImage frame = game.DrawnFrame();
    int tiles = 0;
    for (int part = 0; part < 9; ++part) {
        for (const char* kind : {"ForbiddenSelectPart_0", "OnSelectPart_0"}) {
            const UIElement* tile = game.FindWidget(kind + std::to_string(part));
            if (tile == nullptr) continue;
            const UIRect box = ScreenBox(*tile);
            EXPECT_NE(GlTestContext::PixelAt(frame, box.x, box.y),
                      GlTestContext::PixelAt(frame, box.x + 3, box.y + box.height / 2))
                << kind << part << " is a square of flat colour";
            ++tiles;
        }
    }
    EXPECT_GE(tiles, 2) << "the chosen part and at least one part that cannot be chosen";
    ASSERT_TRUE(TapWidgetTwice(game, "ConfirmTransfer"));
    ASSERT_TRUE(game.WaitForScene(ScenePartsTransferConfirm::kName, 60));
    ASSERT_TRUE(game.StepFrames(3));
}

// The dragon panels and the strips holding their star rows, by the names the screen works with;
// every star row stands inside its strip.
void ExpectConfirmationLayout() {
    const Scene* confirm = SceneManager::Get().FindScene(ScenePartsTransferConfirm::kName);
    ASSERT_NE(confirm, nullptr);
    for (const char* name :
         {"BaseDragonPanel_SpreadConfirm", "ResourceDragonPanel_SpreadConfirm", "Background_SpreadConfirm"})
        EXPECT_NE(SceneManager::FindChildByName(confirm, name, true), nullptr) << name;
    for (const char* strip : {"Base_DragonInfo", "Resource_DragonInfo"}) {
        SCOPED_TRACE(strip);
        const UIElement* holder = SceneManager::FindChildByName(confirm, strip, true);
        ASSERT_NE(holder, nullptr);
        const UIElement* stars = SceneManager::FindChildByName(holder, "RankedStarsPanel", true);
        ASSERT_NE(stars, nullptr);
        const UIPoint in = holder->GetAbsolutePosition();
        const UIPoint at = stars->GetAbsolutePosition();
        EXPECT_GE(at.x, in.x);
        EXPECT_GE(at.y, in.y);
        EXPECT_LE(at.x + stars->GetSize().width, in.x + holder->GetSize().width);
        EXPECT_LE(at.y + stars->GetSize().height, in.y + holder->GetSize().height);
    }
}

// The first try's chance stands under the line that introduces it, without the label.
void ExpectIntroducedChance(ScenarioDriver& game, int32_t percent) {
    EXPECT_EQ(game.FindWidget("total_font"), nullptr) << "the label is the retry offer's";
    const UIElement* value = game.FindWidget("success_percent");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetText(), std::to_string(percent) + "%");
    const UIElement* line = game.FindWidget("desc");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetText(), ::GetText("ScenePartsTransferConfirm.0006"));
}

// The retry's chance of success reads as such, its label and then its percent on one line.
void ExpectLabelledChance(ScenarioDriver& game, int32_t percent) {
    const UIElement* label = game.FindWidget("total_font");
    const UIElement* value = game.FindWidget("success_percent");
    ASSERT_NE(label, nullptr) << "a bare percent";
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(label->GetText(), ::GetText("ScenePartsTransferConfirm.0008"));
    EXPECT_EQ(value->GetText(), std::to_string(percent) + "%");
    const UIRect left = ScreenBox(*label);
    const UIRect right = ScreenBox(*value);
    EXPECT_LE(left.x + left.width, right.x) << "the label stands before the percent";
    EXPECT_LT(std::abs((left.y + left.height / 2) - (right.y + right.height / 2)), 6) << "on one line";
}

TEST(PartsTransferScenario, TheLaboratoryTappedOnTheFieldMovesAPartWithOneRequest) {
    ScenarioDriver game;
    ReachConfirmation(game, true);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(ShotMatches(game, "PartsTransferScenario.Confirm", "transfer/parts_transfer_confirm.png"));
    ExpectConfirmationLayout();
    ExpectIntroducedChance(game, 42);  // 30% for the grade and level, 12% from the active buff

    // The server's own desk answers: the base takes the body, the laboratory cools down for the
    // body's band (600 s).
    const int64_t sentAt = ServerClockSeconds();
    const int32_t goldBefore = GameStateManager::Get().GetMyTown()->gold;
    game.Server()->PlanDraws("41");  // the last roll under the 42% shown: a success
    const size_t sounds = SoundRecordMark();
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
    EXPECT_GE(own.GetFieldObjectData(kReadyLabNo)->labCooldownEndSec, sentAt + 600);
    EXPECT_LE(own.GetFieldObjectData(kReadyLabNo)->labCooldownEndSec, ServerClockSeconds() + 600);
    EXPECT_EQ(own.GetDragonData(15)->name, "翠玉") << "the whole base record, as the server keeps it";
    EXPECT_EQ(own.gold, goldBefore - 1000) << "the band's price the screen showed, charged once";
    EXPECT_FALSE(SceneManager::Get().IsSceneShown(ScenePartsTransfer::kName));
    EXPECT_EQ(SceneManager::Get().GetScene<SceneCustomPopup>(SceneCustomPopup::kName)->argument, "1");
    EXPECT_EQ(SoundPlayedSince(sounds, "Sound_UI_018"), BundleHasSound("Sound_UI_018"))
        << "the success sound";
    EXPECT_FALSE(SoundPlayedSince(sounds, "Sound_UI_023"));
    ASSERT_TRUE(game.Tap("OKButton_Popup"));
    ASSERT_TRUE(game.WaitForScene(SceneMainField::kSceneName, 60));
}

// A first try that fails: the consumed dragon is gone, the confirmation turns into the paid retry
// offer at once, a white flash covers the screen and fades away by itself, and the failure sound
// plays; nothing more goes to the server until the player pays.
TEST(PartsTransferScenario, AFailedFirstTryFlashesIntoTheRetryOffer) {
    ScenarioDriver game;
    ReachConfirmation(game, false);
    if (HasFatalFailure()) return;
    // The server draws at the rates the screen shows: a roll of 42 fails the 42% first try, and 51
    // passes the retry's 52%.
    game.Server()->PlanDraws("42,51");
    const size_t sounds = SoundRecordMark();
    ASSERT_TRUE(game.Tap("ProceedButton_SpreadConfirm"));
    ASSERT_TRUE(game.WaitForScene("Popup", 60));
    ASSERT_TRUE(game.Tap("Button_Popup_0"));
    ScenePartsTransferConfirm& confirm = ScenePartsTransferConfirm::Get();
    ASSERT_TRUE(game.WaitUntil([&] { return !confirm.firstTry; }, 240)) << "the failure's retry offer";
    const UIElement* flash = SceneManager::FindChildByName(&confirm, "pnl_effect_result", true);
    ASSERT_NE(flash, nullptr);
    EXPECT_TRUE(flash->IsRender()) << "the white flash over the offer";
    EXPECT_EQ(confirm.effectStep, 0);
    EXPECT_TRUE(SceneManager::Get().IsSceneShown(ScenePartsTransferConfirm::kName));
    EXPECT_TRUE(game.FindWidget("CashProceedButton_SpreadConfirm") != nullptr) << "the retry's ruby button";
    EXPECT_FALSE(game.SaveShot("PartsTransferScenario.FailedFlash").empty());
    EXPECT_EQ(SoundPlayedSince(sounds, "Sound_UI_023"), BundleHasSound("Sound_UI_023"))
        << "the failure sound";
    EXPECT_FALSE(SoundPlayedSince(sounds, "Sound_UI_018"));
    ASSERT_TRUE(game.WaitUntil([&] { return !flash->IsRender(); }, 120)) << "the flash ends with its motion";
    EXPECT_FALSE(game.SaveShot("PartsTransferScenario.RetryOffer").empty());
    ExpectLabelledChance(game, 52);  // the first try's 42% and the retry's 10%
    EXPECT_EQ(GameStateManager::Get().GetMyTown()->GetDragonData(11), nullptr) << "the resource is consumed";
    EXPECT_EQ(CountRequests(game, "spread/spread"), 1);
    EXPECT_EQ(CountRequests(game, "spread/retry"), 0);

    // The paid retry: the rubies the offer shows are taken once, and the part moves.
    TownObject& own = *GameStateManager::Get().GetMyTown();
    const int32_t cashBefore = own.cash;
    const std::string price = game.FindWidget("CashProceedButton_SpreadConfirm") != nullptr
                                  ? std::to_string(ScenePartsTransferConfirm::Get().RetryPrice())
                                  : "";
    ASSERT_TRUE(game.Tap("CashProceedButton_SpreadConfirm"));
    ASSERT_TRUE(game.WaitForScene("Popup", 60));
    ASSERT_TRUE(TapWidgetTwice(game, "Button_Popup_0"));
    ASSERT_TRUE(game.WaitForScene(SceneCustomPopup::kName, 240));
    ASSERT_TRUE(game.StepFrames(3));
    EXPECT_FALSE(game.SaveShot("PartsTransferScenario.RetrySucceeded").empty());
    EXPECT_EQ(CountRequests(game, "spread/retry"), 1) << "two taps, one retry";
    const std::vector<ServerLogEntry> sentLog = game.Server()->Log();
    const ServerLogEntry* retry = LastRequest(sentLog, "spread/retry");
    ASSERT_NE(retry, nullptr);
    EXPECT_NE(retry->Field("j").find("\"c\":" + price + "}"), std::string::npos) << retry->Field("j");
    EXPECT_EQ(own.cash, cashBefore - std::atoi(price.c_str())) << "the price the offer showed";
    // The town's status and the base dragon come from the retry's reply, which the server reads from
    // its store inside the retry's transaction: the screen shows what the store kept.
    EXPECT_EQ(own.GetDragonData(15)->costume[0], 1) << "the body moved";
}

}  // namespace transfer_scenario
