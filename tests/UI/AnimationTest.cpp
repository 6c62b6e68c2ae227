/*
 * Runs widget animations and compares where the panel stands with worked-out positions, sizes and
 * colours. The fixture puts one panel into an open recording scene; the tests then step the clock
 * and update the scene manager, or call FinishAnimations to take what is left to its end at once.
 * Animations come from the library by name or are built by hand. The scene counts the animation
 * ends it is told of, which shows a missing or repeated report.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "App/PropertyTree.h"
#include "UI/AnimationEvent.h"
#include "UI/AnimationLibrary.h"
#include "UI/SceneManager.h"
#include "UI/UIPanel.h"
#include "UITestSupport.h"

namespace {
class AnimationTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        RegisterRecordingScene("Field");
        SceneManager::Get().Init();
        SceneManager::Get().OpenScene("Field");
        Frame();
        auto widget = std::make_unique<UIPanel>("widget");
        // The raw pointer is taken before the move; the scene owns the panel from then on, so
        // widget_ is valid as long as the scene keeps that child.
        widget_ = widget.get();
        scene()->AddChild(std::move(widget));
    }
    RecordingScene* scene() { return Recording("Field"); }
    // Steps the scene in 16 ms updates for the given time.
    void Run(int64_t ms) {
        // Whole steps, so a time that is no multiple of 16 is rounded up: Run(100) makes 7 steps,
        // 112 ms. The clock moves first, so the update already sees the new time.
        for (int64_t t = 0; t < ms; t += 16) {
            AdvanceMs(16);
            SceneManager::Get().Update();
        }
    }
    UIPanel* widget_ = nullptr;
};
}  // namespace

TEST(Easing, CurvesStartAtZeroEndAtOneAndKeepTheirShape) {
    struct Case {
        Easing easing;
        // Value at half progress: EaseIn lags at 0.25, EaseOut leads at 0.75, and BackOut stands
        // above 1 because it overshoots before it settles on 1.
        float half;
    } cases[] = {{Easing::Linear, 0.5f},
                 {Easing::EaseIn, 0.25f},
                 {Easing::EaseOut, 0.75f},
                 {Easing::EaseInOut, 0.5f},
                 {Easing::BackOut, 1.0876975f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(AnimationEvent::Ease(c.easing, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(AnimationEvent::Ease(c.easing, 1.0f), 1.0f);
        EXPECT_NEAR(AnimationEvent::Ease(c.easing, 0.5f), c.half, 1e-5);
        EXPECT_FLOAT_EQ(AnimationEvent::Ease(c.easing, 2.0f), 1.0f) << "progress is clamped";
    }
}

TEST_F(AnimationTest, NamedAnimationSetsItsKeysReachesItsEndAndReportsOnce) {
    // Hidden first, so that the render check below proves the animation itself turned the panel
    // on.
    widget_->SetRender(false);
    AnimationLibrary::ApplyNamedAnimation(widget_, "SlideIn");
    EXPECT_EQ(widget_->GetPosition(), (UIPoint{0, 100})) << "the entry's keys replace the widget's";
    EXPECT_TRUE(widget_->IsRender());
    Run(80);
    // Five steps of 16 ms, half of the slide. An ease-out is at 0.75 there, so x is about 75 on
    // its way from 0 to 100.
    const UIPoint mid = widget_->GetPosition();
    EXPECT_GT(mid.x, 50) << "ease-out is past half way at half time";
    EXPECT_LT(mid.x, 100);
    EXPECT_LT(widget_->GetColor().a, 255);
    Run(400);
    EXPECT_EQ(widget_->GetPosition(), (UIPoint{100, 50}));
    EXPECT_EQ(widget_->GetColor(), (UIColor{255, 255, 255, 255}));
    EXPECT_FALSE(widget_->HasAnimations());
    EXPECT_EQ(scene()->animationEnds, 1);
    Run(100);
    EXPECT_EQ(scene()->animationEnds, 1);
}

TEST_F(AnimationTest, FinishAnimationsJumpsToTheEndAndPingPongComesBack) {
    AnimationLibrary::ApplyNamedAnimation(widget_, "SlideIn");
    Run(16);
    widget_->FinishAnimations();
    EXPECT_EQ(widget_->GetPosition(), (UIPoint{100, 50}));
    EXPECT_EQ(scene()->animationEnds, 1);

    AnimationLibrary::ApplyNamedAnimation(widget_, "Swing");
    Run(96);
    EXPECT_GT(widget_->GetPosition().x, 100);
    Run(400);
    EXPECT_EQ(widget_->GetPosition(), (UIPoint{100, 50}));
    EXPECT_EQ(scene()->animationEnds, 2);
}

TEST_F(AnimationTest, DelayedRenderSizeScaleAndUntouchableEvents) {
    widget_->SetSize(100, 40);
    // The numbers are delay and duration in ms: this event waits 50 ms and then hides at once,
    // while the two below start immediately and last 100 ms.
    auto hide = std::make_unique<AnimationEvent>(AnimationKind::Render, 50, 0);
    hide->SetRenderValue(false);
    auto scale = std::make_unique<AnimationEvent>(AnimationKind::Scale, 0, 100);
    scale->SetScale(1.0f, 0.5f);
    auto block = std::make_unique<AnimationEvent>(AnimationKind::Untouchable, 0, 100);
    widget_->AddAnimation(std::move(hide));
    widget_->AddAnimation(std::move(scale));
    widget_->AddAnimation(std::move(block));
    Run(32);
    EXPECT_TRUE(widget_->IsRender());
    EXPECT_FALSE(widget_->IsTouchable());
    // Hidden from here on: a hidden panel is not updated, so the rest is finished by hand.
    Run(48);
    EXPECT_FALSE(widget_->IsRender());
    // Only 80 ms have passed, so the scale and the touch block are still open; finishing must set
    // the scale's end value and give touch back.
    widget_->FinishAnimations();
    EXPECT_EQ(widget_->GetDrawScale(), 0.5f);
    EXPECT_EQ(widget_->GetSize(), (UISize{100, 40})) << "a scale draws smaller; the layout keeps its size";
    EXPECT_TRUE(widget_->IsTouchable());
}

TEST_F(AnimationTest, BadEventsAndNamesAreRefused) {
    PropertyTree tree;
    for (const char* text : {R"({"type":"teleport"})", R"({"type":"move","easing":"wobbly"})",
                             R"({"type":"move","duration":-5})", R"({})"}) {
        ASSERT_TRUE(tree.Parse(text));
        EXPECT_EQ(AnimationEvent::FromTree(tree), nullptr) << text;
    }
    AnimationLibrary::ApplyNamedAnimation(nullptr, "SlideIn");
    AnimationLibrary::ApplyNamedAnimation(widget_, "NoSuchAnimation");
    EXPECT_FALSE(widget_->HasAnimations());

    // A start size unlike the expected 50 by 40, so that the match must come from the entry's good
    // event.
    widget_->SetSize(10, 10);
    AnimationLibrary::ApplyNamedAnimation(widget_, "Broken");
    widget_->FinishAnimations();
    EXPECT_EQ(widget_->GetSize(), (UISize{50, 40})) << "the good event of a partly broken entry still runs";
}

// A bobbing widget's reach is one box over its whole bob, whichever point of the bob it is at and
// whether it or a child of it bobs; its shown box moves with the bob. Without a bob, or once the bob
// ends, the two are the same; a hidden widget reaches nowhere.
TEST_F(AnimationTest, ABobsReachIsOneBoxOverTheWholeBob) {
    widget_->SetPosition(100, 50);
    widget_->SetSize(64, 64);
    auto child = std::make_unique<UIPanel>("tail");
    child->SetPosition(20, 64);
    child->SetSize(24, 10);
    UIPanel* tail = child.get();
    widget_->AddChild(std::move(child));
    // The child ends 64 + 10 = 74 below the widget's top and stays within its width, so the joint
    // box is 64 by 74.
    const UIRect still{100, 50, 64, 74};
    ASSERT_EQ(widget_->ShownBounds(), still);
    EXPECT_EQ(widget_->ReachBounds(), still) << "no bob";

    struct Case {
        const char* name;
        UIPanel* bobbing;
        UIPoint delta;
        // The still box stretched by the bob: up 8 moves the top from 50 to 42 and the height from
        // 74 to 82, and right 6 widens 64 to 70.
        UIRect reach;
    } cases[] = {
        {"the widget bobs up", widget_, {0, -8}, {100, 42, 64, 82}},
        {"the widget bobs down and right", widget_, {6, 8}, {100, 50, 70, 82}},
        {"its child bobs down", tail, {0, 8}, {100, 50, 64, 82}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bob = std::make_unique<AnimationEvent>(AnimationKind::PingPong, 0, 160);
        bob->SetDelta(c.delta.x, c.delta.y);
        bob->SetRepeat(3);
        c.bobbing->AddAnimation(std::move(bob));
        EXPECT_EQ(widget_->ReachBounds(), c.reach) << "before it starts";
        std::vector<UIRect> shown;
        for (int step = 0; step < 20; ++step) {
            Run(16);
            EXPECT_EQ(widget_->ReachBounds(), c.reach) << "at " << step * 16 << " ms";
            shown.push_back(widget_->ShownBounds());
        }
        EXPECT_NE(shown.front(), shown[9]) << "the shown box moves with the bob";
        // 63 steps, 1008 ms, outlast the remaining repeats. The cases share one widget, so a bob
        // left running would spoil the next case's boxes.
        Run(1000);
        EXPECT_EQ(widget_->ShownBounds(), still) << "back where it stood";
        EXPECT_EQ(widget_->ReachBounds(), still) << "the bob is over";
    }
    widget_->SetRender(false);
    EXPECT_EQ(widget_->ReachBounds(), UIRect{});
}
