// The options as a player meets them before logging in: the title's option button tapped through
// the production touch path after a refused login, the options of no account shown; the login making the
// account's own options current; a logout and the end of the run leave none of the account's settings
// current.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "App/UserSettingsStore.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Option/SceneOption.h"
#include "Scene/GameScene/Startup/SceneTitle.h"
#include "State/GameStateManager.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "e2e/FieldScenarioSupport.h"
#include "support/ScenarioDriver.h"
#include "support/TempFolders.h"

namespace option_scenario {

bool MarkShown(const std::string& key) {
    const Scene* options = SceneManager::Get().FindScene(SceneOption::kName);
    const UIElement* toggle = SceneManager::FindChildByName(options, "Toggle" + key, true);
    const UIElement* mark = toggle ? SceneManager::FindChildByName(toggle, "Option_On", true) : nullptr;
    return mark != nullptr && mark->IsRender();
}

// The title's option button, tapped while no login has succeeded: the options of no account open
// with the values this machine stored before any login, and the defaults of the missing ones are
// stored there.
TEST(OptionScenario, TheTitleOpensTheOptionsOfNoAccount) {
    std::string documents;
    const std::string noAccountFile = UserSettingsStore::FileNameOf(UserSettingsStore::kNoAccount);
    {
        ScenarioDriver game({.prepareDocuments = [&](const std::string& folder) {
            documents = folder;
            std::filesystem::create_directories(folder);
            // An earlier run on this machine switched the music off before logging in.
            std::ofstream(folder + "/" + noAccountFile) << "MusicPanel_Option:n|";
        }});
        ASSERT_TRUE(game.Started());
        // The game server refuses the first login: its alert closed, the title waits with no
        // account logged in.
        game.Server()->QueueReply("auth", "login", R"({"S":-5})");
        ASSERT_TRUE(game.WaitForScene("LoginPopup", 1200));
        ASSERT_TRUE(game.TypeText("Ava"));
        ASSERT_TRUE(game.Tap("LoginButton_LoginPopup"));
        ASSERT_TRUE(game.WaitForScene("CommonAlert"));
        ASSERT_TRUE(game.Tap("btn_ok"));
        ASSERT_TRUE(game.WaitForScene(SceneTitle::kName));
        EXPECT_EQ(UserSettingsStore::Get().CurrentUser(), UserSettingsStore::kNoAccount);
        ASSERT_TRUE(game.Tap("OptionButton_Title"));
        ASSERT_TRUE(game.WaitUntil([] { return SceneManager::Get().IsOnStack(SceneOption::kName); }, 30));
        EXPECT_FALSE(game.SaveShot("OptionScenario.BeforeLogin").empty());
        EXPECT_FALSE(MarkShown("MusicPanel_Option")) << "the stored value, not every option off";
        for (const char* key : {"SoundPanel_Option", "PushPanel_Option", "VibratePanel_Option"}) {
            EXPECT_TRUE(MarkShown(key)) << key;
            EXPECT_EQ(GetUserSetting(key), "y") << key;
        }
        const std::string stored = ReadWholeFile(documents + "/" + noAccountFile);
        EXPECT_NE(stored.find("MusicPanel_Option:n|"), std::string::npos) << stored;
        EXPECT_NE(stored.find("SoundPanel_Option:y|"), std::string::npos)
            << "the defaults are kept: " << stored;
    }
    EXPECT_FALSE(UserSettingsStore::Get().CurrentUser().has_value()) << "nothing stays loaded after the run";
}

// The login makes the account's own settings current; a logout leaves them behind, and the
// settings of no account are current again.
TEST(OptionScenario, TheLoginAndTheLogoutChangeWhoseSettingsAreCurrent) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    const int32_t account = GameStateManager::Get().ownAccountNo;
    EXPECT_EQ(UserSettingsStore::Get().CurrentUser(), account);
    ASSERT_TRUE(SetUserSetting("VibratePanel_Option", "n"));
    TandrelManager::Get().OnLogout();
    EXPECT_EQ(UserSettingsStore::Get().CurrentUser(), UserSettingsStore::kNoAccount);
    EXPECT_NE(GetUserSetting("VibratePanel_Option"), "n")
        << "the account's option is not read after its logout";
}

}  // namespace option_scenario
