// A purchase left unconfirmed by an earlier run, as a returning player meets it: the game starts on
// the Documents that run left, logs in, and the first rescan 30 s after start-up sends the record
// silently; the server credits it once and the success popup shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "App/Clock.h"
#include "App/FrameLoop.h"
#include "App/PropertyTree.h"
#include "Network/ByteCodecs.h"
#include "Network/ServerMessageHandler.h"
#include "Platform/FileKeychain.h"
#include "Platform/LinuxPaymentStore.h"
#include "Platform/PendingPurchaseFolder.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/GameStateManager.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UIElement.h"
#include "support/PlatformTestBed.h"
#include "support/ScenarioDriver.h"

namespace {
namespace fs = std::filesystem;

constexpr const char* kReturningPlayerId = "3F2A8C1E-6B4D-4E7A-9C21-5D8E0B7F4A63";
constexpr const char* kOrderId = "LXEARLIER0001";

std::string RecordPath(const std::string& documents) {
    return documents + "/" + PendingPurchaseFolder::kFolderName + "/" + kOrderId + ".dat";
}

bool LoggedIn() {
    return ServerMessageHandler::Get().loginCompleted && GameStateManager::Get().GetMyTown() != nullptr;
}

TEST(PurchaseScenario, ARecordLeftByAnEarlierRunIsSentAtTheFirstScanAndCreditedOnce) {
    std::string documents;
    ScenarioDriver game({.prepareDocuments = [&documents](const std::string& folder) {
        documents = folder;
        fs::create_directories(folder);
        FileKeychain keychain(folder + "/keychain.json", PlatformTestBed::kBundleId);
        ASSERT_TRUE(keychain.Store("LoginId", kReturningPlayerId));
        ASSERT_TRUE(keychain.Store("LoginIdType", "RAND"));
        PendingPurchase record;
        record.orderId = kOrderId;
        record.pid = "town.ruby.60";
        record.tr = Base64Encode(LinuxPaymentStore::MakeReceipt(kOrderId, "town.ruby.60"));
        record.recentSendTime = 1;  // long ago
        TempFolders::Write(RecordPath(folder), PendingPurchaseFolder::ToJson(record));
    }});
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.WaitUntil(LoggedIn, 1200));
    ASSERT_TRUE(game.Tap("pnl_title_message"));
    ASSERT_TRUE(game.WaitForScene("MainField"));
    EXPECT_TRUE(fs::exists(RecordPath(documents))) << "nothing is sent before the first scan";

    const int64_t startMs = FrameLoop::Main().StartTimeMs();
    bool loadingShown = false;
    ASSERT_TRUE(game.WaitUntil(
        [&] {
            loadingShown = loadingShown || SceneManager::Get().IsOnStack("Loading");
            return !fs::exists(RecordPath(documents));
        },
        2400));
    const int64_t answeredAfterMs = GetTimeMs() - startMs;
    // The rescan clock starts with the platform facade, a little before the frame loop.
    EXPECT_GE(answeredAfterMs, 28000);
    EXPECT_LT(answeredAfterMs, 32000) << "sent at the first scan";
    EXPECT_FALSE(loadingShown) << "a record of an earlier run is sent silently";

    PropertyTree state;
    ASSERT_TRUE(state.Parse(game.Server()->BillingState()));
    EXPECT_EQ(state.GetObject("orders")->GetInt(kOrderId), 1);
    EXPECT_EQ(GameStateManager::Get().GetMyTown()->cash, 50 + 60) << "the server's status array";
    const UIElement* cash = GetSceneMainField()->FindHudWidget("cash_count");
    ASSERT_NE(cash, nullptr);
    EXPECT_EQ(cash->GetText(), "110") << "the field's HUD shows the credited cash";

    ASSERT_TRUE(game.WaitForScene(ScenePopup::kName, 10));
    ASSERT_TRUE(game.StepFrames(3));
    EXPECT_FALSE(game.SaveShot().empty());
    EXPECT_EQ(state.GetInt("refused"), 0);
}

}  // namespace
