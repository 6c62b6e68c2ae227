// The options screen, the credits and the store-review prompt over the town field: the stored
// options and their marks, the version text, the toggles' guard, the credits' rows and ways out,
// and the prompt's answers with the field's pacing on a fixed clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/AppConfig.h"
#include "App/ApplicationExit.h"
#include "App/Clock.h"
#include "App/DeveloperSwitch.h"
#include "App/DeviceInfo.h"
#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/UserSettingsStore.h"
#include "Field/FieldTestSupport.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/ServerMessageHandler.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Option/SceneCredit.h"
#include "Scene/GameScene/Option/SceneOption.h"
#include "Scene/GameScene/Option/SceneReview.h"
#include "Scene/GameScene/Option/ServerMessageHandlerDev.h"
#include "Scene/GameScene/Startup/CurrentVersion.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/ScrollBarIndicator.h"
#include "UI/UIScrollablePanel.h"
#include "support/AllFieldViewsForTests.h"

namespace option_screens_test {

class OptionScreens : public FieldSceneTest {
protected:
    void SetUp() override {
        FieldSceneTest::SetUp();
        if (HasFatalFailure()) return;
        SceneManager::Get().Shutdown();
        SceneOption::Register(TestAllFieldViews());
        SceneReview::Register(TestAllFieldViews());
        SceneManager::Get().Init();
        SetTimeSource([this] { return now; });
        SetServerTimeMs(now);
        AddOwnTown();
        for (const char* key : SceneOption::kOptionKeys) RemoveUserSetting(key);
        for (const char* key : {"review_delay", "review_delay_time"}) RemoveUserSetting(key);
        TandrelManager::Get().lastOpenedUrl.clear();
        Fld().EventQueue().Clear();
        Show(SceneMainField::kSceneName);
    }
    void TearDown() override {
        for (const char* key : SceneOption::kOptionKeys) RemoveUserSetting(key);
        Fld().EventQueue().Clear();
        SetTimeSource(nullptr);
        FieldSceneTest::TearDown();
    }

    void Show(const char* scene) {
        SceneManager::Get().OpenScene(scene);
        SceneManager::Get().ProcessCommands();
        ASSERT_TRUE(SceneManager::Get().IsSceneShown(scene)) << scene;
    }
    // The field made by the scene manager started again above.
    SceneMainField& Fld() { return *GetSceneMainField(); }
    bool Shown(const char* scene) { return SceneManager::Get().IsSceneShown(scene); }
    template <class T>
    T& Scene_(const char* name) {
        return *SceneManager::Get().GetScene<T>(name);
    }
    SceneOption& Option() { return Scene_<SceneOption>(SceneOption::kName); }
    SceneCredit& Credit() { return Scene_<SceneCredit>(SceneCredit::kName); }
    SceneReview& Review() { return Scene_<SceneReview>(SceneReview::kName); }
    const UIElement* OnMark(const std::string& key) {
        const UIElement* toggle = SceneManager::FindChildByName(&Option(), "Toggle" + key, true);
        return toggle ? SceneManager::FindChildByName(toggle, "Option_On", true) : nullptr;
    }
    int32_t Click(Scene& scene, const std::string& name) {
        const int32_t result = scene.MsgProc(name, kEventClick, nullptr);
        SceneManager::Get().ProcessCommands();
        return result;
    }

