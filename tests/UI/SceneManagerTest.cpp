/*
 * Drives the scene manager through recording scenes that write down what happens to them, and
 * checks the stack, the order of calls and who receives a touch. Opening, closing and replacing
 * are normally queued and take effect in Frame(), which also passes in the fingers that are down,
 * so tests set a scene's build callback before that. Touches are recorded as the widget's name
 * with a code: 0 for a press, 1 for a move, 2 for a click. The manager, the scene log, the touch
 * queue and the test clock are shared state that tests clear or step before the part they measure.
 */
#include <gtest/gtest.h>

#include <functional>

#include "App/EngineHooks.h"
#include "App/TouchInput.h"
#include "UI/KeptScene.h"
#include "UI/SceneLoading.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "UI/UIScrollablePanel.h"
#include "UITestSupport.h"

namespace {
class SceneManagerTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // Registered before Init, which is when the manager takes the names in. A test that needs
        // a further scene has to shut the manager down and call Init again.
        for (const char* name : {"Field", "Shop", "Info"}) RegisterRecordingScene(name);
        SceneManager::Get().Init();
    }
    SceneManager& manager() { return SceneManager::Get(); }
    // The field scene builds two buttons side by side, each `width` wide, at the top left.
    RecordingScene* FieldWithTwoButtons(const char* left, const char* right, int32_t width) {
        RecordingScene* field = Recording("Field");
        // Captured by value, since the callback runs later, when the scene opens; the name
        // pointers must still be valid then, as string literals are. With a width of 50 the left
        // button covers x 0-49 and the right one x 50-99.
        field->build = [=](RecordingScene& s) {
            AddButton(s, left, 0, 0, width, width);
            AddButton(s, right, width, 0, width, width);
        };
        return field;
    }
    std::vector<std::string> Stack() {
        std::vector<std::string> names;
        // The top has index 0, so counting down from the highest index lists the stack from bottom
        // to top: with Info opened over Field it gives Field, Info. The comparison before the
        // decrement also ends the loop at once for an empty stack, where size - 1 would wrap
        // round.
        for (size_t i = manager().StackSize(); i-- > 0;)
            names.push_back(manager().GetSceneNameFromTop(static_cast<int32_t>(i)));
        return names;
    }
};

using Names = std::vector<std::string>;

// A kept scene that carries a flag set from outside, as the title's and the shop's do.
class KeptProbe : public Scene {
public:
    // The constructor reports the instance and the destructor takes it back, so that KeptScene's
    // Get() can find it while it lives and not afterwards.
    KeptProbe() : Scene("Kept") { KeptScene<KeptProbe>::Keep(this); }
    ~KeptProbe() override { KeptScene<KeptProbe>::Forget(this); }
    bool flag = false;
};
}  // namespace

TEST_F(SceneManagerTest, CommandsTakeEffectAtTheNextFrameInOrder) {
    manager().OpenScene("Field");
    manager().OpenScene("Shop");
    // Field is not on the stack yet when its closing is asked for. It works because commands run
    // in the order they were given: Field opens, Shop opens over it, then Field goes.
    manager().CloseScene("Field");
    EXPECT_EQ(manager().StackSize(), 0u);
    EXPECT_TRUE(SceneLog().empty());

    Frame();
    EXPECT_EQ(Stack(), (Names{"Shop"}));
    EXPECT_EQ(SceneLog(),
              (Names{"Field:init", "Field:show", "Shop:init", "Shop:show", "Field:hide", "Field:release"}));

    SceneLog().clear();
    // Replacing first takes off what is on the stack, so Shop's hide and release come before
    // Info's init.
    manager().ReplaceScene("Info");
    manager().OpenScene("Field");
    Frame();
    EXPECT_EQ(Stack(), (Names{"Info", "Field"}));
    EXPECT_EQ(SceneLog(),
              (Names{"Shop:hide", "Shop:release", "Info:init", "Info:show", "Field:init", "Field:show"}));
}

