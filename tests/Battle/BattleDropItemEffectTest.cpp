/*
 * Drives dropped items through their states on the test's clock: a fall with two bounces, a rest
 * on the landing line, a blinking wait and the end, or a tap that turns the drop into a floating
 * amount. Apart from the tap, state changes happen inside Update, so the tests move the clock and
 * then call it until the wanted state shows. Start direction and landing line depend on the seeded
 * game random, which is why checks use ranges or set the seed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Battle/BattleEffectsTestSupport.h"
#include "Scene/GameScene/Battle/BattleDropItemEffect.h"
#include "UI/TutorialManager.h"
#include "UI/UIPanelImage.h"
#include "UI/UIStatic.h"

namespace {

// One frame of these tests, and also the tolerance for measured times, since a change is only
// noticed at the next step.
constexpr int64_t kDropStepMs = 16;

struct DropPhase {
    DropItemState state;
    int64_t duration;
    int64_t enteredAt;
};

}  // namespace

class BattleDropItemTest : public BattleEffectsTest {
protected:
    // The defaults give 25 of the kind shown as a coin, and an anchor of 480 that puts the upper
    // landing bound at 480 - 56 + 20 = 444.
    std::unique_ptr<BattleDropItemEffect> Drop(int32_t turn, UIPoint point, int32_t dragonAnchorY = 480,
                                               int32_t kind = 5, int32_t refId = 0, int32_t count = 25) {
        return std::make_unique<BattleDropItemEffect>(turn, *host, point, dragonAnchorY, kind, refId, count);
    }

    // Steps the drop every 16 ms until it reports its end; each change of state or flight length is
    // recorded with the time since the drop was made.
    std::vector<DropPhase> RunToEnd(BattleDropItemEffect& drop, int64_t& endedAt) {
        const int64_t start = now;
        std::vector<DropPhase> phases{{drop.GetState(), drop.GetDuration(), 0}};
        // 1000 steps are 16 seconds, far more than the 4225 ms the phases add up to, so running
        // out of steps means a drop that does not end.
        for (int i = 0; i < 1000; ++i) {
            AdvanceMs(kDropStepMs);
            if (!drop.Update()) {
                endedAt = now - start;
                return phases;
            }
            // All three flights have the state Falling, so the state alone would merge them; the
            // halved duration tells a bounce from the flight before it.
            if (drop.GetState() != phases.back().state || drop.GetDuration() != phases.back().duration) {
                phases.push_back({drop.GetState(), drop.GetDuration(), now - start});
            }
        }
        // ADD_FAILURE lets the function go on to its return value; a fatal assertion needs a void
        // function.
        ADD_FAILURE() << "the drop never ended";
        return phases;
    }
};

TEST_F(BattleDropItemTest, AnUntappedDropFliesBouncesTwiceRestsBlinksAndEnds) {
    auto drop = Drop(3, {480, 400});
    ASSERT_NE(drop->GetPanel(), nullptr);
    EXPECT_EQ(drop->GetName(), "pnl_drop_item_3");
    EXPECT_EQ(host->GetChild("pnl_drop_item_3"), drop->GetPanel());
    EXPECT_EQ(drop->GetPanel()->GetPosition(), (UIPoint{480 - 28, 200})) << "half the width left, 200 up";
    // Between the dragon's anchor (480 - 56 + 20) and the skip button's top (560 - 56).
    EXPECT_GE(drop->GetLandingLine(), 444.0f);
    EXPECT_LT(drop->GetLandingLine(), 504.0f);

    int64_t endedAt = 0;
    const std::vector<DropPhase> phases = RunToEnd(*drop, endedAt);
    const std::vector<std::pair<DropItemState, int64_t>> expected = {{DropItemState::Falling, 700},
                                                                     {DropItemState::Falling, 350},
                                                                     {DropItemState::Falling, 175},
                                                                     {DropItemState::Landed, 500},
                                                                     {DropItemState::Waiting, 2500}};
    // Fatal, because the lines below index phases up to 4.
    ASSERT_EQ(phases.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(phases[i].state, expected[i].first) << i;
        EXPECT_EQ(phases[i].duration, expected[i].second) << i;
    }
    // Rest and blinking take their full lengths, to within a step.
    EXPECT_NEAR(static_cast<double>(phases[4].enteredAt - phases[3].enteredAt), 500.0, kDropStepMs);
    EXPECT_NEAR(static_cast<double>(endedAt - phases[4].enteredAt), 2500.0, kDropStepMs);
}

TEST_F(BattleDropItemTest, ALandedDropRestsOnItsLandingLine) {
    auto drop = Drop(0, {480, 400});
    for (int i = 0; i < 300 && drop->GetState() == DropItemState::Falling; ++i) {
        AdvanceMs(kDropStepMs);
        drop->Update();
    }
    ASSERT_EQ(drop->GetState(), DropItemState::Landed);
    // The line is a float and the panel's place is in whole pixels, so the fraction is cut off.
    EXPECT_EQ(drop->GetPanel()->GetPosition().y, static_cast<int32_t>(drop->GetLandingLine()));
    EXPECT_EQ(drop->GetSpeed(), 0.0f);
    EXPECT_EQ(drop->GetLift(), 0.0f);
}

TEST_F(BattleDropItemTest, EqualLandingBoundsLandAtThatLine) {
    // The dragon's anchor makes a = 540 - 56 + 20 = 504, the skip button's top b = 560 - 56 = 504.
    for (unsigned seed : {1u, 2u, 3u}) {
        SeedGameRandom(seed);
        auto drop = Drop(1, {480, 400}, 540);
        EXPECT_EQ(drop->GetLandingLine(), 504.0f) << seed;
    }
}

TEST_F(BattleDropItemTest, AtTheScreenEdgesTheDropTurnsBack) {
    struct Case {
        int32_t pointX;
        bool movingLeft;  // the drawn direction that runs into the edge
    };
    // At 20 the left edge comes to 20 - 28 = -8, and at 950 the right edge to 922 + 56 = 978, so
    // both starting points reach beyond the 960 px screen.
    for (const Case& c : {Case{20, true}, Case{950, false}}) {
        // Seeds until the drawn direction runs into the edge.
        for (unsigned seed = 1; seed < 200; ++seed) {
            SeedGameRandom(seed);
            auto drop = Drop(2, {c.pointX, 400});
            // The direction is drawn when the drop is made; seeds that send it away from the edge
            // are passed over.
            if ((drop->GetSpeed() < 0) != c.movingLeft) continue;
            AdvanceMs(kDropStepMs);
            drop->Update();
            // Turning back means a change of sign: a drop that went left must now have a positive
            // speed.
            EXPECT_EQ(drop->GetSpeed() > 0, c.movingLeft) << c.pointX;
            const int32_t x = drop->GetPanel()->GetPosition().x;
            EXPECT_GE(x, c.movingLeft ? -8 : 0) << c.pointX;
            EXPECT_LE(x + 56, c.movingLeft ? 960 : 960 + 8) << c.pointX;
            break;
        }
    }
}

TEST_F(BattleDropItemTest, ATapCollectsOnceAndTheAmountFloatsForOneSecond) {
    auto drop = Drop(7, {480, 400}, 480, 5, 1, 12);
    AdvanceMs(100);
    drop->Update();
    ASSERT_TRUE(drop->TryCollect());
    EXPECT_FALSE(drop->TryCollect()) << "a second tap does nothing";
    EXPECT_EQ(drop->GetState(), DropItemState::Collected);
    auto* text = dynamic_cast<UIStatic*>(drop->GetPanel()->GetChild("txt_item"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->IsRender());
    EXPECT_FALSE(drop->GetPanel()->GetChild("img_item")->IsRender());
    EXPECT_EQ(text->GetText(), "+12 @");
    EXPECT_EQ(text->GetFontName(), "NEWFONT_PURPLE_36");
    // The second is counted from the tap, not from the drop's making 100 ms earlier: still alive
    // 999 ms after the tap, over at 1000.
    AdvanceMs(999);
    EXPECT_TRUE(drop->Update());
    AdvanceMs(1);
    EXPECT_FALSE(drop->Update());
}

TEST_F(BattleDropItemTest, TheCollectedTextCarriesTheGlyphAndFontOfItsKind) {
    struct Case {
        int32_t kind, refId;
        const char* text;
        const char* font;  // "" keeps the template's font
    };
    const Case cases[] = {{5, 0, "+40 !", "NEWFONT_ORANGE_36"},
                          {5, 1, "+40 @", "NEWFONT_PURPLE_36"},
                          {5, 2, "+40 #", "NEWFONT_BLUE_36"},
                          {5, 3, "+40 ", "NEWFONT_PURPLE_36"},
                          {5, 9, "+40 ", ""},
                          {11, 0, "+40 $", "NEWFONT_RED_36"},
                          {1, 2001, "+40 ", "NEWFONT_ORANGE_36"}};
    for (const Case& c : cases) {
        // CollectedText returns the text and hands the font name back through this argument. For
        // kind 5 an unknown refId such as 9 gives neither glyph nor font, while 3 has a font but
        // no glyph.
        std::string font;
        EXPECT_EQ(BattleDropItemEffect::CollectedText(c.kind, c.refId, 40, font), c.text)
            << c.kind << "/" << c.refId;
        EXPECT_EQ(font, c.font) << c.kind << "/" << c.refId;
    }
}

// The other drops a won fight brings (hearts, experience, items) show the template's bag without a
// word in the log; only a drop the game does not know is logged.
TEST_F(BattleDropItemTest, OnlyGoldCashAndEnergyHaveTheirOwnPictures) {
    struct Case {
        int32_t kind, refId;
        const char* picture;
        bool logged;
    };
    const Case cases[] = {
        {5, 0, "2_battle\\drop_item_coin.png", false},   {5, 1, "2_battle\\drop_item_ruby.png", false},
        {5, 2, "2_battle\\drop_item_energy.png", false}, {5, 3, "2_battle\\drop_item_bag.png", false},
        {11, 0, "2_battle\\drop_item_bag.png", false},   {6, 3001, "2_battle\\drop_item_bag.png", false},
        {5, 7, "2_battle\\drop_item_bag.png", true},     {77, 0, "2_battle\\drop_item_bag.png", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.refId));
        ::testing::internal::CaptureStdout();
        // The picture is chosen while the drop is made, so the output is captured around this
        // call. refId also serves as the turn here; drops that share turn 0 do not meet, as each
        // is destroyed at the end of its pass.
        auto drop = Drop(c.refId, {480, 400}, 480, c.kind, c.refId, 5);
        // This also ends the capture, so it has to come before an assertion can leave the test.
        const std::string log = ::testing::internal::GetCapturedStdout();
        auto* image = dynamic_cast<UIPanelImage*>(drop->GetPanel()->GetChild("img_item"));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetImageName(), c.picture);
        EXPECT_EQ(log.find("error - SetChangeImage - 376") != std::string::npos, c.logged) << log;
    }
}

TEST_F(BattleDropItemTest, DestroyingTheDropTakesItsPanelOffTheScreen) {
    auto drop = Drop(4, {480, 400});
    ASSERT_NE(host->GetChild("pnl_drop_item_4"), nullptr);
    drop.reset();
    EXPECT_EQ(host->GetChild("pnl_drop_item_4"), nullptr);
}

TEST_F(BattleDropItemTest, ShiftingTheClockStopsTimeForTheDrop) {
    auto drop = Drop(5, {480, 400});
    while (drop->GetState() != DropItemState::Waiting) {
        AdvanceMs(kDropStepMs);
        ASSERT_TRUE(drop->Update());
    }
    AdvanceMs(10000);
    // Moves the drop's own times on by the length of the pause; without it the 10000 ms would
    // exceed the 2500 ms wait and Update would return false.
    drop->ShiftClock(10000);
    EXPECT_TRUE(drop->Update()) << "ten suspended seconds do not use up the 2500 ms wait";
}

// In a tutorial phase that points at drops, a landed drop carries the phase's arrow, loaded as it is
// added (its pictures and its bobbing start with it) and not touchable, so a tap still collects.
TEST_F(BattleDropItemTest, ALandedDropCarriesTheTutorialsArrowLoaded) {
    TutorialManager& guide = TutorialManager::Get();
    ASSERT_TRUE(guide.LoadFromText(
        R"({"4001":{"phases":[{"actions":[{"scene":"MissionBattle","type":"DropItemArrow","arrow":"DownArrow_TutorialUI","offsetX":4,"offsetY":-60}]}]}})"));
    guide.SetTutorial(4001);
    guide.SetQuestSource({[](int32_t) { return true; }, [](int32_t) { return true; }, nullptr});
    auto drop = Drop(0, {480, 400});
    for (int i = 0; i < 300 && drop->GetState() != DropItemState::Landed; ++i) {
        AdvanceMs(kDropStepMs);
        drop->Update();
    }
    ASSERT_EQ(drop->GetState(), DropItemState::Landed);
    EXPECT_EQ(drop->GetPanel()->GetChild(TutorialManager::kArrowName), nullptr) << "added by the landed step";
    // Reaching Landed and adding the arrow take two updates: the one that ends the fall only
    // changes the state.
    AdvanceMs(kDropStepMs);
    drop->Update();
    auto* arrow = dynamic_cast<UIPanel*>(drop->GetPanel()->GetChild(TutorialManager::kArrowName));
    // The guide is shared between tests, so it is cleared before the checks that may leave this
    // one. The arrow is a child of the drop's panel and is still read afterwards.
    guide.Clear();
    guide.SetQuestSource({});
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(arrow->IsLoaded());
    EXPECT_FALSE(arrow->IsTouchable());
    EXPECT_EQ(arrow->GetPosition(), (UIPoint{4, -60}));
}
