/*
 * Follows damage numbers through a rise, a hold and a fade, with Update returning false once a
 * number is over. Where timing matters, the clock is moved first and Update called after it,
 * because the panel changes on that call. The numbers hang in the fixture's host panel under their
 * own names and leave it when destroyed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "Battle/BattleEffectsTestSupport.h"
#include "Scene/GameScene/Battle/BattleDamageText.h"
#include "UI/UIStatic.h"

class BattleDamageTextTest : public BattleEffectsTest {};

TEST_F(BattleDamageTextTest, ANumberRisesHoldsAndFadesIn585Ms) {
    BattleDamageText damage(0, *host, {300, 420}, 57, false);
    ASSERT_NE(damage.GetPanel(), nullptr);
    auto* text = dynamic_cast<UIStatic*>(damage.GetPanel()->GetChild("txt_damage"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "-57");
    const int32_t base = 36;
    // Size and opacity follow the share of the phase that has passed: at 14 of 35 ms the rise is
    // 20 px, the font 30 * 14 / 35 = 12 larger and alpha 55 + 200 * 14 / 35 = 135. The update at
    // 35 ms sets the final height but keeps the last size and alpha; the hold's own values come
    // with the next update. Halfway through the fade, at 510 ms, 15 and 127 are left.
    struct Row {
        int64_t atMs;  // since the number was made
        int32_t y;
        int32_t fontSize;
        uint8_t colour;
        bool alive;
    };
    // Start y = 420 - 200; the rise is 50 px in 35 ms, the fade 150 ms.
    const Row rows[] = {
        {0, 220, base, 55, true},         {14, 200, base + 12, 135, true},  {35, 170, base + 12, 135, true},
        {36, 170, base + 30, 255, true},  {434, 170, base + 30, 255, true}, {435, 170, base + 30, 255, true},
        {510, 170, base + 15, 127, true}, {584, 170, base, 1, true},        {585, 170, base, 1, false}};
    int64_t at = 0;
    for (const Row& row : rows) {
        AdvanceMs(row.atMs - at);
        at = row.atMs;
        EXPECT_EQ(damage.Update(), row.alive) << row.atMs;
        if (!row.alive) break;
        EXPECT_EQ(damage.GetPanel()->GetPosition(), (UIPoint{300, row.y})) << row.atMs;
        EXPECT_EQ(text->GetFontSize(), row.fontSize) << row.atMs;
        EXPECT_EQ(text->GetColor().a, row.colour) << row.atMs;
    }
}

TEST_F(BattleDamageTextTest, ANegativeAttackShowsTheHealedAmountWithOneSign) {
    struct Case {
        int32_t damage;
        const char* shown;
    };
    // The magnitude of INT32_MIN is 2147483648, one more than an int32_t holds, so negating in 32
    // bits cannot produce it.
    const Case cases[] = {{0, "-0"}, {INT32_MAX, "-2147483647"}, {-5, "+5"}, {INT32_MIN, "+2147483648"}};
    for (const Case& c : cases) {
        BattleDamageText damage(0, *host, {300, 420}, c.damage, c.damage < 0);
        auto* text = damage.GetPanel() != nullptr
                         ? dynamic_cast<UIStatic*>(damage.GetPanel()->GetChild("txt_damage"))
                         : nullptr;
        ASSERT_NE(text, nullptr) << c.damage;
        EXPECT_EQ(text->GetText(), c.shown) << c.damage;
    }
}

TEST_F(BattleDamageTextTest, TheCriticalStarGrowsBy80PxAndShrinksBack) {
    BattleDamageText damage(1, *host, {300, 420}, 120, true);
    UIElement* star = damage.GetPanel()->GetChild("img_critical");
    ASSERT_NE(star, nullptr);
    const UISize size = star->GetSize();
    const UIPoint at = star->GetPosition();
    AdvanceMs(40);
    damage.Update();  // into the hold
    AdvanceMs(10);
    damage.Update();
    EXPECT_EQ(star->GetSize(), (UISize{size.width + 80, size.height + 80}));
    // Half the 80 px growth goes to the left but all of it upwards, so the star stays centred with
    // its bottom edge in place.
    EXPECT_EQ(star->GetPosition(), (UIPoint{at.x - 40, at.y - 80}));
    AdvanceMs(400);
    damage.Update();  // into the fade
    AdvanceMs(149);
    damage.Update();
    EXPECT_LE(star->GetSize().width, size.width + 1);
}

TEST_F(BattleDamageTextTest, TwoNumbersAliveAtOnceHaveTheirOwnNamesAndBothEnd) {
    auto first = std::make_unique<BattleDamageText>(0, *host, UIPoint{300, 420}, 10, false);
    AdvanceMs(100);
    auto second = std::make_unique<BattleDamageText>(1, *host, UIPoint{600, 420}, 20, true);
    EXPECT_NE(first->GetName(), second->GetName());
    EXPECT_EQ(host->GetChild(first->GetName()), first->GetPanel());
    EXPECT_EQ(host->GetChild(second->GetName()), second->GetPanel());
    int firstEnd = -1, secondEnd = -1;
    for (int step = 1; step <= 60; ++step) {
        AdvanceMs(16);
        // The check of firstEnd comes first, so a number that has ended is not updated again. The
        // 60 steps of 16 ms make 960 ms, beyond the 585 ms of a life.
        if (firstEnd < 0 && !first->Update()) firstEnd = step;
        if (secondEnd < 0 && !second->Update()) secondEnd = step;
    }
    EXPECT_GT(firstEnd, 0);
    EXPECT_GT(secondEnd, firstEnd);
    first.reset();
    second.reset();
    EXPECT_EQ(host->ChildCount(), 1u) << "only the skip button is left";
}
