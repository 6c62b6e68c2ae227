/*
 * Checks the timing and order of the prologue, the logo screens and the notice popup without
 * waiting in real time. The fixture replaces the clock with a number that the tests move by hand,
 * then calls the scenes' draw, update, touch and message handlers directly. Scene changes are
 * queued, so a test runs ProcessCommands before it looks at the stack. Boundaries are mostly
 * probed in pairs, one millisecond early and then exactly on time.
 */
#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/ResourceFolders.h"
#include "App/Sound/SoundManager.h"
#include "Scene/GameScene/Common/NoticeManager.h"
#include "Scene/GameScene/Startup/SceneLogo.h"
#include "Scene/GameScene/Startup/SceneNoticePopup.h"
#include "Scene/GameScene/Startup/ScenePrologue.h"
#include "Scene/GameScene/Startup/StartupScenes.h"
#include "StartupTestSupport.h"
#include "State/GameStateManager.h"
#include "UI/AnimationLibrary.h"
#include "UI/SceneManager.h"
#include "UI/UITemplateStore.h"

namespace {
// Scenes, templates, animations and the clock are global, so SetUp starts them from a known state
// and TearDown undoes it for the next test.
class StartupSceneTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        ResourceFolders::Get().SetBundle(SourceAssetsFolder());
        LocalizedTextTable::Get().Reload();
        // The lambda reads now_ through this, so it must not outlive the fixture; TearDown puts an
        // empty source back.
        SetTimeSource([this] { return now_; });
        SceneManager::Get().Shutdown();
        SceneManager::ClearRegisteredScenes();
        RegisterStartupScenes();
        // A plain Scene is enough here, as the tests only check which name is on top. The lambda
        // copies a pointer to a string literal, which stays valid after the loop.
        for (const char* name : {"MainField"}) {
            SceneManager::RegisterScene(name, [name] { return std::make_unique<Scene>(name); });
        }
        SceneManager::Get().Init();
        GameStateManager::Get().ownAccountNo = -1;
    }
    void TearDown() override {
        SceneManager::Get().Shutdown();
        SceneManager::ClearRegisteredScenes();
        UITemplateStore::Get().Clear();
        AnimationLibrary::Get().Clear();
        GameStateManager::Get().ownAccountNo = -1;
        SetTimeSource({});
        StartupTest::TearDown();
    }

    // The clock stands still while the scene is created, so opened_ equals the scene's own start
    // time. The reference is good only while that scene exists.
    template <class T>
    T& Open(const char* name) {
        SceneManager::Get().ReplaceScene(name);
        SceneManager::Get().ProcessCommands();
        opened_ = now_;
        return *SceneManager::Get().GetScene<T>(name);
    }

    // Counts from the last Open, not from the previous call: At(999) then At(1000) moves the clock
    // by 1 ms.
    void At(int64_t ms) { now_ = opened_ + ms; }
    std::string Top() const { return SceneManager::Get().GetSceneNameFromTop(0); }

    int64_t now_ = 9000000;
    int64_t opened_ = 0;
};

TEST_F(StartupSceneTest, PrologueTapsNeedASecondPerPage) {
    auto& prologue = Open<ScenePrologue>("Prologue");
    At(999);
    prologue.OnDraw({0, 0});
    EXPECT_EQ(prologue.Step(), 0);
    At(1000);
    prologue.OnDraw({0, 0});
    ASSERT_EQ(prologue.Step(), 1);
    EXPECT_EQ(prologue.GetChild("Main_Text")->GetText(), GetText("ScenePrologue", 0));
    // Step 1 began at 1000, so even the tap at 1999 comes only 999 ms into the page and is
    // ignored.
    for (int64_t early : {1500, 1900, 1999}) {
        At(early);
        prologue.OnTouchRelease(1, {0, 0}, 0);
        EXPECT_EQ(prologue.Step(), 1) << early;
    }
    // Seven tapped pages: steps 1 and 2, two pages each of steps 3 and 4, step 5.
    const int32_t expected[][2] = {{2, 0}, {3, 0}, {3, 1}, {4, 0}, {4, 1}, {5, 0}, {6, 0}};
    // Step 1's start. Each tap comes exactly 1000 ms after the page before it appeared: the first
    // at 2000, the seventh at 8000.
    int64_t t = 1000;
    for (const auto& [step, page] : expected) {
        t += 1000;
        At(t);
        prologue.OnTouchRelease(1, {0, 0}, 0);
        EXPECT_EQ(prologue.Step(), step);
        EXPECT_EQ(prologue.Page(), page);
    }
    // The seven pages use texts 0 to 6; step 6 has none of its own and leaves the last one up.
    EXPECT_EQ(prologue.GetChild("Main_Text")->GetText(), GetText("ScenePrologue", 6));
    At(t + 100);
    prologue.OnDraw({0, 0});
    EXPECT_EQ(prologue.EndStage(), 1);
    EXPECT_NE(prologue.GetChild("White_Background"), nullptr);
    // Halfway through the 2500 ms ending, which counts from the last tap and not from the first
    // draw at t + 100.
    At(t + 1250);
    prologue.OnDraw({0, 0});
    EXPECT_FLOAT_EQ(vesk::SoundManager::Get().GetMusicGain(), 0.2f);
    At(t + 2499);
    prologue.OnDraw({0, 0});
    // Run here too, or a change queued too early would go unnoticed.
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(Top(), "Prologue");
    At(t + 2500);
    prologue.OnDraw({0, 0});
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(Top(), "Title");  // no account: back to the title
}

