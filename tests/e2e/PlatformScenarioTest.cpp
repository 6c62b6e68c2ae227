// The platform login as a player meets it, through the whole game: the first start asks for a
// nickname typed on the keyboard and creates the account; a returning player whose game-service
// player belongs to another account is asked whether to switch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "App/PropertyTree.h"
#include "App/ResourceFolders.h"
#include "Platform/FileKeychain.h"
#include "Platform/LocalGameService.h"
#include "Platform/TandrelManager.h"
#include "Platform/TandrelPlatformIOS.h"
#include "Scene/GameScene/Startup/SceneTitle.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "support/GameServiceDouble.h"
#include "support/PlatformTestBed.h"
#include "support/PopupOpening.h"
#include "support/ScenarioDriver.h"

namespace {

// The returning player's identity: an account of the test server's data ("若安", 10002).
constexpr const char* kReturningId = "3F2A8C1E-6B4D-4E7A-9C21-5D8E0B7F4A63";
constexpr int32_t kReturningMember = 10002;

std::string KeychainPath(const std::string& documents) { return documents + "/keychain.json"; }

std::optional<std::string> KeychainItem(const std::string& item) {
    return FileKeychain(KeychainPath(ResourceFolders::Get().Documents()), PlatformTestBed::kBundleId)
        .Read(item);
}

std::vector<ServerLogEntry> Requests(TestServer& server, const std::string& channel) {
    std::vector<ServerLogEntry> out;
    for (const ServerLogEntry& entry : server.Log())
        if (entry.channel == channel) out.push_back(entry);
    return out;
}

// The game logins (auth/login, 1002) the game server decoded, as their JSON bodies.
std::vector<std::string> GameLogins(TestServer& server) {
    std::vector<std::string> bodies;
    for (const ServerLogEntry& entry : server.Log())
        if (entry.channel != "account" && entry.Field("m") == "auth" && entry.Field("f") == "login")
            bodies.push_back(entry.Field("j"));
    return bodies;
}

bool OnTitleWaitingForTap() {
    return SceneManager::Get().GetSceneNameFromTop(0) == SceneTitle::kName && SceneTitle::Get().waitingForTap;
}

std::string WidgetText(const ScenarioDriver& game, const char* name) {
    const UIElement* widget = game.FindWidget(name);
    return widget ? widget->GetText() : "<no widget " + std::string(name) + ">";
}

// Puts a game-service double in for the run and the Linux stand-in back afterwards.
struct GameServiceForRun {
    std::shared_ptr<GameServiceDouble> service = std::make_shared<GameServiceDouble>();
    GameServiceForRun() { TandrelPlatformIOS::sharedInstance().SetGameService(service); }
    ~GameServiceForRun() {
        service->Join();
        TandrelPlatformIOS::sharedInstance().SetGameService(std::make_shared<LocalGameService>());
    }
};

TEST(PlatformScenario, FirstStartTypesANicknameCreatesTheAccountAndReachesTheTapPrompt) {
    ScenarioDriver game;
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.WaitForScene("LoginPopup", 1200));
    EXPECT_EQ(KeychainItem("LoginId"), std::nullopt);

    const std::string nickname = "Rin龙";
    ASSERT_TRUE(game.TypeText("Rin"));
    ASSERT_TRUE(game.TypeText("龙"));
    ASSERT_TRUE(game.StepFrames(2));
    EXPECT_EQ(WidgetText(game, "txt_input_LoginPopup"), nickname);
    EXPECT_FALSE(game.SaveShot().empty());

    ASSERT_TRUE(game.Tap("LoginButton_LoginPopup"));
    ASSERT_TRUE(game.WaitUntil(OnTitleWaitingForTap));
    EXPECT_TRUE(game.FindWidget("pnl_title_message") != nullptr) << "the tap prompt is shown";

    // The account server made the account of the typed name for the identity now kept.
    const std::vector<ServerLogEntry> account = Requests(*game.Server(), "account");
    ASSERT_EQ(account.size(), 3u);
    EXPECT_EQ(account[0].path, "/auth/login");
    EXPECT_EQ(account[2].path, "/auth/create");
    PropertyTree create;
    ASSERT_TRUE(create.Parse(account[2].Field("body")));
    EXPECT_EQ(create.GetString("n"), nickname);
    EXPECT_EQ(KeychainItem("LoginId"), create.GetString("u"));
    EXPECT_EQ(KeychainItem("LoginIdType"), "RAND");

    // The game server got the game login (1002) of the new member.
    const int32_t member = TandrelManager::Get().memberNo;
    EXPECT_GT(member, kReturningMember);
    const std::vector<std::string> logins = GameLogins(*game.Server());
    ASSERT_EQ(logins.size(), 1u);
    PropertyTree login;
    ASSERT_TRUE(login.Parse(logins[0]));
    EXPECT_EQ(login.GetInt("m"), member);
    EXPECT_EQ(login.GetString("n"), nickname);
}

