// Purchases as a player meets them. One left unconfirmed by an earlier run: the game starts on the
// Documents that run left, logs in, and the first rescan 30 s after start-up sends the record
// silently; the server credits it once and the success popup shows. One made before a logout:
// another account's session sends nothing of it; the buyer's next session has it credited once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "App/Clock.h"
#include "App/FileUtil.h"
#include "App/FrameLoop.h"
#include "App/PropertyTree.h"
#include "App/ResourceFolders.h"
#include "FieldScenarioSupport.h"
#include "Network/ByteCodecs.h"
#include "Network/NetworkUnit.h"
#include "Network/ServerMessageHandler.h"
#include "Platform/FileKeychain.h"
#include "Platform/LinuxPaymentStore.h"
#include "Platform/PendingPurchaseFolder.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/Quest/SceneLevelUp.h"
#include "Scene/GameScene/Startup/SceneTitle.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneCommonAlert.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UIElement.h"
#include "support/PlatformTestBed.h"
#include "support/ScenarioDriver.h"
#include "support/TempFolders.h"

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
    const int64_t startMs = FrameLoop::Main().StartTimeMs();
    const int64_t loggedInAfterMs = GetTimeMs() - startMs;

    // The player stays on the title: the record goes at the first scan, wherever the player is. A
    // login that took longer than the scan's interval (a loaded machine) meets that scan at once.
    bool loadingShown = false;
    ASSERT_TRUE(game.WaitUntil(
        [&] {
            loadingShown = loadingShown || SceneManager::Get().IsOnStack("Loading");
            return !fs::exists(RecordPath(documents));
        },
        2400));
    const int64_t answeredAfterMs = GetTimeMs() - startMs;
    // The rescan clock starts with the platform facade, a little before the frame loop.
    EXPECT_GE(answeredAfterMs, 28000) << "nothing is sent before the first scan";
    EXPECT_LT(answeredAfterMs, std::max<int64_t>(loggedInAfterMs, 30000) + 2000) << "sent at the first scan";
    EXPECT_FALSE(loadingShown) << "a record of an earlier run is sent silently";

    PropertyTree state;
    ASSERT_TRUE(state.Parse(game.Server()->BillingState()));
    EXPECT_EQ(state.GetObject("orders")->GetInt(kOrderId), 1);
    EXPECT_EQ(state.GetInt("refused"), 0);
    EXPECT_EQ(GameStateManager::Get().GetMyTown()->cash, 50 + 60) << "the server's status array";
    ASSERT_TRUE(game.WaitForScene(ScenePopup::kName, 10));
    ASSERT_TRUE(game.StepFrames(3));
    EXPECT_FALSE(game.SaveShot().empty());

    ASSERT_TRUE(game.Tap("Button_Popup_OK"));
    ASSERT_TRUE(game.Tap("pnl_title_message"));
    ASSERT_TRUE(game.WaitForScene("MainField"));
    const UIElement* cash = GetSceneMainField()->Hud().FindHudWidget("cash_count");
    ASSERT_NE(cash, nullptr);
    EXPECT_EQ(cash->GetText(), "110") << "the field's HUD shows the credited cash";
    PropertyTree after;
    ASSERT_TRUE(after.Parse(game.Server()->BillingState()));
    EXPECT_EQ(after.GetObject("orders")->GetInt(kOrderId), 1) << "credited once";
}

// The login reply of the sample town, for another account.
std::string LoginReplyOfAccount(int32_t accountNo) {
    std::string reply = ReadWholeFile(SourcePath("tools/testserver/data/replies/auth_login.json"));
    const std::string mark = "\"NO\": 10001";
    const size_t at = reply.find(mark);
    return at == std::string::npos ? std::string()
                                   : reply.replace(at, mark.size(), "\"NO\": " + std::to_string(accountNo));
}

// The billing requests the server has received.
int BillingRequests(TestServer& server) {
    int count = 0;
    for (const ServerLogEntry& entry : server.Log()) count += entry.Field("m") == "billing" ? 1 : 0;
    return count;
}

