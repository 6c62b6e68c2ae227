/*
 * Checks how the shell turns SDL events, the clock and exit requests into frames, hook calls and a
 * return status. Each test opens a headless shell, restarts the global frame loop with an empty
 * presenter, queues its events or hooks, and then calls Run, which blocks until the frame limit, a
 * quit event or an exit ends it. The hooks log into one list, so the order of suspending, resuming
 * and drawing can be compared. Hooks, touch queue and time source are global and outlive a test,
 * so the fixture resets them.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "App/AppShell.h"
#include "App/ApplicationExit.h"
#include "App/Clock.h"
#include "App/EngineHooks.h"
#include "App/FrameLoop.h"
#include "App/ScreenMetrics.h"
#include "App/TouchInput.h"

namespace {
// Runs the real shell off screen on the virtual clock; events are queued before the loop starts,
// so the first firing handles them.
class AppShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineHooks::Get().Reset();
        TouchInput::Main().Clear();
    }
    void TearDown() override {
        shell.reset();
        SetTimeSource(nullptr);
        // The hooks hold this fixture's pointer and must be gone before it is destroyed.
        EngineHooks::Get().Reset();
    }

    // A frame limit of 0 means none, so such a test has to bring its own way to end Run.
    void Open(int64_t frameLimit, bool fixedStep = true) {
        AppShell::Settings settings;
        settings.headless = true;
        settings.fixedStep = fixedStep;
        settings.frameLimit = frameLimit;
        shell = std::make_unique<AppShell>();
        ASSERT_TRUE(shell->Open(settings));
        // A fresh loop sets the drawn-frame count back to 0; the presenter and start time follow
        // because the assignment replaces them.
        FrameLoop::Main() = FrameLoop();
        FrameLoop::Main().SetPresenter([] {}, [] {});
        FrameLoop::Main().Start(GetTimeMs());
        EngineHooks& hooks = EngineHooks::Get();
        hooks.onSuspend.push_back([this] { calls.push_back("suspend"); });
        hooks.onResume.push_back([this] { calls.push_back("resume"); });
        hooks.drawScenes = [this] { calls.push_back("draw"); };
    }

    // SDL copies the event into its queue and returns 1 when it was added; 0 would mean it was
    // filtered out.
    static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    static SDL_Event WindowEvent(SDL_WindowEventID id) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = id;
        return event;
    }

    std::unique_ptr<AppShell> shell;
    std::vector<std::string> calls;
};

TEST_F(AppShellTest, FixedStepDrawsTheFrameLimitOnTheVirtualClock) {
    Open(3);
    EXPECT_EQ(ScreenWidth(), 960);
    EXPECT_EQ(ScreenHeight(), 640);
    const int64_t start = GetTimeMs();
    EXPECT_EQ(shell->Run(), 0);
    EXPECT_EQ(FrameLoop::Main().FramesDrawn(), 3);
    EXPECT_EQ(GetTimeMs() - start, 4 * FrameLoop::kStepMs);  // one firing to fill, three that draw
}

TEST_F(AppShellTest, MinimisingSuspendsAndRestoringResumes) {
    Open(2);
    Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    Push(WindowEvent(SDL_WINDOWEVENT_HIDDEN));  // already suspended: no second suspend
    Push(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    EXPECT_EQ(shell->Run(), 0);
    // Both window changes come before the first draw, and the time suspended costs none of the two
    // frames.
    const std::vector<std::string> expected = {"suspend", "resume", "draw", "draw"};
    EXPECT_EQ(calls, expected);
}

TEST_F(AppShellTest, QuitEventAndWindowCloseEndTheRun) {
    for (SDL_Event quit : {SDL_Event{SDL_QUIT}, WindowEvent(SDL_WINDOWEVENT_CLOSE)}) {
        Open(0);  // no frame limit: only the event ends the run
        Push(quit);
        EXPECT_EQ(shell->Run(), 0);
        // The frame during which the event is handled may or may not still be drawn.
        EXPECT_LE(FrameLoop::Main().FramesDrawn(), 1);
    }
}

TEST_F(AppShellTest, TheGameLeavingEndsTheRunWithItsStatus) {
    Open(0);
    int frames = 0;
    EngineHooks::Get().drawScenes = [&frames] {
        // Any status but 0 would do; it tells this exit apart from a normal end of Run.
        if (++frames == 2) ExitApplication(7);
    };
    EXPECT_EQ(shell->Run(), 7);
    EXPECT_EQ(frames, 2);
}

TEST_F(AppShellTest, AnInstalledExitHandlerObservesTheExitInsteadOfEndingTheRun) {
    Open(3);
    std::vector<int> exits;
    SetExitHandler([&exits](int status) { exits.push_back(status); });
    EngineHooks::Get().drawScenes = [] { ExitApplication(4); };
    EXPECT_EQ(shell->Run(), 0);
    // The handler refers to a local list, so it is removed before that list goes out of scope.
    SetExitHandler(nullptr);
    // The handler takes over the exit, so drawing goes on to the limit: three frames, three calls.
    EXPECT_EQ(exits, (std::vector<int>{4, 4, 4}));
    EXPECT_FALSE(ExitRequested());
}

TEST_F(AppShellTest, MouseEventsReachTheTouchQueue) {
    Open(1);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 100;
    press.button.y = 50;
    Push(press);
    EXPECT_EQ(shell->Run(), 0);
    const std::vector<TouchEvent> events = TouchInput::Main().TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].phase, TouchPhase::Began);
    EXPECT_EQ(events[0].touch.X(), 100);
    EXPECT_EQ(events[0].touch.Y(), 50);
}

TEST_F(AppShellTest, WallClockSetBackDoesNotStallTheTimer) {
    Open(3, false);
    // Real time, but an hour earlier once the loop has started.
    constexpr int64_t kHour = 3600 * 1000;
    // The Start below takes the first reading, so the jump back comes at the third, when the loop
    // is already running.
    int readings = 0;
    SetTimeSource([&readings] {
        const int64_t now = static_cast<int64_t>(SDL_GetTicks64());
        return ++readings > 2 ? now - kHour : now;
    });
    FrameLoop::Main().Start(GetTimeMs());
    // SDL's own ticks do not pass through the replaced source, so they measure the real wait.
    const uint64_t startTicks = SDL_GetTicks64();
    EXPECT_EQ(shell->Run(), 0);
    EXPECT_EQ(FrameLoop::Main().FramesDrawn(), 3);
    // A timer waiting for the old time to return would sit here for an hour; ten seconds leaves
    // room for a slow machine.
    EXPECT_LT(SDL_GetTicks64() - startTicks, 10000u);
}
}  // namespace
