/*
 * Drives the TutorialManager singleton through a scripted tutorial and checks which actions count
 * as active, which widgets they block, where arrows hang and when the camera move is handed out.
 * The fixture registers recording scenes, loads the script and installs a quest source whose
 * callbacks read the test's own members, so a test changes the quest state by assigning
 * masterQuests_, openQuests_ or mark_. Tests start at tutorial 500, phase 0, with no scene opened
 * yet. Arrow tests open one and look for a child named kArrowName under the widget the script
 * points at.
 */
#include <gtest/gtest.h>

#include <set>

#include "App/UserSettingsStore.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/TutorialManager.h"
#include "UITestSupport.h"

namespace {
class TutorialTest : public UITest {
protected:
    void SetUp() override {
        // The base set-up has to come first: it fills the bundle with the fixture files and clears
        // the scene registrations and the tutorial manager, which would undo the lines below.
        UITest::SetUp();
        RegisterRecordingScene("Field");
        RegisterRecordingScene("Other");
        SceneManager::Get().Init();
        // Recording finds a scene once Init has run, and build is called from OnInit, so this hook
        // has to be in place before a test opens the scene.
        Recording("Field")->build = [](RecordingScene& s) {
            AddButton(s, "ShopButton_Field", 0, 0, 50, 50);
            AddButton(s, "DragonButton_Field", 100, 0, 50, 50);
        };
        // Event 2 is a release, so a finished click on a widget asks the manager whether that
        // widget is blocked. "OK" becomes the button text of the popup shown for it.
        Recording("Field")->onMessage = [](const std::string& name, int32_t event) {
            if (event == 2) TutorialManager::Get().BlockDisabledUI(name, "OK");
        };
        ASSERT_TRUE(tutorial().Load());
        tutorial().SetQuestSource({[this](int32_t id) { return masterQuests_.contains(id); },
                                   [this](int32_t id) { return openQuests_.contains(id); },
                                   [this](int32_t) { return mark_; }});
        tutorial().SetObjectArrowHider([this] { ++objectArrowHides_; });
        tutorial().SetTutorial(500, 0);
    }
    TutorialManager& tutorial() { return TutorialManager::Get(); }
    // Null means either that the widget is absent or that it carries no arrow, so it proves a
    // missing arrow only where the widget is known to exist.
    UIElement* ArrowOn(const char* widget) {
        UIElement* target = Recording("Field")->GetChild(widget);
        return target ? target->GetChild(TutorialManager::kArrowName) : nullptr;
    }

    std::set<int32_t> masterQuests_{500, 501};
    std::set<int32_t> openQuests_{500, 501};
    std::string mark_ = "p";
    int objectArrowHides_ = 0;
};
}  // namespace

TEST_F(TutorialTest, ScriptEntriesAndIconFlags) {
    EXPECT_TRUE(tutorial().HasScript(500));
    EXPECT_TRUE(tutorial().HasScript(501));
    EXPECT_FALSE(tutorial().HasScript(502));
    EXPECT_FALSE(tutorial().IsIconDisabled(500));
    EXPECT_TRUE(tutorial().IsIconDisabled(501));
    // The text is valid JSON but a list, while the script is an object keyed by tutorial id. The
    // refused load also drops the entries loaded in SetUp.
    EXPECT_FALSE(tutorial().LoadFromText("[1,2]"));
    EXPECT_FALSE(tutorial().HasScript(500)) << "a damaged script leaves no stale entries";
}

// The failing rows differ from the active one in a single condition: the id, the quest's presence,
// its being open or its mark. The last row repeats the "n" mark with ignoreMark set, which lifts
// that condition.
TEST_F(TutorialTest, ActionsCountOnlyForAnOpenQuestWithAScript) {
    struct Case {
        const char* what;
        int32_t id;
        bool master;
        bool open;
        const char* mark;
        bool ignoreMark;
        bool expected;
    } cases[] = {
        {"active", 500, true, true, "p", false, true},
        {"no tutorial", -1, true, true, "p", false, false},
        {"no script", 77, true, true, "p", false, false},
        {"not a master quest", 500, false, true, "p", false, false},
        {"not open", 500, true, false, "p", false, false},
        {"new mark", 500, true, true, "n", false, false},
        {"new mark ignored", 500, true, true, "n", true, true},
    };
    for (const auto& c : cases) {
        // The sets hold the row's own id, so 77 and -1 pass the quest lookups and can fail only
        // for want of a script or a tutorial.
        masterQuests_ = c.master ? std::set<int32_t>{c.id} : std::set<int32_t>{};
        openQuests_ = c.open ? std::set<int32_t>{c.id} : std::set<int32_t>{};
        mark_ = c.mark;
        tutorial().SetTutorial(c.id, 0);
        EXPECT_EQ(tutorial().HasActionType("DelayPopup", c.ignoreMark), c.expected) << c.what;
        std::vector<TutorialAction> actions;
        EXPECT_EQ(tutorial().GetActiveActions(actions, c.ignoreMark), c.expected ? 3 : 0) << c.what;
    }
    tutorial().SetTutorial(500, 0);
    EXPECT_FALSE(tutorial().HasActionType("CameraMove"));
    tutorial().SetTutorial(500, 9);
    EXPECT_FALSE(tutorial().HasActionType("UIArrow")) << "a phase past the script has no actions";
}