// The server ends the session: the friend list the player opens is answered "login expired", and
// the player's tap on that popup logs out to the title, which logs in again by itself.
bool EndTheSessionFromTheField(ScenarioDriver& game) {
    GameStateManager::Get().friendListLoaded = false;
    game.Server()->SetFault("mode=status&status=-9993");
    return game.Tap("FriendPanel_MainField") && game.WaitForScene(ScenePopup::kName) &&
           game.Tap("Button_Popup_OK") && game.WaitUntil([] { return !LoggedIn(); });
}

int64_t NowSeconds() { return GetTimeMs() / 1000; }

TEST(PurchaseScenario, ARecordIsSentOnlyWhileItsBuyerIsLoggedIn) {
    constexpr int32_t kOther = 10002;
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    // The returning player's own account, which the store made at the first login.
    const int32_t kBuyer = GameStateManager::Get().ownAccountNo;
    ASSERT_GT(kBuyer, 0);
    ASSERT_NE(kBuyer, kOther);
    TestServer& server = *game.Server();

    // The purchase's first billing request is refused: its record stays for later sends.
    server.QueueReply("billing", "order", R"({"S":-3})");
    TandrelManager::Get().PurchaseProduct("town.ruby.60", false, -1, 0);
    ASSERT_TRUE(game.WaitUntil([&] { return BillingRequests(server) == 1; }));
    ASSERT_TRUE(game.WaitForScene(ScenePopup::kName));
    ASSERT_TRUE(game.Tap("Button_Popup_OK"));
    const std::string folder = ResourceFolders::Get().Documents() + "/" + PendingPurchaseFolder::kFolderName;
    const std::vector<std::string> orders = PendingPurchaseFolder(folder).ListOrderIds();
    ASSERT_EQ(orders.size(), 1u);
    const std::optional<PendingPurchase> record = PendingPurchaseFolder(folder).Read(orders[0]);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->accountNo, kBuyer);

    // Logged out; another account logs in and stays past a rescan that finds the record old enough.
    server.QueueReply("auth", "login", LoginReplyOfAccount(kOther));
    ASSERT_TRUE(EndTheSessionFromTheField(game));
    ASSERT_TRUE(game.WaitUntil([] { return LoggedIn(); }, 1200));
    ASSERT_EQ(GameStateManager::Get().ownAccountNo, kOther);
    const int64_t rescanned =
        record->recentSendTime + TandrelManager::kResendAgeSeconds + TandrelManager::kScanIntervalSeconds;
    ASSERT_TRUE(game.WaitUntil([&] { return NowSeconds() > rescanned; }, 6000));
    EXPECT_EQ(BillingRequests(server), 1) << "nothing of the buyer's is sent in another account's session";
    EXPECT_TRUE(PendingPurchaseFolder(folder).Holds(orders[0]));

    // The buyer logs in again: the next rescan sends the record, and the server credits it once.
    ASSERT_TRUE(game.WaitUntil([] {
        return SceneManager::Get().GetSceneNameFromTop(0) == SceneTitle::kName &&
               SceneTitle::Get().waitingForTap;
    }));
    ASSERT_TRUE(game.TapAt(480, 320));
    ASSERT_TRUE(game.WaitForScene(SceneMainField::kSceneName));
    // The arrival greets the buyer again with what this account's login brings; then the field is
    // left past its half second without touches.
    AnswerArrivalGreetings(game);
    ASSERT_TRUE(ArrivalGreetingsDone());
    ASSERT_TRUE(game.StepFrames(40));
    ASSERT_TRUE(EndTheSessionFromTheField(game));
    ASSERT_TRUE(game.WaitUntil([] { return LoggedIn(); }, 1200));
    ASSERT_EQ(GameStateManager::Get().ownAccountNo, kBuyer);
    ASSERT_TRUE(game.WaitUntil([&] { return !PendingPurchaseFolder(folder).Holds(orders[0]); }, 2400));
    PropertyTree state;
    ASSERT_TRUE(state.Parse(server.BillingState()));
    EXPECT_EQ(state.GetObject("orders")->GetInt(orders[0]), 1);
    EXPECT_EQ(BillingRequests(server), 2);
    EXPECT_EQ(GameStateManager::Get().GetMyTown()->cash, 50 + 60);
}