TEST_F(SceneManagerTest, StackQueriesOpeningTwiceAndClosingTwice) {
    EXPECT_EQ(manager().GetSceneNameFromTop(0), "");
    for (const char* name : {"Field", "Shop", "Shop", "Info"}) manager().OpenScene(name);
    Frame();
    EXPECT_EQ(Stack(), (Names{"Field", "Shop", "Info"}));
    // An index past the bottom is held at the bottom scene and a negative one at the top, so 3 and
    // 50 both give Field and -1 gives Info. The empty name above comes from the empty stack.
    struct Case {
        int32_t n;
        const char* expected;
    } cases[] = {{0, "Info"}, {1, "Shop"}, {2, "Field"}, {3, "Field"}, {50, "Field"}, {-1, "Info"}};
    for (const auto& c : cases) EXPECT_EQ(manager().GetSceneNameFromTop(c.n), c.expected) << c.n;

    EXPECT_TRUE(Recording("Shop")->IsShown()) << "covered scenes stay shown";
    manager().CloseScene("Shop");
    manager().CloseScene("Shop");
    Frame();
    EXPECT_EQ(Stack(), (Names{"Field", "Info"}));
    EXPECT_FALSE(Recording("Shop")->IsShown());
    EXPECT_FALSE(Recording("Shop")->IsLoaded());
}

TEST_F(SceneManagerTest, OnInitRunsAtEveryOpeningAndWidgetsAreRebuilt) {
    RecordingScene* field = Recording("Field");
    field->build = [](RecordingScene& s) { AddButton(s, "btn_a", 0, 0, 10, 10); };
    for (int round = 0; round < 2; ++round) {
        manager().OpenScene("Field");
        Frame();
        // One child in the second round too: closing drops the old button, or the second build
        // would leave two.
        EXPECT_EQ(field->ChildCount(), 1u);
        manager().CloseScene("Field");
        Frame();
        EXPECT_EQ(field->ChildCount(), 0u);
    }
    EXPECT_EQ(std::count(SceneLog().begin(), SceneLog().end(), "Field:init"), 2);
}

TEST_F(SceneManagerTest, UnregisteredNamesAreRefused) {
    manager().OpenScene("Nowhere");
    manager().ReplaceScene("Nowhere");
    manager().CloseScene("Nowhere", true);
    EXPECT_FALSE(manager().HasPendingCommands());
    EXPECT_EQ(manager().FindScene("Nowhere"), nullptr);
    ASSERT_NE(manager().FindScene("Field"), nullptr);
    EXPECT_EQ(manager().GetScene<SceneLoading>("Field"), nullptr) << "typed lookup checks the class";
    EXPECT_NE(manager().GetSceneLoading(), nullptr);
    EXPECT_NE(manager().GetScenePopup(), nullptr);
    EXPECT_NE(manager().GetSceneCommonAlert(), nullptr);
    EXPECT_NE(manager().GetSceneCustomPopup(), nullptr);
    EXPECT_NE(manager().GetSceneBackScreen(), nullptr);
}

TEST_F(SceneManagerTest, CloseAtOnceInsideATouchDefersTheUnloadUntilTheTouchIsDone) {
    RecordingScene* shop = Recording("Shop");
    shop->build = [](RecordingScene& s) { AddButton(s, "btn_close", 0, 0, 50, 50); };
    manager().OpenScene("Field");
    manager().OpenScene("Shop");
    Frame();
    bool loadedInsideHandler = false;
    std::string topInsideHandler;
    shop->onMessage = [&](const std::string&, int32_t event) {
        if (event != 2) return;
        // The true asks for closing at once instead of in the next frame. Both results are read
        // inside the handler, because by the time Tap returns the scene has been unloaded.
        manager().CloseScene("Shop", true);
        loadedInsideHandler = shop->IsLoaded();
        topInsideHandler = manager().GetSceneNameFromTop(0);
    };
    Tap(10, 10);
    EXPECT_EQ(topInsideHandler, "Field") << "the scene leaves the stack at once";
    EXPECT_TRUE(loadedInsideHandler)
        << "its widgets, the pressed button among them, live until the touch ends";
    EXPECT_FALSE(shop->IsLoaded());
    EXPECT_EQ(Stack(), (Names{"Field"}));

    manager().CloseScene("Field", true);
    EXPECT_FALSE(Recording("Field")->IsLoaded()) << "outside a pass the close is complete at once";
}

