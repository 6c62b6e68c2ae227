// A first start as a new player meets it, through the scenario driver: empty Caches and Documents,
// the patch from the local test server, the nickname asked because there is no identity yet, the
// game login, the tap on the title and the prologue. Frames of each moment go to build/test-shots/.
#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "App/FileUtil.h"
#include "App/ResourceFolders.h"
#include "Graphics/PngEncoder.h"
#include "Graphics/RgbaImage.h"
#include "Graphics/TextureManager.h"
#include "Platform/PlatformJson.h"
#include "Scene/GameScene/Startup/CurrentVersion.h"
#include "Scene/GameScene/Startup/PatchCacheCheck.h"
#include "Scene/GameScene/Startup/PatchInstallJournal.h"
#include "Scene/GameScene/Startup/PatchManager.h"
#include "Scene/GameScene/Startup/SceneTitle.h"
#include "UI/SceneManager.h"
#include "UI/UITemplateStore.h"
#include "e2e/InstalledSamplePatch.h"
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

std::string BundleFile(const std::string& name) { return ReadWholeFile(SourcePath("assets/" + name)); }

// The bundle's templates without one screen.
std::string TemplatesWithout(const std::string& screen) {
    cJSON* root = cJSON_Parse(BundleFile(UITemplateStore::kTemplateFile).c_str());
    if (root == nullptr) return {};
    cJSON_DeleteItemFromObjectCaseSensitive(root, screen.c_str());
    return PrintJsonAndFree(root);
}

// A picture of that size.
std::string Picture(int width, int height) {
    RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0xff);
    return EncodePng(image);
}

// An installed file its reader refuses, or that lacks what the game asks of it, stood in for the
// bundle's at every start: templates that cannot build the start held it on the title's backdrop or
// a spinner, and templates without the field's screen left the field without its HUD; a cut atlas
// description, an atlas of no piece, a cut picture, a sheet smaller than its atlas addresses or a
// sound took the title's prompt backing and settings button; a master table cut to its header left
// the town without buildings, and a text table without the game's language every text blank.
// Recorded (by an earlier build) or not, the start refuses it and its log says which file and why,
// the start drops the patch, the bundle's files show, the patch is fetched again once, and a new
// player goes through the nickname box to the title and its tap prompt.
TEST(StartupScenario, AnInstalledFileItsReaderRefusesIsFetchedAgainOnceAndTheTitleShowsItsPrompt) {
    struct Case {
        const char* label;
        const char* name;
        std::string bytes;
        bool recorded;
        const char* why;  // in the log's refusal
    };
    std::string noise(4096, '\0');
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919u) >> 3);
    const std::string fieldObjects = BundleFile("master_field_object.csv");
    const Case cases[] = {
        {"templates of no screen", "UITemplate.json", "{}", false, "its screen Title"},
        {"templates whose screens hold no widget", "UITemplate.json",
         R"({"Title":[0],"PatchDownload":[0],"Loading":[0]})", false, "its screen Title"},
        {"templates without the nickname box", "UITemplate.json", TemplatesWithout("LoginPopup"), false,
         "its screen LoginPopup"},
        {"templates without the field's screen", "UITemplate.json", TemplatesWithout("MainField"), false,
         "no entry MainField"},
        {"recorded templates of no screen", "UITemplate.json", "{}", true, "its screen Title"},
        {"a recorded cut atlas description", "ui.xml", BundleFile("ui.xml").substr(0, 20000), true,
         "does not parse"},
        {"an atlas of no piece", "ui.xml", "<a/>", false, "does not name"},
        {"a recorded cut picture", "2_title_sheet.png", BundleFile("2_title_sheet.png").substr(0, 1200), true,
         "does not decode"},
        {"a sheet of one pixel", "ui_sheet.png", Picture(1, 1), false, "is 1x1, and its atlas addresses"},
        {"a recorded sound of random bytes", "Sound_UI_005.caf", noise, true, "cannot be played"},
        {"a master table cut to its header", "master_field_object.csv",
         fieldObjects.substr(0, fieldObjects.find('\n') + 1), false, "holds 0 rows"},
        {"a text table without the game's language", "lang.csv", "key,en\nSceneManager.0001,Settings\n",
         false, "no column \"zh-Hans\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_FALSE(c.bytes.empty());
        int installs = 0;
        SetPatchMoveObserver([&installs](int32_t moved) { installs += moved == 0 ? 1 : 0; });
        ScenarioDriver game({.prepareCaches = [&c](const std::string& caches) {
            TempFolders::Write(caches + "/" + kPatchFolderName + "/" + c.name, c.bytes);
            InstallSamplePatch(caches,
                               c.recorded ? std::vector<std::string>{c.name} : std::vector<std::string>{});
        }});
        ASSERT_TRUE(game.Started());
        // The start's log names the file and what it lacks.
        const std::vector<std::string> errors = game.ErrorLines();
        const std::string refusal = std::string("the patch file ") + c.name + " is refused: ";
        EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const std::string& line) {
            return line.find(refusal) != std::string::npos && line.find(c.why) != std::string::npos;
        })) << testing::PrintToString(errors);
        ASSERT_TRUE(game.WaitForScene("LoginPopup"));
        const std::string patch = ResourceFolders::Get().Caches() + "/" + kPatchFolderName + "/";
        EXPECT_EQ(DataVersions::Unpack(GetCurrentVersions()).patch, 2);
        EXPECT_FALSE(std::filesystem::exists(patch + c.name));
        EXPECT_TRUE(std::filesystem::is_regular_file(patch + "patch_sample_note.txt"));
        ASSERT_TRUE(game.TypeText("Ava"));
        ASSERT_TRUE(game.Tap("LoginButton_LoginPopup"));
        ASSERT_TRUE(game.WaitUntil([] { return SceneTitle::Get().waitingForTap; }));
        ASSERT_TRUE(game.WaitForScene("Title"));
        // The prompt blinks: the shot is taken while it shows.
        EXPECT_TRUE(game.WaitUntil([&game] { return game.FindWidget("img_message") != nullptr; }, 120))
            << "the tap prompt is shown";
        EXPECT_NE(game.FindWidget("OptionButton_Title"), nullptr) << "the settings button is shown";
        EXPECT_FALSE(game.SaveShot(ShotName(std::to_string(&c - cases) + "." + c.name)).empty());
        EXPECT_EQ(installs, 1);
        // Sound now: the next start keeps it and fetches nothing.
        EXPECT_TRUE(PatchCacheCheck::CheckAtStart());
        SetPatchMoveObserver({});
    }
}

// The first frame holds what it draws: the adventure map's, the notice popup's and the shop's
// template pictures (two of them a screen's size each) load at the step after it, before any of
// those screens can open, where every start held them from its first frame.
TEST(StartupScenario, TheFirstFrameLoadsOnlyThePicturesItsScreensDraw) {
    ScenarioDriver game;
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.StepFrames(1));
    EXPECT_NE(TextureManager::GetTexture("bg_title.png"), nullptr);
    for (const char* later :
         {"adventure_map.png", "adventure_board.png", "notice_default.png", "shop_stand.png"})
        EXPECT_EQ(TextureManager::GetTexture(later), nullptr) << later;
    ASSERT_TRUE(game.StepFrames(1));
    for (const char* later :
         {"adventure_map.png", "adventure_board.png", "notice_default.png", "shop_stand.png"})
        EXPECT_NE(TextureManager::GetTexture(later), nullptr) << later;
}

}  // namespace