// A returning player's keychain that runs on past its bound after the identity (blanks or NULs, as
// a damaged disk leaves a file) cost the player the town: the start asked for a new nickname. The
// identity of its first bytes logs in, and the file is rewritten with it alone.
TEST(PlatformScenario, AKeychainPaddedPastItsBoundKeepsTheReturningPlayersTown) {
    std::string documents;
    ScenarioDriver game({.prepareDocuments = [&documents](const std::string& folder) {
        documents = folder;
        std::filesystem::create_directories(folder);
        FileKeychain keychain(KeychainPath(folder), PlatformTestBed::kBundleId);
        ASSERT_TRUE(keychain.Store("LoginId", kReturningId));
        ASSERT_TRUE(keychain.Store("LoginIdType", "RAND"));
        std::ofstream(KeychainPath(folder), std::ios::app)
            << std::string(2 * FileKeychain::kMaxFileBytes, '\0');
    }});
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.WaitUntil(OnTitleWaitingForTap, 1200));
    EXPECT_EQ(TandrelManager::Get().memberNo, kReturningMember);
    EXPECT_EQ(TandrelManager::Get().nickname, "若安");
    EXPECT_FALSE(SceneManager::Get().IsOnStack("LoginPopup")) << "no new nickname is asked";
    EXPECT_LE(std::filesystem::file_size(KeychainPath(documents)), FileKeychain::kMaxFileBytes);
    EXPECT_EQ(KeychainItem("LoginId"), kReturningId);
    EXPECT_FALSE(game.SaveShot().empty());
}

// A returning player whose keychain holds the identity of "若安", while the game service's player
// is bound to the account "晓风": the start asks whether to switch.
class SwitchUserScenario : public ::testing::Test {
protected:
    static ScenarioDriver::Options ReturningPlayer() {
        return {.prepareDocuments = [](const std::string& documents) {
            std::filesystem::create_directories(documents);
            FileKeychain keychain(KeychainPath(documents), PlatformTestBed::kBundleId);
            ASSERT_TRUE(keychain.Store("LoginId", kReturningId));
            ASSERT_TRUE(keychain.Store("LoginIdType", "RAND"));
        }};
    }

    void SetUp() override {
        ASSERT_TRUE(game.Started());
        gameService.service->player = {"sample-device", "Alias"};
        ASSERT_TRUE(game.WaitForScene("SwitchUserAlert", 1200));
        EXPECT_TRUE(FrameHeldItsButtonsWhileOpening(game, "msg_switch_user_alert"))
            << "the alert opened unscaled";
    }

    // The account of the last game login the server decoded.
    int32_t LastGameLoginMember() {
        const std::vector<std::string> logins = GameLogins(*game.Server());
        PropertyTree login;
        return !logins.empty() && login.Parse(logins.back()) ? login.GetInt("m") : -1;
    }

    ScenarioDriver game{ReturningPlayer()};
    GameServiceForRun gameService;
};

TEST_F(SwitchUserScenario, AReturningPlayerSignedInAsAnotherAccountsPlayerIsAskedToSwitch) {
    EXPECT_EQ(WidgetText(game, "txt_message"), "是否切换到晓风的家园?");
    EXPECT_FALSE(game.SaveShot().empty());
    EXPECT_EQ(gameService.service->authenticateCalls, 1);

    // "No" keeps the account: the stored identity logged in by itself, without a nickname, and the
    // title waits for the tap.
    ASSERT_TRUE(game.Tap("btn_no"));
    ASSERT_TRUE(game.WaitUntil(OnTitleWaitingForTap));
    EXPECT_EQ(TandrelManager::Get().memberNo, kReturningMember);
    EXPECT_EQ(TandrelManager::Get().nickname, "若安");
    EXPECT_EQ(KeychainItem("LoginId"), kReturningId);
    EXPECT_EQ(KeychainItem("LoginIdType"), "RAND");
    EXPECT_EQ(GameLogins(*game.Server()).size(), 1u);
    EXPECT_EQ(LastGameLoginMember(), kReturningMember);
}

// "Yes" runs the title's whole road again in the same run (its second patch check finds nothing
// new) and logs in as the account the game service's player is bound to.
TEST_F(SwitchUserScenario, AReturningPlayerWhoSwitchesLogsInAsTheOtherAccount) {
    constexpr int32_t kSampleMember = 10001;
    ASSERT_TRUE(game.Tap("btn_yes"));
    ASSERT_TRUE(game.WaitUntil(OnTitleWaitingForTap, 3000));
    EXPECT_EQ(TandrelManager::Get().memberNo, kSampleMember);
    EXPECT_EQ(TandrelManager::Get().nickname, "晓风");
    EXPECT_FALSE(SceneManager::Get().IsOnStack("PatchDownload"));
    EXPECT_EQ(LastGameLoginMember(), kSampleMember);
    // The tap prompt blinks in now that the login reply is in.
    ASSERT_TRUE(game.WaitUntil([this] { return game.FindWidget("img_message") != nullptr; }, 60));
    EXPECT_FALSE(game.SaveShot().empty());
}

}  // namespace