TEST_F(SceneManagerTest, TouchesGoToTheTopSceneOnly) {
    auto buildButton = [](RecordingScene& s) { AddButton(s, "btn_" + s.GetName(), 0, 0, 100, 100); };
    Recording("Field")->build = buildButton;
    Recording("Shop")->build = buildButton;
    manager().OpenScene("Field");
    Frame();
    Tap(10, 10);
    EXPECT_EQ(Recording("Field")->events, (Names{"btn_Field:0", "btn_Field:2"}));

    manager().OpenScene("Shop");
    Frame();
    Tap(10, 10);
    // Travels 31 points, one past the limit, so the press and the move are recorded but no click.
    Tap(10, 10, 31);
    EXPECT_EQ(Recording("Field")->events.size(), 2u) << "the covered scene gets nothing";
    EXPECT_EQ(Recording("Shop")->events, (Names{"btn_Shop:0", "btn_Shop:2", "btn_Shop:0", "btn_Shop:1"}))
        << "a release after more than 30 points of travel is no click";
}

TEST_F(SceneManagerTest, ATouchCoveredByANewSceneEndsWithoutAClickAndFreesItsScrollPanel) {
    Recording("Field")->build = [](RecordingScene& s) {
        auto list = std::make_unique<UIScrollablePanel>("spnl_list");
        list->SetSize(100, 100);
        AddButton(*list, "row", 0, 0, 100, 100);
        s.AddChild(std::move(list));
        AddButton(s, "btn_exit", 200, 0, 100, 100);
    };
    Recording("Shop")->build = [](RecordingScene& s) { AddButton(s, "btn_Shop", 0, 0, 100, 100); };
    manager().OpenScene("Field");
    Frame();
    Frame({{1, UIPoint{10, 10}}});  // a finger comes down on the list
    manager().OpenScene("Shop");    // and a scene opens over it before the finger is lifted
    // The finger is held at the same point while this frame opens Shop; only the next, empty frame
    // lifts it.
    Frame({{1, UIPoint{10, 10}}});
    ASSERT_EQ(manager().GetSceneNameFromTop(0), "Shop");
    Frame({});
    EXPECT_TRUE(Recording("Shop")->events.empty()) << "the new scene never saw the touch begin";

    manager().CloseScene("Shop");
    Frame();
    Recording("Field")->events.clear();
    Tap(210, 10);
    EXPECT_EQ(Recording("Field")->events, (Names{"btn_exit:0", "btn_exit:2"}))
        << "the list no longer holds the lost touch, so the next release reaches the button";
}

TEST_F(SceneManagerTest, TouchDiffGivesPressMoveAndReleaseAtTheLastPosition) {
    RecordingScene* field = FieldWithTwoButtons("left", "right", 50);
    manager().OpenScene("Field");
    Frame();
    AdvanceMs(kDoubleTapIntervalMs);  // the player sees the screen first
    // Frame gets the full set of fingers that are down: a new one is a press, a known one a move
    // even when it stays still, and a missing one a release. In the third frame finger 1 is
    // missing, so left:2 is its release at (12, 10), and it comes after finger 2's move. Both
    // travel only a point or two and still click.
    Frame({{1, {10, 10}}, {2, {60, 10}}});
    Frame({{1, {12, 10}}, {2, {60, 10}}});
    Frame({{2, {61, 10}}});
    Frame({});
    EXPECT_EQ(field->events,
              (Names{"left:0", "right:0", "left:1", "right:1", "right:1", "left:2", "right:2"}));
}

TEST_F(SceneManagerTest, LoadingTakesEveryTouchAndShowsItsImagesAfterTheDelay) {
    Recording("Field")->build = [](RecordingScene& s) { AddButton(s, "btn", 0, 0, 300, 200); };
    manager().OpenScene("Field");
    SceneLoading* loading = manager().GetSceneLoading();
    loading->delayMs = 2000;
    manager().OpenScene("Loading");
    Frame();
    ASSERT_EQ(manager().GetSceneNameFromTop(0), "Loading");
    Tap(10, 10);
    Tap(500, 500);
    EXPECT_TRUE(Recording("Field")->events.empty());

    EXPECT_FALSE(loading->AreImagesShown());
    manager().Update();
    EXPECT_FALSE(loading->AreImagesShown());
    AdvanceMs(2000);
    manager().Update();
    EXPECT_TRUE(loading->AreImagesShown());

    manager().CloseScene("Loading");
    Frame();
    EXPECT_EQ(loading->delayMs, 0) << "the delay belongs to one opening";
    Tap(10, 10);
    EXPECT_EQ(Recording("Field")->events, (Names{"btn:0", "btn:2"}));
}