    int64_t now = 1700000000000LL;
};

// A fresh user gets "y" for all four; a value other than "y" or "n" shows off and is stored as "n";
// a toggle flips its key and its mark.
TEST_F(OptionScreens, OptionsAreStoredPerUserAndShownByTheirMarks) {
    SetUserSetting("PushPanel_Option", "maybe");
    Show(SceneOption::kName);
    for (const char* key : SceneOption::kOptionKeys) {
        SCOPED_TRACE(key);
        const bool odd = std::string(key) == "PushPanel_Option";
        EXPECT_EQ(GetUserSetting(key), odd ? "n" : "y") << "a value other than y shows off and is stored so";
        ASSERT_NE(OnMark(key), nullptr);
        EXPECT_EQ(OnMark(key)->IsRender(), !odd);
    }
    EXPECT_EQ(Click(Option(), "ToggleVibratePanel_Option"), 1);
    EXPECT_EQ(GetUserSetting("VibratePanel_Option"), "n");
    EXPECT_FALSE(OnMark("VibratePanel_Option")->IsRender());
    EXPECT_FALSE(IsVibrateEnabled());
    EXPECT_EQ(Click(Option(), "ToggleVibratePanel_Option"), 1);
    EXPECT_EQ(GetUserSetting("VibratePanel_Option"), "y");
    EXPECT_TRUE(IsVibrateEnabled());

    // Only the four keys can be written; "Toggle" alone is no toggle.
    struct Refused {
        const char* name;
        const char* key;
    };
    for (const Refused& r : {Refused{"Toggle", ""}, Refused{"Toggleuser_id", "user_id"},
                             Refused{"ToggleSoundPanel_Optionx", "SoundPanel_Optionx"}}) {
        EXPECT_EQ(Click(Option(), r.name), 0) << r.name;
        if (*r.key != '\0') {
            EXPECT_EQ(GetUserSetting(r.key), "") << r.name;
        }
    }
    EXPECT_EQ(Click(Option(), "SomethingElse_Option"), 0);
    EXPECT_TRUE(Shown(SceneOption::kName));
}

TEST_F(OptionScreens, VibrationIsOffOnlyForN) {
    const std::pair<const char*, bool> values[] = {
        {"", true}, {"y", true}, {"n", false}, {"no", true}, {"N", true}};
    for (const auto& [value, enabled] : values) {
        if (*value == '\0') {
            RemoveUserSetting("VibratePanel_Option");
        } else {
            SetUserSetting("VibratePanel_Option", value);
        }
        EXPECT_EQ(IsVibrateEnabled(), enabled) << "\"" << value << "\"";
    }
}

TEST_F(OptionScreens, TheVersionTextNamesTheBundleDataAndPatch) {
    EXPECT_EQ(SceneOption::VersionText("1.1.2", (uint64_t{3} << 32) | 12u), "Ver. 1.1.2 (12-3) - Live");
    EXPECT_EQ(SceneOption::VersionText("1.0.0", 0), "Ver. 1.0.0 (0-0) - Live");
    EXPECT_EQ(SceneOption::VersionText("2.0", 0xFFFFFFFFu), "Ver. 2.0 (-1-0) - Live");
    Show(SceneOption::kName);
    const UIElement* version = SceneManager::FindChildByName(&Option(), "VersionText_Option", true);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->GetText(), SceneOption::VersionText(GetAppVersion(), GetCurrentVersions()));
}

// The platform's notice and account screens do not exist here: the platform answers each shown
// button with its own notice, over the options, and the options stay.
TEST_F(OptionScreens, NoticeAndAccountButtonsGetThePlatformsNotice) {
    Show(SceneOption::kName);
    ScenePopup& popups = *SceneManager::Get().GetScenePopup();
    for (const auto& [button, service] :
         {std::pair{"NoticeButton_Option", "公告"}, std::pair{"AccountButton_Option", "账号设置"}}) {
        const UIElement* shown = SceneManager::FindChildByName(&Option(), button, true);
        ASSERT_NE(shown, nullptr) << button;
        EXPECT_TRUE(shown->IsRender()) << button;
        const size_t before = popups.PendingCount();
        EXPECT_EQ(Click(Option(), button), 1);
        SceneManager::Get().ProcessCommands();
        ASSERT_EQ(popups.PendingCount(), before + 1) << button;
        EXPECT_EQ(popups.Pending().back().message, TandrelManager::ServiceAbsentText(service)) << button;
        EXPECT_TRUE(Shown(SceneOption::kName));
    }
}

// The leaderboard button is shown and takes its click, but opens nothing: no notice, no screen,
// and the options stay.
TEST_F(OptionScreens, TheLeaderboardButtonDoesNothing) {
    Show(SceneOption::kName);
    const UIElement* shown = SceneManager::FindChildByName(&Option(), "GameCenterButton_Option", true);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->IsRender());
    ScenePopup& popups = *SceneManager::Get().GetScenePopup();
    const size_t before = popups.PendingCount();
    EXPECT_EQ(Click(Option(), "GameCenterButton_Option"), 1);
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(popups.PendingCount(), before);
    EXPECT_FALSE(Shown("Popup"));
    EXPECT_TRUE(Shown(SceneOption::kName));
}