TEST_F(StartupSceneTest, PrologueEndsInTheTownWithAnAccount) {
    GameStateManager::Get().ownAccountNo = 10001;
    auto& prologue = Open<ScenePrologue>("Prologue");
    prologue.GotoStep(6);
    At(100000);
    // One draw may only begin the ending, as in the test above, so several run at the same late
    // time.
    for (int i = 0; i < 3; ++i) prologue.OnDraw({0, 0});
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(Top(), "MainField");
}

TEST_F(StartupSceneTest, LogosShowForTheirTimeAndTapsAfterASecond) {
    auto& logo = Open<SceneLogo>("Logo");
    EXPECT_TRUE(logo.GetChild("Title1")->IsRender());
    EXPECT_FALSE(logo.GetChild("Title2")->IsRender());
    At(2499);
    logo.OnUpdate();
    EXPECT_EQ(logo.Step(), 1);
    At(2500);
    logo.OnUpdate();
    EXPECT_EQ(logo.Step(), 2);
    EXPECT_TRUE(logo.GetChild("Title2")->IsRender());
    // The second logo appeared at 2500, so this tap is 999 ms into it and does nothing.
    At(2500 + 999);
    logo.MsgProc("Title2", 2, nullptr);
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(Top(), "Logo");
    At(5000);
    logo.OnUpdate();
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(Top(), "Title");  // 5,000 ms without a tap

    // Opening again restarts the count for At, and the logo reference must not be used from here
    // on.
    auto& again = Open<SceneLogo>("Logo");
    At(1000);
    again.MsgProc("Title1", 2, nullptr);
    EXPECT_EQ(again.Step(), 2);
}
// Three due notices chain through the popup; the toggle closes one for the day.
TEST_F(StartupSceneTest, NoticePopupShowsDueNoticesOneAfterAnother) {
    NoticeManager::Create();
    for (int32_t id : {1, 2, 3}) {
        NoticeEntry e;
        e.id = id;
        e.displayOrder = id;
        e.type = id == 3 ? 7 : 1;  // an unknown layout closes at once
        e.isListed = true;
        // The clock is in milliseconds and notice dates are in seconds: 9000000 / 1000 + 100 gives
        // 9100.
        e.displayEndDate = now_ / 1000 + 100;
        e.text = "notice " + std::to_string(id);
        NoticeManager::Get().AddIfNew(e);
        TempFolders::Write(folders_.Caches() + "/" + e.ImageName(), "\x89PNG\r\n\x1a\n");
    }
    // Both commands run in one ProcessCommands, leaving the popup above a scene that remains once
    // it closes.
    SceneManager::Get().ReplaceScene("MainField");
    SceneManager::Get().OpenScene("NoticePopup");
    SceneManager::Get().ProcessCommands();
    auto* popup = SceneManager::Get().GetScene<SceneNoticePopup>("NoticePopup");
    ASSERT_EQ(popup->Notice().id, 1);
    UIElement* layout = popup->GetChild("TypeA_NoticePopup");
    ASSERT_NE(layout, nullptr);
    EXPECT_FALSE(popup->GetChild("TypeB_NoticePopup")->IsRender());
    EXPECT_EQ(layout->GetChild("Message_NoticePopup")->GetText(), "notice 1");
    UIElement* mark = layout->GetChild("ToggleTodayClose_NoticePopup")->GetChild("Notice_On");
    EXPECT_FALSE(mark->IsRender());
    popup->MsgProc("ToggleTodayClose_NoticePopup", 2, nullptr);
    popup->MsgProc("ToggleTodayClose_NoticePopup", 2, nullptr);
    EXPECT_FALSE(popup->IsTodayCloseOn());  // twice: off again
    popup->MsgProc("ToggleTodayClose_NoticePopup", 2, nullptr);
    EXPECT_TRUE(mark->IsRender());
    popup->MsgProc("btn_exit", 2, nullptr);
    SceneManager::Get().ProcessCommands();
    // An ASSERT, because popup is used again below and would dangle if the scene had closed.
    ASSERT_TRUE(SceneManager::Get().IsOnStack("NoticePopup"));
    EXPECT_EQ(popup->Notice().id, 2);
    popup->MsgProc("btn_exit2", 2, nullptr);
    SceneManager::Get().ProcessCommands();
    ASSERT_TRUE(SceneManager::Get().IsOnStack("NoticePopup"));
    EXPECT_EQ(popup->Notice().id, 3);
    SceneManager::Get().ProcessCommands();  // the unknown layout closed itself
    EXPECT_FALSE(SceneManager::Get().IsOnStack("NoticePopup"));
    // Notice 2 has no closing day, yet it is not offered again: having been shown is enough.
    EXPECT_EQ(NoticeManager::Get().GetNextNotice().id, -1);
    EXPECT_EQ(NoticeManager::Get().Entries()[0].closedDate, NoticeDay(now_ / 1000));
    EXPECT_EQ(NoticeManager::Get().Entries()[1].closedDate, 0);  // only shown
}
}  // namespace