TEST_F(SceneManagerTest, ArmedLoadingReplacesWithMainFieldAfterTheVisitWait) {
    // The fixture's Init ran without this name, so the manager is restarted to take it in. The
    // loading scene is fetched only after that, since Shutdown lets the old scenes go.
    RegisterRecordingScene("MainField");
    manager().Shutdown();
    manager().Init();
    // Set on the class and not on one scene, so it is cleared at the end to keep the wait out of
    // later tests.
    SceneLoading::SetVisitWaitSource([] { return 1500; });
    SceneLoading* loading = manager().GetSceneLoading();
    loading->visit = true;
    loading->armed = true;
    manager().OpenScene("Field");
    manager().OpenScene("Loading");
    Frame();
    EXPECT_NE(loading->GetChild("img_visit"), nullptr) << "the visit flag picks LoadingVisit";
    // One millisecond short of the 1500 ms wait. Update asks for the replacement and Frame carries
    // it out, so both must run before each look at the stack.
    AdvanceMs(1499);
    manager().Update();
    Frame();
    EXPECT_EQ(manager().GetSceneNameFromTop(0), "Loading");
    AdvanceMs(1);
    manager().Update();
    Frame();
    EXPECT_EQ(Stack(), (Names{"MainField"}));
    EXPECT_FALSE(loading->armed);
    SceneLoading::SetVisitWaitSource(nullptr);
}

TEST_F(SceneManagerTest, SuspendAndResumeRunTopToBottomThenTheResumeRequest) {
    int requests = 0;
    manager().SetResumeRequestHook([&] {
        SceneLog().push_back("request");
        ++requests;
    });
    manager().OpenScene("Field");
    manager().OpenScene("Shop");
    manager().OpenScene("Info");
    Frame();
    // A scene on the stack that is not rendered gets neither call: Shop sits between the other two
    // and is missing from the log.
    Recording("Shop")->SetRender(false);
    SceneLog().clear();
    for (auto& hook : EngineHooks::Get().onSuspend) hook();
    for (auto& hook : EngineHooks::Get().onResume) hook();
    EXPECT_EQ(SceneLog(), (Names{"Info:suspend", "Field:suspend", "Info:resume", "Field:resume", "request"}));
}

TEST_F(SceneManagerTest, UpdateRunsShownScenesAndImageNoticesReachLoadedScenes) {
    manager().OpenScene("Field");
    manager().OpenScene("Info");
    Frame();
    Recording("Field")->build = nullptr;
    auto counter = std::make_unique<UIPanel>("counter");
    // The first Update brings the life count to 1 and the child stays; the second brings it to 2
    // and the child is removed.
    counter->SetLifeTime(2);
    Recording("Field")->AddChild(std::move(counter));
    manager().Update();
    EXPECT_NE(Recording("Field")->GetChild("counter"), nullptr);
    manager().Update();
    EXPECT_EQ(Recording("Field")->GetChild("counter"), nullptr)
        << "a child whose life count reaches its life time goes";

    SceneLog().clear();
    // The notice goes from the top scene down, with its three arguments passed on unchanged. Shop
    // was not opened here and gets nothing.
    manager().NotifyImageLoaded(77, "face.png", 3);
    EXPECT_EQ(SceneLog(), (Names{"Info:image:77:face.png:3", "Field:image:77:face.png:3"}));
}

TEST_F(SceneManagerTest, FrameHooksDriveInputCommandsAndUpdates) {
    EngineHooks& hooks = EngineHooks::Get();
    ASSERT_TRUE(hooks.updateScenes && hooks.handleFrameInput && hooks.drawScenes);
    manager().OpenScene("Field");
    // Called directly, without Frame(): the hook must also run the queued commands, or the opened
    // scene would not be on the stack.
    hooks.handleFrameInput();
    EXPECT_EQ(manager().GetSceneNameFromTop(0), "Field");
}