// 20 role rows, 20 names rows and 19 split rows; the credits button closes the options first; the
// confirm panel goes back to the options, the close button to the field.
TEST_F(OptionScreens, CreditsListEveryEntryAndLeadBack) {
    Show(SceneOption::kName);
    Click(Option(), "CreditButton_Option");
    EXPECT_FALSE(Shown(SceneOption::kName));
    ASSERT_TRUE(Shown(SceneCredit::kName));
    ASSERT_NE(Credit().List(), nullptr);
    std::vector<UIElement*> rows;
    Credit().List()->GetChildren(rows);
    int split = 0, roles = 0, names = 0;
    int32_t y = 0;
    for (const UIElement* row : rows) {
        EXPECT_EQ(row->GetPosition().y, y) << row->GetName();
        y += row->GetSize().height;
        if (row->GetName().rfind("Split_", 0) == 0) ++split;
        if (SceneManager::FindChildByName(row, "JobText_Credit", true)) ++roles;
        if (SceneManager::FindChildByName(row, "WhoText_Credit", true)) ++names;
    }
    EXPECT_EQ(split, 19);
    EXPECT_EQ(roles, 20);
    EXPECT_EQ(names, 20);
    EXPECT_EQ(rows.front()->GetName(), "Job_<Vesk Studio>\n\n[Producer]") << "no split above the first";
    EXPECT_EQ(Credit().List()->GetContentBounds().height, y);
    const std::vector<CreditEntry>& entries = Credit().Entries();
    ASSERT_EQ(entries.size(), 20u);
    EXPECT_EQ(SceneCredit::JoinNames(entries[7].names),
              GetText("SceneCredit.0007") + ", " + GetText("SceneCredit.0008"));
    EXPECT_EQ(entries[12].names.size(), 1u) << "the sound studio's one line";
    EXPECT_EQ(entries[19].names.size(), 23u) << "texts 49 to 68 and three names";
    EXPECT_EQ(SceneCredit::JoinNames({}), "");
    ASSERT_NE(Credit().Indicator(), nullptr);

    Click(Credit(), "ConfirmPanel_Credit");
    EXPECT_FALSE(Shown(SceneCredit::kName));
    EXPECT_TRUE(Shown(SceneOption::kName));
    EXPECT_EQ(Credit().Indicator(), nullptr) << "hiding drops the scroll bar";
    Click(Option(), "CreditButton_Option");
    ASSERT_TRUE(Shown(SceneCredit::kName));
    EXPECT_NE(Credit().Indicator(), nullptr) << "a new one at the next opening";
    Click(Credit(), "CloseButton_Credit");
    EXPECT_FALSE(Shown(SceneCredit::kName));
    EXPECT_FALSE(Shown(SceneOption::kName));
    EXPECT_EQ(SceneManager::Get().GetTopScene(), &Fld());
}

// The field's "review" event opens the prompt three days after the last cancel, not a millisecond
// before; three cancels end it; a confirm opens the review page and removes both settings.
TEST_F(OptionScreens, TheReviewPromptIsPacedByTheField) {
    const int64_t lastCancelSeconds = now / 1000;
    SetUserSetting("review_delay", "1");
    SetUserSetting("review_delay_time", std::to_string(lastCancelSeconds));
    struct Moment {
        int64_t afterMs;
        bool opens;
    };
    for (const Moment m : {Moment{259199999, false}, Moment{259200000, true}}) {
        SCOPED_TRACE(m.afterMs);
        now = lastCancelSeconds * 1000 + m.afterMs;
        SetServerTimeMs(now);
        Fld().EventQueue().Add({"review", {}});
        Fld().EventRunner().Run();
        SceneManager::Get().ProcessCommands();
        EXPECT_EQ(Shown(SceneReview::kName), m.opens);
    }
    EXPECT_EQ(Click(Review(), "Background_BackScreen"), 0);
    EXPECT_TRUE(Shown(SceneReview::kName));
    EXPECT_EQ(Click(Review(), "CancelPanel_Review"), 1);
    EXPECT_FALSE(Shown(SceneReview::kName));
    EXPECT_EQ(GetUserSetting("review_delay"), "2");
    EXPECT_EQ(GetUserSetting("review_delay_time"), std::to_string(now / 1000));

    // The third cancel ends the prompts, however long the player waits.
    Show(SceneReview::kName);
    Click(Review(), "CancelPanel_Review");
    EXPECT_EQ(GetUserSetting("review_delay"), "3");
    now += 10LL * 259200000;
    SetServerTimeMs(now);
    Fld().EventQueue().Add({"review", {}});
    Fld().EventRunner().Run();
    SceneManager::Get().ProcessCommands();
    EXPECT_FALSE(Shown(SceneReview::kName));

    Show(SceneReview::kName);
    EXPECT_EQ(Click(Review(), "ConfirmPanel_Review"), 1);
    EXPECT_FALSE(Shown(SceneReview::kName));
    EXPECT_EQ(TandrelManager::Get().lastOpenedUrl, AppConfig::Get().GetString("store_review_url"));
    EXPECT_EQ(GetUserSetting("review_delay"), "");
    EXPECT_EQ(GetUserSetting("review_delay_time"), "");
}

