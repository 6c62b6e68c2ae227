#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/EngineHooks.h"
#include "App/EngineLifecycle.h"
#include "App/FrameLoop.h"
#include "App/TouchInput.h"

namespace {
// Records every hook call of the engine step and the presenter, in order.
class FrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineHooks& hooks = EngineHooks::Get();
        hooks.Reset();
        hooks.updateScenes = [this] { calls.push_back("update"); };
        hooks.processResponses = [this] { calls.push_back("responses"); };
        hooks.processPacketQueue = [this] { calls.push_back("queue"); };
        hooks.resendPendingPurchases = [this] { calls.push_back("purchases"); };
        hooks.handleFrameInput = [this] { calls.push_back("input"); };
        hooks.drawScenes = [this] { calls.push_back("draw"); };
        loop.SetPresenter([this] { calls.push_back("present"); }, [this] { calls.push_back("clear"); });
    }
    void TearDown() override { EngineHooks::Get().Reset(); }

    int Count(const std::string& name) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), name));
    }

    FrameLoop loop;
    std::vector<std::string> calls;
};

struct FiringCase {
    const char* name;
    std::vector<int64_t> firingsMs;   // times of the timer firings after Start(0)
    std::vector<bool> expectedSteps;  // whether each firing ran a step
    int64_t accumulatorAfterMs;
};

void PrintTo(const FiringCase& c, std::ostream* out) { *out << c.name; }

class FrameLoopFiringTest : public FrameLoopTest, public ::testing::WithParamInterface<FiringCase> {};