TEST_F(TutorialTest, ActionFieldsAndDefaults) {
    std::vector<TutorialAction> actions;
    ASSERT_EQ(tutorial().GetActiveActions(actions), 3);
    EXPECT_EQ(actions[0].type, "UIArrow");
    EXPECT_EQ(actions[0].arrow, "DownArrow_TutorialUI") << "the default arrow";
    // The same offsets come back as the arrow's position on its widget once the scene is open.
    EXPECT_EQ(actions[0].offsetX, 4);
    EXPECT_EQ(actions[0].offsetY, -30);
    EXPECT_EQ(actions[1].uiUnit, "DragonButton_Field");
    EXPECT_EQ(actions[1].text, "Shop first");
}

// The block is checked twice: asked for directly, and through a tap whose release reaches the
// Field scene's message hook.
TEST_F(TutorialTest, DisableUIBlocksTheNamedWidgetWithItsMessage) {
    std::string text;
    EXPECT_TRUE(tutorial().IsUIDisabled("DragonButton_Field", text));
    EXPECT_EQ(text, "Shop first");
    EXPECT_FALSE(tutorial().IsUIDisabled("ShopButton_Field", text));

    SceneManager::Get().OpenScene("Field");
    Frame();
    // The point lies in DragonButton_Field, which spans x 100 to 150 and y 0 to 50. One more frame
    // follows so that a queued popup scene can open.
    Tap(110, 10);
    Frame();
    ASSERT_EQ(SceneManager::Get().GetSceneNameFromTop(0), "Popup");
    const PopupRequest* shown = SceneManager::Get().GetScenePopup()->Current();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->message, "Shop first");
    EXPECT_EQ(shown->buttons.at(0).text, "OK");

    tutorial().SetTutorial(-1, 0);
    EXPECT_FALSE(tutorial().BlockDisabledUI("DragonButton_Field", "OK")) << "no tutorial, nothing blocked";
}

TEST_F(TutorialTest, OpeningASceneHangsItsArrowsAndPhasesMoveThem) {
    SceneManager::Get().OpenScene("Field");
    Frame();
    UIElement* arrow = ArrowOn("ShopButton_Field");
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->GetPosition(), (UIPoint{4, -30}));
    EXPECT_FALSE(arrow->IsTouchable());
    EXPECT_EQ(tutorial().PlacedArrowCount(), 1u);

    tutorial().ShowTutorial("Field");
    EXPECT_EQ(tutorial().PlacedArrowCount(), 1u) << "a widget carries one arrow";

    // SetPhase takes down the old phase's arrows, hangs the new ones and calls the object arrow
    // hider once per change that takes effect: the count is 1 here, 2 after returning to phase 0,
    // still 2 on repeating it and 3 when forced.
    tutorial().SetPhase(1);
    EXPECT_EQ(ArrowOn("ShopButton_Field"), nullptr);
    EXPECT_EQ(ArrowOn("DragonButton_Field"), nullptr)
        << "an arrow element missing from TutorialUI places nothing";
    EXPECT_EQ(objectArrowHides_, 1);

    tutorial().SetPhase(0);
    EXPECT_NE(ArrowOn("ShopButton_Field"), nullptr);
    tutorial().SetPhase(0);
    EXPECT_EQ(objectArrowHides_, 2) << "the same phase again does nothing unless forced";
    tutorial().SetPhase(0, true);
    EXPECT_EQ(objectArrowHides_, 3);
    EXPECT_NE(ArrowOn("ShopButton_Field"), nullptr);

    // The arrow hangs under a widget of this scene, so removing arrows after the close must cope
    // with widgets that may be gone.
    SceneManager::Get().CloseScene("Field");
    Frame();
    tutorial().RemoveTutorialArrows(500);
    EXPECT_EQ(tutorial().PlacedArrowCount(), 0u) << "arrows of a closed scene are forgotten safely";
}