// The settings file is outside input: counts and times that do not fit are read through the checked
// parse, so a cancel neither wraps the count round nor lets a huge time overflow the pause.
TEST_F(OptionScreens, HostileReviewSettingsNeitherWrapNorOverflow) {
    struct Case {
        const char* delay;
        const char* time;
        bool opens;  // after the pause since now
        const char* afterCancel;
    };
    const Case cases[] = {
        {"2147483647", "0", false, "2147483647"},
        {"1", "9223372036854775807", false, "2"},
        {"1", "99999999999999999999", true, "2"},  // past 64 bits: read as no time at all
        {"-5", "0", true, "-4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.delay) + " / " + c.time);
        SetUserSetting("review_delay", c.delay);
        SetUserSetting("review_delay_time", c.time);
        Fld().EventQueue().Add({"review", {}});
        Fld().EventRunner().Run();
        SceneManager::Get().ProcessCommands();
        EXPECT_EQ(Shown(SceneReview::kName), c.opens);
        if (!c.opens) Show(SceneReview::kName);
        Click(Review(), "CancelPanel_Review");
        EXPECT_EQ(GetUserSetting("review_delay"), c.afterCancel);
    }
}

// The developer replies exist only with the developer switch on. A cheat's success applies the
// status array and shows its popup; without "D" it does nothing; the town reset removes the
// account's settings file and leaves through the exit hook.
TEST_F(OptionScreens, DeveloperRepliesAreRegisteredOnlyWithTheSwitchOn) {
    using namespace ProtocolId;
    const int32_t ids[] = {DevQuestReset, Dev40001, DevTownReset, Dev40003, DevCheat};
    for (const int32_t id : ids) RegisterReplyHandler(id, nullptr);
    DeveloperSwitch::SetLaunchOption(false);
    EXPECT_FALSE(RegisterDevReplyHandlers(TestAllFieldViews()));
    const auto installed = [](int32_t id) {
        const ReplyHandler* handler = ReplyDispatchTable::Get().Find(id);
        return handler != nullptr && static_cast<bool>(*handler);
    };
    for (const int32_t id : ids) EXPECT_FALSE(installed(id)) << id;

    DeveloperSwitch::SetLaunchOption(true);
    EXPECT_TRUE(RegisterDevReplyHandlers(TestAllFieldViews()));
    for (const int32_t id : ids) EXPECT_TRUE(installed(id)) << id;
    const auto dispatch = [](int32_t id, const std::string& json) {
        PropertyTree tree;
        ASSERT_TRUE(tree.Parse(json));
        ServerMessageHandler::Get().DispatchResponse(id, tree, json);
        SceneManager::Get().ProcessCommands();
    };
    ScenePopup& popups = *SceneManager::Get().GetScenePopup();
    const size_t before = popups.PendingCount();
    dispatch(DevCheat, R"({"S":0})");
    EXPECT_EQ(popups.PendingCount(), before) << "no data, no popup";
    dispatch(DevCheat, R"({"S":0,"D":{"T":[5,120,7777,50,20,100,-1,1,0]}})");
    EXPECT_EQ(GameStateManager::Get().GetMyTown()->gold, 7777);
    ASSERT_EQ(popups.PendingCount(), before + 1);
    EXPECT_EQ(popups.Pending().back().message, GetText("ServerMessageHandlerDev.0002"));

    const int32_t account = GameStateManager::Get().GetMyTown()->accountNo;
    LoadUserSettings(account);
    ASSERT_TRUE(SetUserSetting("review_delay", "1"));
    int exitStatus = -1;
    SetExitHandler([&exitStatus](int status) { exitStatus = status; });
    dispatch(DevTownReset, R"({"S":0})");
    SetExitHandler(nullptr);
    EXPECT_EQ(exitStatus, 0);
    LoadUserSettings(account);
    EXPECT_EQ(GetUserSetting("review_delay"), "") << "the settings file is gone";

    DeveloperSwitch::SetLaunchOption(false);
    for (const int32_t id : ids) RegisterReplyHandler(id, nullptr);
}

}  // namespace option_screens_test