TEST_F(SceneManagerTest, ShellTouchQueueKeepsQuickTapsAndCancelsWithoutAClick) {
    Recording("Field")->build = [](RecordingScene& s) { AddButton(s, "btn", 0, 0, 100, 100); };
    manager().OpenScene("Field");
    Frame();
    AdvanceMs(kDoubleTapIntervalMs);  // the player sees the screen first
    TouchInput& input = TouchInput::Main();
    input.Clear();
    // The press and the release both enter the queue before it is read once. Comparing the fingers
    // held in one frame with those in the next would miss this touch, as no frame sees the finger
    // down.
    input.Begin(1, 10, 10, 0);
    input.End(1, 10, 10);
    manager().ProcessTouchInput();
    EXPECT_EQ(Recording("Field")->events, (Names{"btn:0", "btn:2"})) << "press and release in one frame";

    Recording("Field")->events.clear();
    input.Begin(2, 20, 20, 0);
    manager().ProcessTouchInput();
    // Nothing new was queued, so this second pass turns the held finger into a move.
    manager().ProcessTouchInput();
    input.CancelAll();
    manager().ProcessTouchInput();
    EXPECT_EQ(Recording("Field")->events, (Names{"btn:0", "btn:1"}))
        << "a held touch moves every frame; a cancelled one is no click";
    input.Clear();
}

