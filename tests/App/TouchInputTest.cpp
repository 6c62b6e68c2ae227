/*
 * Checks how raw input becomes touches. TouchState follows one finger and adds up its travel,
 * which parts a tap from a drag. TouchInput keeps such a state for each held finger and queues an
 * event when one begins, moves, ends or is cancelled. The tests call it directly or feed it SDL
 * events, then use TakeEvents, which hands over the queue in order and empties it.
 */
#include <SDL_events.h>
#include <gtest/gtest.h>

#include <vector>

#include "App/ScreenMetrics.h"
#include "App/TouchInput.h"
#include "App/TouchState.h"

namespace {
// Travel is summed along the path, not measured from the start. Going to (90, 90) and back to
// (100, 100) gives 20 + 20 = 40, a drag, although the finger ends where it began.
struct TravelCase {
    std::vector<std::pair<int, int>> moves;  // from a touch begun at (100, 100)
    int travel;
    bool moved;
};

class TouchTravelTest : public ::testing::TestWithParam<TravelCase> {};

TEST_P(TouchTravelTest, MovedOnceTravelExceedsThirty) {
    TouchState touch(100, 100, 5);
    for (auto [x, y] : GetParam().moves) touch.MoveTo(x, y);
    EXPECT_EQ(touch.Travel(), GetParam().travel);
    EXPECT_EQ(touch.IsMoved(), GetParam().moved);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TouchTravelTest,
    ::testing::Values(TravelCase{{}, 0, false},
                      TravelCase{{{130, 100}}, 30, false},  // exactly 30 is still a tap
                      TravelCase{{{115, 116}}, 31, true},   // |dx| + |dy|
                      TravelCase{{{110, 100}, {100, 100}, {111, 100}}, 31, true},  // back and forth adds up
                      TravelCase{{{90, 90}, {100, 100}}, 40, true},                // negative steps count too
                      TravelCase{{{100, 100}}, 0, false}));

TEST(TouchStateTest, MoveKeepsStartAndPreviousPositions) {
    TouchState touch(10, 20, 7);
    // Two moves are needed to tell the positions apart: after one, the previous position would
    // still equal the start.
    touch.MoveTo(15, 25);
    touch.MoveTo(40, 30);
    EXPECT_EQ(touch.StartX(), 10);
    EXPECT_EQ(touch.StartY(), 20);
    EXPECT_EQ(touch.PrevX(), 15);
    EXPECT_EQ(touch.PrevY(), 25);
    EXPECT_EQ(touch.X(), 40);
    EXPECT_EQ(touch.Y(), 30);
    EXPECT_EQ(touch.StartTimeMs(), 7);
}

class TouchInputTest : public ::testing::Test {
protected:
    // The size that SDL positions are scaled to. It is shared state, so each test sets it again
    // whatever ran before.
    void SetUp() override { SetScreenSize(960, 640); }
    TouchInput input;
};

TEST_F(TouchInputTest, SeveralFingersInterleaveInOrder) {
    input.Begin(1, 10, 10, 0);
    input.Begin(2, 500, 300, 0);
    input.Move(1, 60, 10);
    input.End(2, 500, 300);
    input.Move(2, 900, 600);  // ended: ignored
    EXPECT_EQ(input.HeldCount(), 1u);
    const std::vector<TouchEvent> events = input.TakeEvents();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].finger, 1);
    EXPECT_EQ(events[1].finger, 2);
    EXPECT_EQ(events[2].phase, TouchPhase::Moved);
    // Finger 1 went from x 10 to 60, a travel of 50. Finger 2 was lifted where it came down, so it
    // stays a tap: travel is kept per finger.
    EXPECT_TRUE(events[2].touch.IsMoved());
    EXPECT_EQ(events[3].phase, TouchPhase::Ended);
    EXPECT_FALSE(events[3].touch.IsMoved());
    EXPECT_TRUE(input.TakeEvents().empty());
}

TEST_F(TouchInputTest, EndAtANewPointCountsTheLastMove) {
    input.Begin(1, 0, 0, 0);
    // No Move comes first, so End itself must add the 40 pixels. They count as travel but queue no
    // Moved event, hence two events in all.
    input.End(1, 40, 0);
    const std::vector<TouchEvent> events = input.TakeEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].touch.Travel(), 40);
}

TEST_F(TouchInputTest, FingerBegunTwiceCancelsItsLostTouch) {
    input.Begin(3, 0, 0, 0);
    // A second Begin for a held finger means that the end of its first touch never arrived. The
    // old touch is cancelled before the new one begins, so each Began here is paired with one
    // closing event.
    input.Begin(3, 5, 5, 1);
    input.CancelAll();
    const std::vector<TouchEvent> events = input.TakeEvents();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[1].phase, TouchPhase::Cancelled);
    EXPECT_EQ(events[2].phase, TouchPhase::Began);
    EXPECT_EQ(events[3].phase, TouchPhase::Cancelled);
    EXPECT_EQ(input.HeldCount(), 0u);
}

