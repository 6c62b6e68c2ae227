// A first start as a new player meets it, through the scenario driver: empty Caches and Documents,
// the patch from the local test server, the nickname asked because there is no identity yet, the
// game login, the tap on the title and the prologue. Frames of each moment go to build/test-shots/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "App/FileUtil.h"
#include "App/ResourceFolders.h"
#include "Scene/GameScene/Startup/CurrentVersion.h"
#include "Scene/GameScene/Startup/PatchManager.h"
#include "Scene/GameScene/Startup/SceneTitle.h"
#include "UI/SceneManager.h"
#include "support/ScenarioDriver.h"
#include "support/TempFolders.h"

namespace {

// The sample login reply as the game server gives it to an account it has just made.
std::string SignupLoginReply() {
    std::string reply = ReadWholeFile(SourcePath("tools/testserver/data/replies/auth_login.json"));
    const std::string mark = "\"IS_SIGNUP\": 0";
    const size_t at = reply.find(mark);
    if (at == std::string::npos) return {};
    return reply.replace(at, mark.size(), "\"IS_SIGNUP\": 1");
}

std::string ShotName(const std::string& moment) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(test->test_suite_name()) + "." + test->name() + "." + moment;
}

int CountRequests(TestServer& server, const std::string& category, const std::string& action) {
    int count = 0;
    for (const ServerLogEntry& entry : server.Log())
        count += entry.Field("m") == category && entry.Field("f") == action ? 1 : 0;
    return count;
}

TEST(StartupScenario, FirstStartPatchesAsksTheNicknameLogsInAndTheTapOpensThePrologue) {
    ScenarioDriver game;
    ASSERT_TRUE(game.Started());
    TestServer& server = *game.Server();
    const std::string signup = SignupLoginReply();
    ASSERT_FALSE(signup.empty()) << "the sample login reply has no IS_SIGNUP";
    server.QueueReply("auth", "login", signup);

    // The bundle's data first; the title covers itself with the download panel and checks.
    ASSERT_TRUE(game.WaitForScene("PatchDownload"));
    EXPECT_EQ(DataVersions::Unpack(GetCurrentVersions()).patch, 1);
    ASSERT_TRUE(game.WaitUntil(
        [] { return PatchManager::Get().Percent() == 100 && !PatchManager::Get().Running(); }));
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), "PatchDownload");
    EXPECT_FALSE(game.SaveShot(ShotName("PatchDownload")).empty());
    const DataVersions patched = DataVersions::Unpack(GetCurrentVersions());
    EXPECT_EQ(patched.csv, 2);
    EXPECT_EQ(patched.patch, 2);
    const std::string patchFolder = ResourceFolders::Get().Caches() + "/" + kPatchFolderName;
    EXPECT_TRUE(std::filesystem::is_regular_file(patchFolder + "/patch_sample_note.txt"));
    EXPECT_TRUE(std::filesystem::is_regular_file(patchFolder + "/patch_sample_table.csv"));

    // No identity in the keychain: the login the title starts asks for a nickname.
    ASSERT_TRUE(game.WaitForScene("LoginPopup"));
    EXPECT_EQ(CountRequests(server, "auth", "login"), 0);
    ASSERT_TRUE(game.TypeText("Ava"));
    ASSERT_TRUE(game.Tap("LoginButton_LoginPopup"));

    // The account is made, the game login answered; the title waits for the tap.
    ASSERT_TRUE(game.WaitUntil([] { return SceneTitle::Get().waitingForTap; }));
    ASSERT_TRUE(game.WaitForScene("Title"));
    EXPECT_EQ(CountRequests(server, "auth", "login"), 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(ResourceFolders::Get().Documents() + "/keychain.json"));
    ASSERT_TRUE(game.StepFrames(2));
    EXPECT_NE(game.FindWidget("pnl_title_message"), nullptr) << "the tap message is shown";
    EXPECT_FALSE(game.SaveShot(ShotName("Title")).empty());

    // A new account sees the prologue first.
    ASSERT_TRUE(game.TapAt(480, 320));
    ASSERT_TRUE(game.WaitForScene("Prologue"));
    ASSERT_TRUE(game.StepFrames(90));
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), "Prologue");
    EXPECT_FALSE(game.SaveShot(ShotName("Prologue")).empty());
}

// An installed template file that reads but holds none of the start's screens (left by a damaged
// patch, recorded nowhere) held every start on the logo for good. The start drops the patch, the
// bundle's screens show, the patch is fetched again and the player reaches the nickname box.
TEST(StartupScenario, AnInstalledTemplateWithoutTheStartsScreensIsFetchedAgain) {
    ScenarioDriver game({.prepareCaches = [](const std::string& caches) {
        TempFolders::Write(caches + "/" + kPatchFolderName + "/UITemplate.json", "{}");
    }});
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.WaitForScene("PatchDownload"));
    ASSERT_TRUE(game.WaitUntil(
        [] { return PatchManager::Get().Percent() == 100 && !PatchManager::Get().Running(); }));
    EXPECT_EQ(DataVersions::Unpack(GetCurrentVersions()).patch, 2);
    EXPECT_FALSE(std::filesystem::exists(ResourceFolders::Get().Caches() + "/" + kPatchFolderName +
                                         "/UITemplate.json"));
    ASSERT_TRUE(game.WaitForScene("LoginPopup"));
    ASSERT_TRUE(game.StepFrames(2));
    EXPECT_FALSE(game.SaveShot(ShotName("LoginPopup")).empty());
}

}  // namespace