TEST_P(FrameLoopFiringTest, StepsOnlyWhenTheAccumulatorHoldsSeventeen) {
    const FiringCase& c = GetParam();
    loop.Start(0);
    std::vector<bool> stepped;
    for (int64_t at : c.firingsMs) stepped.push_back(loop.OnFrameTimer(at));
    EXPECT_EQ(stepped, c.expectedSteps);
    const int steps = static_cast<int>(std::count(stepped.begin(), stepped.end(), true));
    EXPECT_EQ(loop.StepsRun(), steps);
    EXPECT_EQ(loop.FramesDrawn(), steps);
    EXPECT_EQ(Count("update"), steps);
    EXPECT_EQ(Count("draw"), steps);
    EXPECT_EQ(Count("present"), steps);
    EXPECT_EQ(loop.AccumulatorMs(), c.accumulatorAfterMs);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, FrameLoopFiringTest,
    ::testing::Values(
        // 9 ms firings: 9, 18 (step, 2 left), 11, 20 (step, 4 left), 13, 22 (step, 6 left).
        FiringCase{"nine_ms_timer", {9, 18, 27, 36, 45, 54}, {false, true, false, true, false, true}, 6},
        // 16 ms exactly is below the threshold; the second firing reaches 32.
        FiringCase{"sixteen_is_not_enough", {16, 32, 48}, {false, true, true}, 16},
        FiringCase{"seventeen_steps", {17}, {true}, 1},
        // A long stall runs one step per firing, never several at once.
        FiringCase{"stall_one_step_per_firing", {100, 101, 102, 103}, {true, true, true, true}, 39},
        // A clock set backwards adds nothing; time counts again from the new reading.
        FiringCase{"clock_backwards", {10, 5, 12}, {false, false, true}, 1},
        // A clock set forward a day adds one second, so the catching up ends within a second or two.
        FiringCase{"clock_forward_a_day", {10, 86400010, 86400019}, {false, true, true}, 987},
        FiringCase{"no_time_passes", {0, 0, 0}, {false, false, false}, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(FrameLoopTest, StepRunsHooksInOrderThenDrawsPresentsAndClears) {
    loop.Start(0);
    loop.OnFrameTimer(17);
    const std::vector<std::string> expected = {"update", "responses", "queue",   "purchases",
                                               "input",  "draw",      "present", "clear"};
    EXPECT_EQ(calls, expected);
}

// Start-up work the first screen does not need runs once, at the step after the first frame: a
// launch drawing one frame never runs it, and a second launch in the process runs it again.
TEST_F(FrameLoopTest, WorkTheFirstFrameDoesNotNeedRunsOnceAtTheStepAfterIt) {
    EngineHooks::Get().afterFirstFrame = [this] { calls.push_back("after first frame"); };
    for (int64_t start : {0, 1000}) {
        calls.clear();
        loop.Start(start);
        loop.OnFrameTimer(start + 17);
        EXPECT_EQ(Count("after first frame"), 0) << "the first frame is drawn without it";
        loop.OnFrameTimer(start + 34);
        loop.OnFrameTimer(start + 51);
        EXPECT_EQ(Count("after first frame"), 1);
        ASSERT_GE(calls.size(), 9u);
        EXPECT_EQ(calls[8], "after first frame") << "before the second step's update";
    }
}

TEST_F(FrameLoopTest, NothingRunsBeforeStart) {
    EXPECT_FALSE(loop.OnFrameTimer(1000));
    EXPECT_TRUE(calls.empty());
}

TEST_F(FrameLoopTest, EmptyHooksAreSkipped) {
    EngineHooks::Get().Reset();
    loop.SetPresenter(nullptr, nullptr);
    loop.Start(0);
    EXPECT_TRUE(loop.OnFrameTimer(20));
    EXPECT_EQ(loop.FramesDrawn(), 1);
}

TEST_F(FrameLoopTest, CountsFramesOverEach1001Ms) {
    loop.Start(0);
    // One firing every 16 ms: the first fills the accumulator, every later one draws.
    int64_t now = 0;
    while (now < 992) loop.OnFrameTimer(now += 16);
    EXPECT_EQ(loop.Fps(), 0) << "the first window is still open at " << now;
    loop.OnFrameTimer(1001);  // the window closes: 62 frames were drawn at 32..992, plus this one
    EXPECT_EQ(loop.Fps(), 62);
    // The next window counts from 1001 on: still open at 2001, closed at 2002 with the frames of
    // 1010..2002 (9 ms held plus 1,001 ms is 63 steps of 16 ms).
    for (int64_t at = 1010; at <= 2000; at += 10) loop.OnFrameTimer(at);
    loop.OnFrameTimer(2001);
    EXPECT_EQ(loop.Fps(), 62);
    loop.OnFrameTimer(2002);
    EXPECT_EQ(loop.Fps(), 63);
}

TEST_F(FrameLoopTest, SuspendStopsStepsAndResumeDoesNotCatchUp) {
    loop.Start(0);
    loop.OnFrameTimer(10);
    loop.Suspend();
    EXPECT_FALSE(loop.OnFrameTimer(5000));
    EXPECT_FALSE(loop.OnFrameTimer(9000));
    EXPECT_EQ(loop.StepsRun(), 0);
    loop.Resume(10000);
    // The 10 ms held before suspending remain; the suspended time does not count.
    EXPECT_FALSE(loop.OnFrameTimer(10006));
    EXPECT_TRUE(loop.OnFrameTimer(10007));
    EXPECT_FALSE(loop.OnFrameTimer(10008));
    EXPECT_EQ(loop.StepsRun(), 1);
}

TEST_F(FrameLoopTest, AStartAfterAnEarlierRunCountsFromZeroAndIsNotSuspended) {
    loop.Start(0);
    loop.OnFrameTimer(17);
    loop.OnFrameTimer(34);
    loop.Suspend();
    ASSERT_EQ(loop.FramesDrawn(), 2);
    // A later launch in the same process starts the loop again.
    loop.Start(1000);
    EXPECT_FALSE(loop.IsSuspended());
    EXPECT_EQ(loop.FramesDrawn(), 0);
    EXPECT_EQ(loop.StepsRun(), 0);
    EXPECT_TRUE(loop.OnFrameTimer(1017));
    EXPECT_EQ(loop.FramesDrawn(), 1);
    EXPECT_EQ(loop.StepsRun(), 1);
}

TEST_F(FrameLoopTest, SuspendEngineRunsListenersAndStopsTheMainLoop) {
    FrameLoop& main = FrameLoop::Main();
    main.Start(0);
    EngineHooks::Get().onSuspend = {[this] { calls.push_back("suspend-a"); },
                                    [this] { calls.push_back("suspend-b"); }};
    EngineHooks::Get().onResume = {[this] { calls.push_back("resume-a"); }};
    TouchInput::Main().Clear();
    TouchInput::Main().Begin(1, 5, 5, 0);
    SuspendEngine();
    EXPECT_EQ(TouchInput::Main().HeldCount(), 0u);
    EXPECT_EQ(TouchInput::Main().TakeEvents().back().phase, TouchPhase::Cancelled);
    SuspendEngine();  // a second suspend does not run the listeners again
    EXPECT_TRUE(main.IsSuspended());
    EXPECT_FALSE(main.OnFrameTimer(100));
    ResumeEngine();
    ResumeEngine();
    EXPECT_FALSE(main.IsSuspended());
    const std::vector<std::string> expected = {"suspend-a", "suspend-b", "resume-a"};
    EXPECT_EQ(calls, expected);
}
}  // namespace