TEST_F(TouchInputTest, QueueIsBounded) {
    input.Begin(1, 0, 0, 0);
    // Makes more moves than the queue holds while nothing takes events. x alternates between 0 and
    // 1, so each move after the first really changes the position.
    for (size_t i = 0; i < TouchInput::kMaxQueued + 10; ++i) input.Move(1, static_cast<int>(i % 2), 0);
    const std::vector<TouchEvent> events = input.TakeEvents();
    EXPECT_EQ(events.size(), TouchInput::kMaxQueued);
    EXPECT_EQ(events.back().phase, TouchPhase::Moved);  // the newest are kept
}

TEST_F(TouchInputTest, MouseAndFingerEventsBecomeTouchesInEnginePixels) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 240;  // a window of half the screen size
    down.button.y = 160;
    // The last two arguments are the window size, so x becomes 240 * 960 / 480 = 480 and y becomes
    // 160 * 640 / 320 = 320.
    ASSERT_TRUE(input.HandleEvent(down, 480, 320));
    const TouchState* mouse = input.Find(TouchInput::kMouseFinger);
    ASSERT_NE(mouse, nullptr);
    EXPECT_EQ(mouse->X(), 480);
    EXPECT_EQ(mouse->Y(), 320);

    SDL_Event synthesised = down;  // a mouse press made from a finger is not counted twice
    synthesised.button.which = SDL_TOUCH_MOUSEID;
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 7;
    // SDL gives finger positions as fractions of the window from 0 to 1, so they scale by the
    // screen size alone: 0.25 * 960 = 240 and 0.5 * 640 = 320.
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.5f;
    // Empties the queue, ends the mouse touch and empties it again, so that what is counted below
    // comes from the next two events alone.
    input.TakeEvents();
    input.End(TouchInput::kMouseFinger, 480, 320);
    input.TakeEvents();
    // True means the event was recognised, not that it queued something: the synthesised press
    // adds no touch.
    EXPECT_TRUE(input.HandleEvent(synthesised, 480, 320));
    EXPECT_TRUE(input.HandleEvent(finger, 480, 320));
    const std::vector<TouchEvent> events = input.TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].finger, 7);
    EXPECT_EQ(events[0].touch.X(), 240);
    EXPECT_EQ(events[0].touch.Y(), 320);

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    EXPECT_FALSE(input.HandleEvent(key, 480, 320));
}

// A turn of the mouse wheel is one Wheel event at the pointer, in engine pixels, outside any touch:
// notches away from the player are positive whichever way the system flips the wheel, and a turn
// of nothing (or one synthesised from a touch) is no event.
TEST_F(TouchInputTest, AWheelTurnIsOneWheelEventAtThePointer) {
    struct Case {
        const char* name;
        float preciseY;
        uint32_t direction;
        uint32_t which;
        size_t events;
        float notches;
    };
    const Case cases[] = {
        {"a notch away", 1.0f, SDL_MOUSEWHEEL_NORMAL, 0, 1, 1.0f},
        {"a flipped notch towards", 2.0f, SDL_MOUSEWHEEL_FLIPPED, 0, 1, -2.0f},
        {"half a notch of a touchpad", -0.5f, SDL_MOUSEWHEEL_NORMAL, 0, 1, -0.5f},
        {"no turn", 0.0f, SDL_MOUSEWHEEL_NORMAL, 0, 0, 0.0f},
        {"from a touch", 1.0f, SDL_MOUSEWHEEL_NORMAL, SDL_TOUCH_MOUSEID, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Event wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.which = c.which;
        wheel.wheel.direction = c.direction;
        // The whole-number wheel field stays 0, so the result must come from preciseY, which can
        // hold half a notch. A flipped direction reverses the sign, turning 2 into -2.
        wheel.wheel.preciseY = c.preciseY;
        wheel.wheel.mouseX = 120;  // a window of half the screen size
        wheel.wheel.mouseY = 80;
        EXPECT_TRUE(input.HandleEvent(wheel, 480, 320));
        const std::vector<TouchEvent> events = input.TakeEvents();
        ASSERT_EQ(events.size(), c.events);
        EXPECT_EQ(input.HeldCount(), 0u) << "no touch is held";
        // Rows without an event still had to return true above, but they have nothing to index
        // below.
        if (events.empty()) continue;
        EXPECT_EQ(events[0].phase, TouchPhase::Wheel);
        EXPECT_FLOAT_EQ(events[0].wheel, c.notches);
        EXPECT_EQ(events[0].touch.X(), 240);
        EXPECT_EQ(events[0].touch.Y(), 160);
    }
}
}  // namespace