// The server logs the player out in its answer to a slow request; the purchase completed meanwhile
// and its billing order waits behind that request. The logout drops it: it never goes out with the
// next session's empty key, and no refusal of it pops up over the title.
TEST(PurchaseScenario, AnOrderQueuedBeforeALogoutNeverGoesOutAfterIt) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    TestServer& server = *game.Server();
    GameStateManager::Get().friendListLoaded = false;
    server.SetFault("mode=status&status=-9992&delay_ms=300");
    ASSERT_TRUE(game.Tap("FriendPanel_MainField"));
    TandrelManager::Get().PurchaseProduct("town.ruby.60", false, -1, 0);
    const auto orderQueued = [] {
        const auto& queued = NetworkUnit::Get().Queued();
        return std::any_of(queued.begin(), queued.end(),
                           [](const QueuedPacket& packet) { return packet.category == "billing"; });
    };
    ASSERT_TRUE(game.WaitUntil(orderQueued, 120)) << "the order waits behind the friend list";
    ASSERT_TRUE(game.WaitUntil([] { return !LoggedIn(); }, 600));
    EXPECT_FALSE(orderQueued());

    // The title, with the logout's own notice and nothing else, for as long as an order would take.
    size_t mostAnswers = 0;
    bool alerted = false;
    const auto watch = [&] {
        mostAnswers = std::max(mostAnswers, SceneManager::Get().GetScenePopup()->PendingCount());
        alerted = alerted || SceneManager::Get().IsOnStack(SceneCommonAlert::kName);
    };
    ASSERT_TRUE(game.WaitUntil(
        [&] {
            watch();
            return SceneManager::Get().IsOnStack(SceneTitle::kName);
        },
        120));
    for (int frame = 0; frame < 240; ++frame) {
        ASSERT_TRUE(game.StepFrames(1));
        watch();
    }
    EXPECT_EQ(BillingRequests(server), 0) << "the dropped order went out";
    EXPECT_EQ(mostAnswers, 1u) << "the logout's notice, and no refusal over the title";
    EXPECT_FALSE(alerted) << "a refusal popped up over the title";
}

// A file at the record folder's name: rubies bought were paid for and never came, and the shop said
// nothing. The start moves the file aside and makes the folder, so the purchase is recorded, sent
// and credited once, however the confirmation is tapped twice.
class PurchaseScenarioEveryTap : public ::testing::TestWithParam<ScenarioDriver::DoubleTap> {};

TEST_P(PurchaseScenarioEveryTap, RubiesBoughtWithAFileAtTheRecordFoldersNameArrive) {
    std::string documents;
    ScenarioDriver game({.prepareDocuments = [&documents](const std::string& folder) {
        documents = folder;
        TempFolders::Write(folder + "/" + PendingPurchaseFolder::kFolderName, "not a folder");
    }});
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    ASSERT_TRUE(OpenShopTab(game, 6));
    const int32_t cashBefore = GameStateManager::Get().GetMyTown()->cash;
    ASSERT_TRUE(game.Tap("BuyButton_ShopCatalog_2012"));
    ASSERT_TRUE(game.WaitForScene("Popup"));
    ASSERT_TRUE(TapWidgetTwice(game, "Button_Popup_0", GetParam()));
    ASSERT_TRUE(
        game.WaitUntil([&] { return GameStateManager::Get().GetMyTown()->cash != cashBefore; }, 1200));
    ASSERT_TRUE(game.StepFrames(10));
    EXPECT_EQ(GameStateManager::Get().GetMyTown()->cash, cashBefore + 60);
    EXPECT_EQ(CountRequests(game, "billing/order"), 1);
    PropertyTree state;
    ASSERT_TRUE(state.Parse(game.Server()->BillingState()));
    EXPECT_EQ(state.GetInt("refused"), 0);
    EXPECT_TRUE(fs::is_directory(documents + "/" + PendingPurchaseFolder::kFolderName));
    EXPECT_EQ(ReadWholeFile(documents + "/" + PendingPurchaseFolder::kFolderName + kAsideSuffix),
              "not a folder");
    EXPECT_FALSE(game.SaveShot().empty());
}

INSTANTIATE_TEST_SUITE_P(Forms, PurchaseScenarioEveryTap, ::testing::ValuesIn(EveryDoubleTap()),
                         DoubleTapCaseName);

}  // namespace