// Two clicks that one frame reads: what the first put on top takes the second. The cases: the
// first opens a scene over its own; the first closes its scene (the next click reaches the one
// below); two fingers down together, the first's release covers the second's scene.
TEST_F(SceneManagerTest, WhatAClickPutsOnTopTakesTheNextTouchOfTheSameFrame) {
    struct Case {
        const char* name;
        bool opens;       // the Field's click opens Shop; else the Shop's click closes Shop
        bool twoFingers;  // both fingers down before either is lifted
        Names field;      // the clicks each scene received
        Names shop;
    };
    // In the second case the second tap's press falls on Field, but Field has only just come back
    // to the top, so no click follows. In the third, both presses are taken by Field; the first
    // release opens Shop, and the second one then clicks neither scene.
    const Case cases[] = {
        // The second touch reaches the new top scene, which was shown too late for a click.
        {"a click that opens a scene", true, false, {"btn_Field:0", "btn_Field:2"}, {"btn_Shop:0"}},
        {"a click that closes its scene", false, false, {"btn_Field:0"}, {"btn_Shop:0", "btn_Shop:2"}},
        {"two fingers on the scene a click covers",
         true,
         true,
         {"btn_Field:0", "btn_Field:0", "btn_Field:2"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto build = [](RecordingScene& s) { AddButton(s, "btn_" + s.GetName(), 0, 0, 100, 100); };
        RecordingScene* field = Recording("Field");
        RecordingScene* shop = Recording("Shop");
        field->build = build;
        shop->build = build;
        manager().ReplaceScene("Field");
        if (!c.opens) manager().OpenScene("Shop");
        Frame();
        // Makes the button old enough to be clicked; without it the first click would be lost too
        // and nothing would open or close.
        AdvanceMs(kDoubleTapIntervalMs);
        field->events.clear();
        shop->events.clear();
        field->onMessage = [&](const std::string&, int32_t event) {
            if (event == 2 && c.opens) manager().OpenScene("Shop");
        };
        shop->onMessage = [&](const std::string&, int32_t event) {
            if (event == 2 && !c.opens) manager().CloseScene("Shop");
        };
        TouchInput& input = TouchInput::Main();
        input.Clear();
        if (c.twoFingers) {
            input.Begin(1, 10, 10, 0);
            input.Begin(2, 14, 10, 0);
            manager().ProcessTouchInput();
            input.End(1, 10, 10);
            input.End(2, 14, 10);
        } else {
            // The same finger id twice makes two complete taps, one after the other, read in a
            // single pass.
            for (int64_t finger : {1, 1}) {
                input.Begin(finger, 10, 10, 0);
                input.End(finger, 10, 10);
            }
        }
        manager().ProcessTouchInput();
        // The first click's own opens and closes are in place already; the frame's step adds nothing.
        EXPECT_EQ(manager().GetSceneNameFromTop(0), c.opens ? "Shop" : "Field");
        EXPECT_EQ(field->events, c.field);
        EXPECT_EQ(shop->events, c.shop);
        // The handlers hold references to this case, so they are removed before the next one
        // begins.
        field->onMessage = nullptr;
        shop->onMessage = nullptr;
        input.Clear();
    }
}

// A click is a press and a release on the same widget, the press made once the widget, the panels
// above it and its scene had been shown for one double-tap interval. Each case sets the field
// scene up, does something, and presses at one point and releases at another.
TEST_F(SceneManagerTest, AClickIsAPressAndAReleaseOnAWidgetAlreadyShownForADoubleTapInterval) {
    struct Case {
        const char* name;
        int64_t shownBeforePress;                      // ms between the last showing and the press
        std::function<void(RecordingScene&)> showing;  // what is shown then; null: the scene opens
        int32_t pressX;
        int32_t releaseX;
        bool hideAndShowWhileHeld;  // btn_a hidden and shown again between press and release
        Names clicks;
        int64_t clockSetBackMs = 0;  // the device clock set back this far after the showing
    };
    // Hiding and showing in one go starts the widget's shown time afresh, with no frame needed in
    // between.
    auto showA = [](RecordingScene& s) {
        s.GetChild("btn_a")->SetRender(false);
        s.GetChild("btn_a")->SetRender(true);
    };
    auto coverAndUncover = [this](RecordingScene&) {
        manager().OpenScene("Shop");
        Frame();
        manager().CloseScene("Shop");
        Frame();
    };
    // The interval itself is long enough and 16 ms less is not. For the neighbour case btn_a
    // covers x 0-99 and btn_b x 100-199, so pressing at 110 and releasing at 90 changes the widget
    // while the finger moves only 20 points, less than the travel that cancels a click.
    const Case cases[] = {
        {"seen for the interval", kDoubleTapIntervalMs, nullptr, 10, 10, false, {"btn_a:2"}},
        {"the scene just opened", kDoubleTapIntervalMs - 16, nullptr, 10, 10, false, {}},
        {"the widget just made visible", kDoubleTapIntervalMs - 16, showA, 10, 10, false, {}},
        {"the widget made visible long enough ago", kDoubleTapIntervalMs, showA, 10, 10, false, {"btn_a:2"}},
        {"the scene just back on top", kDoubleTapIntervalMs - 16, coverAndUncover, 10, 10, false, {}},
        {"pressed on one widget, released on its neighbour",
         kDoubleTapIntervalMs,
         nullptr,
         110,
         90,
         false,
         {}},
        {"shown again while held", kDoubleTapIntervalMs, nullptr, 10, 10, true, {}},
        {"clock set back 60 s", kDoubleTapIntervalMs, nullptr, 10, 10, false, {"btn_a:2"}, 60000},
        {"clock set back 1 h", kDoubleTapIntervalMs, showA, 10, 10, false, {"btn_a:2"}, 3600000},
        {"clock set back 60 s, the widget just made visible",
         kDoubleTapIntervalMs - 16,
         showA,
         10,
         10,
         false,
         {},
         60000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingScene* field = FieldWithTwoButtons("btn_a", "btn_b", 100);
        manager().ReplaceScene("Field");
        Frame();
        if (c.showing) {
            // Lets the scene grow old enough first, so that what is shown next is the only thing
            // that can hold a click back.
            AdvanceMs(kDoubleTapIntervalMs);
            c.showing(*field);
        }
        if (c.clockSetBackMs != 0) {
            // The frame after the step back lets the scenes meet the earlier time before the wait
            // is counted. A shown time left standing in the future would otherwise refuse clicks
            // for about as long as the clock was set back.
            AdvanceMs(-c.clockSetBackMs);
            Frame();
        }
        AdvanceMs(c.shownBeforePress);
        field->events.clear();
        Frame({{1, UIPoint{c.pressX, 10}}});
        if (c.hideAndShowWhileHeld) showA(*field);
        // The finger moves to releaseX while still down; the empty frame after it is a release at
        // that last position.
        Frame({{1, UIPoint{c.releaseX, 10}}});
        Frame({});
        Names clicks;
        for (const std::string& event : field->events) {
            if (event.ends_with(":2")) clicks.push_back(event);
        }
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST_F(SceneManagerTest, WhatAnOpeningQueuesInTurnStillWaitsForTheFramesCommandStep) {
    RecordingScene* field = Recording("Field");
    field->build = [](RecordingScene& s) { AddButton(s, "btn", 0, 0, 100, 100); };
    // Shop opens Info as it opens: that waits for the frame's command step, as it always has.
    Recording("Shop")->build = [](RecordingScene&) { SceneManager::Get().OpenScene("Info"); };
    manager().OpenScene("Field");
    Frame();
    AdvanceMs(kDoubleTapIntervalMs);  // the player sees the screen first
    field->onMessage = [&](const std::string&, int32_t event) {
        if (event == 2) manager().OpenScene("Shop");
    };
    TouchInput& input = TouchInput::Main();
    input.Clear();
    input.Begin(1, 10, 10, 0);
    input.End(1, 10, 10);
    manager().ProcessTouchInput();
    // The click's opening of Shop is done inside the touch pass, but Shop's own request for Info
    // is still queued.
    EXPECT_EQ(Stack(), (Names{"Field", "Shop"}));
    EXPECT_TRUE(manager().HasPendingCommands());
    manager().ProcessCommands();
    EXPECT_EQ(Stack(), (Names{"Field", "Shop"})) << "Info waits one more frame";
    manager().ProcessCommands();
    EXPECT_EQ(Stack(), (Names{"Field", "Shop", "Info"}));
    field->onMessage = nullptr;
    input.Clear();
}

TEST_F(SceneManagerTest, RankStarsShowFullHalfAndBlackStarsFromTheGradeSource) {
    UIPanel stars("pnl_stars");
    for (int slot = 1; slot <= 5; ++slot) {
        for (const std::string& name :
             {"Rank2_Star" + std::to_string(slot), "Rank3_Star" + std::to_string(slot),
              "BlackStarHalf" + std::to_string(slot), "BlackStar" + std::to_string(slot)}) {
            stars.AddChild(std::make_unique<UIPanel>(name));
        }
    }
    manager().SetRankStars(&stars, 1, 100);  // no source yet: nothing changes
    EXPECT_TRUE(stars.GetChild("Rank3_Star5")->IsRender());

    // For grade 1 and price 100 the source fills in {2, 5}, which has to come out as two Rank2
    // stars, a half star in the third slot and black stars in slots 3 to 5.
    manager().SetRankStarSource([](int32_t grade, int32_t price, SceneManager::RankStars& out) {
        if (grade != 1 || price > 500) return false;
        out = {2, 5};
        return true;
    });
    manager().SetRankStars(&stars, 1, 100);
    auto shown = [&](const std::string& name) { return stars.GetChild(name)->IsRender(); };
    for (int slot = 1; slot <= 5; ++slot) {
        const std::string s = std::to_string(slot);
        EXPECT_EQ(shown("Rank2_Star" + s), slot <= 2) << slot;
        EXPECT_EQ(shown("BlackStarHalf" + s), slot == 3) << slot;
        EXPECT_EQ(shown("BlackStar" + s), slot >= 3) << slot << ": the half star is drawn over a black one";
        EXPECT_FALSE(shown("Rank3_Star" + s)) << "other ranks' stars are hidden";
    }
    manager().SetRankStars(nullptr, 1, 100);
}

TEST_F(SceneManagerTest, AKeptSceneAskedForBeforeStartUpIsTheOneTheManagerShows) {
    // SetUp has already run Init, so the manager is taken down to get back to the state before
    // start-up.
    manager().Shutdown();
    KeptScene<KeptProbe>::Register("Kept");
    KeptProbe& early = KeptScene<KeptProbe>::Get();
    early.flag = true;
    EXPECT_EQ(&KeptScene<KeptProbe>::Get(), &early) << "asked twice before start-up, made once";

    manager().Init();
    EXPECT_EQ(manager().GetScene<KeptProbe>("Kept"), &early) << "the manager takes over the early instance";
    EXPECT_TRUE(KeptScene<KeptProbe>::Get().flag) << "what was set before start-up is kept";

    // After the shutdown the scenes are gone: Get() makes a fresh instance instead of answering one.
    manager().Shutdown();
    // The early reference is dead once the scenes are gone and must not be used from here on. The
    // flag tells the new instance apart, since a new object may be given the old address.
    KeptProbe& fresh = KeptScene<KeptProbe>::Get();
    EXPECT_FALSE(fresh.flag);
    manager().Init();
    EXPECT_EQ(manager().GetScene<KeptProbe>("Kept"), &fresh);
    manager().Shutdown();
}