TEST_F(TutorialTest, EveryKindOfTheSampleScriptIsKnownAndAnUnknownKindIsLoggedOnce) {
    ::testing::internal::CaptureStdout();
    // This replaces the fixture's script with the one from the source assets. Unknown kinds are
    // reported while loading, which is why stdout is captured around the call.
    ASSERT_TRUE(tutorial().LoadFromText(ReadWholeFile(SourceAssetsFolder() + "/Tutorial.json")));
    EXPECT_EQ(::testing::internal::GetCapturedStdout().find("unknown action kind"), std::string::npos);
    masterQuests_ = openQuests_ = {500, 1001, 1002};
    tutorial().SetTutorial(1001, 0);
    EXPECT_TRUE(tutorial().HasActionType("DelayPopup")) << "the field holds its start popups back";
    tutorial().SetTutorial(1002, 0);
    EXPECT_TRUE(tutorial().HasActionType("CameraMove"));

    ::testing::internal::CaptureStdout();
    // Spin stands in both phases yet is logged once. In phase 0 it comes before UIArrow, so the
    // arrow found at the end shows that an unknown kind is skipped and does not end the phase.
    ASSERT_TRUE(tutorial().LoadFromText(R"({"500":{"phases":[{"actions":[
        {"scene":"Field","type":"Spin"},{"scene":"Field","type":"UIArrow","ui_unit":"ShopButton_Field"}]},
        {"actions":[{"scene":"Field","type":"Spin"}]}]}})"));
    const std::string log = ::testing::internal::GetCapturedStdout();
    // The next check depends on this one: find and rfind agree when the word occurs once, but also
    // when it is absent.
    EXPECT_NE(log.find("tutorial 500 uses the unknown action kind \"Spin\""), std::string::npos) << log;
    EXPECT_EQ(log.find("Spin"), log.rfind("Spin")) << "one line per kind: " << log;
    EXPECT_FALSE(TutorialManager::IsKnownActionKind("Spin"));
    tutorial().SetTutorial(500, 0);
    SceneManager::Get().OpenScene("Field");
    Frame();
    EXPECT_NE(ArrowOn("ShopButton_Field"), nullptr) << "the known kinds of the phase still run";
}

TEST_F(TutorialTest, CameraMoveIsTakenOncePerTutorialAndUser) {
    // The camera action comes second, so taking it means looking past the arrow action.
    ASSERT_TRUE(tutorial().LoadFromText(R"({"600":{"phases":[{"actions":[
        {"scene":"MainField","type":"UIArrow","ui_unit":"x"},
        {"scene":"MainField","type":"CameraMove","offsetX":320,"offsetY":-40}]}]}})"));
    masterQuests_ = openQuests_ = {600};
    tutorial().SetTutorial(600, 0);
    LoadUserSettings(7);
    UIPoint target;
    mark_ = "n";
    // A refused attempt must leave no mark behind, or the take that follows with "p" would fail.
    EXPECT_FALSE(tutorial().TakeCameraMove(target)) << "not while the quest is new";
    mark_ = "p";
    ASSERT_TRUE(tutorial().TakeCameraMove(target));
    EXPECT_EQ(target, (UIPoint{320, -40}));
    // This setting is what stops a second take. It is stored under the tutorial id for the loaded
    // user, so user 8 has none and user 7, loaded again, still has it.
    EXPECT_EQ(GetUserSettingIndexed(TutorialManager::kCameraMark, 600), "c");
    EXPECT_FALSE(tutorial().TakeCameraMove(target)) << "once per tutorial";
    LoadUserSettings(8);
    EXPECT_TRUE(tutorial().TakeCameraMove(target)) << "another user sees it too";
    LoadUserSettings(7);
    EXPECT_FALSE(tutorial().TakeCameraMove(target)) << "the mark is kept in the user's settings";
    tutorial().SetPhase(1);
    EXPECT_FALSE(tutorial().TakeCameraMove(target));
    // The fixture's reset does not touch the settings store, so the test unloads the user itself.
    UserSettingsStore::Get().Unload();
}
